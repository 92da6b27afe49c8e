/*
 * Runs whole drag operations against the fixture's document and track map: moving, resizing,
 * nudging, cancelling, and creating or placing events. A drag starts with a mouse-down that yields
 * a clipping, and each further step takes the clipping returned by the one before. A step without
 * an action name changes only the map and the clipping, while a step with a name commits to the
 * document as one undoable change. The tests compare the map's text, the event's dates and
 * section, and the state after undo with the one before.
 */
#include "EventDragFixture.h"

#include "support/LogProbe.h"

#include <VellumarkCore/module/CoreLocalizedStrings.h>

#include <QColor>

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using Policy = EventInjectionTrackPolicy;

class EventDragOperations : public EventDragFixture, public ::testing::Test {
protected:
    // Mouse-down on the event's box.
    DragClipping begin(const QString& id, double radius = 0.0)
    {
        // The press is 5 points in from the left edge at half height, which is inside even the
        // narrowest box of 10 points. It is kept in down because later steps give their pointer
        // position relative to it.
        const PositionedEvent event = scene().events.value(eid(id));
        down = Point(event.timeBounds.minX() + 5, event.timeBounds.midY());
        return dragging().beginDraggingEvents(
            { eid(id) }, Policy::createNewTrackToAvoidSpanOverlap, std::nullopt, down.x, down.y, radius);
    }

    void expectOneUndoableCommit(const QString& intent)
    {
        // The check undoes the commit, so it has to come last, or be followed by forget and
        // rebuild as in the tests that drag a second time. The undo must bring back the full state
        // saved by setUp.
        ASSERT_EQ(live.changes.size(), 1);
        EXPECT_EQ(live.undoManager.undoActionName(), intent);
        live.undoManager.undo();
        EXPECT_EQ(DocumentState::of(live.doc), before);
    }

    Point down;
};

TEST_F(EventDragOperations, CancelAfterLiveStepsRestoresTheDocumentTracks)
{
    setUp({ { "S" }, { "T" } }, { { "E1", "S", 1, 3, 0 }, { "E2", "S", 5, 7, 1 }, { "E3", "T", 1, 9 } });
    const std::string shown = map.debugDescription().toStdString();
    DragClipping clipping = begin("E1");
    // 100 points right are five days, and 200 points down leave E1's row. With no action name this
    // is a live step, so the map differs from the one shown before while the document stays as it
    // was.
    clipping = dragging().dragEvents(clipping, false, std::nullopt, Point(down.x + 100, down.y + 200));
    ASSERT_NE(map.debugDescription().toStdString(), shown);
    const int invalidated = invalidations;

    dragging().cancelEventDrag(clipping);
    EXPECT_EQ(map.debugDescription().toStdString(), shown);
    // The one rebuild belongs to the cancel: it discards the live steps by building the map from
    // the unchanged document again.
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(invalidations, invalidated + 1);
    EXPECT_TRUE(live.changes.isEmpty());
    EXPECT_EQ(DocumentState::of(live.doc), before);
}

TEST_F(EventDragOperations, SingleEventKeepsToItsSectionNearItsEdge)
{
    setUp({ { "S" }, { "T" } }, { { "E1", "S", 1, 3 }, { "E2", "T", 5, 7 } });
    const PositionedSection t = scene().sections.value(sid("T"));
    const double spacing = live.doc.theme().documentStyle.pointsBetweenTracks;
    const double height = live.doc.theme().documentStyle.eventSpanHeight;

    DragClipping clipping = begin("E2");
    // Just inside the margin above T: stays in T.
    const double nearAbove = t.top - spacing - height * 0.25 + 1;
    dragging().dragEvents(clipping, false, QStringLiteral("Move Event"), Point(down.x, nearAbove));
    EXPECT_EQ(eventLine("E2"), "E2 5-7 T");
    expectOneUndoableCommit(QStringLiteral("Move Event"));

    live.forget();
    rebuild();
    clipping = begin("E2");
    // Clearly above it, over S's row: leaves for S.
    dragging().dragEvents(
        clipping, false, QStringLiteral("Move Event"), Point(down.x, scene().rowMiddles.first()));
    EXPECT_EQ(eventLine("E2"), "E2 5-7 S");
    expectOneUndoableCommit(QStringLiteral("Move Event"));
}

