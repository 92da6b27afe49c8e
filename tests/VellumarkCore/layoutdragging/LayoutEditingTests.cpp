/*
 * Checks the editing helpers that connect drags to a real Layout instead of a fixture's callbacks.
 * The layout and the document share a change router, so a committed drag edits the document and
 * comes back to the layout as a change. A live step alters just what the layout shows, and
 * performLayout has to run before positioned events reflect it. The tests also cover which
 * invalidations are left pending and how the marks on moving sections are cleared.
 */
#include "VellumarkCore/trackmap/TrackMapFixture.h"

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>

#include <gtest/gtest.h>

#include <memory>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// A live layout over a document with a router: the drag commits, the
// layout hears the change and its next pass shows the committed dates.
class LayoutEditingOnALiveLayout : public ::testing::Test {
protected:
    // The document is filled before the layout exists, and the first pass then gives the events
    // their boxes and leaves no invalidation pending, which the tests rely on.
    LayoutEditingOnALiveLayout()
    {
        document->update(QStringLiteral("setup"), [](TimelineDocument::Mutation& m) {
            m.addOrReplace(makeSection("S"));
            m.addOrReplace(eventFrom({ "E1", "S", 1, 3, 0 }));
            m.addOrReplace(eventFrom({ "E2", "S", 5, 7, 1 }));
        });
        layout = std::make_unique<Layout>(document);
        layout->performLayout();
    }

    // Must be declared before the document, whose initializer passes the router on.
    std::shared_ptr<ChangeRouter> router = std::make_shared<ChangeRouter>();
    std::shared_ptr<TimelineDocument> document = std::make_shared<TimelineDocument>(nullptr, nullptr, router);
    std::unique_ptr<Layout> layout;
};

TEST_F(LayoutEditingOnALiveLayout, CommittedNudgeReachesTheDocumentAndTheLayout)
{
    layout->cachedEventLayoutInfo.insert(eid("E1"), {});
    const EventDragging drag = LayoutEditing::eventDragging(*layout);
    // The mouse-down point is plain zeros because the dates are set directly below rather than
    // worked out from a pointer.
    DragClipping clipping = drag.beginDraggingEvents(
        { eid("E1") }, EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, std::nullopt, 0, 0, 0.0);
    // Moves E1 from days 1-3 to 4-6. It now overlaps E2 (5-7) in time, but the two have separate
    // rows, so the map keeps its shape.
    clipping.modifyDraggingEvents([](DragClipping::DraggingEvent& event) {
        event.pe.date = jan(4);
        event.pe.end = jan(6);
    });
    drag.nudgeEvents(clipping, QStringLiteral("Move Event Later"));
    EXPECT_EQ(document->events().lookup(eid("E1"))->date, jan(4));
    EXPECT_EQ(document->events().lookup(eid("E1"))->end, jan(6));
    // The commit leaves a full relayout pending; the map checked next is already rebuilt although
    // no pass has run.
    EXPECT_EQ(layout->layoutInvalidations().rawValue, Layout::LayoutInvalidations::everything);
    // The layout rebuilt its map from the committed document.
    EXPECT_EQ(layout->trackMap.debugDescription(), QStringLiteral("- {S {[E1] [E2]}}"));
    // The debug description shows identifiers without dates, so the date is read from the map
    // itself. Path { 0 } is section S, and its first track holds E1.
    EXPECT_EQ(layout->trackMap.rootTrackGroup.groupAtPath({ 0 })
                  ->contents.trackList()
                  ->first()
                  .assignedEvents.first()
                  .date,
        jan(4));

    // Cancelling rebuilds the map from the document and forgets the geometry.
    layout->cachedEventLayoutInfo.insert(eid("E1"), {});
    // The edit is already committed, so the cancel goes back to the document as it now stands.
    drag.cancelEventDrag(clipping);
    EXPECT_FALSE(layout->cachedEventLayoutInfo.value(eid("E1")).extentKnown);
}

