/*
 * Checks how TimeLayout turns dates into x positions and back, and how it guards its inputs: the
 * style, scale, visible range, time context, locale and header. Tests build a layout through
 * layoutWith, change an input, and read either the converted value or updatedInputs, the record of
 * changes that updateTimeLayout empties. Positions count from zeroDate, with the scale giving the
 * points for one unit of the style, so most expected numbers are units times scale. Tests that
 * compare the record exactly therefore run an update first, so that earlier changes do not show up
 * in it.
 */
#include "VellumarkCore/layoutaxis/AxisTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::contextWithBounds;
using test::english;
using test::headerStyle;
using test::styleWithRows;
using Inputs = TimeLayout::UpdatedInputs;
using Mode = TimeBounds::PrecisionMode;
using Row = TimeIndexStyle::Row;

// Returns a layout that has not been updated, so a test expecting an empty change record must call
// updateTimeLayout itself. The style goes in before the scale because the scale is clamped to
// limits that depend on the style.
TimeLayout layoutWith(const TimeIndexStyle& style, const TimeBounds& bounds = {}, double scale = 50)
{
    TimeLayout layout(contextWithBounds(bounds), headerStyle(), english());
    layout.setIndexConfig(style, false);
    layout.setTimeScalePoints(scale);
    return layout;
}

// Without a day-precise zone the axis has no positions inside a year, even under a day style: a
// date falls back to January 1 of its year, and the end of a date is the start of the next year.
TEST(TimeAxis, YearsOnlyTimelineRunsInWholeYears)
{
    const TimeLayout layout
        = layoutWith(TimeIndexStyle::dayStyle(), TimeBounds({ 1000, 3000 }, Mode::noDatePreciseZone()), 4);
    const double jan1 = layout.xForDate(DateValue(1999));
    for (const DateValue day : { DateValue(1999, 1, 2), DateValue(1999, 7, 4), DateValue(1999, 12, 31) })
        EXPECT_EQ(layout.xForDate(day), jan1) << day.debugDescription().toStdString();
    EXPECT_EQ(layout.xForEndOfDate(DateValue(1999, 7, 4)), layout.xForDate(DateValue(2000)));
    // Inside a day of June 1999: its year.
    EXPECT_EQ(layout.dateForX(jan1 + 601, TimeUnit::day, DateValueRole::startOfSpan), DateValue(1999));
    // At 4 points a day, 601 points is 150.25 days, well inside 1999, so the end of the span
    // rounds up to 2000 while the start rounds down to 1999.
    EXPECT_EQ(layout.dateForX(jan1 + 601, TimeUnit::day, DateValueRole::endOfSpan), DateValue(2000));
}

// With default bounds, days stay distinct up to the end of year 100000, here 4 points apart. At
// the other end precision starts with year -4712: January 2 lies one day after January 1 there,
// while June 30 of -4713 collapses onto the start of its year.
TEST(TimeAxis, DefaultBoundsKeepDaysFromJulianDayZeroOn)
{
    const TimeLayout layout = layoutWith(TimeIndexStyle::dayStyle(), {}, 4);
    EXPECT_EQ(layout.xForDate(DateValue(100000, 12, 31)) - layout.xForDate(DateValue(100000, 12, 30)), 4);
    EXPECT_EQ(layout.xForEndOfDate(DateValue(100000, 12, 31)), layout.xForDate(DateValue(100001)));
    EXPECT_EQ(layout.xForDate(DateValue(-4713, 6, 30)), layout.xForDate(DateValue(-4713)));
    EXPECT_EQ(layout.xForDate(DateValue(-4712, 1, 2)) - layout.xForDate(DateValue(-4712)), 4);
}

// Conversions clamp in both directions instead of extrapolating: year 500 lands on the start of
// 1000, year 5000 on the start of 3000, and an x 1000 points before the axis gives the first date.
TEST(TimeAxis, DatesOutsideTheTimelineMapToItsEnds)
{
    const TimeLayout layout = layoutWith(
        TimeIndexStyle::monthStyle(), TimeBounds({ 1000, 3000 }, Mode::maximumDatePreciseZone()));
    EXPECT_EQ(layout.xForDate(DateValue(500, 5, 5)), layout.xForDate(DateValue(1000)));
    EXPECT_EQ(layout.xForDate(DateValue(5000, 5, 5)), layout.xForDate(DateValue(3000)));
    EXPECT_EQ(layout.absoluteXRange(),
        (HalfOpenRange<double> { layout.xForDate(DateValue(1000)), layout.xForDate(DateValue(3000)) }));
    EXPECT_EQ(layout.dateForX(
                  layout.absoluteXRange().lowerBound - 1000, TimeUnit::month, DateValueRole::startOfSpan),
        DateValue(1000));
}

