#pragma once

#include <ReZerere/localization/Locale.h>
#include <VellumarkCore/dates/DateValue.h>

#include <QString>
#include <QStringView>

#include <unicode/utypes.h>

#include <cstdint>
#include <memory>
#include <optional>

U_NAMESPACE_BEGIN
class Calendar;
class UnicodeString;
U_NAMESPACE_END

namespace vellumark {

// A date formatter of the locale data: a pattern, a locale and a copy of the
// shared Gregorian calendar in UTC, so that no day moves with the machine's
// time zone. Configured while it is set up, then only used to format and
// parse; holders that copy themselves share one instance. Parsing reuses one
// calendar of the formatter's own, so parses of one instance take turns.
class PlatformDateFormatter {
public:
    enum class Style { none, shortStyle, mediumStyle, longStyle, fullStyle };

    // An empty pattern, not lenient.
    explicit PlatformDateFormatter(const Locale& locale);
    // The locale's own pattern for the date and time styles.
    PlatformDateFormatter(const Locale& locale, Style dateStyle, Style timeStyle);
    ~PlatformDateFormatter();
    PlatformDateFormatter(const PlatformDateFormatter&) = delete;
    PlatformDateFormatter& operator=(const PlatformDateFormatter&) = delete;

    const Locale& locale() const { return m_locale; }

    // A fixed pattern in the field syntax of UTS #35.
    void setDateFormat(const QString& pattern);
    // The locale's best pattern for the fields of a template ("yMMMd").
    void setLocalizedDateFormatFromTemplate(const QString& dateTemplate);
    QString dateFormat() const;

    // Lenient parsing accepts loose spacing and out-of-range fields.
    void setLenient(bool lenient);

    QString string(UDate date) const;

    // The date the whole text names; nothing when the pattern does not match
    // all of it or names no valid day. Fields missing from the pattern are
    // those of 1 January 2000 (a leap year, so "Feb 29" reads).
    std::optional<UDate> date(QStringView text) const;

    // The date the whole text names, as date() reads it, and its day in the
    // formatter's calendar, with the year replaced when one is given (see
    // dateValueFromComponents).
    struct ParsedDay {
        UDate date = 0;
        DateValue day;
    };
    std::optional<ParsedDay> parsedDay(QStringView text, std::optional<std::int32_t> replacementYear) const;

    // The formatter's calendar (Gregorian, UTC).
    const icu::Calendar& calendar() const;

    // Whether any month, weekday, era or AM/PM name the formatter reads
    // holds a decimal digit, as some locales' month names do.
    bool namesHoldDigits() const;

private:
    struct Icu;
    void makeParseCalendar();
    // Parses with the parse calendar; the caller holds the parse lock.
    std::optional<UDate> parsed(const icu::UnicodeString& source) const;
    Locale m_locale;
    std::unique_ptr<Icu> m_icu;
};

// The start of the day in the shared UTC Gregorian calendar, from its year
// (astronomical), month and day; nothing when the calendar cannot make it.
std::optional<UDate> platformDate(DateValue date);

} // namespace vellumark