TEST_F(LayoutEditingOnALiveLayout, MouseDragThroughTheLayoutPass)
{
    const std::optional<PositionedEvent> e1 = layout->positionedEvent(eid("E1"));
    ASSERT_TRUE(e1);
    // The width of a day is taken from the layout's own time scale, so the test does not depend on
    // the zoom. Three of these widths take E1 from day 1 to day 4.
    const double dayWidth = layout->time().xForDate(jan(2)) - layout->time().xForDate(jan(1));
    const Point down(e1->timeBounds.minX() + 1, e1->timeBounds.midY());

    const EventDragging drag = LayoutEditing::eventDragging(*layout);
    DragClipping clipping = drag.beginDraggingEvents({ eid("E1") },
        EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, std::nullopt, down.x, down.y, 0.0);
    const Point to(down.x + 3 * dayWidth, down.y);
    clipping = drag.dragEvents(clipping, false, std::nullopt, to);
    // The step changes the map; a pass is needed before positionedEvent gives the new place.
    layout->performLayout();
    // The live step shows the event where it is dragged; the document waits.
    EXPECT_EQ(layout->positionedEvent(eid("E1"))->positionableEvent.date, jan(4));
    EXPECT_EQ(document->events().lookup(eid("E1"))->date, jan(1));

    // Commits at the point of the last live step, so the event should not jump when the mouse is
    // released.
    drag.dragEvents(clipping, false, QStringLiteral("Move Event"), to);
    EXPECT_EQ(document->events().lookup(eid("E1"))->date, jan(4));
    layout->performLayout();
    EXPECT_EQ(layout->positionedEvent(eid("E1"))->positionableEvent.date, jan(4));
    EXPECT_EQ(layout->trackMap.debugDescription(), QStringLiteral("- {S {[E1] [E2]}}"));
}

// A live step measures the dragged event's extent again, where it now
// stands, and sets its label from the lines it had: the title is the same
// text wherever the event goes.
TEST_F(LayoutEditingOnALiveLayout, DragStepKeepsTheLabelLinesOfTheDraggedEvent)
{
    const PositionedEvent e1 = *layout->positionedEvent(eid("E1"));
    // Holding the shared pointer across the pass lets the test compare identity: afterwards the
    // cache must have this very memo, not a new one with equal contents.
    const std::shared_ptr<TextLineMemo> lines = layout->cachedEventLayoutInfo.value(eid("E1")).labelLines;
    ASSERT_TRUE(lines);
    const double dayWidth = layout->time().xForDate(jan(2)) - layout->time().xForDate(jan(1));
    const Point down(e1.timeBounds.minX() + 1, e1.timeBounds.midY());

    const EventDragging drag = LayoutEditing::eventDragging(*layout);
    DragClipping clipping = drag.beginDraggingEvents({ eid("E1") },
        EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, std::nullopt, down.x, down.y, 0.0);
    clipping = drag.dragEvents(clipping, false, std::nullopt, Point(down.x + 2 * dayWidth, down.y));
    layout->performLayout();

    const PositionedEvent moved = *layout->positionedEvent(eid("E1"));
    // The position comes from floating-point sums, so it is compared with a small tolerance.
    EXPECT_DOUBLE_EQ(moved.timeBounds.minX(), e1.timeBounds.minX() + 2 * dayWidth);
    EXPECT_EQ(layout->cachedEventLayoutInfo.value(eid("E1")).labelLines, lines);
    ASSERT_TRUE(moved.textFrame && e1.textFrame);
    ASSERT_FALSE(e1.textFrame->lines.empty());
    EXPECT_EQ(moved.textFrame->lines.front().line, e1.textFrame->lines.front().line);
}

TEST_F(LayoutEditingOnALiveLayout, CancellingAnImageDragInvalidatesEverything)
{
    // Starts from no pending invalidation, so what is seen afterwards comes from the cancel. The
    // document holds no images, which shows that the cancel does not depend on finding O1.
    ASSERT_EQ(layout->layoutInvalidations().rawValue, 0);
    LayoutEditing::cancelImageDrag(*layout, EmbeddedObjectID("O1"));
    EXPECT_EQ(layout->layoutInvalidations().rawValue, Layout::LayoutInvalidations::everything);
}

// The null document makes this a live placement: N goes in after S at path { 1 }, although the
// document has no such section. It stays marked as being moved until finishSectionMove clears the
// mark.
TEST_F(LayoutEditingOnALiveLayout, SectionPlacedLiveIsBeingMoved)
{
    Section section = makeSection("N");
    EXPECT_TRUE(LayoutEditing::sectionPlacement(*layout).insertSection(section, { { 1 } }, nullptr));
    EXPECT_TRUE(layout->sectionsBeingMoved.contains(sid("N")));
    EXPECT_EQ(layout->layoutInvalidations().rawValue, Layout::LayoutInvalidations::everything);
    layout->finishSectionMove();
    EXPECT_TRUE(layout->sectionsBeingMoved.isEmpty());
}

} // namespace
} // namespace vellumark
