/*
 * Checks the small value records a layout is made of: events before and after placement, time
 * highlights, sections and track dividers. Short builders such as point, span, placed and section
 * fill a record with fixed sample values, and the tests read back what the record derives from
 * them. Most rules are kept as tables: a case struct holds a name, the inputs and the expected
 * answer, and one TEST_P body checks it. The tables use the builders too, so a changed builder
 * default can shift expected values in several rows. The tests share no state and can run in any
 * order.
 */
#include <VellumarkCore/layout/records/PositionableEvent.h>
#include <VellumarkCore/layout/records/PositionedEvent.h>
#include <VellumarkCore/layout/records/PositionedSection.h>
#include <VellumarkCore/layout/records/PositionedTimeHighlight.h>
#include <VellumarkCore/layout/records/PositionedTrackDivider.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Source = PositionedTimeHighlight::Source;

DocumentElementID<Event> eventID(const char* text)
{
    return DocumentElementID<Event>(QString::fromUtf8(text));
}

// The title is empty and the lock flag is off, so events built here differ just in identifier and
// dates.
PositionableEvent positionable(const char* id, DateValue date, DateValue end)
{
    return PositionableEvent(eventID(id), RichText::empty(), date, end, false);
}

// Equal start and end dates are what make the event a point.
PositionableEvent point(const char* id, int day)
{
    return positionable(id, { 2021, 3, day }, { 2021, 3, day });
}
// The two days must differ, or the result is a point. The end day is exclusive: span("S", 5, 9)
// covers 5 to 8 March.
PositionableEvent span(const char* id, int from, int to)
{
    return positionable(id, { 2021, 3, from }, { 2021, 3, to });
}

TEST(PositionableEvent, TakesItsFieldsFromTheEventAndIsStyledByItsOwnIdentifier)
{
    Event event = Event::make(eventID("E7"), std::nullopt, { 2021, 3, 1 }, { 2021, 3, 4 });
    // Event::make gets no lock flag here, so it is set by hand; the record has to carry it over
    // like the other fields.
    event.isLocked = true;
    const PositionableEvent made(event);
    EXPECT_EQ(made.id, eventID("E7"));
    EXPECT_EQ(made.eventStyleID(), eventID("E7"));
    EXPECT_EQ(made.title, event.title);
    EXPECT_EQ(made.date, DateValue(2021, 3, 1));
    EXPECT_EQ(made.end, DateValue(2021, 3, 4));
    EXPECT_TRUE(made.isLocked);
    EXPECT_TRUE(made.isSpan());
    // Compared as a whole with a record built field by field. The two match in style as well,
    // since neither was given one of its own.
    EXPECT_EQ(made, PositionableEvent(eventID("E7"), event.title, { 2021, 3, 1 }, { 2021, 3, 4 }, true));

    // The style identifier takes part in equality: every other field is the same, so E8 alone
    // makes the two differ.
    PositionableEvent otherStyle = made;
    otherStyle.setEventStyleID(eventID("E8"));
    EXPECT_NE(made, otherStyle);
}

// A record is styled by its own identifier until a rename or setEventStyleID makes the two differ.
// The steps below build on each other, so their order matters.
TEST(PositionableEvent, KeepsTheStyleItWasGivenThroughCopiesAndRenames)
{
    PositionableEvent event(eventID("E1"), RichText::fromString(QStringLiteral("t")), { 2021, 3, 1 },
        { 2021, 3, 1 }, false);

    // Renamed: still drawn as the identifier before, also in copies.
    event.renameKeepingStyle(eventID("E2"));
    // Copied after the rename, so the copy has to bring the kept style E1 along with the new
    // identifier E2.
    PositionableEvent copy = event;
    for (const PositionableEvent* each : { &event, &copy }) {
        EXPECT_EQ(each->id, eventID("E2"));
        EXPECT_EQ(each->eventStyleID(), eventID("E1"));
    }
    // Changing the copy must leave the original at E1, as the two share no style; the assignment
    // after it then carries E3 over.
    copy.setEventStyleID(eventID("E3"));
    EXPECT_EQ(event.eventStyleID(), eventID("E1"));
    event = copy;
    EXPECT_EQ(event.eventStyleID(), eventID("E3"));

    // Given its own identifier back, the style follows the identifier again.
    event.setEventStyleID(eventID("E2"));
    // The identifier is assigned directly, without renameKeepingStyle. Had E2 been stored as a
    // fixed style, the answer would still be E2 and not E4.
    event.id = eventID("E4");
    EXPECT_EQ(event.eventStyleID(), eventID("E4"));
    // Renamed back to the style's identifier: styled by its own again.
    copy.renameKeepingStyle(eventID("E3"));
    // At this point the copy had identifier E2 and style E3, and the rename made both E3. A
    // further change of identifier must therefore take the style along to E5.
    copy.id = eventID("E5");
    EXPECT_EQ(copy.eventStyleID(), eventID("E5"));
}

