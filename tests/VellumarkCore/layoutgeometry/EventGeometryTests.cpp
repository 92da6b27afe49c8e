/*
 * Checks where an event is placed in its track row and how a whole row is laid out. Each test
 * builds a fresh fixture, sets styles and in most cases seeds the extent cache to get round x
 * positions. It then calls makePositionedEvent and reads the returned box and label values, or
 * calls layoutTrackRow and reads what that left in the fixture's collections and in the pass
 * state. Styles and cached extents must be set before the placement call, because the result is
 * computed from them at that moment.
 */
#include "VellumarkCore/layoutgeometry/EventLayoutFixture.h"

#include "support/CaseNames.h"

#include <VellumarkCore/layout/geometry/EventGeometry.h>
#include <VellumarkCore/layout/labels/EventLabelPlacement.h>

#include "support/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vellumark {

namespace VELLUMARK_FILE_SCOPE {

using test::EventLayoutFixture;

// Not zero, so a box computed without the row's top would miss the expected y values.
constexpr double trackTop = 10;

struct PointCase {
    const char* name;
    // Picks the anchor: the middle of the day's extent when true, its left edge when false.
    bool atMidpoint;
    // Zero leaves the size to the default, which comes out as a 23 x 23 square in the cases below.
    double shapeHeight;
    Rect box;
};

// GoogleTest finds this overload through the argument's namespace and prints a failing parameter
// by its case name; without it the struct would be shown as raw bytes.
void PrintTo(const PointCase& c, std::ostream* os)
{
    *os << c.name;
}

class PointBoxes : public testing::TestWithParam<PointCase> { };

// The day runs from x 100 to 150; the row's centre line is at 10 + 38 / 2.
TEST_P(PointBoxes, SquareCentredOnAnchorAndRow)
{
    const PointCase& c = GetParam();
    EventLayoutFixture f;
    f.updateDocumentStyle([&](DocumentStyle& s) { s.placePointEventsAtMidpoint = c.atMidpoint; });
    f.cacheExtent(QStringLiteral("E1"), 100, 50);
    EventStyle style;
    style.pointShapeHeight = c.shapeHeight;
    const PositionedEvent placed = makePositionedEvent(
        f.context, trackTop, test::pointAt(QStringLiteral("E1"), "A"), style, std::nullopt);
    EXPECT_EQ(placed.timeBounds, c.box);
    // The event has a title, yet the intersection bounds are still just the square.
    EXPECT_EQ(placed.intersectionBounds(), c.box);
    EXPECT_FALSE(placed.spanVerticalLayout.has_value());
}

// The anchor is x 100, or 100 + 50 / 2 = 125 at the midpoint, and the row's centre is y 29. The
// box reaches half its side each way, so the 23-point square starts at 100 - 11.5 = 88.5 and 29 -
// 11.5 = 17.5, and the 10-point one at 95 and 24.
INSTANTIATE_TEST_SUITE_P(EventGeometry, PointBoxes,
    testing::Values(PointCase { "start_of_day", false, 0, Rect(88.5, 17.5, 23, 23) },
        PointCase { "middle_of_day", true, 0, Rect(113.5, 17.5, 23, 23) },
        PointCase { "own_shape_height", false, 10, Rect(95, 24, 10, 10) }),
    [](const auto& info) { return std::string(info.param.name); });

struct SpanCase {
    const char* name;
    // Serves as the row's height too: a thin bar at the bottom of a 20-point row ends at 10 + 20 =
    // 30.
    double spanHeight;
    SpanEventVerticalLayout layout;
    // Width of the cached extent, before the inset is taken off at both ends.
    double width;
    Rect box;
};

void PrintTo(const SpanCase& c, std::ostream* os)
{
    *os << c.name;
}

class SpanBoxes : public testing::TestWithParam<SpanCase> { };

// The span starts at x 100; the style's end inset is 2 and its minimum box 4 x 4.
TEST_P(SpanBoxes, BarFromStyleAndRow)
{
    const SpanCase& c = GetParam();
    EventLayoutFixture f;
    f.updateDocumentStyle([&](DocumentStyle& s) { s.eventSpanHeight = c.spanHeight; });
    f.cacheExtent(QStringLiteral("E1"), 100, c.width);
    EventStyle style;
    style.spanVerticalLayout = c.layout;
    const PositionedEvent placed = makePositionedEvent(
        f.context, trackTop, test::spanAt(QStringLiteral("E1"), "A"), style, std::nullopt);
    EXPECT_EQ(placed.timeBounds, c.box);
    EXPECT_EQ(placed.spanVerticalLayout, c.layout);
}

INSTANTIATE_TEST_SUITE_P(EventGeometry, SpanBoxes,
    testing::Values(
        SpanCase { "full_height", 38, SpanEventVerticalLayout::fullHeight, 100, Rect(102, 10, 96, 38) },
        SpanCase { "thin_of_20_is_2_5", 20, SpanEventVerticalLayout::thinAtTop, 100, Rect(102, 10, 96, 2.5) },
        SpanCase { "thin_of_21_is_3", 21, SpanEventVerticalLayout::thinAtTop, 100, Rect(102, 10, 96, 3) },
        SpanCase {
            "thin_of_100_is_capped", 100, SpanEventVerticalLayout::thinAtTop, 100, Rect(102, 10, 96, 6) },
        SpanCase {
            "thin_at_bottom", 20, SpanEventVerticalLayout::thinAtBottom, 100, Rect(102, 27.5, 96, 2.5) },
        SpanCase { "below_minimum_width", 38, SpanEventVerticalLayout::fullHeight, 6, Rect(102, 10, 4, 38) },
        SpanCase {
            "below_minimum_height", 3, SpanEventVerticalLayout::fullHeight, 100, Rect(102, 10, 96, 4) }),
    [](const auto& info) { return std::string(info.param.name); });

struct PositioningCase {
    const char* name;
    bool isPoint;
    const char* title;
    EventTitlePositioning style;
    // The position really used, which differs from the style's when a point cannot hold its title
    // inside or when there is no title to show.
    EventTitlePositioning effective;
    double spacingL;
    double spacingR;
};

void PrintTo(const PositioningCase& c, std::ostream* os)
{
    *os << c.name;
}

class TitlePositioning : public testing::TestWithParam<PositioningCase> { };

// Square span ends take no room, so the spacings are the plain gaps.
TEST_P(TitlePositioning, EffectivePositionAndSpacings)
{
    const PositioningCase& c = GetParam();
    EventLayoutFixture f;
    f.cacheExtent(QStringLiteral("E1"), 100, 100);
    EventStyle style;
    style.titlePositioning = c.style;
    // A key that finds no icon keeps an icon's margin out of the point spacings, which would
    // otherwise fall below 6.
    style.pointShapeKey = PointIconID::system(QStringLiteral("no-such-shape"));
    const QString id = QStringLiteral("E1");
    const PositionableEvent event = c.isPoint ? test::pointAt(id, QString::fromUtf8(c.title))
                                              : test::spanAt(id, QString::fromUtf8(c.title));
    const PositionedEvent placed = makePositionedEvent(f.context, trackTop, event, style, std::nullopt);
    EXPECT_EQ(placed.effectiveTitlePositioning, c.effective);
    EXPECT_EQ(placed.labelSpacingL, c.spacingL);
    EXPECT_EQ(placed.labelSpacingR, c.spacingR);
}

using P = EventTitlePositioning;
// Outside a graphic the gap is 6 on the side where the title sits, and a span has 0 on the other
// side while a point has 6 on both. Inside a span the gap is 2, with 2 more on the side the title
// is aligned to. An empty title changes the position to hidden but leaves the spacings as the
// style's position sets them.
INSTANTIATE_TEST_SUITE_P(EventGeometry, TitlePositioning,
    testing::Values(
        PositioningCase { "point_inside_becomes_after", true, "A", P::insideCentered, P::afterGraphic, 6, 6 },
        PositioningCase { "point_empty_title_hidden", true, "", P::afterGraphic, P::hidden, 6, 6 },
        PositioningCase { "span_before", false, "A", P::beforeGraphic, P::beforeGraphic, 6, 0 },
        PositioningCase { "span_after", false, "A", P::afterGraphic, P::afterGraphic, 0, 6 },
        PositioningCase { "span_inside_left", false, "A", P::insideLeft, P::insideLeft, 4, 2 },
        PositioningCase { "span_inside_centred", false, "A", P::insideCentered, P::insideCentered, 2, 2 },
        PositioningCase { "span_inside_right", false, "A", P::insideRight, P::insideRight, 2, 4 },
        PositioningCase {
            "span_empty_title_keeps_style_spacings", false, "", P::beforeGraphic, P::hidden, 6, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// With an icon, the gap is kept from the visible shape, whose margin grows with the square.
TEST(EventGeometry, PointLabelSpacingLeavesIconMargin)
{
    EventLayoutFixture f;
    f.cacheExtent(QStringLiteral("E1"), 100, 50);
    // Returns how much of the plain 6-point gap is given up to the icon's own margin at a given
    // shape height.
    const auto gapLost = [&](double height) {
        EventStyle style;
        style.pointShapeHeight = height;
        const PositionedEvent placed = makePositionedEvent(
            f.context, 0, test::pointAt(QStringLiteral("E1"), "A"), style, std::nullopt);
        EXPECT_EQ(placed.labelSpacingL, placed.labelSpacingR);
        return 6.0 - placed.labelSpacingL;
    };
    // Without an icon for the default key no gap would be lost, and the comparisons below would
    // fail for a reason that has nothing to do with spacing.
    ASSERT_TRUE(f.document.lookupPointIcon(EventStyle().pointShapeKey).has_value());
    EXPECT_GT(gapLost(20), 0.0);
    // The margin is in proportion to the height, so doubling the height from 20 to 40 doubles the
    // part of the gap that is lost.
    EXPECT_DOUBLE_EQ(gapLost(40), 2 * gapLost(20));
}

TEST(EventGeometry, FirstPlacementCachesExtentInAxisUnits)
{
    EventLayoutFixture f;
    const PositionableEvent span = test::spanAt(QStringLiteral("E1"), QStringLiteral("A"));
    EventStyle style;
    // With no inset the bar's edges are the x positions of the dates themselves and can be
    // compared with the axis directly.
    style.spanEventEndpointInset = 0;
    // Nothing was seeded here, so this call has to work the extent out from the dates, and it
    // leaves the result in the cache under the event's identifier.
    const PositionedEvent first = makePositionedEvent(f.context, 0, span, style, std::nullopt);
    const double x = f.time.xForDate(span.date);
    const double end = f.time.xForDate(span.end);
    EXPECT_EQ(first.timeBounds.minX(), x);
    EXPECT_DOUBLE_EQ(first.timeBounds.width(), end - x);
    const CachedEventLayoutInfo cached = f.cache.value(span.id);
    // The cached x is divided by the axis scale, so multiplying it by the current scale gives
    // points again.
    EXPECT_DOUBLE_EQ(cached.normalizedContainerX * f.time.timeScalePoints(), x);

    // At another scale, the cached entry is scaled without consulting the dates.
    f.time.setTimeScalePoints(f.time.timeScalePoints() * 2);
    const PositionedEvent zoomed = makePositionedEvent(f.context, 0, span, style, std::nullopt);
    // Cached positions are multiplied by the scale, so the left edge moves to 2 * x as well as the
    // width doubling.
    EXPECT_DOUBLE_EQ(zoomed.timeBounds.minX(), 2 * x);
    EXPECT_DOUBLE_EQ(zoomed.timeBounds.width(), 2 * (end - x));
}

TEST(EventGeometry, PointEventEndsWithItsDay)
{
    EventLayoutFixture f;
    f.updateDocumentStyle([](DocumentStyle& s) { s.placePointEventsAtMidpoint = true; });
    // Date and end are the same day, so the width of the extent must come from the end of that
    // day; taking the end date's own x would put the midpoint at the start of the day.
    const PositionableEvent point = test::pointAt(QStringLiteral("E1"), QStringLiteral("A"));
    const PositionedEvent placed = makePositionedEvent(f.context, 0, point, EventStyle(), std::nullopt);
    const double mid = (f.time.xForDate(point.date) + f.time.xForEndOfDate(point.date)) / 2;
    EXPECT_DOUBLE_EQ(placed.timeBounds.midX(), mid);
}

TEST(EventGeometry, LabelBaselineCentresBaseFontOnRow)
{
    EventLayoutFixture f;
    f.cacheExtent(QStringLiteral("E1"), 0, 50);
    EventStyle style;
    style.baseFont = test::dejaVu(20);
    const PositionedEvent placed = makePositionedEvent(
        f.context, trackTop, test::spanAt(QStringLiteral("E1"), "A"), style, std::nullopt);
    // The 19 below is half of the row's 38 points, the same centre line that the point boxes use.
    const QFontMetricsF metrics = test::metricsOf(style.baseFont);
    // The line's box (baseline - ascent ... baseline + descent) is centred on the row's centre line.
    EXPECT_NEAR((placed.labelBaselineY - metrics.ascent() + placed.labelBaselineY + metrics.descent()) / 2,
        trackTop + 19, 1e-9);
}

TEST(TrackRow, OrdersRowLeftToRightThenByEndThenID)
{
    EventLayoutFixture f;
    // E1 and E2 share the extent 100 to 140, so only their identifiers can order them. E3 starts
    // with them but ends at 180, and E0 starts last at 300.
    f.cacheExtent(QStringLiteral("E3"), 100, 80);
    f.cacheExtent(QStringLiteral("E2"), 100, 40);
    f.cacheExtent(QStringLiteral("E1"), 100, 40);
    f.cacheExtent(QStringLiteral("E0"), 300, 40);
    PositionedTrack track;
    track.yrange = { 20, 58 };
    // Handed over in an order that differs from the expected one, so that leaving the events
    // unsorted would fail.
    track.events = { test::spanAt(QStringLiteral("E0")), test::spanAt(QStringLiteral("E3")),
        test::spanAt(QStringLiteral("E2")), test::spanAt(QStringLiteral("E1")) };
    TrackRowPassState pass;
    pass.halfGap = 3.25;

    layoutTrackRow(f.context, pass, track, std::nullopt);

    QStringList order;
    for (const PositionedEvent& placed : f.positionedEvents)
        order.append(placed.positionableEvent.id.rawValue());
    EXPECT_EQ(order, (QStringList { "E1", "E2", "E3", "E0" }));
    // The divider lies half a gap below the row's bottom edge: 58 + 3.25 = 61.25.
    EXPECT_EQ(f.dividers, (QList<PositionedTrackDivider> { { 61.25, std::nullopt } }));
    EXPECT_EQ(pass.trackCount, 1);
    // The union follows the inset bars, from 100 + 2 to 300 + 40 - 2 = 338, which is 236 wide, and
    // takes the row's height of 38.
    EXPECT_EQ(pass.contentUnion, Rect(102, 20, 236, 38));
    // The date range comes from the events' own dates, not from the seeded extents, which have
    // nothing to do with the calendar here.
    EXPECT_EQ(pass.earliestStart, DateValue(2020, 1, 1));
    EXPECT_EQ(pass.latestEnd, DateValue(2020, 2, 1));
}

TEST(TrackRow, EmptyRowStillCountsAndAddsDivider)
{
    EventLayoutFixture f;
    PositionedTrack track;
    track.yrange = { 0, 38 };
    TrackRowPassState pass;
    // Starts above zero to show that the pass state is carried from row to row and the count is
    // added to, not set.
    pass.trackCount = 4;
    layoutTrackRow(f.context, pass, track, std::nullopt);
    EXPECT_EQ(pass.trackCount, 5);
    EXPECT_EQ(f.dividers.size(), 1);
    EXPECT_TRUE(f.positionedEvents.isEmpty());
    // With no event in the row the union must stay null, so that an empty row does not stretch the
    // content.
    EXPECT_TRUE(pass.contentUnion.isNull());
}

TEST(TrackRow, HighlightingEventsAreCollectedWithTheirStyles)
{
    EventLayoutFixture f;
    EventStyle highlighted;
    highlighted.timeRangeHighlightColor = ColorChoice::automatic();
    // Only E1 gets a highlight colour; E2 is left without one and must not be collected.
    f.setEventStyle(QStringLiteral("E1"), highlighted);
    f.cacheExtent(QStringLiteral("E1"), 0, 50);
    f.cacheExtent(QStringLiteral("E2"), 100, 50);
    PositionedTrack track;
    track.yrange = { 0, 38 };
    track.events = { test::spanAt(QStringLiteral("E1")), test::spanAt(QStringLiteral("E2")) };
    TrackRowPassState pass;
    layoutTrackRow(f.context, pass, track, DocumentElementID<Section>(QStringLiteral("S1")));
    ASSERT_EQ(pass.highlightedEvents.size(), 1);
    EXPECT_EQ(pass.highlightedEvents.first().first.id.rawValue(), QStringLiteral("E1"));
    EXPECT_EQ(pass.highlightedEvents.first().second, highlighted);
    // The section passed to layoutTrackRow is recorded on the placed events, including one that
    // has no highlight.
    EXPECT_EQ(f.positionedEvents.find(DocumentElementID<Event>(QStringLiteral("E2")))->sectionID(),
        DocumentElementID<Section>(QStringLiteral("S1")));
}

// An event drawn with another's style (a copy) still sets its label's date
// line as its own identifier's style says.
struct DateLineCase {
    std::string name;
    // The event is drawn with the style of `drawnWith`; both styles are
    // explicit, each showing the date or not.
    QString drawnWith;
    // Has no effect when drawnWith is C, since only C's own style is then set.
    bool drawnWithShowsDate = false;
    bool ownShowsDate = false;
    // One line for the title, and a second when the event's own style shows the date.
    qsizetype expectedLines = 0;
};

void PrintTo(const DateLineCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackRowDateLines : public ::testing::TestWithParam<DateLineCase> { };

TEST_P(TrackRowDateLines, FollowTheStyleOfTheEventsOwnIdentifier)
{
    const DateLineCase& c = GetParam();
    EventLayoutFixture f;
    const auto style = [](bool showsDate) {
        EventStyle style;
        style.titlePositioning = EventTitlePositioning::afterGraphic;
        style.dateLabeling = showsDate ? EventDateLabeling::ymd : EventDateLabeling::none;
        return style;
    };
    f.setEventStyle(QStringLiteral("C"), style(c.ownShowsDate));
    // Skipped when both identifiers are C, because a second call would replace the style just set
    // for it.
    if (c.drawnWith != QStringLiteral("C"))
        f.setEventStyle(c.drawnWith, style(c.drawnWithShowsDate));
    f.cacheExtent(QStringLiteral("C"), 100, 40);
    PositionableEvent event = test::spanAt(QStringLiteral("C"), QStringLiteral("Title"));
    // Replaces the style identifier that spanAt set to the event's own, which makes the event a
    // copy of another's style.
    event.setEventStyleID(DocumentElementID<Event>(c.drawnWith));
    PositionedTrack track;
    track.yrange = { 0, 38 };
    track.events = { event };
    TrackRowPassState pass;

    layoutTrackRow(f.context, pass, track, std::nullopt);
    // Lines still waiting for rows below end here.
    for (const std::shared_ptr<Framesetter>& framesetter : pass.pendingFramesetters)
        framesetter->finish();
    // Must follow the loop above, as it takes the frames of framesetters that have finished, puts
    // them on the placed events and widens the content union.
    applyFinishedLabelFrames(f.positionedEvents, pass.pendingFramesetters, pass.contentUnion);

    const PositionedEvent* placed = f.positionedEvents.find(DocumentElementID<Event>(QStringLiteral("C")));
    ASSERT_TRUE(placed);
    ASSERT_TRUE(placed->textFrame);
    EXPECT_EQ(qsizetype(placed->textFrame->lines.size()), c.expectedLines);
    // The union has to take in the label as well as the bar, or a title running past the bar would
    // lie outside the content.
    EXPECT_TRUE(pass.contentUnion.contains(placed->textFrame->frame));
}

// In the two copy cases the styles disagree, so the line count shows which one decided: S shows
// the date and C hides it gives 1 line, and the reverse gives 2.
INSTANTIATE_TEST_SUITE_P(Cases, TrackRowDateLines,
    ::testing::Values(DateLineCase { "own_style_shows_the_date", QStringLiteral("C"), false, true, 2 },
        DateLineCase { "own_style_hides_the_date", QStringLiteral("C"), false, false, 1 },
        DateLineCase { "copy_of_a_style_showing_the_date", QStringLiteral("S"), true, false, 1 },
        DateLineCase { "copy_of_a_style_hiding_the_date", QStringLiteral("S"), false, true, 2 }),
    test::PrintedName());

} // namespace
} // namespace vellumark