// One conversion from x to a date. The position is given as a date and turned into x by the same
// layout, so a case needs no point values and stays valid if the scale changes.
struct DateForXCase {
    const char* name;
    TimeIndexStyle style;
    // Nothing: the upper end of the timeline.
    std::optional<DateValue> at;
    TimeUnit unit;
    DateValueRole role;
    DateValue expected;
};

class DateForX : public testing::TestWithParam<DateForXCase> { };

TEST_P(DateForX, GivesTheUnitAtThePosition)
{
    const DateForXCase& c = GetParam();
    const TimeLayout layout = layoutWith(c.style);
    // The extra 500 points put x past the end of the axis, where the result has to come from
    // clamping.
    const double x = c.at ? layout.xForDate(*c.at) : layout.absoluteXRange().upperBound + 500;
    EXPECT_EQ(layout.dateForX(x, c.unit, c.role), c.expected);
}

// The expected dates hang on where x falls between units of the axis. March 15 is a boundary on a
// day axis, so the end of span stays in March, but it is inside a cell on a month axis, where the
// end rounds up to April 1. Beyond the end, the answer is the last month inside the timeline, not
// the first one after it. March 17, 2021 is a Wednesday, so its week starts on Sunday the 14th.
// The case names become test names and must be unique, with letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DateForX,
    testing::Values(DateForXCase { "beyond_the_end_month_start", TimeIndexStyle::monthStyle(), std::nullopt,
                        TimeUnit::month, DateValueRole::startOfSpan, DateValue(100000, 12, 1) },
        DateForXCase { "day_axis_exact_day_end_of_span_month", TimeIndexStyle::dayStyle(),
            DateValue(2021, 3, 15), TimeUnit::month, DateValueRole::endOfSpan, DateValue(2021, 3, 1) },
        DateForXCase { "month_axis_inside_month_end_of_span", TimeIndexStyle::monthStyle(),
            DateValue(2021, 3, 15), TimeUnit::month, DateValueRole::endOfSpan, DateValue(2021, 4, 1) },
        DateForXCase { "month_axis_inside_month_start_of_span", TimeIndexStyle::monthStyle(),
            DateValue(2021, 3, 15), TimeUnit::month, DateValueRole::startOfSpan, DateValue(2021, 3, 1) },
        DateForXCase { "month_axis_day_in_month", TimeIndexStyle::monthStyle(), DateValue(2021, 2, 20),
            TimeUnit::day, DateValueRole::pointInTime, DateValue(2021, 2, 20) },
        DateForXCase { "day_axis_week_from_sunday", TimeIndexStyle::dayStyle(), DateValue(2021, 3, 17),
            TimeUnit::week, DateValueRole::startOfSpan, DateValue(2021, 3, 14) }),
    [](const testing::TestParamInfo<DateForXCase>& info) { return std::string(info.param.name); });

// A move of 0.5 points at both ends is dropped entirely: nothing is recorded and the old range
// stays, not the nearly equal new one. Moving one end by 1.5 points is enough to store the new
// range and flag it.
TEST(TimeAxis, VisibleRangeIgnoresMovesOfAtMostOnePoint)
{
    TimeLayout layout = layoutWith(TimeIndexStyle::monthStyle());
    layout.setTimeIndexRange(1000, 2000);
    layout.updateTimeLayout();
    layout.setTimeIndexRange(1000.5, 2000.5);
    EXPECT_TRUE(layout.updatedInputs().isEmpty());
    EXPECT_EQ(layout.timeIndexRange(), (HalfOpenRange<double> { 1000, 2000 }));
    layout.setTimeIndexRange(1000, 2001.5);
    EXPECT_EQ(layout.updatedInputs().rawValue, Inputs::timeIndexRangeChanged);
    EXPECT_EQ(layout.timeIndexRange(), (HalfOpenRange<double> { 1000, 2001.5 }));

    // Clamped into the timeline.
    layout.setTimeIndexRange(-1.0e300, 1.0e300);
    EXPECT_EQ(layout.timeIndexRange(), layout.absoluteXRange());
}