// The name becomes the end of the test's name, so it has to be unique within its table and made of
// letters, digits and underscores, as GoogleTest demands. This holds for the other case structs
// too.
struct OverlapCase {
    const char* name;
    PositionableEvent a;
    PositionableEvent b;
    bool overlaps;
};

class PositionableEventOverlap : public testing::TestWithParam<OverlapCase> { };

// Asked in both directions, so a row with the point first also covers the span asking about the
// point.
TEST_P(PositionableEventOverlap, IsSymmetric)
{
    const OverlapCase& c = GetParam();
    EXPECT_EQ(c.a.overlaps(c.b), c.overlaps);
    EXPECT_EQ(c.b.overlaps(c.a), c.overlaps);
}

// Spans are half open: 1 to 5 and 5 to 9 share no day, while 1 to 6 and 5 to 9 share the 5th. A
// point overlaps a span only when strictly inside it, so against 5 to 9 day 6 counts, but day 5
// and day 9 do not. Two points overlap when their days are equal.
INSTANTIATE_TEST_SUITE_P(Cases, PositionableEventOverlap,
    testing::Values(OverlapCase { "point_on_first_day_of_span", point("P", 5), span("S", 5, 9), false },
        OverlapCase { "point_strictly_inside_span", point("P", 6), span("S", 5, 9), true },
        OverlapCase { "point_on_exclusive_end_of_span", point("P", 9), span("S", 5, 9), false },
        OverlapCase { "points_on_same_day", point("P", 5), point("Q", 5), true },
        OverlapCase { "points_on_different_days", point("P", 5), point("Q", 6), false },
        OverlapCase { "spans_meeting_end_to_start", span("S", 1, 5), span("T", 5, 9), false },
        OverlapCase { "spans_sharing_one_day", span("S", 1, 6), span("T", 5, 9), true },
        OverlapCase { "span_within_span", span("S", 1, 20), span("T", 5, 9), true }),
    [](const testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

// A null intersectionBounds leaves textFrame unset. Otherwise a text frame is created with that
// rectangle, which moves the left edge the draw order sorts by.
PositionedEvent placed(PositionableEvent event, Rect timeBounds, Rect intersectionBounds = Rect::null())
{
    PositionedEvent positioned;
    positioned.positionableEvent = std::move(event);
    positioned.timeBounds = timeBounds;
    if (!intersectionBounds.isNull())
        positioned.textFrame.emplace().frame = intersectionBounds;
    return positioned;
}

struct EdgeXCase {
    const char* name;
    PositionableEvent event;
    LayoutEdge edge;
    double x;
};

class PositionedEventEdgeX : public testing::TestWithParam<EdgeXCase> { };

TEST_P(PositionedEventEdgeX, IsTheSideOfTheGraphicOrTheMiddleOfAPoint)
{
    const EdgeXCase& c = GetParam();
    EXPECT_EQ(placed(c.event, Rect(10, 0, 30, 20)).x(c.edge), c.x);
}

// The graphic runs from x 10 to 10 + 30 = 40, so a span answers 10 or 40 by edge. A point answers
// 10 + 30 / 2 = 25 for both edges.
INSTANTIATE_TEST_SUITE_P(Cases, PositionedEventEdgeX,
    testing::Values(EdgeXCase { "span_start", span("S", 1, 5), LayoutEdge::start, 10 },
        EdgeXCase { "span_end", span("S", 1, 5), LayoutEdge::end, 40 },
        EdgeXCase { "point_start", point("P", 1), LayoutEdge::start, 25 },
        EdgeXCase { "point_end", point("P", 1), LayoutEdge::end, 25 }),
    [](const testing::TestParamInfo<EdgeXCase>& info) { return std::string(info.param.name); });

// A title counts as inside the span only when the span has full height and the title is positioned
// on one of the three inside places.
TEST(PositionedEvent, DatesAndTitleInsideSpan)
{
    PositionedEvent event = placed(span("S", 1, 5), Rect(0, 0, 10, 10));
    EXPECT_EQ(event.dates(), std::make_pair(DateValue(2021, 3, 1), DateValue(2021, 3, 5)));

    event.spanVerticalLayout = SpanEventVerticalLayout::fullHeight;
    for (const auto positioning : { EventTitlePositioning::insideLeft, EventTitlePositioning::insideCentered,
             EventTitlePositioning::insideRight }) {
        event.effectiveTitlePositioning = positioning;
        EXPECT_TRUE(event.isTitleInsideSpan());
    }
    // From here on one condition is broken at a time: first the position with full height kept,
    // then the height with an inside position restored.
    event.effectiveTitlePositioning = EventTitlePositioning::afterGraphic;
    EXPECT_FALSE(event.isTitleInsideSpan());
    event.effectiveTitlePositioning = EventTitlePositioning::insideLeft;
    event.spanVerticalLayout = SpanEventVerticalLayout::thinAtTop;
    EXPECT_FALSE(event.isTitleInsideSpan());
    // A span without a vertical layout counts as having no title inside, even though the position
    // is still insideLeft.
    event.spanVerticalLayout = std::nullopt;
    EXPECT_FALSE(event.isTitleInsideSpan());
}

// Gives the identifiers from the bottommost to the topmost event. The list is taken by value, so
// the caller's order survives for the next call.
std::vector<QString> drawingOrder(
    std::vector<PositionedEvent> events, const QSet<DocumentElementID<Event>>* set)
{
    // The arguments are swapped on purpose: a goes first when b draws above it. The sort needs a
    // strict order, so drawsAbove has to be false for two equal events.
    std::stable_sort(events.begin(), events.end(),
        [set](const PositionedEvent& a, const PositionedEvent& b) { return b.drawsAbove(a, set); });
    std::vector<QString> ids;
    for (const PositionedEvent& event : events)
        ids.push_back(event.positionableEvent.id.rawValue());
    return ids;
}

TEST(PositionedEvent, DrawOrderIsSpansThenPointsOutsideTheSetFirstThenLeftToRight)
{
    // S2 has its graphic at 60 but its text starts at 5, so it sorts before S1 at 30. With no set
    // the order is spans S2 (5) and S1 (30), then points P2 (20) and P1 (50).
    const std::vector<PositionedEvent> events { placed(point("P1", 1), Rect(50, 0, 10, 10)),
        placed(span("S1", 1, 5), Rect(30, 0, 10, 10)), placed(point("P2", 1), Rect(20, 0, 10, 10)),
        placed(span("S2", 1, 5), Rect(60, 0, 10, 10), Rect(5, 0, 70, 10)) };

    EXPECT_EQ(drawingOrder(events, nullptr),
        (std::vector<QString> {
            QStringLiteral("S2"), QStringLiteral("S1"), QStringLiteral("P2"), QStringLiteral("P1") }));
    // The key is compared from left to right: point or span, in the set or not, left edge. Without
    // a set the second part is false.
    EXPECT_EQ(events[0].drawOrderKey(nullptr), std::make_tuple(true, false, 50.0));

    // Being in the set outweighs the left edge but not the kind: S2 now follows S1, and P2 follows
    // P1, yet both spans still come before both points.
    const QSet<DocumentElementID<Event>> selected { eventID("S2"), eventID("P2") };
    EXPECT_EQ(drawingOrder(events, &selected),
        (std::vector<QString> {
            QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("P1"), QStringLiteral("P2") }));
    EXPECT_TRUE(events[2].drawsAbove(events[1], &selected));
    EXPECT_FALSE(events[1].drawsAbove(events[2], &selected));
}

struct SourceCase {
    const char* name;
    Source a;
    Source b;
    bool equal;
};

class HighlightSourceEquality : public testing::TestWithParam<SourceCase> { };

TEST_P(HighlightSourceEquality, ComparesKindAndForEventsTypeAndIdentifier)
{
    const SourceCase& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
}

// The event rows change one field at a time from span E1, so a comparison that skipped the
// duration type or the identifier would fail in exactly one row.
INSTANTIATE_TEST_SUITE_P(Cases, HighlightSourceEquality,
    testing::Values(SourceCase { "today_today", Source::today(), Source::today(), true },
        SourceCase { "today_adhoc", Source::today(), Source::adhoc(), false },
        SourceCase { "past_weekend", Source::past(), Source::weekend(), false },
        SourceCase { "event_same", Source::event(EventDurationType::span, eventID("E1")),
            Source::event(EventDurationType::span, eventID("E1")), true },
        SourceCase { "event_other_duration_type", Source::event(EventDurationType::span, eventID("E1")),
            Source::event(EventDurationType::point, eventID("E1")), false },
        SourceCase { "event_other_identifier", Source::event(EventDurationType::span, eventID("E1")),
            Source::event(EventDurationType::span, eventID("E2")), false },
        // Event fields left over in a plain source do not count.
        SourceCase { "stray_event_fields_ignored", Source::today(),
            Source { Source::Kind::today, EventDurationType::span, eventID("E1") }, true }),
    [](const testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

struct LayerCase {
    const char* name;
    Source source;
    int layer;
};

class HighlightLayer : public testing::TestWithParam<LayerCase> { };

TEST_P(HighlightLayer, FollowsTheSource)
{
    // The horizontal range and the extent stay fixed, so the layer can vary only with the source.
    const PositionedTimeHighlight band { GetParam().source, 0, 10, HighlightVerticalExtent::fullDocument };
    EXPECT_EQ(band.layer(), GetParam().layer);
}

// In rising order the layers are past -10, weekend -9, adhoc -1, span event 0, point event 1 and
// today 1000000. Between events the duration type decides, so the source must carry the right one.
INSTANTIATE_TEST_SUITE_P(Cases, HighlightLayer,
    testing::Values(LayerCase { "today", Source::today(), 1000000 },
        LayerCase { "adhoc", Source::adhoc(), -1 }, LayerCase { "past", Source::past(), -10 },
        LayerCase { "weekend", Source::weekend(), -9 },
        LayerCase { "span_event", Source::event(EventDurationType::span, eventID("E1")), 0 },
        LayerCase { "point_event", Source::event(EventDurationType::point, eventID("E1")), 1 }),
    [](const testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

// The four edges have different values, so an expected number tells which field it came from.
PositionedSection section(PositionedSection::HeaderPos header, TreeIndexPath path = { 0 },
    NestingStatus status = NestingStatus::populatedLeaf)
{
    PositionedSection positioned;
    positioned.top = 100;
    positioned.contentTop = 130;
    positioned.bottom = 300;
    positioned.contentBottom = 290;
    positioned.headerPos = header;
    positioned.path = SharedTreeIndexPath(path);
    positioned.nestingStatus = status;
    return positioned;
}

struct SectionCase {
    const char* name;
    PositionedSection section;
    bool onLeft;
    bool topLevel;
    double bodyTop;
    double bodyBottom;
};

class PositionedSectionBody : public testing::TestWithParam<SectionCase> { };

TEST_P(PositionedSectionBody, FollowsTheHeaderPlacement)
{
    const SectionCase& c = GetParam();
    EXPECT_EQ(c.section.hasHeaderOnLeft(), c.onLeft);
    EXPECT_EQ(c.section.isTopLevel(), c.topLevel);
    EXPECT_EQ(c.section.bodyTop(), c.bodyTop);
    EXPECT_EQ(c.section.bodyBottom(), c.bodyBottom);
}

// A header across the top gives the body's top (129), and the section's own bottom gives its end
// (300, not contentBottom 290). A header on the left gives both, 110 and 280. There the first
// number of its pair decides isTopLevel: 0 is top level, 1 is not, although the path is { 0 } in
// both rows.
INSTANTIATE_TEST_SUITE_P(Cases, PositionedSectionBody,
    testing::Values(
        SectionCase { "across_top", section(PositionedSection::AcrossTop { 129 }), false, true, 129, 300 },
        SectionCase { "across_top_nested", section(PositionedSection::AcrossTop { 129 }, { 0, 2 }), false,
            true, 129, 300 },
        SectionCase { "on_left_from_column_0", section(PositionedSection::OnLeft { { 0, 2 }, 110, 280 }),
            true, true, 110, 280 },
        SectionCase { "on_left_from_column_1", section(PositionedSection::OnLeft { { 1, 2 }, 110, 280 }),
            true, false, 110, 280 }),
    [](const testing::TestParamInfo<SectionCase>& info) { return std::string(info.param.name); });

// Depth is the number of indexes in the path, so { 0, 3, 1 } gives 3. Both leaf states count as
// leaves, with or without content.
TEST(PositionedSection, DepthAndLeafFollowPathAndNesting)
{
    EXPECT_EQ(section(PositionedSection::AcrossTop {}, { 0, 3, 1 }).depth(), 3);
    EXPECT_TRUE(section(PositionedSection::AcrossTop {}, { 0 }, NestingStatus::emptyLeaf).isLeaf());
    EXPECT_TRUE(section(PositionedSection::AcrossTop {}, { 0 }, NestingStatus::populatedLeaf).isLeaf());
    EXPECT_FALSE(section(PositionedSection::AcrossTop {}, { 0 }, NestingStatus::parent).isLeaf());
}

// The limit is exclusive: 0.5 is at the top, 1.0 is not. The optional second value has no say, as
// the rows with and without it show. The extra parentheses keep the comma inside the braces from
// splitting the macro's argument.
TEST(PositionedTrackDivider, OnlyDividersAboveOnePointAreAtTheTop)
{
    EXPECT_TRUE((PositionedTrackDivider { 0.0, 0 }).isAtTop());
    EXPECT_TRUE((PositionedTrackDivider { 0.5, std::nullopt }).isAtTop());
    EXPECT_FALSE((PositionedTrackDivider { 1.0, std::nullopt }).isAtTop());
    EXPECT_FALSE((PositionedTrackDivider { 40.0, 2 }).isAtTop());
}

} // namespace
} // namespace vellumark
