/*
 * Checks which highlight bands a HighlightLayout produces for a time axis and when it reports that
 * they are out of date. computeHighlights works out the bands for today, the ad hoc range, the
 * past and the highlighted events. The caller stores them with setHighlights, after which they can
 * be looked up by source or by range. Weekend bands are different: they are made for the range
 * being asked about and joined to the stored ones in the answer. Most expected edges are taken
 * from the same axis the layout is given, so only the offsets are fixed numbers.
 */
#include "VellumarkCore/layoutaxis/AxisTestSupport.h"

#include <VellumarkCore/layout/highlights/HighlightLayout.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::contextWithBounds;
using test::updatedLayout;
using Source = PositionedTimeHighlight::Source;
using Band = std::tuple<Source::Kind, double, double, HighlightVerticalExtent>;
using Mode = TimeBounds::PrecisionMode;

// The extent a band has unless an event's style narrows it.
constexpr auto full = HighlightVerticalExtent::fullDocument;

// Reduces a band to a tuple, which brings its own equality, so whole lists can be compared at
// once. Only the kind of the source is kept; a test that cares which event a band belongs to must
// compare the source itself.
Band bandOf(const PositionedTimeHighlight& band)
{
    return { band.source.kind, band.left, band.right, band.vextent };
}

QList<Band> bandsOf(const QList<PositionedTimeHighlight>& bands)
{
    QList<Band> result;
    for (const PositionedTimeHighlight& band : bands)
        result.append(bandOf(band));
    return result;
}

// Today is Tuesday 2021-06-01; the weekend Saturday and Sunday; years from 2000.
TimeContext context(DateValue today = { 2021, 6, 1 })
{
    TimeContext c = contextWithBounds(TimeBounds({ 2000, 2100 }, Mode::maximumDatePreciseZone()));
    c.today = today;
    return c;
}

// 30 points per day.
TimeLayout dayAxis(const TimeContext& c = context())
{
    return updatedLayout(TimeIndexStyle::dayStyle(), 30, DateValue(2021, 5, 20), DateValue(2021, 6, 20), c);
}

// 30 points per month: a day of June is one point.
TimeLayout monthAxis(const TimeContext& c = context())
{
    return updatedLayout(TimeIndexStyle::monthStyle(), 30, DateValue(2021, 1, 1), DateValue(2021, 12, 1), c);
}

// The width is fixed at 2, so a line reaches 1 point to each side of its anchor.
DocumentStyle styleWith(TodayHighlightStyle today, bool midpoint = false)
{
    DocumentStyle style;
    style.todayHighlightStyle = today;
    style.todayHighlightWidth = 2.0;
    style.placePointEventsAtMidpoint = midpoint;
    return style;
}

// Counts the calls of the callback.
struct Marked {
    int calls = 0;
    HighlightLayout layout;

    // The callback holds this object's address, so a Marked must stay where it was built: a copy's
    // layout would go on counting in the first one.
    Marked()
    {
        layout.setNeedsUpdateCallback([this] { ++calls; });
    }
};

TEST(HighlightLayout, StartsWithTheDefaultsUntilAStyleIsApplied)
{
    const HighlightLayout plain;
    EXPECT_FALSE(plain.needsUpdate());
    // A layout built without a style starts with fill, while a default DocumentStyle has line.
    // Other tests here rely on that difference.
    EXPECT_EQ(plain.todayHighlightStyle(), TodayHighlightStyle::fill);
    EXPECT_EQ(plain.todayHighlightWidth(), 2.0);
    EXPECT_TRUE(plain.adHocTimeRangeHighlight().isNone());

    DocumentStyle style;
    style.pastHighlightColor = ColorChoice::automatic();
    const HighlightLayout styled(style);
    // Building from a style counts as a change, so the bands are due from the start.
    EXPECT_TRUE(styled.needsUpdate());
    EXPECT_EQ(styled.todayHighlightStyle(), TodayHighlightStyle::line);
    EXPECT_EQ(styled.pastHighlightColor(), ColorChoice::automatic());
}