// At 50 points a month from January 2000, January 2021 is 21 * 12 * 50 = 12600 and June 2021 is
// 12850.
TEST(TimeAxis, VisibleRangeFromDatesIsExact)
{
    TimeLayout layout = layoutWith(TimeIndexStyle::monthStyle());
    layout.setTimeIndexRange(DateValue(2021, 1, 1), DateValue(2021, 6, 1));
    layout.updateTimeLayout();
    const HalfOpenRange<double> shown = layout.timeIndexRange();
    EXPECT_EQ(shown, (HalfOpenRange<double> { 21 * 12 * 50.0, (21 * 12 + 5) * 50.0 }));
    // A reversed pair is ignored. Had it been stored, even for a moment, the change record would
    // no longer be empty after the right range is set again.
    layout.setTimeIndexRange(DateValue(2021, 6, 1), DateValue(2021, 1, 1));
    layout.setTimeIndexRange(DateValue(2021, 1, 1), DateValue(2021, 6, 1));
    EXPECT_TRUE(layout.updatedInputs().isEmpty());
    // One day of June is 50 / 30, about 1.67 points, which is more than the one point that is
    // ignored.
    layout.setTimeIndexRange(DateValue(2021, 1, 1), DateValue(2021, 6, 2));
    EXPECT_EQ(layout.updatedInputs().rawValue, Inputs::timeIndexRangeChanged);
}

TEST(TimeAxis, EqualStyleChangesNothing)
{
    TimeLayout layout = layoutWith(TimeIndexStyle::monthStyle());
    layout.updateTimeLayout();
    const double scale = layout.timeScalePoints();
    // Asking to preserve the scale must not rescale when the style is equal, or setting the same
    // style repeatedly would make the axis drift.
    layout.setIndexConfig(TimeIndexStyle::monthStyle(), true);
    EXPECT_TRUE(layout.updatedInputs().isEmpty());
    EXPECT_EQ(layout.timeScalePoints(), scale);
}

// Switching from months to days keeps the width a stretch of time has on screen. A 31-day month of
// 50 points gives 50 / 31, about 1.61 points a day, which is then held within the limits.
TEST(TimeAxis, PreservingTheScaleKeepsAUnitsWidth)
{
    TimeLayout layout(contextWithBounds(), headerStyle(), english());
    // The expected value below is worked out from these defaults, so the test stops here if they
    // differ.
    ASSERT_EQ(layout.timeScalePoints(), 50);
    ASSERT_EQ(layout.zeroDate(), DateValue(2000, 1, 1));
    // Read before the switch, since the limits follow the style in force and the month limits are
    // gone once the day style is set.
    const ClosedRange<double> monthRange = layout.validTimeScalePointRange();
    layout.updateTimeLayout();
    layout.setIndexConfig(TimeIndexStyle::dayStyle(), true);
    const ClosedRange<double> dayRange = layout.validTimeScalePointRange();
    // The result is clamped twice, first to the limits of the old style and then to those of the
    // new one, so both ranges are needed to predict it.
    const double perDay
        = std::clamp(50.0 * (10.0 / 31.0) / 10.0, monthRange.lowerBound, monthRange.upperBound);
    EXPECT_DOUBLE_EQ(layout.timeScalePoints(), std::clamp(perDay, dayRange.lowerBound, dayRange.upperBound));
    EXPECT_TRUE(layout.updatedInputs().contains(Inputs::indexConfigChanged));
}

// Zoom is the scale divided by 50, so the limit of 1024 points is a zoom of 20.48, and a zoom of 2
// is 100 points. Scales and zooms outside the range, zero included, move to its nearest end.
TEST(TimeAxis, ScaleStaysInItsValidRange)
{
    TimeLayout layout = layoutWith(TimeIndexStyle::monthStyle());
    layout.setTimeScalePoints(5000);
    EXPECT_EQ(layout.timeScalePoints(), 1024);
    EXPECT_EQ(layout.zoom(), 1024 / 50.0);
    layout.setZoom(2);
    EXPECT_EQ(layout.timeScalePoints(), 100);
    EXPECT_EQ(layout.clampedZoom(1000), 1024 / 50.0);
    EXPECT_EQ(layout.clampedZoom(0), layout.validTimeScalePointRange().lowerBound / 50.0);
    layout.setTimeScalePoints(0);
    EXPECT_EQ(layout.timeScalePoints(), layout.validTimeScalePointRange().lowerBound);
}