struct ResizeCase {
    const char* name;
    EventSpec event;
    LayoutEdge edge;
    // The day of January the pointer lands on.
    int toDay;
    std::string expected;
};

// googletest finds this by the type's namespace and uses it through PrintToStringParamName to name
// the cases. The names must therefore be unique and consist of letters, digits and underscores.
void PrintTo(const ResizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class EventResize : public EventDragFixture, public ::testing::TestWithParam<ResizeCase> { };

TEST_P(EventResize, NeverShorterThanADay)
{
    const ResizeCase& c = GetParam();
    setUp({ { "S" } }, { c.event });
    const PositionedEvent event = scene().events.value(eid(c.event.id));
    DragClipping clipping = dragging().beginDraggingEvents({ event.positionableEvent.id },
        Policy::createNewTrackToAvoidSpanOverlap, std::nullopt, event.timeBounds.minX(),
        event.timeBounds.midY(), 0.0);
    // Two points are a tenth of a day, so the edge is expected on toDay itself and the pointer
    // need not hit the day line exactly.
    const double x = time.xForDate(jan(c.toDay)) + 2;
    clipping = dragging().resizeDraggedEvents(c.edge, clipping, std::nullopt, x);
    EXPECT_TRUE(live.changes.isEmpty());
    EXPECT_FALSE(clipping.lastMoveDidSnap);
    // The same resize again, now with an action name. The live step before it must have left the
    // document alone, so exactly one change is recorded.
    clipping = dragging().resizeDraggedEvents(c.edge, clipping, QStringLiteral("Change Date of Event"), x);
    EXPECT_EQ(eventLine(c.event.id), c.expected);
    ASSERT_EQ(live.changes.size(), 1);
    live.undoManager.undo();
    EXPECT_EQ(DocumentState::of(live.doc), before);
}

// The last two cases push the edge past the opposite one, which stays put while the dragged edge
// stops a day away from it. The point on day 10 with its end pulled to 4 becomes 10 to 11, and the
// span 3 to 6 with its start pulled to 12 becomes 5 to 6.
INSTANTIATE_TEST_SUITE_P(Cases, EventResize,
    ::testing::Values(ResizeCase { "span_end_later", { "E1", "S", 3, 6 }, LayoutEdge::end, 9, "E1 3-9 S" },
        ResizeCase { "span_start_earlier", { "E1", "S", 3, 6 }, LayoutEdge::start, 1, "E1 1-6 S" },
        ResizeCase { "point_end_left_of_start", { "E1", "S", 10, 10 }, LayoutEdge::end, 4, "E1 10-11 S" },
        ResizeCase { "span_start_past_end", { "E1", "S", 3, 6 }, LayoutEdge::start, 12, "E1 5-6 S" }),
    ::testing::PrintToStringParamName());

TEST_F(EventDragOperations, SnappingResizeReportsTheSnap)
{
    // Month gridlines, 50 points a month.
    time = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(2020), DateValue(2021));
    setUp({ { "S" } }, { { "E1", "S", 3, 6 } });
    DragClipping clipping = begin("E1", 15.0);
    // Near the gridline at the start of February.
    const DateValue february(2020, 2, 1);
    clipping = dragging().resizeDraggedEvents(
        LayoutEdge::end, clipping, std::nullopt, time.xForDate(february) + 3);
    EXPECT_EQ(clipping.draggedEvents().first().end, february);
    EXPECT_TRUE(clipping.lastMoveDidSnap);
    // Snapping again to the same line changes no date: no snap to report.
    clipping = dragging().resizeDraggedEvents(
        LayoutEdge::end, clipping, std::nullopt, time.xForDate(february) + 2);
    EXPECT_FALSE(clipping.lastMoveDidSnap);
}