TEST(HighlightLayout, AdHocRangeOfOneDayToItselfIsStoredAsNone)
{
    Marked m;
    // A range whose two ends are equal covers no time. It is turned into none before the
    // comparison with the current value, which is none already, so nothing is marked.
    m.layout.setAdHocTimeRangeHighlight(DateRange::range({ 2021, 6, 3 }, { 2021, 6, 3 }));
    EXPECT_TRUE(m.layout.adHocTimeRangeHighlight().isNone());
    EXPECT_EQ(m.calls, 0);
    EXPECT_FALSE(m.layout.needsUpdate());
}

TEST(HighlightLayout, MarksOnceUntilTheUpdateIsDone)
{
    Marked m;
    const DateRange range = DateRange::range({ 2021, 6, 3 }, { 2021, 6, 5 });
    m.layout.setAdHocTimeRangeHighlight(range);
    m.layout.setAdHocTimeRangeHighlight(range);
    // This does change a value, but the layout is already marked, and the callback runs only when
    // the mark goes from unset to set.
    m.layout.setTodayHighlighted(true);
    EXPECT_EQ(m.calls, 1);
    EXPECT_TRUE(m.layout.needsUpdate());

    m.layout.setNeedsUpdate(false);
    m.layout.setAdHocTimeRangeHighlight(range);
    m.layout.setTodayHighlighted(true);
    // The default style changes today's highlight from the initial fill to line, which is enough
    // to mark the layout again.
    m.layout.applyDocumentStyle(DocumentStyle {});
    EXPECT_EQ(m.calls, 2) << "only the style differed";

    m.layout.setNeedsUpdate(false);
    m.layout.applyDocumentStyle(DocumentStyle {});
    EXPECT_EQ(m.calls, 2) << "the same style again";
    // Even replacing no events with no events marks the layout, so callers should not set them
    // without need.
    m.layout.setHighlightedEvents({});
    EXPECT_EQ(m.calls, 3) << "events mark without comparison";
}

struct TodayCase {
    const char* name;
    TodayHighlightStyle style;
    bool midpoint;
    // Selects the month axis, where June's 30 days share 30 points.
    bool oneDayOnePoint;
    // Offsets from today's x.
    double left;
    double right;
};

class TodayHighlight : public testing::TestWithParam<TodayCase> { };

TEST_P(TodayHighlight, CoversTheDayOrIsAnArrowBand)
{
    const TodayCase& c = GetParam();
    const TimeLayout axis = c.oneDayOnePoint ? monthAxis() : dayAxis();
    // The fixed offsets in the cases hold only at this scale, so the test stops here if the axis
    // settles on another.
    ASSERT_EQ(axis.timeScalePoints(), 30);
    HighlightLayout layout(styleWith(c.style, c.midpoint));
    layout.setTodayHighlighted(true);
    const double x = axis.xForDate({ 2021, 6, 1 });
    const QList<Band> expected { { Source::Kind::today, x + c.left, x + c.right, full } };
    EXPECT_EQ(bandsOf(layout.computeHighlights(axis)), expected);
}

// A fill covers the day, 0 to 30. A one-point day is widened to 2 points about its centre at 0.5,
// giving -0.5 to 1.5. A line is centred on the start of the day, or on 30 / 2 = 15 at the
// midpoint, giving 14 to 16.
INSTANTIATE_TEST_SUITE_P(Cases, TodayHighlight,
    testing::Values(TodayCase { "fill_wide_day", TodayHighlightStyle::fill, false, false, 0, 30 },
        TodayCase { "fill_one_point_day", TodayHighlightStyle::fill, false, true, -0.5, 1.5 },
        TodayCase { "line", TodayHighlightStyle::line, false, false, -1, 1 },
        TodayCase { "line_at_midpoint", TodayHighlightStyle::line, true, false, 14, 16 }),
    [](const testing::TestParamInfo<TodayCase>& info) { return std::string(info.param.name); });