// With no label to measure, the minimum falls back to 1 instead of 0, for a row without a format
// and for a style without rows alike. That keeps the scale positive, as it is a divisor when x is
// turned into units.
TEST(TimeAxis, MinimumScaleOfAStyleWithoutLabelsIsOne)
{
    const TimeIndexStyle unlabelled = styleWithRows(
        { { TimeUnit::month, std::nullopt, TimeIndexStyle::RowTextStyle::regular, GridlineStyle::solid() } });
    const TimeLayout layout = layoutWith(unlabelled);
    EXPECT_EQ(layout.minimumTimeScalePoints(true), 1.0);
    EXPECT_EQ(layout.minimumTimeScalePoints(false), 1.0);
    EXPECT_EQ(layoutWith(styleWithRows({})).minimumTimeScalePoints(false), 1.0);
}

// The minimum is checked against widths measured outside the layout, so an error in its own
// measuring cannot hide. The argument says whether compact labels may count.
TEST(TimeAxis, MinimumScaleFitsTheLabels)
{
    const TimeLayout layout
        = test::updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(2021), DateValue(2022));
    // Every month label fits at step 1 without compact forms.
    const double full = layout.minimumTimeScalePoints(false);
    // Uses the layout's own time context, so that the strings measured here are the ones the
    // layout would have to fit.
    const auto months = makeTimeIndexLabeler(TimeIndexLabelFormat::month, layout.timeContext(), english());
    double widest = 0;
    for (const QString& text : months->representativeStrings(DateValue(2021), DateValue(2022), false))
        widest = std::max(widest, test::measuredWidth(text, layout.regularFont()));
    // The small tolerance absorbs floating-point rounding in the sum of width, gap and half point.
    EXPECT_GE(full, widest + layout.xgap() + 0.5 - 1e-9);
    // Compact: some row still fits at its coarsest step, so it is lower.
    EXPECT_LT(layout.minimumTimeScalePoints(true), full);
}

TEST(TimeAxis, MinimumScaleAboveTheMaximumIsClamped)
{
    // Week ranges label every cell or none; at 400 points they need more
    // than 1024 points per week.
    const TimeIndexStyle weekRanges = styleWithRows({ { TimeUnit::week, TimeIndexLabelFormat::rangeOfWeek,
        TimeIndexStyle::RowTextStyle::regular, GridlineStyle::dotted() } });
    // The huge header font is what pushes the minimum over the maximum. The update has to come
    // before the style, since the limits are measured in fonts that the first update sets.
    TimeLayout layout(contextWithBounds(), headerStyle(400), english());
    layout.updateTimeLayout();
    layout.setIndexConfig(weekRanges, false);
    EXPECT_GT(layout.minimumTimeScalePoints(true), 1024);
    // The range shrinks to a single value instead of turning over, because clamping to a range
    // whose lower end is above its upper end is undefined.
    EXPECT_EQ(layout.validTimeScalePointRange(), (ClosedRange<double> { 1024, 1024 }));
    EXPECT_EQ(layout.timeScalePoints(), 1024);
    layout.updateTimeLayout();
    ASSERT_EQ(layout.labelers().size(), 1);
    // Even at the largest scale the labels do not fit, so the row ends up without a labeler.
    EXPECT_EQ(layout.labelers()[0], nullptr);
}

// The first argument multiplies the scale: 50 points a month becomes 5, too narrow for the month
// style, so the layout moves to years at 12 * 5 = 60 points.
TEST(TimeAxis, FitDateRangeMovesToACoarserStyle)
{
    TimeLayout layout = layoutWith(TimeIndexStyle::monthStyle());
    layout.fitDateRange(0.1, true, TimeIndexStyle::builtIns());
    EXPECT_EQ(layout.config(), TimeIndexStyle::yearStyle());
    EXPECT_EQ(layout.timeScalePoints(), 60.0);
    EXPECT_TRUE(layout.updatedInputs().contains(Inputs::indexConfigChanged));
}

// The width of a year is carried over using January 2000: 1200 * 31 / 366 is about 101.6 points,
// with 366 because 2000 is a leap year. A day would get about 3.3 points.
TEST(TimeAxis, FitDateRangeMovesToAFinerStyle)
{
    TimeLayout layout = layoutWith(TimeIndexStyle::yearStyle(), {}, 60);
    // A year 1200 points wide: January 2000 is wider than 100 points, a
    // day narrower than 10, so back to months.
    layout.fitDateRange(20, true, TimeIndexStyle::builtIns());
    EXPECT_EQ(layout.config(), TimeIndexStyle::monthStyle());
    EXPECT_DOUBLE_EQ(layout.timeScalePoints(), 1200.0 * 31 / 366);
}

