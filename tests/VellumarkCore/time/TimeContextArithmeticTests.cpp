/*
 * Checks the date arithmetic of TimeContext across the change of calendar in October 1582, around
 * year 0, at leap days and at both ends of the supported range. Tables of worked examples fix
 * single results by hand, while loops compare add, checkedAdd and unitsBetween with one another or
 * with plain counting in day numbers. The two ways of adding differ only at the limits: checkedAdd
 * answers nullopt where add stops at the nearest end of the range. Throughout, 4 October 1582 is
 * followed directly by 15 October.
 */
#include "VellumarkCore/dates/DatePrinting.h"
#include "VellumarkCore/dates/InEachTimeZone.h"

#include <VellumarkCore/time/CalendarRules.h>
#include <VellumarkCore/time/TimeContext.h>

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <random>
#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using enum TimeUnit;

// Pins today so that no result can vary with the date of the run. The context is returned by
// value, so a test may change its own, as the fraction and today tests do, without touching the
// others.
TimeContext fixedContext()
{
    TimeContext context;
    context.today = DateValue(2020, 1, 1);
    return context;
}

// One expected result of add(count, unit, date), where a negative count steps back. The results
// lie inside the supported range; refusal beyond it has its own test.
struct AddCase {
    DateValue date;
    std::int64_t count;
    TimeUnit unit;
    DateValue expected;
};

// A month, quarter or year step that lands on 5 to 14 October 1582 leaves the gap in the direction
// of travel, by ten days. 5 September plus a month gives 5 + 10 = 15 October, while 5 November
// minus a month gives 5 - 10 = -5, which is 30 - 5 = 25 September. Day and week steps count the
// days that exist: from 1 October three days reach the 4th and one more the 15th, so 20 days end
// on the 31st.
const AddCase addCases[] = {
    // Across the Gregorian change.
    { DateValue(1582, 10, 4), 1, day, DateValue(1582, 10, 15) },
    { DateValue(1582, 10, 15), -1, day, DateValue(1582, 10, 4) },
    { DateValue(1582, 10, 1), 20, day, DateValue(1582, 10, 31) },
    { DateValue(1582, 10, 1), 30, day, DateValue(1582, 11, 10) },
    { DateValue(1582, 10, 20), -1, day, DateValue(1582, 10, 19) },
    { DateValue(1582, 10, 1), 2, week, DateValue(1582, 10, 25) },
    { DateValue(1582, 9, 5), 1, month, DateValue(1582, 10, 15) },
    { DateValue(1582, 11, 5), -1, month, DateValue(1582, 9, 25) },
    { DateValue(1582, 11, 12), -1, month, DateValue(1582, 10, 2) },
    { DateValue(1582, 11, 14), -1, month, DateValue(1582, 10, 4) },
    { DateValue(1581, 10, 10), 1, year, DateValue(1582, 10, 20) },
    { DateValue(1583, 10, 10), -1, year, DateValue(1582, 9, 30) },
    { DateValue(1582, 7, 10), 1, quarter, DateValue(1582, 10, 20) },
    // Clamping to the end of the month.
    { DateValue(2021, 1, 31), 1, month, DateValue(2021, 2, 28) },
    { DateValue(2024, 1, 31), 1, month, DateValue(2024, 2, 29) },
    { DateValue(2024, 2, 29), 1, year, DateValue(2025, 2, 28) },
    { DateValue(1582, 1, 31), 1, month, DateValue(1582, 2, 28) },
    { DateValue(1580, 2, 29), 2, year, DateValue(1582, 2, 28) },
    { DateValue(1700, 1, 31), 1, month, DateValue(1700, 2, 28) },
    { DateValue(1500, 1, 31), 1, month, DateValue(1500, 2, 29) },
    { DateValue(2021, 5, 31), 1, quarter, DateValue(2021, 8, 31) },
    { DateValue(2021, 3, 31), -1, month, DateValue(2021, 2, 28) },
    // Month steps with a quotient rounded towards minus infinity.
    { DateValue(2021, 3, 15), -14, month, DateValue(2020, 1, 15) },
    { DateValue(2021, 3, 15), -15, month, DateValue(2019, 12, 15) },
    { DateValue(2021, 1, 15), -1, month, DateValue(2020, 12, 15) },
    { DateValue(2021, 12, 15), 1, month, DateValue(2022, 1, 15) },
    // Across year 0 (a Julian leap year).
    { DateValue(0, 2, 28), 1, day, DateValue(0, 2, 29) },
    { DateValue(1, 1, 1), -1, day, DateValue(0, 12, 31) },
    { DateValue(-1, 12, 31), 1, day, DateValue(0, 1, 1) },
    { DateValue(0, 2, 29), 1, year, DateValue(1, 2, 28) },
    { DateValue(1, 3, 1), -1, year, DateValue(0, 3, 1) },
    { DateValue(-4712, 1, 1), 4713, year, DateValue(1, 1, 1) },
    // A day that does not exist is read as its index in the month.
    { DateValue(2021, 2, 30), 1, day, DateValue(2021, 3, 3) },
    // Going back, a month is left only while the day is below 1.
    { DateValue(2021, 2, 30), -1, day, DateValue(2021, 2, 29) },
    { DateValue(2021, 2, 30), -1, week, DateValue(2021, 2, 23) },
    { DateValue(2021, 2, 30), -29, day, DateValue(2021, 2, 1) },
    { DateValue(2021, 2, 30), -30, day, DateValue(2021, 1, 31) },
    { DateValue(2021, 4, 31), -1, day, DateValue(2021, 4, 30) },
    // Count 0 leaves even such a day alone.
    { DateValue(2021, 2, 30), 0, month, DateValue(2021, 2, 30) },
    // Far away, still in a few steps.
    { DateValue(2020, 1, 1), 1000000, year, DateValue(1002020, 1, 1) },
    { DateValue(2020, 1, 1), 365242500, day, DateValue(1002020, 1, 1) },
};

