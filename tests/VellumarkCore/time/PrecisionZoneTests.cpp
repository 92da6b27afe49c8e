#include "VellumarkCore/dates/DatePrinting.h"
#include "VellumarkCore/dates/InEachTimeZone.h"

#include <VellumarkCore/time/AlignedDateSequence.h>
#include <VellumarkCore/time/TimeContext.h>

#include <gtest/gtest.h>

#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using enum TimeUnit;
using Zone = TimeContext::PrecisionZone;
using Direction = TimeContext::Direction;
using Mode = TimeBounds::PrecisionMode;

TimeContext contextWith(TimeBounds bounds = {})
{
    TimeContext context;
    context.today = DateValue(2020, 1, 1);
    context.bounds = bounds;
    return context;
}

std::vector<DateValue> firstDates(TimeContext::AlignedDateSequence sequence, int count)
{
    std::vector<DateValue> dates;
    for (int i = 0; i < count; ++i) {
        const auto date = sequence.next();
        if (!date)
            break;
        dates.push_back(*date);
    }
    return dates;
}

std::vector<DateValue> januaryFirsts(std::initializer_list<int> years)
{
    std::vector<DateValue> dates;
    for (const int year : years)
        dates.push_back(DateValue(year));
    return dates;
}

TEST(TimeBounds, ClampsYearsAndComputesTheDayPreciseZone)
{
    EXPECT_EQ(TimeBounds().yearRange, (YearRange { -999999, 100001 }));
    EXPECT_EQ(TimeBounds().precisionMode, Mode::maximumDatePreciseZone());
    EXPECT_EQ(TimeBounds({ -5000000, 5000000 }, Mode::noDatePreciseZone()).yearRange,
        (YearRange { -999999, 100001 }));

    struct Case {
        YearRange years;
        Mode mode;
        YearRange precise;
    };
    const Case cases[] = {
        { { -999999, 100001 }, Mode::maximumDatePreciseZone(), { -4712, 100001 } },
        { { 1000, 3000 }, Mode::maximumDatePreciseZone(), { 1000, 3000 } },
        { { -9000, -5000 }, Mode::maximumDatePreciseZone(), { -5000, -5000 } },
        { { 200000, 100001 }, Mode::maximumDatePreciseZone(), { 100001, 100001 } },
        { { 1000, 3000 }, Mode::specificDatePreciseZone({ 1900, 2100 }), { 1900, 2100 } },
        { { 1000, 3000 }, Mode::specificDatePreciseZone({ 500, 5000 }), { 1000, 3000 } },
        { { 1000, 3000 }, Mode::noDatePreciseZone(), { 1000, 1000 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.years.lower) + ".." + std::to_string(c.years.upper));
        const TimeBounds bounds(c.years, c.mode);
        EXPECT_EQ(bounds.preciseYearRange(), c.precise);
        EXPECT_EQ(bounds.preciseDateRange(),
            (DayRange {
                DateValue(std::int32_t(c.precise.lower)), DateValue(std::int32_t(c.precise.upper)) }));
    }

    TimeBounds bounds;
    bounds.update(YearRange { 1, 2 }, std::nullopt);
    EXPECT_EQ(bounds, TimeBounds({ 1, 2 }, Mode::maximumDatePreciseZone()));
    bounds.update(std::nullopt, Mode::noDatePreciseZone());
    EXPECT_EQ(bounds.precisionMode, Mode::noDatePreciseZone());
    // A reversed range is refused whole; the mode given with it still applies.
    EXPECT_FALSE(bounds.update(YearRange { 2000, 1000 }, Mode::maximumDatePreciseZone()));
    EXPECT_EQ(bounds, TimeBounds({ 1, 2 }, Mode::maximumDatePreciseZone()));
    EXPECT_TRUE(bounds.update(YearRange { 5, 5 }, std::nullopt));
    EXPECT_EQ(bounds.yearRange, (YearRange { 5, 5 }));
    EXPECT_NE(Mode::specificDatePreciseZone({ 1, 2 }), Mode::specificDatePreciseZone({ 1, 3 }));
    EXPECT_NE(qHash(Mode::specificDatePreciseZone({ 1, 2 })), qHash(Mode::specificDatePreciseZone({ 1, 3 })));
}

