/*
 * Plays mouse drags of events against a live document and checks the layout's map, the document
 * and the undo stack after them. A drag begins with a clipping, which each step takes in and hands
 * back; steps without an intent are live and leave the document alone, while the step that carries
 * an intent string commits. The parameterized test runs one script per case and ends by undoing
 * the commit. A second test runs two fixtures side by side to compare passing the clipping by copy
 * with handing it over by move.
 */
#include "EventDragFixture.h"

#include "support/LogProbe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using Policy = EventInjectionTrackPolicy;

// A scripted drag: mouse-down on the first dragged event, live steps to
// pointer offsets (points), then mouse-up at the last offset with an intent.
struct DragCase {
    const char* name;
    QList<SectionSpec> sections;
    QList<EventSpec> events;
    // Must not be empty: the first identifier supplies the box in which the mouse goes down.
    QList<QString> dragged;
    // Each offset is measured from the mouse-down point, not from the step before. Steps of one
    // day and then two days therefore end two days later, and E1 goes from 1-3 to 3-5.
    QList<Point> steps;
    Policy policy = Policy::createNewTrackToAvoidSpanOverlap;
    std::optional<HorizontalOrVertical> constraint = std::nullopt;
    // The copy's identifier comes from the document's counter.
    bool clone = false;
    // After the commit.
    std::string expectedMap;
    // Compared as a sorted list, so write the lines in string order; each reads identifier,
    // start-end days, section.
    QList<std::string> expectedEvents;
};

void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScriptedDrag : public EventDragFixture, public ::testing::TestWithParam<DragCase> { };

TEST_P(ScriptedDrag, CommitsOnceAndUndoRestores)
{
    const DragCase& c = GetParam();
    // E1 gets notes and a tag so that a case with a copy can show that these contents were carried
    // over.
    setUp(c.sections, c.events, [](TimelineDocument::Mutation& m) {
        m.updateEvent(eid("E1"), [](Event& event) {
            event.description = RichText::fromString(QStringLiteral("notes"));
            event.tags = { QStringLiteral("red") };
        });
    });
    QList<EventID> ids;
    for (const QString& id : c.dragged)
        ids.append(eid(id));
    const PositionedEvent first = scene().events.value(ids.first());
    // Five points in from the left edge and at half height, so the press lands inside the box and
    // y offsets count from the middle of the row.
    const Point down(first.timeBounds.minX() + 5, first.timeBounds.midY());

    const EventDragging drag = dragging();
    DragClipping clipping = drag.beginDraggingEvents(ids, c.policy, c.constraint, down.x, down.y, 0.0);
    // The copy is made after the drag begins and before the first step, so that the steps move the
    // copy and the source keeps its dates.
    if (c.clone)
        clipping.cloneEvents(live.doc);
    for (const Point& step : c.steps) {
        clipping = drag.dragEvents(clipping, false, std::nullopt, Point(down.x + step.x, down.y + step.y));
        EXPECT_TRUE(live.changes.isEmpty());
    }
    // The drop repeats the last live offset; a case without steps commits at a default Point
    // instead.
    const Point last = c.steps.isEmpty() ? Point() : c.steps.last();
    // The intent string turns this step into the commit and becomes the undo action's name. The
    // result is dropped, so the clipping used below is still the one from the last live step.
    drag.dragEvents(clipping, false, QStringLiteral("Move Event"), Point(down.x + last.x, down.y + last.y));

    ASSERT_EQ(live.changes.size(), 1);
    EXPECT_EQ(live.undoManager.undoActionName(), QStringLiteral("Move Event"));
    // The layout shows what the document now says.
    EXPECT_EQ(map.debugDescription().toStdString(), c.expectedMap);
    // The same string is expected from the map kept during the drag and from committedMap(), so
    // the two may not drift apart.
    EXPECT_EQ(committedMap(), c.expectedMap);
    QList<std::string> lines;
    for (const Event& event : live.doc.events().inOrder())
        lines.append(eventLine(event.id.rawValue()));
    // Sorting makes the comparison independent of the order in which the document lists its
    // events.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, c.expectedEvents);
    if (c.clone) {
        for (const Event& event : live.doc.events().inOrder()) {
            // Every event other than E1 is taken to be the copy, so a case that sets clone should
            // start with E1 as its sole event.
            if (event.id != eid("E1")) {
                EXPECT_EQ(event.description, RichText::fromString(QStringLiteral("notes")));
                EXPECT_EQ(event.tags, QSet<QString>({ QStringLiteral("red") }));
            }
        }
    }
    EXPECT_TRUE(forgotten.contains(clipping.draggedEventIDs().first()));

    // A single undo is enough because the assertion above allowed just one change.
    live.undoManager.undo();
    EXPECT_EQ(DocumentState::of(live.doc), before);
}

const double day = EventDragFixture::pointsPerDay;
// One row further down: a span's height and the gap below it.
const double row = 38 + 6.5;