PositionableEvent positionable(const char* id, DateValue date, DateValue end)
{
    return PositionableEvent(
        DocumentElementID<Event>(QString::fromUtf8(id)), RichText::empty(), date, end, false);
}

TEST(HighlightLayout, ComputesTodayAdHocPastAndEventsInThatOrder)
{
    const TimeLayout axis = dayAxis();
    const auto x = [&](int month, int day) { return axis.xForDate({ 2021, month, day }); };
    DocumentStyle style = styleWith(TodayHighlightStyle::line);
    style.pastHighlightColor = ColorChoice::automatic();
    HighlightLayout layout(style);
    layout.setTodayHighlighted(true);
    layout.setAdHocTimeRangeHighlight(DateRange::range({ 2021, 6, 3 }, { 2021, 6, 5 }));
    // Only E1 gets this style, to show that the vertical extent is taken from each event and not
    // from the document.
    EventStyle onlyIndex;
    onlyIndex.timeRangeHighlightVerticalExtent = HighlightVerticalExtent::onlyIndex;
    layout.setHighlightedEvents({ { positionable("E1", { 2021, 6, 7 }, { 2021, 6, 9 }), onlyIndex },
        { positionable("E2", { 2021, 6, 10 }, { 2021, 6, 10 }), EventStyle {} } });

    // Range ends are exclusive: the ad hoc band stops where June 5 begins. The past band runs from
    // the first day of the context's bounds in 2000 to the start of today.
    const QList<Band> expected { { Source::Kind::today, x(6, 1) - 1, x(6, 1) + 1, full },
        { Source::Kind::adhoc, x(6, 3), x(6, 5), full },
        { Source::Kind::past, axis.xForDate(DateValue(2000)), x(6, 1), full },
        { Source::Kind::event, x(6, 7), x(6, 9), HighlightVerticalExtent::onlyIndex },
        // A point event's band covers its day.
        { Source::Kind::event, x(6, 10), x(6, 11), full } };
    const QList<PositionedTimeHighlight> bands = layout.computeHighlights(axis);
    EXPECT_EQ(bandsOf(bands), expected);
    // The tuples carry only the kind, so the sources are compared here for the identifier and for
    // whether the event is a span or a point.
    EXPECT_EQ(bands[3].source,
        Source::event(EventDurationType::span, DocumentElementID<Event>(QStringLiteral("E1"))));
    EXPECT_EQ(bands[4].source,
        Source::event(EventDurationType::point, DocumentElementID<Event>(QStringLiteral("E2"))));
}

TEST(HighlightLayout, NarrowBandsBecomeTwoPointsWide)
{
    const TimeLayout axis = monthAxis();
    HighlightLayout layout;
    layout.setAdHocTimeRangeHighlight(DateRange::range({ 2021, 6, 3 }, { 2021, 6, 4 }));
    layout.setHighlightedEvents({ { positionable("E1", { 2021, 6, 10 }, { 2021, 6, 11 }), EventStyle {} } });
    // Each range is one day, thus one point wide. Its centre is half a point past its start, and
    // the widened band reaches 1 point to either side of that centre.
    const double adhoc = axis.xForDate({ 2021, 6, 3 }) + 0.5;
    const double event = axis.xForDate({ 2021, 6, 10 }) + 0.5;
    const QList<Band> expected { { Source::Kind::adhoc, adhoc - 1, adhoc + 1, full },
        { Source::Kind::event, event - 1, event + 1, full } };
    EXPECT_EQ(bandsOf(layout.computeHighlights(axis)), expected);
}