// With months counted from 0, March 2021 minus 15 months is 2 - 15 = -13. The floor of -13 / 12 is
// -2 with remainder 11, hence December 2019; the truncating division of C++ would give -1 and a
// negative month.
TEST(TimeContextAdd, WorkedExamples)
{
    // A DateValue is a plain day, so none of these sums may depend on the zone of the process.
    test::inEachTimeZone([] {
        const TimeContext context = fixedContext();
        for (const AddCase& c : addCases) {
            // All cases fail on the same source line, so the trace has to name the case. It must
            // stand inside the loop, because it lasts only to the end of its scope.
            SCOPED_TRACE(c.date.debugDescription().toStdString() + " + " + std::to_string(c.count) + " "
                + stringified(c.unit).toStdString());
            // The day count 365242500 is 2500 cycles of 400 Gregorian years with 146097 days each,
            // which is why it ends on the same date as a million years.
            EXPECT_EQ(context.add(c.count, c.unit, c.date), c.expected);
        }
    });
}

TEST(TimeContextAdd, GapDaysAreReadAsTheirIndexInTheMonth)
{
    // A raw value that the constructors never make.
    DateValue gapDay(1582, 10, 1);
    // Writing the field directly gets the value past the constructors. The seventh day of that
    // October is the 17th, since 1 to 4 are followed by 15, 16 and 17, so one day more is the
    // 18th.
    gapDay._d = 7;
    EXPECT_EQ(fixedContext().add(1, day, gapDay), DateValue(1582, 10, 18));
}