TEST(PrecisionZones, DefaultBounds)
{
    test::inEachTimeZone([] {
        const TimeContext context = contextWith();
        EXPECT_EQ(context.precisionZone(DateValue(-4712, 1, 1)), Zone::dayPrecise);
        EXPECT_EQ(context.precisionZone(DateValue(-4713, 12, 31)), Zone::yearPrecise);
        EXPECT_EQ(context.precisionZone(DateValue(100001, 1, 1)), Zone::outOfBounds);
        EXPECT_EQ(context.precisionZone(DateValue(100000, 12, 31)), Zone::dayPrecise);
        EXPECT_EQ(context.precisionZone(DateValue(-999999, 1, 1)), Zone::yearPrecise);
        EXPECT_EQ(context.precisionZone(DateValue(-1000000, 12, 31)), Zone::outOfBounds);
        // Out of bounds and day-precise dates keep their day.
        EXPECT_EQ(context.truncatedToPrecision(DateValue(-1000000, 5, 5)), DateValue(-1000000, 5, 5));
        EXPECT_EQ(context.roundedUpToPrecision(DateValue(2020, 5, 5)), DateValue(2020, 5, 5));
        EXPECT_EQ(context.truncatedToPrecision(DateValue(-5000, 5, 5)), DateValue(-5000, 1, 1));
        EXPECT_EQ(context.roundedUpToPrecision(DateValue(-5000, 5, 5)), DateValue(-4999, 1, 1));
    });
}

TEST(PrecisionZones, WithoutADayPreciseZoneEveryDateIsAYear)
{
    const TimeContext context
        = contextWith(TimeBounds(TimeBounds::widestYearRange, Mode::noDatePreciseZone()));
    EXPECT_EQ(context.precisionZone(DateValue(1800, 5, 17)), Zone::yearPrecise);
    EXPECT_EQ(context.truncatedToPrecision(DateValue(1800, 5, 17)), DateValue(1800, 1, 1));
    EXPECT_EQ(context.roundedUpToPrecision(DateValue(1800, 5, 17)), DateValue(1801, 1, 1));
    EXPECT_EQ(context.roundedUpToPrecision(DateValue(1800, 1, 1)), DateValue(1800, 1, 1));
}