// Event specs read identifier, section, start day, end day and an optional row number. Dropping E1
// (1-3) one row down puts it beside E2 (5-7), as their days don't overlap, giving [E1 E2]. In
// section T the row of E3 runs 1-9 and would overlap E1, so the policy gives E1 a row of its own
// and the map reads [E3] [E1]. With the horizontal constraint the offset of one day and one row
// changes just the days, to 2-4.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptedDrag,
    ::testing::Values(
        DragCase { "span_two_days_later", { { "S" } }, { { "E1", "S", 1, 3, 0 }, { "E2", "S", 5, 7, 1 } },
            { "E1" }, { { day, 0 }, { 2 * day, 0 } }, Policy::createNewTrackToAvoidSpanOverlap, std::nullopt,
            false, "- {S {[E1] [E2]}}", { "E1 3-5 S", "E2 5-7 S" } },
        DragCase { "span_into_the_row_below", { { "S" } }, { { "E1", "S", 1, 3, 0 }, { "E2", "S", 5, 7, 1 } },
            { "E1" }, { { 0, row } }, Policy::createNewTrackToAvoidSpanOverlap, std::nullopt, false,
            "- {S {[E1 E2]}}", { "E1 1-3 S", "E2 5-7 S" } },
        DragCase { "horizontal_constraint_ignores_y", { { "S" } },
            { { "E1", "S", 1, 3, 0 }, { "E2", "S", 5, 7, 1 } }, { "E1" }, { { day, row } },
            Policy::createNewTrackToAvoidSpanOverlap, HorizontalOrVertical::horizontal, false,
            "- {S {[E1] [E2]}}", { "E1 2-4 S", "E2 5-7 S" } },
        DragCase { "into_another_section", { { "S" }, { "T" } },
            { { "E1", "S", 1, 3, 0 }, { "E2", "S", 5, 7, 1 }, { "E3", "T", 1, 9 } }, { "E1" },
            { { 0, 3 * row }, { 0, 4 * row } }, Policy::createNewTrackToAvoidSpanOverlap, std::nullopt, false,
            "- {S {[E2]} T {[E3] [E1]}}", { "E1 1-3 T", "E2 5-7 S", "E3 1-9 T" } },
        DragCase { "two_events_keep_their_rows", { { "S" } },
            { { "E1", "S", 1, 3, 0 }, { "E2", "S", 5, 7, 1 }, { "E3", "S", 20, 22, 2 } }, { "E1", "E2" },
            { { 3 * day, 0 } }, Policy::createNewTrackToAvoidSpanOverlap, std::nullopt, false,
            "- {S {[E1] [E2] [E3]}}", { "E1 4-6 S", "E2 8-10 S", "E3 20-22 S" } },
        DragCase { "duplicate_and_move_keeps_the_source", { { "S" } }, { { "E1", "S", 1, 3, 0 } }, { "E1" },
            { { 10 * day, 0 } }, Policy::createNewTrackToAvoidSpanOverlap, std::nullopt, true,
            "- {S {[E1 E7]}}", { "E1 1-3 S", "E7 11-13 S" } }),
    ::testing::PrintToStringParamName());

// A step given the clipping to change in place gives what a step from a
// kept clipping gives: the same clipping, map and forgotten events after
// every step, and the same commit.
TEST(EventDragging, AGivenUpClippingMovesAsAKeptOne)
{
    const QList<SectionSpec> sections = { { "S" }, { "T" } };
    const QList<EventSpec> events = { { "E1", "S", 1, 3, 0 }, { "E2", "S", 5, 7, 1 }, { "E3", "S", 2, 9, 2 },
        { "E4", "T", 1, 4, 0 }, { "E5", "T", 3, 3, 1 }, { "E6", "T", 6, 8, 1 } };
    // Each drag needs its own map and document, since both are edited as it goes; the setups are
    // identical.
    EventDragFixture kept;
    EventDragFixture given;
    kept.setUp(sections, events);
    given.setUp(sections, events);
    // The selection spans both sections and mixes spans with E5, which starts and ends on day 3.
    const QList<EventID> ids = { eid("E1"), eid("E3"), eid("E5") };
    const PositionedEvent first = kept.scene().events.value(ids.first());
    const Point down(first.timeBounds.minX() + 5, first.timeBounds.midY());

    const EventDragging keptDrag = kept.dragging();
    const EventDragging givenDrag = given.dragging();
    DragClipping a = keptDrag.beginDraggingEvents(
        ids, Policy::createNewTrackToAvoidSpanOverlap, std::nullopt, down.x, down.y, 0.0);
    DragClipping b = givenDrag.beginDraggingEvents(
        ids, Policy::createNewTrackToAvoidSpanOverlap, std::nullopt, down.x, down.y, 0.0);
    ASSERT_EQ(a, b);
    // The offsets go forward, back before the start, down and up, stay on one spot for two steps,
    // and end with a shift of a tenth of a point.
    const QList<Point> steps = { { day, 0 }, { 2 * day, row }, { -day, 3 * row }, { 3 * day, -row },
        { 3 * day, -row }, { 0.1, 0 } };
    for (qsizetype i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        const Point to(down.x + steps[i].x, down.y + steps[i].y);
        a = keptDrag.dragEvents(a, false, std::nullopt, to);
        // The moved-from clipping is assigned again from the result, so it is valid for the next
        // round.
        b = givenDrag.dragEvents(std::move(b), false, std::nullopt, to);
        EXPECT_EQ(a, b);
        EXPECT_EQ(kept.map.debugDescription(), given.map.debugDescription());
        EXPECT_EQ(kept.map.rootTrackGroup, given.map.rootTrackGroup);
        EXPECT_EQ(kept.forgotten, given.forgotten);
    }
    const Point end(down.x + day, down.y + row);
    a = keptDrag.dragEvents(a, false, QStringLiteral("Move Events"), end);
    b = givenDrag.dragEvents(std::move(b), false, QStringLiteral("Move Events"), end);
    EXPECT_EQ(a, b);
    EXPECT_EQ(kept.map.rootTrackGroup, given.map.rootTrackGroup);
    EXPECT_EQ(DocumentState::of(kept.live.doc), DocumentState::of(given.live.doc));
    // Without this check, two commits that both did nothing would also compare equal.
    EXPECT_NE(DocumentState::of(given.live.doc), given.before);
}

} // namespace
} // namespace vellumark