TEST(TimeContextAdd, CountsBeyondTheYearsOfADateAreRefusedAtOnce)
{
    const TimeContext context = fixedContext();
    const DateValue today(2020, 1, 1);
    // The extremes test overflow as well as range: adding max to a positive number overflows, and
    // min has no positive counterpart in 64 bits. A count must therefore be checked before it is
    // negated, added or multiplied by the length of a unit.
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // A steady clock does not jump when the system time is set, so the limit below measures
    // elapsed time only.
    const auto started = std::chrono::steady_clock::now();
    for (const TimeUnit unit : { day, week, month, quarter, year }) {
        SCOPED_TRACE(stringified(unit).toStdString());
        for (const std::int64_t count :
            { std::int64_t(999999999999999), -std::int64_t(999999999999999), max, min })
            EXPECT_EQ(context.checkedAdd(count, unit, today), std::nullopt) << count;
        // add returns a plain DateValue and cannot report failure, so it stops at the last day
        // going forward and at 1 January of minimumYear going back.
        EXPECT_EQ(context.add(999999999999999, unit, today), DateValue::maximum);
        EXPECT_EQ(context.add(-999999999999999, unit, today), DateValue(DateValue::minimumYear, 1, 1));
    }
    // The smallest steps over each edge are refused too. The last of these checks steps inward
    // from the maximum, 31 December of maximumYear, and has to succeed: being on the edge is no
    // reason to refuse.
    EXPECT_EQ(context.checkedAdd(1, day, DateValue::maximum), std::nullopt);
    EXPECT_EQ(context.checkedAdd(1, year, DateValue(DateValue::maximumYear, 1, 1)), std::nullopt);
    EXPECT_EQ(context.checkedAdd(-1, day, DateValue(DateValue::minimumYear, 1, 1)), std::nullopt);
    EXPECT_EQ(context.checkedAdd(-1, day, DateValue::maximum), DateValue(DateValue::maximumYear, 12, 30));
    // The old month-by-month walk took hours for such counts.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(TimeContextAdd, AddingDaysAndCountingDaysAreInverseAcross1582AndYearZero)
{
    test::inEachTimeZone([] {
        const TimeContext context = fixedContext();
        // The fixed seed is set anew in each run of the lambda, so every run draws the same pairs
        // and a failure can be repeated.
        std::mt19937_64 random(20240229);
        std::uniform_int_distribution<std::int64_t> startDay(
            dayNumber(DateValue(-3000, 1, 1)), dayNumber(DateValue(3000, 1, 1)));
        std::uniform_int_distribution<std::int64_t> count(-800000, 800000);
        const DateValue landmarks[] = { DateValue(1582, 10, 4), DateValue(1582, 10, 15), DateValue(0, 1, 1),
            DateValue(-1, 12, 31), DateValue(0, 2, 29), DateValue(1582, 12, 31) };
        for (int i = 0; i < 20000; ++i) {
            // The first six passes use the landmarks and draw no random numbers. Later starts come
            // from day numbers between two valid dates, so the optional holds a value and the
            // start is a day that exists.
            const DateValue from = i < 6 ? landmarks[i] : *dateForDayNumber(startDay(random));
            // Landmarks step by +1 and -1 in turn, so the first two cross the 1582 gap once in
            // each direction. Random counts reach about 2190 years either way.
            const std::int64_t n = i < 6 ? (i % 2 == 0 ? 1 : -1) : count(random);
            const DateValue to = context.add(n, day, from);
            ASSERT_EQ(context.unitsBetween(day, from, to), n)
                << from.debugDescription().toStdString() << " + " << n << " = "
                << to.debugDescription().toStdString();
            // Going back by the same count returns to the start only because both ends are
            // existing days; a day such as 30 February would come back as another date.
            ASSERT_EQ(context.add(-n, day, to), from);
            // Two errors that cancel out would pass the inverse checks, so the result is also kept
            // out of the ten missing days.
            ASSERT_FALSE(to.year() == 1582 && to.month() == 10 && to.day() >= 5 && to.day() <= 14);
        }
    });
}

// Every day of a year stepped by a few days either way: the steps that stay
// in the month and those that leave it agree with counting in day numbers.
struct DayStepYear {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters and digits.
    const char* name;
    std::int32_t year;
};

class TimeContextSmallDaySteps : public testing::TestWithParam<DayStepYear> { };

// Steps of up to 40 days are longer than any month, so every start leaves its month in both
// directions, and some steps from late January pass over the whole of February. In maximumYear,
// steps past 31 December have no date, and the two sides must then agree on nullopt.
TEST_P(TimeContextSmallDaySteps, AgreeWithDayNumbers)
{
    const TimeContext context = fixedContext();
    const std::int32_t year = GetParam().year;
    for (int month = 1; month <= 12; ++month) {
        // Days past the month's end (30 February) are read as their index.
        for (int d = 1; d <= 31; ++d) {
            // The constructors never make these ten days, so there is no such start to test here.
            // The gap day test covers one that is set by hand.
            if (year == 1582 && month == 10 && d >= 5 && d <= 14)
                continue;
            const DateValue from(year, month, d);
            for (std::int64_t n = -40; n <= 40; ++n) {
                const std::optional<DateValue> to = context.checkedAdd(n, day, from);
                // No step leaves even such a day alone.
                std::optional<DateValue> counted = from;
                // For a day past the month's end, going back subtracts from the day while the
                // result stays at 1 or more. 30 February 2023 minus 1 is thus 29 February, though
                // day numbers, which read the start as 2 March, would give 1 March. From n = -30
                // on the day would fall below 1, and day numbers apply again: 2 March minus 30 is
                // 31 January.
                if (d > lastDayOfMonth(year, month) && n < 0 && n > -d)
                    counted = DateValue(year, month, d + int(n));
                else if (n != 0)
                    counted = dateForDayNumber(dayNumber(from) + n);
                ASSERT_EQ(to, counted) << from.debugDescription().toStdString() << " + " << n;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TimeContextAdd, TimeContextSmallDaySteps,
    testing::Values(DayStepYear { "LeapYear2024", 2024 }, DayStepYear { "CommonYear2023", 2023 },
        DayStepYear { "CommonCentury1900", 1900 }, DayStepYear { "LeapCentury2000", 2000 },
        DayStepYear { "JulianLeapCentury1500", 1500 }, DayStepYear { "ReformYear1582", 1582 },
        DayStepYear { "FirstGregorianYear1583", 1583 }, DayStepYear { "YearZero", 0 },
        DayStepYear { "LastYear", DateValue::maximumYear }),
    [](const testing::TestParamInfo<DayStepYear>& info) { return std::string(info.param.name); });

// Worked steps of a few days at month ends and leap days.
const AddCase shortStepCases[] = {
    { DateValue(2024, 2, 28), 1, day, DateValue(2024, 2, 29) },
    { DateValue(2024, 2, 29), 1, day, DateValue(2024, 3, 1) },
    { DateValue(2023, 2, 28), 1, day, DateValue(2023, 3, 1) },
    { DateValue(1900, 2, 28), 1, day, DateValue(1900, 3, 1) },
    { DateValue(1500, 2, 28), 1, day, DateValue(1500, 2, 29) },
    { DateValue(2024, 3, 1), -1, day, DateValue(2024, 2, 29) },
    { DateValue(2024, 1, 1), 30, day, DateValue(2024, 1, 31) },
    { DateValue(2024, 1, 31), -30, day, DateValue(2024, 1, 1) },
    { DateValue(2024, 1, 2), -1, day, DateValue(2024, 1, 1) },
    { DateValue(2024, 1, 1), -1, day, DateValue(2023, 12, 31) },
    { DateValue(2023, 12, 31), 1, day, DateValue(2024, 1, 1) },
    { DateValue(2024, 4, 30), 1, day, DateValue(2024, 5, 1) },
    { DateValue(DateValue::maximumYear, 12, 30), 1, day, DateValue::maximum },
};

// Centuries show which leap rule applies: 28 February plus a day is 29 February in Julian 1500 but
// 1 March in Gregorian 1900, as 1900 is not divisible by 400.
TEST(TimeContextAdd, ShortStepsAtMonthEnds)
{
    const TimeContext context = fixedContext();
    for (const AddCase& c : shortStepCases)
        EXPECT_EQ(context.add(c.count, c.unit, c.date), c.expected)
            << c.date.debugDescription().toStdString() << " + " << c.count;
}

// Days are counted exactly, and weeks are the floor of days / 7. Months and years compare only the
// month and year numbers and ignore the day, and quarters are the floor of months / 3. Swapping
// the dates therefore does not simply change the sign: 1 to 2 January is 0 weeks, but 2 to 1
// January is floor(-1 / 7) = -1.
TEST(TimeContextUnitsBetween, WorkedExamples)
{
    const TimeContext context = fixedContext();
    struct Case {
        TimeUnit unit;
        DateValue from;
        DateValue to;
        std::int64_t units;
    };
    // Two results are easy to misread. 1582 has 365 - 10 = 355 days. From 31 March to 1 April is
    // one month but floor(1 / 3) = 0 quarters, although a calendar quarter begins in between.
    const Case cases[] = {
        { day, DateValue(1582, 10, 4), DateValue(1582, 10, 15), 1 },
        { day, DateValue(0, 12, 31), DateValue(1, 1, 1), 1 },
        { day, DateValue(1582, 1, 1), DateValue(1583, 1, 1), 355 },
        { day, DateValue(2000, 1, 1), DateValue(1999, 1, 1), -365 },
        { week, DateValue(2020, 1, 2), DateValue(2020, 1, 1), -1 },
        { week, DateValue(2020, 1, 1), DateValue(2020, 1, 7), 0 },
        { week, DateValue(2020, 1, 1), DateValue(2020, 1, 8), 1 },
        { week, DateValue(2020, 1, 8), DateValue(2020, 1, 1), -1 },
        { week, DateValue(2020, 1, 9), DateValue(2020, 1, 1), -2 },
        { month, DateValue(2020, 1, 31), DateValue(2020, 2, 1), 1 },
        { month, DateValue(2021, 3, 15), DateValue(2020, 1, 1), -14 },
        { quarter, DateValue(2020, 3, 31), DateValue(2020, 4, 1), 0 },
        { quarter, DateValue(2020, 1, 15), DateValue(2020, 4, 1), 1 },
        { quarter, DateValue(2020, 4, 1), DateValue(2020, 3, 1), -1 },
        { year, DateValue(2020, 12, 31), DateValue(2021, 1, 1), 1 },
        { year, DateValue(1, 6, 1), DateValue(-1, 6, 1), -2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(stringified(c.unit).toStdString() + " " + c.from.debugDescription().toStdString()
            + " -> " + c.to.debugDescription().toStdString());
        EXPECT_EQ(context.unitsBetween(c.unit, c.from, c.to), c.units);
    }
}

TEST(TimeContextFractions, PositionWithinTheUnitAndBack)
{
    TimeContext context = fixedContext();
    // 2 July is 182 days of January to June plus 1 after the start, and 183 / 366 is exactly one
    // half in this leap year.
    EXPECT_DOUBLE_EQ(context.fractionalUnitsBetween(year, DateValue(2000, 1, 1), DateValue(2000, 7, 2)), 0.5);
    EXPECT_EQ(context.addFractional(year, DateValue(2000, 1, 1), 0.5), DateValue(2000, 7, 2));
    // October 1582 has only 21 days, and the 31st is 20 days after the 1st. The quarter checked
    // below has 21 + 30 + 31 = 82 days for the same reason.
    EXPECT_DOUBLE_EQ(
        context.fractionalUnitsBetween(month, DateValue(1582, 10, 1), DateValue(1582, 10, 31)), 20.0 / 21);
    EXPECT_DOUBLE_EQ(
        context.fractionalUnitsBetween(month, DateValue(1582, 10, 1), DateValue(1582, 10, 15)), 4.0 / 21);
    EXPECT_DOUBLE_EQ(
        context.fractionalUnitsBetween(quarter, DateValue(1582, 10, 1), DateValue(1582, 11, 1)), 21.0 / 82);
    EXPECT_DOUBLE_EQ(
        context.fractionalUnitsBetween(day, DateValue(2020, 1, 1), DateValue(2020, 1, 11)), 10.0);
    // The setting stays on this context and so also holds for the round trip loop further down.
    context.firstWeekday = DayOfWeek::monday;
    // 2021-05-19 is a Wednesday, two days into a week that starts on Monday 2021-05-17.
    EXPECT_DOUBLE_EQ(
        context.fractionalUnitsBetween(week, DateValue(2021, 5, 17), DateValue(2021, 5, 19)), 2.0 / 7);
    EXPECT_DOUBLE_EQ(
        context.fractionalUnitsBetween(year, DateValue(-2, 1, 1), DateValue(0, 12, 31)), 2 + 365.0 / 366);

    // From the start of a unit period, addFractional undoes fractionalUnitsBetween.
    for (const TimeUnit unit : { day, week, month, quarter, year }) {
        const DateValue from = context.align(DateValue(1580, 3, 10), unit, 1);
        // A step of 3 days shares no factor with 7, so the walk meets every weekday, and it
        // crosses October 1582 on its way. The dates are compared exactly, so rounding in the
        // double amount must not cost a day.
        for (DateValue to = DateValue(1580, 3, 10); to < DateValue(1585, 1, 1);
             to = context.add(3, day, to)) {
            const double amount = context.fractionalUnitsBetween(unit, from, to);
            ASSERT_EQ(context.addFractional(unit, from, amount), to)
                << stringified(unit).toStdString() << " " << to.debugDescription().toStdString();
        }
    }
    // Converting NaN or infinity to an integer is undefined in C++, so such amounts must be caught
    // first; the start date then comes back unchanged.
    EXPECT_EQ(context.addFractional(day, DateValue(2020, 1, 1), std::numeric_limits<double>::quiet_NaN()),
        DateValue(2020, 1, 1));
    EXPECT_EQ(context.addFractional(day, DateValue(2020, 1, 1), std::numeric_limits<double>::infinity()),
        DateValue(2020, 1, 1));
}

TEST(TimeContextWeekdays, ZellersCongruenceOnBothSidesOfTheChange)
{
    test::inEachTimeZone([] {
        const TimeContext context = fixedContext();
        // Years are numbered with a year 0, which is 1 BC, so year -44 is 45 BC. Two neighbouring
        // pairs, 4 and 15 October 1582 and the turn from year 0 to 1, fix the weekday on both
        // sides of a seam.
        const std::pair<DateValue, DayOfWeek> cases[] = {
            { DateValue(2000, 1, 1), DayOfWeek::saturday },
            { DateValue(1582, 10, 4), DayOfWeek::thursday },
            { DateValue(1582, 10, 15), DayOfWeek::friday },
            { DateValue(1970, 1, 1), DayOfWeek::thursday },
            { DateValue(2024, 2, 29), DayOfWeek::thursday },
            { DateValue(1, 1, 1), DayOfWeek::saturday },
            { DateValue(0, 12, 31), DayOfWeek::friday },
            { DateValue(-4712, 1, 1), DayOfWeek::monday },
            { DateValue(-44, 3, 15), DayOfWeek::tuesday },
        };
        for (const auto& [date, weekday] : cases)
            EXPECT_EQ(context.dayOfWeek(date), weekday) << date.debugDescription().toStdString();
        // Consecutive days have consecutive weekdays, also across 1582 and year 0.
        for (DateValue d(-5, 1, 1); d < DateValue(1600, 1, 1); d = context.add(1, day, d))
            ASSERT_EQ(context.dayOfWeek(context.add(1, day, d)), next(context.dayOfWeek(d)));
    });
}

// nextDate counts the given day itself: asked for a Wednesday on Wednesday 19 May 2021, it returns
// that day and not the 26th.
TEST(TimeContextWeekdays, NextDateAndShift)
{
    const TimeContext context = fixedContext();
    EXPECT_EQ(context.nextDate(DayOfWeek::monday, DateValue(2021, 5, 19)), DateValue(2021, 5, 24));
    EXPECT_EQ(context.nextDate(DayOfWeek::wednesday, DateValue(2021, 5, 19)), DateValue(2021, 5, 19));
    EXPECT_EQ(context.nextDate(DayOfWeek::friday, DateValue(1582, 10, 4)), DateValue(1582, 10, 15));
    // Between two January 1sts the shift is in years, else in days (2000 has 366).
    EXPECT_EQ(context.shiftByDifference(DateValue(2022, 3, 1), DateValue(2000, 1, 1), DateValue(2001, 1, 1)),
        DateValue(2023, 3, 1));
    // From 2 January 2000 to 2 January 2001 is 366 days, and 1 March 2022 plus 366 days is 2 March
    // 2023, one day later than the shift by a year above.
    EXPECT_EQ(context.shiftByDifference(DateValue(2022, 3, 1), DateValue(2000, 1, 2), DateValue(2001, 1, 2)),
        DateValue(2023, 3, 2));
    EXPECT_EQ(context.shiftByDifference(DateValue(2024, 2, 29), DateValue(2000, 1, 1), DateValue(2001, 1, 1)),
        DateValue(2025, 2, 28));
    // The month clamps 31 January to 28 February, and the day leads on to 1 March. Taking the day
    // first, by way of 1 February, ends there too.
    EXPECT_EQ(context.addTwice(1, month, 1, day, DateValue(2021, 1, 31)), DateValue(2021, 3, 1));
    EXPECT_TRUE(context.isGregorian(DateValue(1582, 10, 15)));
    EXPECT_FALSE(context.isGregorian(DateValue(1582, 10, 4)));
}

TEST(TimeContextToday, AdvancesByOneDay)
{
    TimeContext context = fixedContext();
    // Starting on the last Julian day shows that advancing follows the calendar and does not just
    // raise the day number. The new day is both returned and stored.
    context.today = DateValue(1582, 10, 4);
    EXPECT_EQ(context.advanceToday(), DateValue(1582, 10, 15));
    EXPECT_EQ(context.today, DateValue(1582, 10, 15));
}

} // namespace
} // namespace vellumark
