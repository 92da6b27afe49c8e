#include "VellumarkCore/dates/DatePrinting.h"

#include <VellumarkCore/time/CalendarRules.h>

#include <ReZerere/logging/QvLogBuffer.h>

#include "support/LogProbe.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(CalendarRules, MonthLengthsOf1582)
{
    const int lengths[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 21, 30, 31 };
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(daysInMonth(1582, month), lengths[month - 1]) << month;
    EXPECT_EQ(lastDayOfMonth(1582, 10), 31);
    EXPECT_EQ(daysInYear(1582), 355);
    EXPECT_EQ(daysInMonth(1583, 10), 31);
}

TEST(CalendarRules, JulianLeapRuleBefore1583GregorianFrom1583)
{
    const std::pair<std::int64_t, bool> cases[] = {
        { 1500, true },
        { 0, true },
        { -4, true },
        { -1, false },
        { -100, true },
        { 1580, true },
        { 1582, false },
        { 1700, false },
        { 1600, true },
        { 2000, true },
        { 1900, false },
        { 2024, true },
        { 2100, false },
    };
    for (const auto& [year, leap] : cases) {
        EXPECT_EQ(isLeapYear(year), leap) << year;
        EXPECT_EQ(daysInMonth(year, 2), leap ? 29 : 28) << year;
    }
}

TEST(CalendarRules, DayNumbersCountFromTheFirstDayOfYearZero)
{
    EXPECT_EQ(daysBeforeYear(0), 0);
    EXPECT_EQ(daysBeforeYear(1), 366);
    EXPECT_EQ(daysBeforeYear(-1), -365);
    EXPECT_EQ(daysBeforeYear(-4), -1461);
    EXPECT_EQ(daysBeforeYear(1583) - daysBeforeYear(1582), 355);
    for (std::int64_t year = -2000; year <= 2500; ++year)
        ASSERT_EQ(daysBeforeYear(year + 1) - daysBeforeYear(year), daysInYear(year)) << year;
}

TEST(CalendarRules, DayOfYearSkipsTheGap)
{
    const std::pair<DateValue, int> cases[] = {
        { DateValue(1582, 10, 4), 276 },
        { DateValue(1582, 10, 15), 277 },
        { DateValue(1582, 12, 31), 354 },
        { DateValue(2024, 12, 31), 365 },
        { DateValue(2023, 12, 31), 364 },
        { DateValue(2000, 1, 1), 0 },
    };
    for (const auto& [date, position] : cases)
        EXPECT_EQ(dayOfYear(date), position) << date.debugDescription().toStdString();
}

TEST(CalendarRules, DayNumbersAndDatesConvertBothWays)
{
    for (std::int64_t n = dayNumber(DateValue(-802, 1, 1)); n < dayNumber(DateValue(2403, 1, 1)); n += 1) {
        const auto date = dateForDayNumber(n);
        ASSERT_TRUE(date) << n;
        ASSERT_EQ(dayNumber(*date), n) << date->debugDescription().toStdString();
        ASSERT_LE(date->day(), lastDayOfMonth(date->year(), date->month()));
    }
    EXPECT_EQ(dateForDayNumber(dayNumber(DateValue(1582, 10, 4)) + 1), DateValue(1582, 10, 15));
    EXPECT_EQ(dateForDayNumber(dayNumber(DateValue::maximum)), DateValue::maximum);
    EXPECT_EQ(dateForDayNumber(dayNumber(DateValue::maximum) + 1), std::nullopt);
    const DateValue first(DateValue::minimumYear, 1, 1);
    EXPECT_EQ(dateForDayNumber(dayNumber(first)), first);
    EXPECT_EQ(dateForDayNumber(dayNumber(first) - 1), std::nullopt);
}

TEST(CalendarRules, DaysInUnit)
{
    EXPECT_EQ(daysInUnit(TimeUnit::year, DateValue(1582, 6, 1)), 355);
    EXPECT_EQ(daysInUnit(TimeUnit::quarter, DateValue(1582, 11, 20)), 82);
    EXPECT_EQ(daysInUnit(TimeUnit::quarter, DateValue(2024, 2, 1)), 91);
    EXPECT_EQ(daysInUnit(TimeUnit::month, DateValue(1582, 10, 31)), 21);
    EXPECT_EQ(daysInUnit(TimeUnit::week, DateValue(1582, 10, 31)), 7);
    EXPECT_EQ(daysInUnit(TimeUnit::day, DateValue(1582, 10, 31)), 1);
    EXPECT_EQ(daysInUnit(TimeUnit::year, DateValue(2024, 6, 1)), 366);
    EXPECT_TRUE(isSameMonth(DateValue(2020, 3, 1), DateValue(2020, 3, 31)));
    EXPECT_FALSE(isSameMonth(DateValue(2020, 3, 1), DateValue(2021, 3, 1)));
}

TEST(CalendarRules, AMonthOutsideTheYearIsToleratedAndLogged)
{
    DateValue broken(2020, 1, 5);
    broken._m = 13;
    EXPECT_EQ(daysInMonth(2020, 13), 30);
    EXPECT_EQ(dayOfYear(broken), 4);
    const auto entries = test::loggedEntries();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_TRUE(entries.last().message.endsWith(QStringLiteral("|SNO] Fixing up unexpected value!")))
        << entries.last().message.toStdString();
}

} // namespace
} // namespace vellumark