TEST(HighlightLayout, PastBandNeedsAColourAndMarksItsFirstDayWhenThatIsToday)
{
    HighlightLayout layout;
    // Today is well past the first day here, so only the missing colour keeps the past band away.
    EXPECT_TRUE(layout.computeHighlights(dayAxis()).isEmpty());

    DocumentStyle style;
    style.pastHighlightColor = ColorChoice::color(Color::sRGB(0, 0, 1));
    layout.applyDocumentStyle(style);
    // With today on the first day of the bounds the past has no width, and the minimum of 2 points
    // is centred on that day's start.
    const TimeLayout axis = dayAxis(context(DateValue(2000)));
    const double x = axis.xForDate(DateValue(2000));
    const QList<Band> expected { { Source::Kind::past, x - 1, x + 1, full } };
    EXPECT_EQ(bandsOf(layout.computeHighlights(axis)), expected);
}

TEST(HighlightLayout, FindsStoredBandsBySourceButNeverWeekends)
{
    const TimeLayout axis = dayAxis();
    HighlightLayout layout;
    layout.setTodayHighlighted(true);
    // computeHighlights only returns the bands; the look-ups below find what has been stored
    // through setHighlights.
    layout.setHighlights(layout.computeHighlights(axis));
    layout.setNeedsUpdate(false);
    ASSERT_TRUE(layout.highlight(Source::today()).has_value());
    // The left edge is exactly the start of the day because no style was applied and the initial
    // one is fill; a line would begin 1 point earlier.
    EXPECT_EQ(layout.highlight(Source::today())->left, axis.xForDate({ 2021, 6, 1 }));
    EXPECT_FALSE(layout.highlight(Source::adhoc()).has_value());
    // Weekend bands are never among the stored ones, so a look-up by that source has nothing to
    // return.
    EXPECT_FALSE(layout.highlight(Source::weekend()).has_value());
}

struct WeekendCase {
    const char* name;
    QList<DayOfWeek> weekend;
    // Days of the bands: first day and exclusive end, in May/June 2021.
    QList<std::pair<DateValue, DateValue>> days;
};

class WeekendHighlights : public testing::TestWithParam<WeekendCase> { };

TEST_P(WeekendHighlights, CoverTheRangeWithAdjacentDaysJoined)
{
    TimeContext c = context();
    c.setWeekendDays(GetParam().weekend);
    const TimeLayout axis = dayAxis(c);
    DocumentStyle style;
    style.weekendHighlightColor = ColorChoice::color(Color::sRGB(0.9, 0.9, 0.9));
    const HighlightLayout layout(style);

    // Nothing is stored in this layout, so the whole answer consists of weekend bands.
    QList<Band> expected;
    for (const auto& [from, to] : GetParam().days)
        expected.append({ Source::Kind::weekend, axis.xForDate(from), axis.xForDate(to), full });
    // Wednesday June 2 to Wednesday June 16.
    EXPECT_EQ(
        bandsOf(layout.highlights(axis.xForDate({ 2021, 6, 2 }) + 5, axis.xForDate({ 2021, 6, 16 }), axis)),
        expected);
}

// Each list that is not empty opens with a band lying wholly before the range, so callers must
// expect more than they asked for on the left. Saturday and Sunday join into one band, such as
// June 5 to June 7, but the first one holds only Sunday May 30. At the right end nothing after
// June 16 is included.
INSTANTIATE_TEST_SUITE_P(Cases, WeekendHighlights,
    testing::Values(WeekendCase { "saturday_and_sunday", { DayOfWeek::saturday, DayOfWeek::sunday },
                        { { { 2021, 5, 30 }, { 2021, 5, 31 } }, { { 2021, 6, 5 }, { 2021, 6, 7 } },
                            { { 2021, 6, 12 }, { 2021, 6, 14 } } } },
        WeekendCase { "sunday_only", { DayOfWeek::sunday },
            { { { 2021, 5, 30 }, { 2021, 5, 31 } }, { { 2021, 6, 6 }, { 2021, 6, 7 } },
                { { 2021, 6, 13 }, { 2021, 6, 14 } } } },
        WeekendCase { "friday_only", { DayOfWeek::friday },
            { { { 2021, 5, 28 }, { 2021, 5, 29 } }, { { 2021, 6, 4 }, { 2021, 6, 5 } },
                { { 2021, 6, 11 }, { 2021, 6, 12 } } } },
        WeekendCase { "none", {}, {} }),
    [](const testing::TestParamInfo<WeekendCase>& info) { return std::string(info.param.name); });