TEST(PrecisionZones, RoundedToPrecisionStepsToTheNextSelectableDate)
{
    const TimeContext narrow
        = contextWith(TimeBounds({ 1000, 3000 }, Mode::specificDatePreciseZone({ 1900, 2100 })));
    struct Case {
        Direction direction;
        DateValue date;
        DateValue expected;
    };
    const Case cases[] = {
        { Direction::later, DateValue(2020, 5, 5), DateValue(2020, 5, 6) },
        { Direction::earlier, DateValue(2020, 5, 5), DateValue(2020, 5, 4) },
        // Stepping out of the day-precise zone lands on a year start.
        { Direction::later, DateValue(2099, 12, 31), DateValue(2100, 1, 1) },
        { Direction::earlier, DateValue(1900, 1, 1), DateValue(1899, 1, 1) },
        { Direction::later, DateValue(1500, 1, 1), DateValue(1501, 1, 1) },
        { Direction::earlier, DateValue(1500, 7, 1), DateValue(1499, 1, 1) },
        // Outside the year range the result is clamped into it.
        { Direction::later, DateValue(500, 1, 1), DateValue(1000, 1, 1) },
        { Direction::earlier, DateValue(500, 1, 1), DateValue(1000, 1, 1) },
        { Direction::later, DateValue(5000, 1, 1), DateValue(2999, 1, 1) },
        { Direction::earlier, DateValue(5000, 1, 1), DateValue(2999, 1, 1) },
        { Direction::earlier, DateValue(1000, 1, 1), DateValue(1000, 1, 1) },
        { Direction::later, DateValue(2999, 1, 1), DateValue(2999, 1, 1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.debugDescription().toStdString());
        EXPECT_EQ(narrow.roundedToPrecision(c.direction, c.date), c.expected);
    }
}

TEST(PrecisionZones, SteppingLaterAtTheEndOfTheYearRangeNeverGoesBack)
{
    // The day-precise zone ends with the year range.
    const TimeContext context = contextWith(TimeBounds({ 1000, 3000 }, Mode::maximumDatePreciseZone()));
    EXPECT_EQ(context.roundedToPrecision(Direction::later, DateValue(2999, 12, 31)), DateValue(2999, 12, 31));
    EXPECT_EQ(context.roundedToPrecision(Direction::later, DateValue(2999, 12, 30)), DateValue(2999, 12, 31));
    const TimeContext years = contextWith(TimeBounds({ 1000, 3000 }, Mode::noDatePreciseZone()));
    EXPECT_EQ(years.roundedToPrecision(Direction::later, DateValue(2999, 5, 17)), DateValue(2999, 5, 17));
    EXPECT_EQ(years.roundedToPrecision(Direction::earlier, DateValue(2999, 5, 17)), DateValue(2998, 1, 1));
}

TEST(PrecisionZones, InclusiveAndExclusiveEnds)
{
    test::inEachTimeZone([] {
        const TimeContext context = contextWith();
        EXPECT_EQ(
            context.inclusiveDate(DateValue(2020, 6, 1), DateValueRole::endOfSpan), DateValue(2020, 5, 31));
        EXPECT_EQ(
            context.inclusiveDate(DateValue(2020, 6, 1), DateValueRole::startOfSpan), DateValue(2020, 6, 1));
        EXPECT_EQ(context.exclusiveDate(DateValue(2020, 5, 31), DateValueRole::endOfSpan, day),
            DateValue(2020, 6, 1));
        EXPECT_EQ(context.exclusiveDate(DateValue(2020, 5, 1), DateValueRole::endOfSpan, month),
            DateValue(2020, 6, 1));
        EXPECT_EQ(context.exclusiveDate(DateValue(2020, 5, 1), DateValueRole::pointInTime, month),
            DateValue(2020, 5, 1));
        EXPECT_EQ(
            context.inclusiveDate(DateValue(1582, 10, 15), DateValueRole::endOfSpan), DateValue(1582, 10, 4));
        // In the year-precise zone the shown end of a year-long span is that year.
        EXPECT_EQ(
            context.inclusiveDate(DateValue(-5000, 1, 1), DateValueRole::endOfSpan), DateValue(-5001, 1, 1));
    });
}

TEST(Alignment, WorkedExamples)
{
    TimeContext monday = contextWith();
    monday.firstWeekday = DayOfWeek::monday;
    TimeContext sunday = contextWith();
    sunday.firstWeekday = DayOfWeek::sunday;
    TimeContext saturday = contextWith();
    saturday.firstWeekday = DayOfWeek::saturday;
    struct Case {
        const TimeContext& context;
        DateValue date;
        TimeUnit unit;
        std::int64_t step;
        DateValue expected;
    };
    const Case cases[] = {
        { monday, DateValue(2021, 5, 19), week, 1, DateValue(2021, 5, 17) },
        { sunday, DateValue(2021, 5, 19), week, 1, DateValue(2021, 5, 16) },
        { saturday, DateValue(2000, 1, 1), week, 1, DateValue(2000, 1, 1) },
        { sunday, DateValue(2000, 1, 1), week, 1, DateValue(1999, 12, 26) },
        { monday, DateValue(2000, 1, 3), week, 2, DateValue(2000, 1, 3) },
        { monday, DateValue(2000, 1, 2), week, 2, DateValue(1999, 12, 20) },
        { monday, DateValue(1582, 10, 16), week, 1, DateValue(1582, 10, 1) },
        { monday, DateValue(2021, 5, 17), month, 3, DateValue(2021, 4, 1) },
        { monday, DateValue(2021, 5, 17), month, 1, DateValue(2021, 5, 1) },
        { monday, DateValue(2021, 8, 17), quarter, 1, DateValue(2021, 7, 1) },
        { monday, DateValue(1999, 12, 31), month, 6, DateValue(1999, 7, 1) },
        { monday, DateValue(2000, 1, 4), day, 3, DateValue(2000, 1, 4) },
        { monday, DateValue(2000, 1, 3), day, 3, DateValue(2000, 1, 1) },
        { monday, DateValue(1999, 12, 31), day, 3, DateValue(1999, 12, 29) },
        { monday, DateValue(2021, 5, 17), day, 1, DateValue(2021, 5, 17) },
        { monday, DateValue(1987, 6, 6), year, 10, DateValue(1980) },
        { monday, DateValue(0, 6, 6), year, 10, DateValue(0) },
        { monday, DateValue(-5, 6, 6), year, 10, DateValue(-9) },
        { monday, DateValue(-10, 6, 6), year, 10, DateValue(-19) },
        { monday, DateValue(-9, 6, 6), year, 10, DateValue(-9) },
        { monday, DateValue(-1, 6, 6), year, 2, DateValue(-1) },
        { monday, DateValue(-2, 6, 6), year, 2, DateValue(-3) },
        { monday, DateValue(-2, 6, 6), year, 1, DateValue(-2) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.debugDescription().toStdString() + " " + stringified(c.unit).toStdString() + " "
            + std::to_string(c.step));
        EXPECT_EQ(c.context.align(c.date, c.unit, c.step), c.expected);
    }
}

TEST(AlignedDateSequence, YearsJoinTheNonNegativeAlignmentAtZero)
{
    const TimeContext context = contextWith();
    EXPECT_EQ(firstDates(TimeContext::AlignedDateSequence(year, 10, DateValue(-25), context), 6),
        januaryFirsts({ -29, -19, -9, 0, 10, 20 }));
    EXPECT_EQ(firstDates(TimeContext::AlignedDateSequence(year, 1, DateValue(-2), context), 5),
        januaryFirsts({ -2, -1, 0, 1, 2 }));
    EXPECT_EQ(firstDates(TimeContext::AlignedDateSequence(year, 2, DateValue(-3, 5, 5), context), 4),
        januaryFirsts({ -3, -1, 0, 2 }));
    // The year sequence ends by itself near the largest year.
    EXPECT_EQ(firstDates(TimeContext::AlignedDateSequence(year, 1, DateValue(16777212), context), 10),
        januaryFirsts({ 16777212, 16777213 }));
}

TEST(AlignedDateSequence, DatesStepFromTheAlignedStart)
{
    test::inEachTimeZone([] {
        const TimeContext context = contextWith();
        EXPECT_EQ(firstDates(TimeContext::AlignedDateSequence(month, 3, DateValue(2021, 5, 17), context), 4),
            (std::vector { DateValue(2021, 4, 1), DateValue(2021, 7, 1), DateValue(2021, 10, 1),
                DateValue(2022, 1, 1) }));
        EXPECT_EQ(firstDates(TimeContext::AlignedDateSequence(day, 1, DateValue(1582, 10, 3), context), 3),
            (std::vector { DateValue(1582, 10, 3), DateValue(1582, 10, 4), DateValue(1582, 10, 15) }));

        TimeContext::AlignedDateSequence sequence(week, 1, DateValue(2021, 5, 19), context);
        TimeContext::AlignedDateSequence copy = sequence.makeIterator();
        EXPECT_EQ(sequence.next(), DateValue(2021, 5, 16));
        EXPECT_EQ(sequence.next(), DateValue(2021, 5, 23));
        EXPECT_EQ(copy.next(), DateValue(2021, 5, 16));
    });
}

} // namespace
} // namespace vellumark
