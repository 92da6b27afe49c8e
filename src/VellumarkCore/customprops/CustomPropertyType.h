#pragma once

#include "VellumarkCore/customprops/CustomPropertyValue.h"

#include <ReZerere/localization/Locale.h>

#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vellumark {

// The type of a custom property definition: free text, or numbers shown with
// a number of fraction digits and kept within optional inclusive bounds.
// Stored in documents by its text form, "string" or "number(2,*,100)".
class CustomPropertyType {
public:
    enum class UnparameterizedType : std::uint8_t { string, number };

    // The outcome of making a value conform to a type.
    struct CoercionResult {
        enum class Kind : std::uint8_t { value, noValue, incompatible };
        Kind kind = Kind::noValue;
        std::optional<CustomPropertyValue> value; // for `value` only

        static CoercionResult of(CustomPropertyValue value) { return { Kind::value, std::move(value) }; }
        static CoercionResult noValue() { return { Kind::noValue, std::nullopt }; }
        static CoercionResult incompatible() { return { Kind::incompatible, std::nullopt }; }

        bool operator==(const CoercionResult&) const = default;
    };

    // Both kinds, in the order the type picker offers them.
    static const QList<UnparameterizedType>& allUnparameterizedTypes();

    // The string type.
    CustomPropertyType() = default;
    static CustomPropertyType string() { return {}; }
    // Bounds are not checked against each other: min may exceed max.
    static CustomPropertyType number(std::int64_t fracDig, std::optional<double> min = std::nullopt,
        std::optional<double> max = std::nullopt);

    // Parses a text form. Throws InputError: the reader's own errors for text
    // that is no term; unknownPropertyType for a term other than "string" or
    // number(...) (offending text: the whole text); invalidPropertyTypeArgs for
    // bad arguments (offending text: the whole text, or the bad bound's text).
    static CustomPropertyType fromTextForm(const QString& textForm);

    UnparameterizedType unparameterized() const { return m_kind; }
    bool isNumber() const { return m_kind == UnparameterizedType::number; }
    std::int64_t fracDig() const { return m_fracDig; }
    std::optional<double> min() const { return m_min; }
    std::optional<double> max() const { return m_max; }

    // "string", or "number(" digits "," min-or-* "," max-or-* ")" with the
    // bounds in their shortest exact decimal form, without exponent.
    QString textForm() const;

    // The value as the user sees it, in the current locale: a number with
    // exactly fracDig fraction digits (ties to even) and grouping; a text as
    // it is. A value of the other kind is logged and shown all the same.
    QString displayString(const CustomPropertyValue& value) const;
    QString displayString(const CustomPropertyValue& value, const Locale& locale) const;

    // Makes the value conform: numbers are clamped to the bounds (never
    // rounded), texts are read as C-locale numbers, numbers written as texts,
    // and an empty text means no value (or 0, clamped, for a number type).
    CoercionResult coerce(const CustomPropertyValue& value) const;

    // A number kept within the bounds: min when below it, else max when above it.
    double clamped(double value) const;

    bool operator==(const CustomPropertyType&) const = default;

private:
    UnparameterizedType m_kind = UnparameterizedType::string;
    std::int64_t m_fracDig = 0;
    std::optional<double> m_min;
    std::optional<double> m_max;
};

std::size_t qHash(const CustomPropertyType& type, std::size_t seed = 0) noexcept;

// The shortest text that reads back as the same double, in the POSIX locale
// without grouping or exponent: 7 gives "7", 0.5 gives "0.5".
QString customPropertyNumberText(double value);

// The number that the whole text spells in the C locale; nothing for text
// with leading white space, a NUL or anything left unread.
std::optional<double> customPropertyNumberFromText(const QString& text);

} // namespace vellumark
