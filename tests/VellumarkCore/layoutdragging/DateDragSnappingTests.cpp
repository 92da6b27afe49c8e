/*
 * Checks how DateDragSnapping turns a pointer's x position into a date. With snapping allowed,
 * snap looks for the nearest candidate among the initial date, the gridlines and the unit
 * boundaries, and takes it if it lies closer than the radius. Otherwise it rounds to the nearest
 * day, or to the nearest year outside the day-precise zone, and reports the result as not snapped.
 * The tests get their x positions from the same layout they pass in, offset by a few points, so
 * expectations don't rest on absolute coordinates.
 */
#include "VellumarkCore/layoutaxis/AxisTestSupport.h"

#include <VellumarkCore/layout/dragging/DateDragSnapping.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::contextWithBounds;
using test::updatedLayout;
using Mode = TimeBounds::PrecisionMode;
using Result = DateDragSnapping::Result;

// 20 points per day, March 2021 in view.
TimeLayout dayAxis()
{
    return updatedLayout(TimeIndexStyle::dayStyle(), 20, DateValue(2021, 2, 20), DateValue(2021, 4, 10));
}

// Switches off the gridlines, which are on by default. Since snapToUnits starts out empty, the
// initial date is the only candidate left until a test sets a unit.
DateDragSnapping without(double radius, const TimeLayout& layout, std::optional<DateValue> initial = {})
{
    DateDragSnapping snapping(radius, initial, layout);
    snapping.snapToGridlines = false;
    return snapping;
}

// This constructor reads the radius from the shared preferences, whereas the other tests pass
// their own and so don't depend on that setting.
TEST(DateDragSnapping, PreferenceGivesTheRadius)
{
    const DateDragSnapping snapping(dayAxis(), DateValue(2021, 3, 1));
    EXPECT_EQ(snapping.snapRadius, Preferences::shared().horizontalSnapRadius());
    EXPECT_EQ(snapping.snapRadius, 15.0);
    EXPECT_EQ(snapping.snapToInitialDate, DateValue(2021, 3, 1));
    EXPECT_FALSE(snapping.snapToUnits);
    EXPECT_TRUE(snapping.snapToGridlines);
}

TEST(DateDragSnapping, CandidateExactlyTheRadiusAwayIsNotTaken)
{
    const TimeLayout layout = dayAxis();
    const DateValue initial(2021, 3, 10);
    const double x = layout.xForDate(initial);
    const DateDragSnapping snapping = without(10, layout, initial);
    // Ten points is half a day on this axis, so the pointer is midway between 9 and 10 March. The
    // radius is exclusive, so the initial date is passed over, and rounding a tie goes to the
    // earlier day.
    EXPECT_EQ(snapping.snap(LayoutEdge::start, true, x - 10), (Result { DateValue(2021, 3, 9), false }));
    EXPECT_EQ(snapping.snap(LayoutEdge::start, true, x - 9.9), (Result { initial, true }));
    // The same position with snapping turned off gives the same date, because 9.9 points is under
    // half a day. Only the flag tells the two results apart.
    EXPECT_EQ(snapping.snap(LayoutEdge::start, false, x - 9.9), (Result { DateValue(2021, 3, 10), false }));
}

TEST(DateDragSnapping, EqualDistancesGoLeft)
{
    const TimeLayout layout = dayAxis();
    // The radius must exceed half of March's 620 points, or neither month boundary would be in
    // reach and the tie would never arise.
    DateDragSnapping snapping = without(400, layout);
    snapping.snapToUnits = TimeUnit::month;
    // March is 31 days of 20 points.
    const double middle = layout.xForDate(DateValue(2021, 3, 1)) + 310;
    EXPECT_EQ(snapping.snap(std::nullopt, true, middle), (Result { DateValue(2021, 3, 1), true }));
    // One point further on, 1 March is 311 points away and 1 April 309, so the later date wins.
    EXPECT_EQ(snapping.snap(std::nullopt, true, middle + 1), (Result { DateValue(2021, 4, 1), true }));
}

