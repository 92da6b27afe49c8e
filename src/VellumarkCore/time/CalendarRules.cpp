#include "VellumarkCore/time/CalendarRules.h"

#include <ReZerere/logging/Log.h>
#include <ReZerere/numbers/IntegerOperations.h>

#include <algorithm>

namespace vellumark {

namespace {

constexpr int commonMonthLengths[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

bool isValidMonth(int month)
{
    return month >= 1 && month <= 12;
}

// The days of a common year before the first of each month (0-based), and
// the year's length last.
constexpr int commonDaysBeforeMonth[13] = { 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365 };

// The days of the year before the first of the month, for a valid month.
// Date arithmetic asks this for nearly every step: a table, not a sum,
// except in 1582, whose October is short.
int daysBeforeMonth(std::int64_t year, int month)
{
    if (year == 1582) {
        int days = 0;
        for (int m = 1; m < month; ++m)
            days += daysInMonth(year, m);
        return days;
    }
    return commonDaysBeforeMonth[month - 1] + (month > 2 && isLeapYear(year) ? 1 : 0);
}

} // namespace

bool isLeapYear(std::int64_t year)
{
    if (year < 1583)
        return modulo<std::int64_t>(year, 4) == 0;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInYear(std::int64_t year)
{
    if (year == 1582)
        return 355;
    return isLeapYear(year) ? 366 : 365;
}

int daysInMonth(std::int64_t year, int month)
{
    if (!isValidMonth(month))
        return logSNOAndReturn([] { return 30; }, QStringLiteral("Fixing up unexpected value!"));
    if (month == 2 && isLeapYear(year))
        return 29;
    if (month == 10 && year == 1582)
        return 21;
    return commonMonthLengths[month - 1];
}

int lastDayOfMonth(std::int64_t year, int month)
{
    if (month == 10 && year == 1582)
        return 31;
    return daysInMonth(year, month);
}

std::int64_t daysBeforeYear(std::int64_t year)
{
    const std::int64_t y = year;
    if (y == 0)
        return 0;
    if (y < 0)
        return 365 * y - floorOfDivisionBy<std::int64_t>(-y, 4);
    if (y <= 1582)
        return 365 * y + floorOfDivisionBy<std::int64_t>(y - 1, 4) + 1;
    return 365 * y + floorOfDivisionBy<std::int64_t>(y - 1, 4) + 1
        - floorOfDivisionBy<std::int64_t>(y - 1501, 100) + floorOfDivisionBy<std::int64_t>(y - 1201, 400)
        - 10;
}

int dayOfYear(DateValue date)
{
    const int month = date.month();
    const int day = date.day();
    if (!isValidMonth(month))
        return logSNOAndReturn([day] { return day - 1; }, QStringLiteral("Fixing up unexpected value!"));
    if (date.year() == 1582 && month == 10 && day >= 15)
        return day + 262;
    return daysBeforeMonth(date.year(), month) + day - 1;
}

std::int64_t dayNumber(DateValue date)
{
    return daysBeforeYear(date.year()) + dayOfYear(date);
}

std::optional<DateValue> dateForDayNumber(std::int64_t number)
{
    // Estimate the year from the mean year length of the calendar in force,
    // then correct it; the estimate is off by at most a year or two.
    static const std::int64_t firstNumber = daysBeforeYear(DateValue::minimumYear);
    static const std::int64_t endNumber = daysBeforeYear(std::int64_t(DateValue::maximumYear) + 1);
    if (number < firstNumber || number >= endNumber)
        return std::nullopt;
    constexpr std::int64_t firstGregorianYearStart = 578181; // daysBeforeYear(1583)
    std::int64_t year = number < firstGregorianYearStart
        ? floorOfDivisionBy<std::int64_t>(number * 4, 1461)
        : 1583 + floorOfDivisionBy<std::int64_t>((number - firstGregorianYearStart) * 400, 146097);
    while (daysBeforeYear(year) > number)
        --year;
    while (daysBeforeYear(year + 1) <= number)
        ++year;

    const int remaining = int(number - daysBeforeYear(year));
    // No month is longer than 31 days: the month is at least the one this
    // estimate names, and at most a month or two later.
    int month = std::min(remaining / 31 + 1, 12);
    while (month < 12 && remaining >= daysBeforeMonth(year, month + 1))
        ++month;
    int day = remaining - daysBeforeMonth(year, month) + 1;
    if (year == 1582 && month == 10 && day >= 5)
        day += 10;
    return DateValue(std::int32_t(year), month, day);
}

int daysInUnit(TimeUnit unit, DateValue date)
{
    switch (unit) {
    case TimeUnit::day:
        return 1;
    case TimeUnit::week:
        return 7;
    case TimeUnit::month:
        return daysInMonth(date.year(), date.month());
    case TimeUnit::quarter: {
        if (!isValidMonth(date.month()))
            return 3 * daysInMonth(date.year(), date.month());
        const int first = 3 * ((date.month() - 1) / 3) + 1;
        return daysInMonth(date.year(), first) + daysInMonth(date.year(), first + 1)
            + daysInMonth(date.year(), first + 2);
    }
    case TimeUnit::year:
        return daysInYear(date.year());
    }
    return 1;
}

bool isSameMonth(DateValue a, DateValue b)
{
    return a.year() == b.year() && a.month() == b.month();
}

} // namespace vellumark
