#pragma once

#include <QString>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>

namespace vellumark {

// One calendar day: no time of day, no time zone. Years are astronomical
// (year 0 is 1 BC). The day is not checked against the length of its month;
// the calendar rules of TimeContext decide what 2021-02-30 means.
struct DateValue {
    static constexpr std::int32_t maximumYear = 16777215; // 2^24 - 1
    static constexpr std::int32_t minimumYear = std::numeric_limits<std::int32_t>::min();

    std::int32_t _y = 1999;
    std::int8_t _m = 12;
    std::int8_t _d = 31;

    // The placeholder day.
    constexpr DateValue() = default;

    // The validating constructor: month 1...12, day 1...31, year at most
    // maximumYear. Callers never pass other values; doing so stops the
    // process. The ten days dropped by the Gregorian reform (1582-10-05 to
    // 1582-10-14) become the days ten days later.
    constexpr DateValue(std::int32_t year, int month, int day)
    {
        if (month < 1 || month > 12 || day < 1 || day > 31 || year > maximumYear)
            failPrecondition(year, month, day);
        if (year == 1582 && month == 10 && day >= 5 && day <= 14)
            day += 10;
        _y = year;
        _m = std::int8_t(month);
        _d = std::int8_t(day);
    }

    // January 1 of the year.
    constexpr explicit DateValue(std::int32_t year)
        : DateValue(year, 1, 1)
    {
    }

    // January 1 of the year, the year clamped to the years a day can hold.
    static DateValue januaryFirst(std::int64_t year);

    // A day of era year n before the common era (n >= 1): year 1 - n.
    static DateValue bceYear(std::int64_t n, int month = 1, int day = 1);

    // Reads the text leniently with parseISODate; throws InputError of kind
    // invalidDate carrying the text, its range the whole text.
    static DateValue fromISOText(const QString& text);

    constexpr std::int32_t year() const { return _y; }
    constexpr int month() const { return _m; }
    constexpr int day() const { return _d; }

    // "%.4d-%.2d-%.2d": the stored text of a day, read back by parseISODate.
    QString debugDescription() const;

    constexpr bool operator==(const DateValue&) const = default;
    // Lexicographic by year, then month, then day, each signed.
    constexpr auto operator<=>(const DateValue&) const = default;

    static const DateValue maximum;
    static const DateValue placeholder;

private:
    [[noreturn]] static void failPrecondition(std::int64_t year, int month, int day);
};

inline constexpr DateValue DateValue::maximum { 16777215, 12, 31 };
inline constexpr DateValue DateValue::placeholder { 1999, 12, 31 };

// Feeds the year as an unsigned 32-bit pattern, then month and day as
// unsigned 8-bit patterns.
std::size_t qHash(const DateValue& date, std::size_t seed = 0) noexcept;

} // namespace vellumark

template <> struct std::hash<vellumark::DateValue> {
    std::size_t operator()(const vellumark::DateValue& date) const noexcept { return vellumark::qHash(date); }
};
