/*
 * Converts custom property types to and from their stored text form, and fits, formats and hashes
 * values according to a type. Parsing checks the outer term first, then the digit count, then the
 * bounds, and throws at the first mismatch. Coercion and clamping work on the stored value and
 * ignore the digit count, which matters only for display. The two number-text functions at the end
 * serve bounds and values alike, so both share one notation that does not depend on the user's
 * locale.
 */
#include "VellumarkCore/customprops/CustomPropertyType.h"

#include "VellumarkCore/elements/InputError.h"
#include "VellumarkCore/syntax/FunctionalTerm.h"

#include <ReZerere/bundle/VersionNumber.h>
#include <ReZerere/localization/IcuBridge.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/text/CLocaleNumber.h>

#include <QHashFunctions>

#include <unicode/numberformatter.h>

#include <algorithm>
#include <charconv>

namespace vellumark {

using namespace Qt::StringLiterals;

namespace {

// ICU's limit on fraction digits; larger counts show that many digits.
constexpr std::int64_t maximumShownFractionDigits = 999;

InputError invalidArgs(const QString& offendingText)
{
    return InputError(InputError::ErrorType::Case::invalidPropertyTypeArgs, std::nullopt, std::nullopt,
        std::nullopt, offendingText);
}

// An asterisk means unbounded and gives nothing; text that is no number throws instead, so a
// misspelt bound cannot pass for a missing one.
std::optional<double> bound(const FunctionalTerm& argument)
{
    if (argument.name == u"*"_s)
        return std::nullopt;
    const std::optional<double> value = customPropertyNumberFromText(argument.name);
    if (!value)
        throw invalidArgs(argument.name);
    return value;
}

QString formatted(double value, std::int64_t fracDig, const Locale& locale)
{
    // Clamping while still 64 bits wide keeps the conversion to int in range: a count of 5000
    // becomes 999.
    const int digits = int(std::clamp<std::int64_t>(fracDig, 0, maximumShownFractionDigits));
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = icu::number::NumberFormatter::withLocale(toIcuLocale(locale))
                                        .precision(icu::number::Precision::fixedFraction(digits))
                                        .roundingMode(UNUM_ROUND_HALFEVEN)
                                        .grouping(UNUM_GROUPING_AUTO)
                                        .formatDouble(value, status)
                                        .toString(status);
    // One status runs through both ICU calls, so a failure in either ends here and the number is
    // shown in its plain stored form, without locale or digit count.
    if (U_FAILURE(status))
        return customPropertyNumberText(value);
    return toQString(text);
}

} // namespace

const QList<CustomPropertyType::UnparameterizedType>& CustomPropertyType::allUnparameterizedTypes()
{
    static const QList<UnparameterizedType> all { UnparameterizedType::string, UnparameterizedType::number };
    return all;
}

CustomPropertyType CustomPropertyType::number(
    std::int64_t fracDig, std::optional<double> min, std::optional<double> max)
{
    CustomPropertyType type;
    type.m_kind = UnparameterizedType::number;
    type.m_fracDig = fracDig;
    type.m_min = min;
    type.m_max = max;
    return type;
}

CustomPropertyType CustomPropertyType::fromTextForm(const QString& textForm)
{
    const FunctionalTerm term = FunctionalTerm::parse(textForm, Locale::posix());
    const auto unknownType = [&] {
        return InputError(InputError::ErrorType::Case::unknownPropertyType, std::nullopt, std::nullopt,
            std::nullopt, textForm);
    };
    // A bare "number" is an atom too, so it is reported as an unknown type and not as one with bad
    // arguments.
    if (term.kind == FunctionalTerm::Kind::atom) {
        if (term.name == u"string"_s)
            return string();
        throw unknownType();
    }
    if (term.name != u"number"_s)
        throw unknownType();
    // Nested terms are refused here because the code below reads just the name of each argument.
    if (term.arguments.size() != 3
        || !std::all_of(term.arguments.begin(), term.arguments.end(),
            [](const FunctionalTerm& argument) { return argument.kind == FunctionalTerm::Kind::atom; }))
        throw invalidArgs(textForm);
    const std::optional<qint64> fracDig = parseWholeInteger(term.arguments[0].name);
    if (!fracDig || *fracDig < 0)
        throw invalidArgs(textForm);
    // For "number(2,*,100)" this leaves min empty and sets max to 100, with two fraction digits.
    const std::optional<double> min = bound(term.arguments[1]);
    const std::optional<double> max = bound(term.arguments[2]);
    return number(*fracDig, min, max);
}

QString CustomPropertyType::textForm() const
{
    if (!isNumber())
        return u"string"_s;
    // Absent bounds are written as the same asterisk that bound reads, so the text parses back to
    // an equal type.
    const auto boundText = [](const std::optional<double>& value) {
        return value ? customPropertyNumberText(*value) : u"*"_s;
    };
    return u"number("_s + QString::number(m_fracDig) + QLatin1Char(',') + boundText(m_min) + QLatin1Char(',') + boundText(m_max)
        + u')';
}

QString CustomPropertyType::displayString(const CustomPropertyValue& value) const
{
    return displayString(value, Locale::current());
}

QString CustomPropertyType::displayString(const CustomPropertyValue& value, const Locale& locale) const
{
    if (const QString* text = value.stringValue()) {
        if (isNumber())
            logSNO(u"I should not be here"_s);
        return *text;
    }
    // A payload that is not a text is a number, so the optional is filled here.
    const double number = *value.numberValue();
    if (!isNumber()) {
        logSNO(u"I should not be here"_s);
        return formatted(number, 0, locale);
    }
    return formatted(number, m_fracDig, locale);
}

double CustomPropertyType::clamped(double value) const
{
    // The lower bound is tested first, which decides the result when min exceeds max: with min 10
    // and max 5, a value of 7 gives 10. A NaN fails both comparisons and is returned unchanged.
    if (m_min && value < *m_min)
        return *m_min;
    if (m_max && value > *m_max)
        return *m_max;
    return value;
}

CustomPropertyType::CoercionResult CustomPropertyType::coerce(const CustomPropertyValue& value) const
{
    if (const std::optional<double> number = value.numberValue()) {
        if (isNumber())
            return CoercionResult::of(CustomPropertyValue::number(clamped(*number)));
        // The text carries the full stored number, not the rounded one on display: 2.375 becomes
        // "2.375" whatever digit count the old type had.
        return CoercionResult::of(CustomPropertyValue::string(customPropertyNumberText(*number)));
    }
    const QString& text = *value.stringValue();
    if (!isNumber())
        return text.isEmpty() ? CoercionResult::noValue() : CoercionResult::of(value);
    // Zero is clamped like any other number, so an empty text under number(0,5,*) becomes 5.
    if (text.isEmpty())
        return CoercionResult::of(CustomPropertyValue::number(clamped(0)));
    const std::optional<double> number = customPropertyNumberFromText(text);
    if (!number)
        return CoercionResult::incompatible();
    return CoercionResult::of(CustomPropertyValue::number(clamped(*number)));
}

// Covers the same fields as operator==, since equal types must hash alike. The digit count and
// bounds are skipped for the string type, where the factories leave them at their defaults.
std::size_t qHash(const CustomPropertyType& type, std::size_t seed) noexcept
{
    seed = ::qHash(quint8(type.unparameterized()), seed);
    if (!type.isNumber())
        return seed;
    seed = ::qHash(qint64(type.fracDig()), seed);
    for (const std::optional<double>& bound : { type.min(), type.max() }) {
        // Hashing the presence flag as well keeps an absent bound distinct from a bound of 0.
        seed = ::qHash(bound.has_value(), seed);
        // 0 and -0 are equal, so they hash alike.
        if (bound)
            seed = ::qHash(*bound == 0 ? 0.0 : *bound, seed);
    }
    return seed;
}

QString customPropertyNumberText(double value)
{
    // Fixed notation of the largest and the smallest doubles fits.
    char buffer[400];
    // Without a precision argument, to_chars picks the fewest digits that read back as the same
    // double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QString::number(value, 'g', 17);
    // to_chars writes no terminating NUL, so the length has to come from the end pointer.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

std::optional<double> customPropertyNumberFromText(const QString& text)
{
    return storedCLocaleDouble(text);
}

} // namespace vellumark