// A change of style needs both the permission flag and a fitting style in the list. If either is
// lacking, the style stays and the scale alone changes, clamped to its limits.
TEST(TimeAxis, FitDateRangeWithoutAStyleOfTheUnitOnlyScales)
{
    TimeLayout layout = layoutWith(TimeIndexStyle::monthStyle());
    layout.fitDateRange(0.1, true, { TimeIndexStyle::dayStyle() });
    EXPECT_EQ(layout.config(), TimeIndexStyle::monthStyle());
    EXPECT_EQ(layout.timeScalePoints(), layout.clampedTimeScalePoints(5.0));

    // The factor applies to the scale left by the first call, so 50 has become 5 and now 0.5,
    // clamped again.
    layout.fitDateRange(0.1, false, TimeIndexStyle::builtIns());
    EXPECT_EQ(layout.config(), TimeIndexStyle::monthStyle());
    EXPECT_EQ(layout.timeScalePoints(), layout.clampedTimeScalePoints(0.5));
}

// January 1, 2000 was a Saturday, so its week starts on December 26 when weeks begin on Sunday and
// on December 27 when they begin on Monday. Changing the first weekday therefore moves the origin
// of the axis, and with it positions that were worked out before.
TEST(TimeAxis, ZeroDateIsTheStartOfTheUnitHolding2000)
{
    TimeLayout layout = layoutWith(TimeIndexStyle::weekStyle());
    EXPECT_EQ(layout.zeroDate(), DateValue(1999, 12, 26));
    EXPECT_EQ(layout.xForDate(DateValue(1999, 12, 26)), 0);

    // Empties the record, so that the exact comparison below sees just the change of weekday and
    // the shift it causes.
    layout.updateTimeLayout();
    TimeContext monday = layout.timeContext();
    monday.setFirstWeekday(DayOfWeek::monday);
    layout.setTimeContext(monday);
    EXPECT_EQ(layout.zeroDate(), DateValue(1999, 12, 27));
    EXPECT_EQ(layout.updatedInputs().rawValue, Inputs::timeContextChanged | Inputs::zeroDateChanged);

    layout.setIndexConfig(TimeIndexStyle::monthStyle(), false);
    EXPECT_EQ(layout.zeroDate(), DateValue(2000, 1, 1));
}

// Handing back current values must leave the record empty, since it decides how much the next
// update recomputes. Three real changes then add up as separate flags.
TEST(TimeAxis, SettersRecordOnlyRealChanges)
{
    TimeLayout layout = layoutWith(TimeIndexStyle::monthStyle());
    layout.updateTimeLayout();
    layout.setTimeContext(layout.timeContext());
    layout.setLocale(english());
    layout.setTimelineHeaderStyle(layout.timelineHeaderStyle());
    layout.setTimeScalePoints(layout.timeScalePoints());
    EXPECT_TRUE(layout.updatedInputs().isEmpty());

    layout.setLocale(Locale::withIdentifier(QStringLiteral("de_DE")));
    layout.setTimelineHeaderStyle(headerStyle(14));
    layout.setTimeScalePoints(70);
    EXPECT_EQ(layout.updatedInputs().rawValue,
        Inputs::localeChanged | Inputs::headerStyleChanged | Inputs::timeScaleChanged);
}

// New bounds also apply to a range that is already set: 2500 to 2600 lies past the new end, so its
// upper end is pulled back to the start of 2100.
TEST(TimeAxis, NarrowerBoundsPullTheVisibleRangeIn)
{
    TimeLayout layout = layoutWith(TimeIndexStyle::monthStyle());
    layout.setTimeIndexRange(DateValue(2500), DateValue(2600));
    TimeContext narrower = layout.timeContext();
    narrower.bounds = TimeBounds({ 1900, 2100 }, Mode::maximumDatePreciseZone());
    layout.setTimeContext(narrower);
    EXPECT_EQ(layout.timeIndexRange().upperBound, layout.xForDate(DateValue(2100)));
}

// Equal first and last years leave an axis of no width. Dates on both sides map to its one
// position, and an update must still run to its end.
TEST(TimeAxis, EmptyYearRangeKeepsConversionsDefined)
{
    TimeLayout layout = layoutWith(
        TimeIndexStyle::monthStyle(), TimeBounds({ 2000, 2000 }, Mode::maximumDatePreciseZone()));
    EXPECT_EQ(layout.absoluteXRange().lowerBound, layout.absoluteXRange().upperBound);
    EXPECT_EQ(layout.xForDate(DateValue(1500, 3, 3)), layout.xForDate(DateValue(2500, 3, 3)));
    EXPECT_NE(layout.updateTimeLayout(), 0);
}

} // namespace
} // namespace vellumark