TEST(DateDragSnapping, InitialDateBeatsAGridlineAtTheSameX)
{
    // Before 2000 dates stand for their years: June 1950 lies on the line of 1950.
    const TimeContext context
        = contextWithBounds(TimeBounds({ 1000, 3000 }, Mode::specificDatePreciseZone({ 2000, 3000 })));
    const TimeLayout layout
        = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(1949), DateValue(1952), context);
    const DateValue initial(1950, 6, 1);
    const double x = layout.xForDate(DateValue(1950)) + 3;
    // The test is about a tie, so it stops here if the two dates don't share an x position.
    ASSERT_EQ(layout.xForDate(initial), layout.xForDate(DateValue(1950)));
    EXPECT_EQ(
        DateDragSnapping(10, initial, layout).snap(LayoutEdge::start, true, x), (Result { initial, true }));
    // Without the initial date the gridline is taken from the same spot, which shows that it was a
    // real rival above.
    EXPECT_EQ(DateDragSnapping(10, std::nullopt, layout).snap(LayoutEdge::start, true, x),
        (Result { DateValue(1950), true }));
}

TEST(DateDragSnapping, GridlinesSnapWithinTheRadius)
{
    const TimeLayout layout
        = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(2021), DateValue(2022));
    const DateDragSnapping snapping(5, std::nullopt, layout);
    const double april = layout.xForDate(DateValue(2021, 4, 1));
    EXPECT_EQ(snapping.snap(LayoutEdge::end, true, april - 4), (Result { DateValue(2021, 4, 1), true }));
    // Mid-March: no line near, so the nearest day.
    const double ides = layout.xForDate(DateValue(2021, 3, 15)) + 0.3;
    // The offset of 0.3 is well under half a day, as a month is about 50 points wide and a day
    // about 1.6.
    EXPECT_EQ(snapping.snap(LayoutEdge::start, true, ides), (Result { DateValue(2021, 3, 15), false }));
}

struct RoundingCase {
    const char* name;
    // Empty stands for a drag that concerns neither edge. The half-way cases run through all three
    // values to show that the edge makes no difference to rounding.
    std::optional<LayoutEdge> edge;
    // Points after the start of 10 March.
    double offset;
    DateValue expected;
};

class Rounding : public testing::TestWithParam<RoundingCase> { };

// Days are 20 points wide, so 10 is the tie and stays on 10 March, while 10.5 goes on to 11 March.
// Snapping is off throughout, hence the false in each expected result.
TEST_P(Rounding, GoesToTheNearestDayBoundary)
{
    const RoundingCase& c = GetParam();
    const TimeLayout layout = dayAxis();
    const double x = layout.xForDate(DateValue(2021, 3, 10)) + c.offset;
    EXPECT_EQ(without(15, layout).snap(c.edge, false, x), (Result { c.expected, false }));
}

INSTANTIATE_TEST_SUITE_P(Cases, Rounding,
    testing::Values(RoundingCase { "start_half_way", LayoutEdge::start, 10, { 2021, 3, 10 } },
        RoundingCase { "end_half_way", LayoutEdge::end, 10, { 2021, 3, 10 } },
        RoundingCase { "no_edge_half_way", std::nullopt, 10, { 2021, 3, 10 } },
        RoundingCase { "start_past_half", LayoutEdge::start, 10.5, { 2021, 3, 11 } },
        RoundingCase { "end_past_half", LayoutEdge::end, 10.5, { 2021, 3, 11 } },
        RoundingCase { "start_before_half", LayoutEdge::start, 9.5, { 2021, 3, 10 } },
        RoundingCase { "end_before_half", LayoutEdge::end, 9.5, { 2021, 3, 10 } },
        RoundingCase { "end_on_boundary", LayoutEdge::end, 0, { 2021, 3, 10 } }),
    [](const testing::TestParamInfo<RoundingCase>& info) { return std::string(info.param.name); });

// Four points is less than half a day, so plain rounding would give the same two month starts. The
// true flag is what proves that the boundary attracted the pointer.
TEST(DateDragSnapping, UnitBoundariesAttractNearbyPointers)
{
    const TimeLayout layout = dayAxis();
    DateDragSnapping snapping = without(15, layout);
    snapping.snapToUnits = TimeUnit::month;
    EXPECT_EQ(snapping.snap(LayoutEdge::start, true, layout.xForDate(DateValue(2021, 3, 1)) + 4),
        (Result { DateValue(2021, 3, 1), true }));
    EXPECT_EQ(snapping.snap(LayoutEdge::end, true, layout.xForDate(DateValue(2021, 4, 1)) - 4),
        (Result { DateValue(2021, 4, 1), true }));
    // This pointer is 284 points past 1 March, far beyond the radius of 15, so it is rounded to
    // its day.
    EXPECT_EQ(snapping.snap(LayoutEdge::start, true, layout.xForDate(DateValue(2021, 3, 15)) + 4),
        (Result { DateValue(2021, 3, 15), false }));
}