TEST_F(EventDragOperations, VerticalMoveOfLockedEventsDoesNothing)
{
    // Only E2 is locked, but one locked event among those to be moved holds back the whole move,
    // so E1 stays in its row too.
    setUp({ { "S" } }, { { "E1", "S", 1, 3, 0 }, { "E2", "S", 1, 3, 1 } },
        [](TimelineDocument::Mutation& m) { m.updateEvent(eid("E2"), [](Event& e) { e.isLocked = true; }); });
    const std::string shown = map.debugDescription().toStdString();
    dragging().moveEventsVertically({ eid("E1"), eid("E2") }, UpOrDown::down,
        Policy::createNewTrackToAvoidSpanOverlap, QStringLiteral("Move Events Down"));
    EXPECT_EQ(map.debugDescription().toStdString(), shown);
    EXPECT_TRUE(live.changes.isEmpty());
}

TEST_F(EventDragOperations, VerticalMoveLiveThenCommitted)
{
    setUp({ { "S" } }, { { "E1", "S", 1, 3, 0 }, { "E2", "S", 5, 7, 1 } });
    dragging().moveEventsVertically({ eid("E1") }, UpOrDown::down, Policy::useExistingTrack, std::nullopt);
    EXPECT_EQ(map.debugDescription().toStdString(), "- {S {[E1 E2]}}");
    // The layout stays valid until something else invalidates it.
    EXPECT_EQ(invalidations, 0);
    EXPECT_TRUE(live.changes.isEmpty());

    // The live move has already put E1 into E2's row. Rebuilding from the unchanged document gives
    // them separate rows again, so the committed move starts from the same place as the live one.
    rebuild();
    dragging().moveEventsVertically(
        { eid("E1") }, UpOrDown::down, Policy::useExistingTrack, QStringLiteral("Move Event Down"));
    EXPECT_EQ(committedMap(), "- {S {[E1 E2]}}");
    EXPECT_EQ(live.doc.events().lookup(eid("E1"))->track, live.doc.events().lookup(eid("E2"))->track);
    expectOneUndoableCommit(QStringLiteral("Move Event Down"));
}

TEST_F(EventDragOperations, NudgeCommitsTheNewDates)
{
    setUp({ { "S" } }, { { "E1", "S", 1, 3, 0 }, { "E2", "S", 5, 7, 1 } });
    DragClipping clipping = begin("E1");
    // The new dates are set directly, with no pointer movement involved; nudgeEvents commits the
    // dates it finds in the clipping. E1 keeps its own row.
    clipping.modifyDraggingEvents([](DragClipping::DraggingEvent& event) {
        event.pe.date = jan(2);
        event.pe.end = jan(4);
    });
    dragging().nudgeEvents(clipping, QStringLiteral("Move Event Later"));
    EXPECT_EQ(eventLine("E1"), "E1 2-4 S");
    EXPECT_EQ(committedMap(), "- {S {[E1] [E2]}}");
    EXPECT_EQ(invalidations, 1);
    expectOneUndoableCommit(QStringLiteral("Move Event Later"));
}

TEST_F(EventDragOperations, NewEventDraggedIntoASection)
{
    setUp({ { "S" }, { "T" } }, { { "E1", "S", 1, 3 }, { "E2", "T", 1, 3 } });
    for (const bool isPoint : { false, true }) {
        SCOPED_TRACE(isPoint ? "point" : "span");
        // The first pass ends with an undo, which leaves recorded changes and a map that still
        // shows the dragged event. Both are reset so that the second pass can count one commit
        // again.
        live.forget();
        rebuild();
        DragClipping clipping = dragging().newEventDragClipping(std::nullopt, isPoint,
            Policy::createNewTrackToAvoidSpanOverlap, std::nullopt, 0.0, time.xForDate(jan(10)) + 5);
        const PositionableEvent made = clipping.draggedEvents().first();
        EXPECT_EQ(made.title.string(), CoreLocalizedStrings::shared().newEventTitle);
        EXPECT_EQ(made.date, jan(10));
        EXPECT_EQ(made.end, isPoint ? jan(10) : jan(11));
        EXPECT_EQ(made.eventStyleID(), made.id);

        const double y = scene().rowMiddles.last();
        // The event was made 5 points into January 10 and the pointer goes to the start of January
        // 12: 35 points or 1.75 days, which come to two whole days. The last row is T's, so the
        // event gains that section as well.
        clipping = dragging().dragEvents(clipping, false, std::nullopt, Point(time.xForDate(jan(12)), y));
        dragging().dragEvents(clipping, false, QStringLiteral("New Event"), Point(time.xForDate(jan(12)), y));
        const std::string line = eventLine(made.id.rawValue());
        EXPECT_EQ(line, made.id.rawValue().toStdString() + (isPoint ? " 12-12 T" : " 12-13 T"));
        expectOneUndoableCommit(QStringLiteral("New Event"));
    }
}