TEST(HighlightLayout, WeekendsOnlyWithASpecificColourOnDayAxes)
{
    DocumentStyle style;
    // An automatic colour is enough for the past band but not for weekends, which need a colour of
    // their own.
    style.weekendHighlightColor = ColorChoice::automatic();
    HighlightLayout layout(style);
    const TimeLayout days = dayAxis();
    EXPECT_TRUE(
        layout.highlights(days.xForDate({ 2021, 6, 1 }), days.xForDate({ 2021, 6, 30 }), days).isEmpty());

    style.weekendHighlightColor = ColorChoice::color(Color::sRGB(0.9, 0.9, 0.9));
    layout.applyDocumentStyle(style);
    EXPECT_FALSE(
        layout.highlights(days.xForDate({ 2021, 6, 1 }), days.xForDate({ 2021, 6, 30 }), days).isEmpty());
    // The same colour and the same days as just above, so only the axis style can make the result
    // empty.
    const TimeLayout months = monthAxis();
    EXPECT_TRUE(layout.highlights(months.xForDate({ 2021, 6, 1 }), months.xForDate({ 2021, 6, 30 }), months)
                    .isEmpty());
    // 10,000 weeks and more are too many to mark.
    EXPECT_TRUE(layout.highlights(0, 30 * 7 * 10001, days).isEmpty());
}

TEST(HighlightLayout, AWeekendNeverExtendsAStoredBand)
{
    // Today is Friday June 4; its fill ends where Saturday begins.
    const TimeLayout axis = dayAxis(context({ 2021, 6, 4 }));
    const auto x = [&](int day) { return axis.xForDate({ 2021, 6, day }); };
    DocumentStyle style = styleWith(TodayHighlightStyle::fill);
    style.weekendHighlightColor = ColorChoice::color(Color::sRGB(0.9, 0.9, 0.9));
    // The layout needs both kinds of band: today's is computed and stored below, and the weekend's
    // come from the colour when a range is asked for.
    HighlightLayout layout(style);
    layout.setTodayHighlighted(true);
    layout.setHighlights(layout.computeHighlights(axis));

    // The weekend bands start from the Sunday at or before the range.
    const double sunday = axis.xForDate({ 2021, 5, 30 });
    // Today's fill and the weekend meet at x(5) but stay two bands, with the stored band listed
    // before the weekend ones.
    const QList<Band> expected { { Source::Kind::today, x(4), x(5), full },
        { Source::Kind::weekend, sunday, sunday + 30, full }, { Source::Kind::weekend, x(5), x(7), full } };
    // The rectangle runs from x(3) + 1 to x(6) + 1. Its height of 10 plays no part in the bands
    // expected.
    EXPECT_EQ(bandsOf(layout.highlights(Rect(x(3) + 1, 0, x(6) - x(3), 10), axis)), expected);

    // Stored bands that only touch the range count; those short of it do not.
    const auto hasToday = [](const QList<PositionedTimeHighlight>& bands) {
        return std::any_of(bands.cbegin(), bands.cend(),
            [](const PositionedTimeHighlight& band) { return band.source == Source::today(); });
    };
    // Today's fill runs from x(4) to x(5). This range starts at its right edge and the next one
    // ends at its left edge, while the last stops half a point before it.
    EXPECT_TRUE(hasToday(layout.highlights(x(5), x(6), axis)));
    EXPECT_TRUE(hasToday(layout.highlights(x(2), x(4), axis)));
    EXPECT_FALSE(hasToday(layout.highlights(x(2), x(4) - 0.5, axis)));
}

} // namespace
} // namespace vellumark