TEST(DateDragSnapping, OutsideTheDayPreciseZoneRoundsToYears)
{
    const TimeContext context
        = contextWithBounds(TimeBounds({ 1000, 3000 }, Mode::specificDatePreciseZone({ 2000, 3000 })));
    const TimeLayout layout
        = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(1949), DateValue(1952), context);
    const DateDragSnapping snapping = without(5, layout);
    const double year = layout.xForDate(DateValue(1950));
    // A year is 12 months of 50 points, so 600. At 180 points into 1950 the nearest year start is
    // 1950, and at 420 it is 1951, for start and end edges alike.
    EXPECT_EQ(snapping.snap(LayoutEdge::start, false, year + 0.3 * 600).date, DateValue(1950));
    EXPECT_EQ(snapping.snap(LayoutEdge::start, false, year + 0.7 * 600).date, DateValue(1951));
    EXPECT_EQ(snapping.snap(LayoutEdge::end, false, year + 0.3 * 600).date, DateValue(1950));
    EXPECT_EQ(snapping.snap(LayoutEdge::end, false, year + 0.7 * 600).date, DateValue(1951));
}

struct CandidateCase {
    const char* name;
    double radius;
    std::optional<DateValue> initial;
    bool gridlines;
    std::optional<TimeUnit> units;
};

// Compares two methods with each other instead of with fixed dates, so a case lists settings only
// and has no expected value.
class NearestCandidate : public testing::TestWithParam<CandidateCase> { };

// What a drag asks of an edge that only moves its event when it snaps:
// where snap snaps, and nothing where snap would round instead.
TEST_P(NearestCandidate, IsWhatSnapSnapsTo)
{
    const CandidateCase& c = GetParam();
    const TimeContext context
        = contextWithBounds(TimeBounds({ 1000, 3000 }, Mode::specificDatePreciseZone({ 2021, 3000 })));
    const TimeLayout layout
        = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(2020), DateValue(2022), context);
    DateDragSnapping snapping(c.radius, c.initial, layout);
    snapping.snapToGridlines = c.gridlines;
    snapping.snapToUnits = c.units;
    const double from = layout.xForDate(DateValue(2020, 11, 1));
    // Quarter points, across the year-precise 2020 into March 2021.
    for (double x = from; x < from + 280; x += 0.25) {
        const Result snapped = snapping.snap(LayoutEdge::end, true, x);
        const std::optional<DateValue> candidate = snapping.nearestCandidate(x);
        // ASSERT ends the case at the first mismatch and prints its x. With EXPECT, one broken
        // rule could be reported at more than a thousand positions.
        ASSERT_EQ(candidate, snapped.snapped ? std::optional(snapped.date) : std::nullopt) << "x " << x;
        // nearestCandidate takes no edge, so whether snap finds something must not depend on the
        // edge either.
        ASSERT_EQ(snapping.snap(LayoutEdge::start, true, x).snapped, candidate.has_value()) << "x " << x;
    }
}

// With a radius of 40 and month lines about 50 apart, several candidates can be in reach at once,
// which tests the choice between them. A radius of 0 allows none, even right on a line, because a
// candidate has to be closer than the radius.
INSTANTIATE_TEST_SUITE_P(Cases, NearestCandidate,
    testing::Values(CandidateCase { "gridlines", 5, std::nullopt, true, std::nullopt },
        CandidateCase { "initial_date_and_gridlines", 8, DateValue(2021, 1, 20), true, std::nullopt },
        CandidateCase { "month_boundaries", 6, std::nullopt, false, TimeUnit::month },
        CandidateCase { "everything_with_a_wide_radius", 40, DateValue(2021, 2, 3), true, TimeUnit::month },
        CandidateCase { "nothing_to_snap_to", 15, std::nullopt, false, std::nullopt },
        CandidateCase { "no_radius", 0, DateValue(2021, 1, 20), true, TimeUnit::day }),
    [](const testing::TestParamInfo<CandidateCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