TEST_F(EventDragOperations, PlacingANewEvent)
{
    setUp({ { "S" } }, { { "E1", "S", 1, 9 } });
    TimelineDocument copy(live.doc, false);
    Event event = fixedEvent("*new", jan(2), jan(4), sid("S"));
    // The event gets a row below E1 in S and a real identifier in place of the placeholder. Tracks
    // in the copy are then numbered from top to bottom through the section and its rows: S is 0,
    // E1 is 1 and the new event is 2.
    EXPECT_TRUE(dragging().placeNewEvent(event, NewEventVerticalPlacement::newAtEnd(sid("S")), copy));
    QList<Event> added;
    for (const Event& e : copy.events().inOrder())
        if (e.id != eid("E1"))
            added.append(e);
    ASSERT_EQ(added.size(), 1);
    EXPECT_FALSE(added.first().id.isPlaceholder());
    EXPECT_EQ(map.debugDescription(), QStringLiteral("- {S {[E1] [%1]}}").arg(added.first().id.rawValue()));
    EXPECT_EQ(copy.sections().lookup(sid("S"))->track, 0);
    EXPECT_EQ(copy.events().lookup(eid("E1"))->track, 1);
    EXPECT_EQ(added.first().track, 2);

    // The end on January 4 lies before the start on January 9, so no exact dates can be computed.
    // The placement returns false, logs one line and leaves the copy it was given unchanged.
    Event broken = fixedEvent("*bad", jan(9), jan(4), sid("S"));
    const QString message = QStringLiteral("|ERR] failed to compute exact dates");
    const int logged = timesLogged(message);
    TimelineDocument untouched(live.doc, false);
    EXPECT_FALSE(dragging().placeNewEvent(broken, NewEventVerticalPlacement::newAtEnd(sid("S")), untouched));
    EXPECT_EQ(timesLogged(message), logged + 1);
    EXPECT_EQ(DocumentState::of(untouched), before);
}

TEST_F(EventDragOperations, ACopyIsDrawnWithItsSourceStyle)
{
    setUp({ { "S" } }, { { "E1", "S", 1, 3 } }, [](TimelineDocument::Mutation& m) {
        m.updateEventStyle(eid("E1"),
            [](EventStyle& style) { style.timeboxColor = ColorChoice::fromQColor(QColor(Qt::black)); });
    });
    PositionedEvent copy = scene().events.value(eid("E1"));
    // The copy is now called E9, which the document does not hold, but its style source is still
    // E1, so it is drawn like E1. Once the source is E9 too, there is no style to find, and the
    // default for a span in S applies.
    copy.positionableEvent.renameKeepingStyle(eid("E9"));
    EXPECT_EQ(dragging().effectiveEventStyle(copy), *live.doc.effectiveEventStyle(eid("E1")));
    copy.positionableEvent.setEventStyleID(eid("E9"));
    EXPECT_EQ(dragging().effectiveEventStyle(copy),
        live.doc.effectiveEventStyle(
            live.doc.theme().defaultEventStyle(false), EventDurationType::span, sid("S")));
}

} // namespace
} // namespace vellumark
