/*
 * Sends synthetic mouse and key events to a timeline window's view controller and checks the state
 * it enters, the selection, the undo history and the document. CanvasMouse opens a new document
 * window for each test and turns body points into widget and screen positions in send, which
 * press, drag, release and doubleClick go through. A gesture is a press, then moves, then a
 * release, and the tests read the state in between. Rules that need no window, such as the
 * modifier keys and the band selection, are checked from tables against static functions. Some
 * tests set a state directly instead of reaching it by mouse.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/timeline/MouseHit.h>
#include <VellumarkApp/timeline/TimelineBodyNSView.h>

#include <VellumarkCoreUI/controls/ViewControlStrip.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/undo/DisableableUndoManager.h>

#include <QApplication>
#include <QTest>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using EventID = DocumentElementID<Event>;
using Item = Selection::SelectedItem;
using S = TimelineVCState;

// A typed identifier from a short literal, so that the fixture, the lookups and the expected
// states name an event in the same way.
EventID eid(const char* text)
{
    return EventID(QString::fromLatin1(text));
}

// A link region for tests that put the controller into a link state by hand, since the fixture's
// titles are plain text. The rectangle is not taken from the event's place in the layout.
ActiveRegion linkIn(const char* id)
{
    return { Rect(0, 0, 10, 10),
        ActiveRegionAction::externalLink(QUrl(QStringLiteral("https://example.com/"))),
        OpaqueDocumentElementID(eid(id)) };
}

// Three points a few days apart, a span and, far to the right, one more point.
std::unique_ptr<TimelineDocument> mouseFixture()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        const auto add = [&](const char* id, const char* title, DateValue start, DateValue end) {
            // The events belong to no section, as std::nullopt is passed for it.
            Event event = Event::make(eid(id), std::nullopt, start, end);
            event.title = RichText::fromString(QString::fromLatin1(title));
            m.addOrReplace(event);
        };
        // The identifiers are not in date order: E1, E3 and E4 are points on 1, 4 and 7 March, and
        // the span E2 runs from 12 to 20 March. A band from E1 to E4 therefore takes in E3 and
        // stops short of E2.
        add("E1", "Launch", DateValue(2020, 3, 1), DateValue(2020, 3, 1));
        add("E2", "Voyage", DateValue(2020, 3, 12), DateValue(2020, 3, 20));
        add("E3", "Orbit", DateValue(2020, 3, 4), DateValue(2020, 3, 4));
        add("E4", "Landing", DateValue(2020, 3, 7), DateValue(2020, 3, 7));
        // Six years away, so a band over March 2020 cannot reach it and it can stand for a
        // selection made before the band.
        add("E9", "Return", DateValue(2026, 3, 1), DateValue(2026, 3, 1));
    });
}

// A window on the fixture in editing mode, showing March 2020. Mouse events
// are sent to the view controller with positions given in body points.
class CanvasMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Preferences are shared by the whole process, so the value found here is kept and
        // TearDown puts it back.
        reduceMotion = Preferences::shared().reduceMotion();
        Preferences::shared().setReduceMotion(true);
        document = openFixture(controller, *mouseFixture(), QStringLiteral("canvas-mouse"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // document without checking it again.
        ASSERT_TRUE(document);
        document->ec().setIsEditing(true);
        vc().scroll({ ScrollRequest::DateToCenter { DateValue(2020, 3, 10) }, 0.0 });
        settle();
        // The controller asks this hook where the pointer is. The lambda captures this and not a
        // copy, so a later write to pointer takes effect at once.
        vc().pointerLocationInWindow = [this] { return pointer; };
    }
    // GoogleTest calls this even after a failed SetUp, so the preference does not leak into later
    // tests.
    void TearDown() override { Preferences::shared().setReduceMotion(reduceMotion); }

    // The accessors go through document on each call instead of keeping references, so they still
    // hold after a test has replaced the document.
    TimelineNSViewController& vc() const { return *document->window()->docViewController(); }
    TimelineView& view() const { return *vc().timelineView(); }
    TimelineBodyNSView& body() const { return *view().bodyView(); }
    EditingContext& ec() const { return document->ec(); }
    DisableableUndoManager& undo() const { return document->undoManager(); }
    // Waits until neither the timeline view nor its body needs layout. Call it after an edit and
    // before reading positions. An ASSERT in a helper returns from the helper only, so after a
    // timeout the test is marked as failed but goes on.
    void settle() const
    {
        ASSERT_TRUE(runUntil([this] { return !view().needsLayout() && !body().needsLayout(); }));
    }

    // A null target means the window, whose coordinates are what hitTest and the pointer hook use.
    Point inWindow(Point bodyPoint) const { return body().convertTo(bodyPoint, nullptr); }
    // Pressed on the event at the point; the trip through window coordinates
    // may change the last bits of the point.
    bool pressedOn(const char* id, Point p) const
    {
        // as gives null in any other state, so a wrong state makes this false instead of crashing.
        const auto* down = vc().state().as<S::MouseDownOnEvent>();
        return down && down->id == eid(id) && std::abs(down->point.x - p.x) < 1e-6
            && std::abs(down->point.y - p.y) < 1e-6;
    }
    // The middle of the event's graphic, in body points.
    Point centreOf(const char* id) const
    {
        // The event must be in the layout, as the lookup is dereferenced unchecked. The result is
        // a snapshot: after a move it has to be asked for again.
        const Rect bounds = ec().wholeLayout()->positionedEvent(eid(id))->timeBounds;
        return { bounds.midX(), bounds.midY() };
    }
    // Reads the document and not the layout. An unknown event gives nullopt, so callers that
    // dereference the result need one that exists.
    std::optional<DateValue> startOf(const char* id) const
    {
        const std::optional<Event> event = ec().doc().events().lookup(eid(id));
        return event ? std::optional(event->date) : std::nullopt;
    }

    // Sends one mouse event as if the pointer were at the body point. The point is turned into
    // window coordinates, from there into the controller's own for the local position, and then
    // into screen coordinates for the global one. button is the one that changed, buttons are
    // those held once the event has happened.
    void send(QEvent::Type type, Point bodyPoint, Qt::KeyboardModifiers modifiers, Qt::MouseButton button,
        Qt::MouseButtons buttons)
    {
        const Point w = inWindow(bodyPoint);
        // Set before the event is sent, so that the hook and the event agree if the controller
        // asks for the pointer while handling it.
        pointer = w;
        const QPointF local = vc().mapFrom(vc().window(), QPointF(w.x, w.y));
        QMouseEvent event(type, local, local, vc().mapToGlobal(local), button, buttons, modifiers);
        // sendEvent delivers synchronously, so the tests can read the new state on the next line.
        QApplication::sendEvent(&vc(), &event);
    }
    void press(Point p, Qt::KeyboardModifiers m = {})
    {
        send(QEvent::MouseButtonPress, p, m, Qt::LeftButton, Qt::LeftButton);
    }
    void drag(Point p, Qt::KeyboardModifiers m = {})
    {
        // A move has no button of its own; the left button among the held ones is what makes it a
        // drag.
        send(QEvent::MouseMove, p, m, Qt::NoButton, Qt::LeftButton);
    }
    void release(Point p, Qt::KeyboardModifiers m = {})
    {
        // The left button is the one that changed and so is no longer among the held ones.
        send(QEvent::MouseButtonRelease, p, m, Qt::LeftButton, Qt::NoButton);
    }
    // Follows the order in which Qt reports a double click: the second press comes as a
    // MouseButtonDblClick and not as another MouseButtonPress.
    void doubleClick(Point p)
    {
        press(p);
        release(p);
        send(QEvent::MouseButtonDblClick, p, {}, Qt::LeftButton, Qt::LeftButton);
        release(p);
    }
    void key(QEvent::Type type, int k, Qt::KeyboardModifiers m = {}, bool autoRepeat = false)
    {
        // The text stays empty, so a handler can go only by the key code, the modifiers and the
        // auto-repeat flag.
        QKeyEvent event(type, k, m, QString(), autoRepeat);
        QApplication::sendEvent(&vc(), &event);
    }
    void keyClick(int k, Qt::KeyboardModifiers m = {})
    {
        key(QEvent::KeyPress, k, m);
        key(QEvent::KeyRelease, k, m);
    }
    void select(std::initializer_list<const char*> ids)
    {
        QList<Item> items;
        for (const char* id : ids)
            items.append(Item::event(eid(id)));
        // Starts from an empty selection, so the given events replace what was selected before.
        Selection sel;
        sel.selectContentsOf(items);
        ec().setSel(sel);
    }
    // Builds the container that a Selection holds, so a test compares the whole selection at once
    // and an extra event fails it just as a missing one does.
    Selection::Items selected(std::initializer_list<const char*> ids) const
    {
        QList<Item> items;
        for (const char* id : ids)
            items.append(Item::event(eid(id)));
        return Selection::Items::from(items);
    }
    qsizetype eventCount() const { return ec().doc().events().size(); }

    // The order of these members matters: they are destroyed in reverse, so the document goes
    // before its controller and the controller before the prompts.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
    // In window coordinates. send updates it, and tests set it themselves before a command that
    // creates an event.
    Point pointer;
    bool reduceMotion = false;
};

// --- the drag threshold

struct ThresholdCase {
    const char* name;
    // How far the first move goes, in body points and along x only.
    double distance;
    bool drags;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the bytes of the case.
void PrintTo(const ThresholdCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds the parameter to a fixture that is already a Test; TestWithParam would
// bring in a second Test base.
class DragThreshold : public CanvasMouse, public ::testing::WithParamInterface<ThresholdCase> { };

// At 3.0 points the press stays a click: nothing to undo, and E3 keeps its date. At 3.01 the drag
// begins, the pointer goes on to 43.01 points from the start, and the release leaves a "Move
// Event" in the history.
TEST_P(DragThreshold, OnlyAMoveStrictlyBeyondThreePointsStartsADrag)
{
    const ThresholdCase& c = GetParam();
    const Point start = centreOf("E3");
    press(start);
    ASSERT_TRUE(pressedOn("E3", start));
    drag({ start.x + c.distance, start.y });
    EXPECT_EQ(vc().state().is<S::DraggingEvent>(), c.drags);
    // Once dragging, the event follows the pointer and the release commits one move.
    const Point end { start.x + c.distance + (c.drags ? 40 : 0), start.y };
    // Without a drag, end is the same point as the first move, so the distance stays at 3.0 and
    // cannot pass the threshold late.
    drag(end);
    release(end);
    EXPECT_TRUE(vc().state().is<S::Normal>());
    if (c.drags) {
        EXPECT_EQ(undo().undoActionName(), QStringLiteral("Move Event"));
        // Only a later date is asked for, since the number of days in 43.01 points depends on the
        // scale.
        EXPECT_GT(*startOf("E3"), DateValue(2020, 3, 4));
    } else {
        EXPECT_FALSE(undo().canUndo());
        EXPECT_EQ(*startOf("E3"), DateValue(2020, 3, 4));
    }
}

INSTANTIATE_TEST_SUITE_P(Window, DragThreshold,
    ::testing::Values(ThresholdCase { "exactly_three_points", 3.0, false },
        ThresholdCase { "just_past_three_points", 3.01, true }),
    [](const ::testing::TestParamInfo<ThresholdCase>& info) { return std::string(info.param.name); });

// --- modifier rules

struct ModifierCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    // Whether the keys extend the selection. Shift and Ctrl do so on their own, but not together
    // with Alt.
    bool extending;
    // Shift alone uses an existing track and Shift with Alt always makes a new one. The other rows
    // expect a new track only where spans would overlap.
    EventInjectionTrackPolicy policy;
    // Ctrl switches snapping off, with or without Alt; the other keys leave it on.
    bool snapping;
};

void PrintTo(const ModifierCase& c, std::ostream* os)
{
    *os << c.name;
}

// The rules are static functions of the controller, so this fixture opens no window.
class ModifierRules : public ::testing::TestWithParam<ModifierCase> { };

TEST_P(ModifierRules, ExtendingTrackPolicyAndSnappingFollowTheKeys)
{
    const ModifierCase& c = GetParam();
    EXPECT_EQ(TimelineNSViewController::isExtending(c.modifiers), c.extending);
    const DragPolicy policy = TimelineNSViewController::dragPolicy(c.modifiers);
    EXPECT_EQ(policy.trackPolicy, c.policy);
    EXPECT_EQ(policy.isSnapping(), c.snapping);
    // The keys in the table never restrict the direction of a drag.
    EXPECT_EQ(policy.dragDirectionConstraint, std::nullopt);
}

using TP = EventInjectionTrackPolicy;
INSTANTIATE_TEST_SUITE_P(Window, ModifierRules,
    ::testing::Values(
        ModifierCase { "none", Qt::NoModifier, false, TP::createNewTrackToAvoidSpanOverlap, true },
        ModifierCase { "shift", Qt::ShiftModifier, true, TP::useExistingTrack, true },
        ModifierCase {
            "shift_alt", Qt::ShiftModifier | Qt::AltModifier, false, TP::createNewTrackAlways, true },
        ModifierCase { "alt", Qt::AltModifier, false, TP::createNewTrackToAvoidSpanOverlap, true },
        ModifierCase { "ctrl", Qt::ControlModifier, true, TP::createNewTrackToAvoidSpanOverlap, false },
        ModifierCase { "ctrl_alt", Qt::ControlModifier | Qt::AltModifier, false,
            TP::createNewTrackToAvoidSpanOverlap, false },
        ModifierCase { "meta", Qt::MetaModifier, false, TP::createNewTrackToAvoidSpanOverlap, true }),
    [](const ::testing::TestParamInfo<ModifierCase>& info) { return std::string(info.param.name); });

// --- presses

TEST_F(CanvasMouse, ShiftClickOnAnEventTogglesItAndADragThenDrawsABand)
{
    select({ "E1" });
    const Point orbit = centreOf("E3");
    press(orbit, Qt::ShiftModifier);
    EXPECT_EQ(ec().sel().selectedItems, selected({ "E1", "E3" }));
    // The state is a background press although the pointer is on an event. The toggle is already
    // done, and a drag from here has to draw a band instead of moving the event.
    EXPECT_TRUE(vc().state().is<S::MouseDownOnBackground>());
    drag({ orbit.x + 10, orbit.y + 10 }, Qt::ShiftModifier);
    EXPECT_TRUE(vc().state().is<S::RubberBandSelecting>()) << "no event moves";
    release({ orbit.x + 10, orbit.y + 10 }, Qt::ShiftModifier);
    // Changing the selection is not an edit, so it leaves nothing to undo.
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(CanvasMouse, PressOnASelectedEventKeepsTheSelectionAndTheClickThenNarrowsIt)
{
    select({ "E1", "E3", "E4" });
    const Point orbit = centreOf("E3");
    press(orbit);
    EXPECT_EQ(ec().sel().selectedItems, selected({ "E1", "E3", "E4" })) << "kept, so that all can be dragged";
    // Only now is it known that no drag followed, so the selection shrinks to the pressed event
    // here and not at the press.
    release(orbit);
    EXPECT_EQ(ec().sel().selectedItems, selected({ "E3" }));
}

TEST_F(CanvasMouse, EmptyBodyClearsTheSelectionUnlessExtendingAndTheStripHidesWhatIsUnderIt)
{
    const Rect visible = view().visibleBodyRect();
    const Point empty { visible.minX() + 20, visible.minY() + 300 };
    // The offsets above only suppose an empty spot. This check makes a changed layout fail here
    // and not in the selection checks below.
    ASSERT_TRUE(vc().hitTest(inWindow(empty)).is<MouseHit::DocumentBodyBackground>());
    select({ "E1" });
    press(empty, Qt::ShiftModifier);
    release(empty, Qt::ShiftModifier);
    EXPECT_EQ(ec().sel().selectedItems, selected({ "E1" }));
    // The same click without Shift now clears the selection.
    press(empty);
    release(empty);
    EXPECT_TRUE(ec().sel().selectedItems.isEmpty());

    select({ "E1" });
    QWidget& strip = *vc().viewControlStrip();
    const QPointF centre = strip.mapTo(vc().window(), QPointF(strip.rect().center()));
    // The strip lies over the body, so a hit on it must give None and not what the body has at
    // that place.
    EXPECT_TRUE(vc().hitTest(Point::from(centre)).is<MouseHit::None>());
    // press takes body points, so the strip's centre is turned into one; send turns it back and
    // the event lands on the strip.
    const Point underStrip = body().convertFrom(Point::from(centre), nullptr);
    press(underStrip);
    EXPECT_TRUE(vc().state().is<S::Normal>());
    release(underStrip);
    // A press on the bare body would have cleared this selection, so its survival shows that the
    // press was not handled there.
    EXPECT_EQ(ec().sel().selectedItems, selected({ "E1" }));
}

TEST_F(CanvasMouse, TitleEditingClosesThePopovers)
{
    auto* popover = new QWidget(&vc(), Qt::Popup);
    // With this attribute a closed widget is also deleted, so the QPointer turning null shows that
    // the popover was really closed and not just taken off the list.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->show();
    vc().poppedOverVCs.append(popover);
    const QPointer<QWidget> watched(popover);
    doubleClick(centreOf("E3"));
    EXPECT_EQ(vc().state(), (S { S::EditingTitleOfEvent { eid("E3") } }));
    EXPECT_TRUE(vc().poppedOverVCs.isEmpty());
    // Qt deletes a widget closed in this way only when control is back in the event loop, hence
    // the wait.
    EXPECT_TRUE(runUntil([&] { return watched.isNull(); }));
    body().endInlineTitleEditing(false);
}

// Mended: without editing no title editor opens, and the double click must
// not leave the press behind, or the next press would be lost.
TEST_F(CanvasMouse, DoubleClickEditsTheTitleAndInViewingModeReturnsToNormal)
{
    const Point orbit = centreOf("E3");
    doubleClick(orbit);
    EXPECT_EQ(vc().state(), (S { S::EditingTitleOfEvent { eid("E3") } }));
    body().endInlineTitleEditing(false);
    EXPECT_TRUE(vc().state().is<S::Normal>());

    ec().setIsEditing(false);
    doubleClick(orbit);
    EXPECT_TRUE(vc().state().is<S::Normal>());
    press(centreOf("E1"));
    EXPECT_EQ(ec().sel().selectedItems, selected({ "E1" }));
    release(centreOf("E1"));
}

// --- drags and their edits

TEST_F(CanvasMouse, AltDragOfThreeEventsDuplicatesThemAndSelectsTheCopies)
{
    select({ "E1", "E3", "E4" });
    const qsizetype before = eventCount();
    const Point orbit = centreOf("E3");
    // Pressing one of several selected events keeps them all selected, so dragging E3 takes E1 and
    // E4 along.
    press(orbit, Qt::AltModifier);
    drag({ orbit.x + 20, orbit.y + 60 }, Qt::AltModifier);
    ASSERT_TRUE(vc().state().is<S::DraggingEvent>());
    EXPECT_TRUE(vc().state().as<S::DraggingEvent>()->clipping.containsClonedEvents);
    release({ orbit.x + 20, orbit.y + 60 }, Qt::AltModifier);

    // The name gives a count because three events are dragged; a single copy is called "Duplicate
    // and Move Event".
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Duplicate and Move 3 Events"));
    EXPECT_EQ(eventCount(), before + 3);
    const Selection sel = ec().sel();
    EXPECT_EQ(sel.selectedItems.size(), 3);
    // Three events are selected and none is an original, so the selection has passed to the
    // copies.
    for (const char* original : { "E1", "E3", "E4" })
        EXPECT_FALSE(sel.containsEvent(eid(original))) << original;
    EXPECT_EQ(*startOf("E3"), DateValue(2020, 3, 4)) << "the originals stay";
}

TEST_F(CanvasMouse, AltShiftDragMovesWithoutDuplicating)
{
    const qsizetype before = eventCount();
    const Point orbit = centreOf("E3");
    const Qt::KeyboardModifiers altShift = Qt::AltModifier | Qt::ShiftModifier;
    press(orbit, altShift);
    // Option with shift is a plain press: the event is pressed, not toggled.
    ASSERT_TRUE(pressedOn("E3", orbit));
    drag({ orbit.x + 30, orbit.y }, altShift);
    ASSERT_TRUE(vc().state().is<S::DraggingEvent>());
    // The same two keys that hold back the duplication also ask for a new track, as in the
    // modifier table above.
    EXPECT_EQ(vc().state().as<S::DraggingEvent>()->clipping.policy.trackPolicy,
        EventInjectionTrackPolicy::createNewTrackAlways);
    release({ orbit.x + 30, orbit.y }, altShift);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Move Event"));
    // The undo name alone would not show an added copy, so the count is checked too.
    EXPECT_EQ(eventCount(), before);
}

TEST_F(CanvasMouse, CtrlPressedDuringADragSwitchesSnappingOffAndReleasingItBack)
{
    const Point orbit = centreOf("E3");
    press(orbit);
    drag({ orbit.x + 30, orbit.y });
    ASSERT_TRUE(vc().state().is<S::DraggingEvent>());
    // Looks the state up on each call, because a key event may replace it. It may be called only
    // during a drag, as the pointer from as is null otherwise.
    const auto snapRadius
        = [this] { return vc().state().as<S::DraggingEvent>()->clipping.policy.snapRadius; };
    EXPECT_EQ(snapRadius(), Preferences::shared().horizontalSnapRadius());
    // No mouse move follows, so the key event alone has to change the policy of the drag under
    // way. QKeyEvent::modifiers flips the bit of the key itself: this press, built without
    // modifiers, reports Ctrl as held.
    key(QEvent::KeyPress, Qt::Key_Control);
    EXPECT_EQ(snapRadius(), 0.0);
    // Built with Ctrl, this release reports no modifiers, by the same flip.
    key(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(snapRadius(), Preferences::shared().horizontalSnapRadius());
    release({ orbit.x + 30, orbit.y });
}

TEST_F(CanvasMouse, DraggingTheEndZoneChangesTheEndDateAndKeepsTheSelection)
{
    const Rect voyage = ec().wholeLayout()->positionedEvent(eid("E2"))->timeBounds;
    // One point inside the right edge of E2, the only fixture event whose end differs from its
    // start.
    const Point edge { voyage.maxX() - 1, voyage.midY() };
    ASSERT_TRUE(vc().hitTest(inWindow(edge)).is<MouseHit::EventResizeZone>());
    // E1 is selected as well, and the edit takes in both: the undo name speaks of 2 Events though
    // only the edge of E2 is dragged.
    select({ "E2", "E1" });
    press(edge);
    drag({ edge.x + 60, edge.y });
    ASSERT_TRUE(vc().state().is<S::ResizingEvent>());
    release({ edge.x + 60, edge.y });
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Change End Date of 2 Events"));
    EXPECT_GT(ec().doc().events().lookup(eid("E2"))->end, DateValue(2020, 3, 20));
    EXPECT_EQ(ec().sel().selectedItems, selected({ "E2", "E1" }));
}

TEST_F(CanvasMouse, RubberBandSelectsTheSameEventsWhicheverWayItIsDrawn)
{
    const Point launch = centreOf("E1");
    const Point landing = centreOf("E4");
    const Rect visible = view().visibleBodyRect();
    const Point topLeft { launch.x - 8, visible.minY() + 2 };
    // Between the rows of the last point and the span below it.
    const Point bottomRight { landing.x + 8,
        ec().wholeLayout()->positionedEvent(eid("E4"))->timeBounds.maxY() + 6 };
    // Both corners have to be bare body, since each is pressed once and a press on an event would
    // start no band.
    ASSERT_TRUE(vc().hitTest(inWindow(topLeft)).is<MouseHit::DocumentBodyBackground>());
    ASSERT_TRUE(vc().hitTest(inWindow(bottomRight)).is<MouseHit::DocumentBodyBackground>());

    press(topLeft);
    drag(bottomRight);
    release(bottomRight);
    const Selection::Items downRight = ec().sel().selectedItems;
    EXPECT_EQ(downRight, selected({ "E1", "E3", "E4" }));

    // A plain press on the body clears the first result, so the second band has to find the same
    // events by itself.
    press(bottomRight);
    drag(topLeft);
    release(topLeft);
    EXPECT_EQ(ec().sel().selectedItems, downRight);
    // The baseline serves only while a band is drawn. If it stayed behind, it would still describe
    // a selection that is out of date.
    EXPECT_TRUE(ec().sel().baseline.isEmpty());
}

struct BandCase {
    const char* name;
    // True toggles the banded items against the baseline, false lets them replace the selection.
    bool extending;
    // Event identifiers; "s:" marks a section.
    std::vector<const char*> baseline;
    // What lies inside the band now, not what was added since its last move.
    std::vector<const char*> banded;
    std::vector<const char*> expected;
};

void PrintTo(const BandCase& c, std::ostream* os)
{
    *os << c.name;
}

// Turns "s:S1" into the section S1, where mid(2) cuts off the two-character mark, and "E1" into
// the event E1.
Item bandItem(const char* id)
{
    const QString text = QString::fromLatin1(id);
    if (text.startsWith(QStringLiteral("s:")))
        return Item::section(DocumentElementID<Section>(text.mid(2)));
    return Item::event(EventID(text));
}

QList<Item> bandItems(const std::vector<const char*>& ids)
{
    QList<Item> items;
    for (const char* id : ids)
        items.append(bandItem(id));
    return items;
}

class BandSelection : public ::testing::TestWithParam<BandCase> { };

// A band grows and shrinks while it is drawn, so its result must come from the baseline and not
// from the previous step. For a baseline of E1 and E2 and a band over E2 and E3, extending turns
// E2 off and E3 on and leaves E1 and E3.
TEST_P(BandSelection, TogglesTheBandedEventsAgainstTheSelectionFromBeforeTheBand)
{
    const BandCase& c = GetParam();
    Selection before;
    before.selectContentsOf(bandItems(c.baseline));
    // Taken before the insert below, so E77 is in the selected items but not in the baseline, and
    // no row expects it in the result.
    before.setBaselineToSelection();
    // What an earlier step of the same band selected does not count.
    before.selectedItems.insert(bandItem("E77"));
    const Selection after = TimelineNSViewController::bandSelection(before, bandItems(c.banded), c.extending);
    EXPECT_EQ(after.selectedItems, Selection::Items::from(bandItems(c.expected)));

    // Runs the same input through Selection's own methods and compares the whole Selection, not
    // just its items.
    Selection reference = before;
    if (c.extending)
        reference.toggleFromBaseline(bandItems(c.banded));
    else
        reference.selectContentsOf(bandItems(c.banded));
    EXPECT_EQ(after, reference) << "the same as toggling one by one";
}

// A section in the baseline drops out as soon as an event is banded: S1 and E1 with E3 in the band
// give E1 and E3. While the band is empty, the section stays.
INSTANTIATE_TEST_SUITE_P(Window, BandSelection,
    ::testing::Values(BandCase { "replacing", false, { "E1", "E2" }, { "E2", "E3" }, { "E2", "E3" } },
        BandCase { "extending_toggles", true, { "E1", "E2" }, { "E2", "E3" }, { "E1", "E3" } },
        BandCase { "extending_drops_sections", true, { "s:S1", "E1" }, { "E3" }, { "E1", "E3" } },
        BandCase { "extending_empty_band_keeps_the_baseline", true, { "s:S1", "E1" }, {}, { "s:S1", "E1" } }),
    [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

// --- escape

TEST_F(CanvasMouse, EscapeDuringABandRestoresTheSelectionFromBeforeIt)
{
    // E9 is far outside the band, so the selection after escape can be told from the one the band
    // makes.
    select({ "E9" });
    const Point launch = centreOf("E1");
    const Rect visible = view().visibleBodyRect();
    const Point from { launch.x - 8, visible.minY() + 2 };
    // Shift keeps E9 as the baseline; a plain press on the body would clear it before the band
    // begins.
    press(from, Qt::ShiftModifier);
    drag({ centreOf("E4").x + 8, ec().wholeLayout()->positionedEvent(eid("E4"))->timeBounds.maxY() + 6 },
        Qt::ShiftModifier);
    // Makes sure that the band has selected something before escape has to take it back.
    ASSERT_TRUE(ec().sel().containsEvent(eid("E3")));
    keyClick(Qt::Key_Escape);
    EXPECT_TRUE(vc().state().is<S::Normal>());
    EXPECT_EQ(ec().sel().selectedItems, selected({ "E9" }));
    EXPECT_TRUE(ec().sel().baseline.isEmpty());
}

TEST_F(CanvasMouse, EscapeDuringADragLeavesTheDocumentAndTheUndoHistoryAlone)
{
    const Point orbit = centreOf("E3");
    press(orbit);
    drag({ orbit.x + 80, orbit.y + 40 });
    ASSERT_TRUE(vc().state().is<S::DraggingEvent>());
    keyClick(Qt::Key_Escape);
    EXPECT_TRUE(vc().state().is<S::Normal>());
    // The button is still down after escape, so its release arrives in the normal state and must
    // not commit the move.
    release({ orbit.x + 80, orbit.y + 40 });
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(*startOf("E3"), DateValue(2020, 3, 4));
    // The cancelled move may still have to leave the layout, so the position is read only once the
    // layout has settled.
    settle();
    EXPECT_NEAR(centreOf("E3").x, orbit.x, 0.5) << "the layout is back to the document";
}

// The view knows an event drag is under way from the move that begins it
// (its layout steps then leave far rows pending) until its commit or
// cancel, and only then.
struct EventDragSpanCase {
    const char* name;
    // Pressed on the end zone of a span: a resize.
    bool resizing;
    // Escape before the release.
    bool cancelled;
};

void PrintTo(const EventDragSpanCase& c, std::ostream* os)
{
    *os << c.name;
}

class EventDragSpan : public CanvasMouse, public ::testing::WithParamInterface<EventDragSpanCase> { };

TEST_P(EventDragSpan, IsKnownToTheViewFromTheFirstMoveToTheEnd)
{
    const EventDragSpanCase& c = GetParam();
    const Rect voyage = ec().wholeLayout()->positionedEvent(eid("E2"))->timeBounds;
    // A resize begins one point inside the right edge of the span, a move in the middle of a point
    // event.
    const Point start = c.resizing ? Point { voyage.maxX() - 1, voyage.midY() } : centreOf("E3");
    press(start);
    // A press may still turn out to be a click, so it does not count as a drag.
    EXPECT_FALSE(view().isEventDragUnderway());
    // A resize is drawn level, since only the date of the edge changes.
    const Point to { start.x + 40, start.y + (c.resizing ? 0 : 20) };
    drag(to);
    ASSERT_TRUE(vc().state().is<S::DraggingEvent>() || vc().state().is<S::ResizingEvent>());
    EXPECT_TRUE(view().isEventDragUnderway());
    if (c.cancelled) {
        keyClick(Qt::Key_Escape);
        EXPECT_FALSE(view().isEventDragUnderway());
    }
    // Sent after escape too, where it must do nothing: at the end there is something to undo
    // exactly when the drag was not cancelled.
    release(to);
    EXPECT_TRUE(vc().state().is<S::Normal>());
    EXPECT_FALSE(view().isEventDragUnderway());
    EXPECT_EQ(undo().canUndo(), !c.cancelled);
}

INSTANTIATE_TEST_SUITE_P(Window, EventDragSpan,
    ::testing::Values(EventDragSpanCase { "moved_then_released", false, false },
        EventDragSpanCase { "moved_then_cancelled", false, true },
        EventDragSpanCase { "resized_then_released", true, false },
        EventDragSpanCase { "resized_then_cancelled", true, true }),
    [](const ::testing::TestParamInfo<EventDragSpanCase>& info) { return std::string(info.param.name); });

TEST_F(CanvasMouse, EscapeWhileALinkIsPressedKeepsThePressOnTheEvent)
{
    // Escape gives up the link but not the press: the event and the point carry over into a plain
    // press on the event.
    vc().setState({ S::MouseDownOnActiveRegionOfEvent { linkIn("E3"), eid("E3"), centreOf("E3") } });
    keyClick(Qt::Key_Escape);
    EXPECT_EQ(vc().state(), (S { S::MouseDownOnEvent { eid("E3"), centreOf("E3") } }));
}

TEST_F(CanvasMouse, AClickOnALinkShowsItsPopoverAndADoubleClickEditsTheTitleInstead)
{
    // This state stands in for the press, so the release alone completes the click.
    vc().setState({ S::MouseDownOnActiveRegionOfEvent { linkIn("E3"), eid("E3"), centreOf("E3") } });
    release(centreOf("E3"));
    ASSERT_EQ(vc().poppedOverVCs.size(), 1);
    EXPECT_TRUE(vc().poppedOverVCs.first());
    EXPECT_TRUE(vc().state().is<S::Normal>());
    // Empties the list, so that the check after the double click speaks for that click alone.
    vc().dismissPoppedOverVCs();

    vc().setState({ S::MouseDownOnActiveRegionOfEvent { linkIn("E3"), eid("E3"), centreOf("E3") } });
    // Comes while the link is still pressed, so the double click has to win over the link before a
    // release can open its popover.
    send(QEvent::MouseButtonDblClick, centreOf("E3"), {}, Qt::LeftButton, Qt::LeftButton);
    release(centreOf("E3"));
    EXPECT_TRUE(vc().poppedOverVCs.isEmpty());
    EXPECT_EQ(vc().state(), (S { S::EditingTitleOfEvent { eid("E3") } }));
}

TEST_F(CanvasMouse, EscapeInRangeMarkingModeOnlyLeavesThatMode)
{
    vc().datelineMode = DatelineMode::readyToHighlightRange;
    // Two modes are on at once. One escape must end the range marking and leave the open hand in
    // place.
    vc().setState({ S::OpenPanningHand {} });
    keyClick(Qt::Key_Escape);
    EXPECT_EQ(vc().datelineMode, std::nullopt);
    EXPECT_TRUE(vc().state().is<S::OpenPanningHand>());
}

// --- the state reaction

struct CursorCase {
    const char* name;
    S state;
    TimelineView::CursorState cursor;
};

void PrintTo(const CursorCase& c, std::ostream* os)
{
    *os << c.name;
}

class CursorRule : public CanvasMouse, public ::testing::WithParamInterface<CursorCase> { };

// setState alone has to bring the cursor up to date; no mouse event is sent and nothing is
// awaited.
TEST_P(CursorRule, EveryStateShowsItsCursor)
{
    vc().setState(GetParam().state);
    EXPECT_EQ(view().cursorState, GetParam().cursor);
}

using C = TimelineView::CursorState;
// Opposite handles share a cursor: ne and sw show NESW, se shows NWSE. A handle keeps its diagonal
// cursor when pressed and while resizing, and an event being dragged shows the normal one.
INSTANTIATE_TEST_SUITE_P(Window, CursorRule,
    ::testing::Values(CursorCase { "not_hovering", S {}, C::normal },
        CursorCase { "over_link",
            S { S::Normal { { HoverState::OverActiveRegionOfEvent { linkIn("E3") } } } },
            C::overExternalHyperlink },
        CursorCase { "over_header_link",
            S { S::Normal { { HoverState::OverActiveRegionOfSectionHeader { linkIn("E3") } } } },
            C::overExternalHyperlink },
        CursorCase { "over_ne_handle",
            S { S::Normal { { HoverState::OverResizeHandleOfEmbeddedObject { ImageResizeHandle::ne } } } },
            C::resizeNESW },
        CursorCase { "pressed_se_handle",
            S { S::MouseDownOnResizeHandleOfEmbeddedObject { {}, ImageResizeHandle::se, {} } },
            C::resizeNWSE },
        CursorCase {
            "resizing_sw", S { S::ResizingEmbeddedObject { {}, ImageResizeHandle::sw, {} } }, C::resizeNESW },
        CursorCase {
            "over_resize_zone", S { S::Normal { { HoverState::OverResizeZone {} } } }, C::resizeLeftRight },
        CursorCase { "resizing_column", S { S::ResizingHeaderColumn { 0, 0 } }, C::resizeLeftRight },
        CursorCase { "placing", S { S::PlacingNewEvent {} }, C::addObject },
        CursorCase { "inserting_section", S { S::InsertingNewSection {} }, C::addObject },
        CursorCase { "highlight_range", S { S::SelectingAdHocHighlightRange {} }, C::rangeHighlight },
        CursorCase { "closed_hand", S { S::ClosedPanningHand {} }, C::closedPanningHand },
        CursorCase { "open_hand", S { S::OpenPanningHand {} }, C::openPanningHand },
        CursorCase { "dragging_event", S { S::DraggingEvent {} }, C::normal }),
    [](const ::testing::TestParamInfo<CursorCase>& info) { return std::string(info.param.name); });

TEST_F(CanvasMouse, AnyStateButNormalTurnsTheDatelineOff)
{
    vc().datelineState.on = DatelineState::On { 10, {}, DatelineMode::normal };
    // Hovering over something is still the normal state, so the dateline stays on.
    vc().setState({ S::Normal { { HoverState::OverResizeZone {} } } });
    EXPECT_TRUE(vc().datelineState.isOn());
    // A press is a state of its own, and entering it turns the dateline off.
    vc().setState({ S::MouseDownOnIndex {} });
    EXPECT_FALSE(vc().datelineState.isOn());
}

// --- new events

TEST_F(CanvasMouse, UndoIsRefusedExactlyWhilePlacingAndEscapeDropsThePlaceholder)
{
    keyClick(Qt::Key_Right);
    select({ "E3" });
    // The nudge gives the history an entry, so that canUndo being false further down can come only
    // from the placing state and not from an empty history.
    keyClick(Qt::Key_Right);
    ASSERT_TRUE(undo().canUndo());
    const qsizetype before = eventCount();
    pointer = inWindow(centreOf("E4"));
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("qv_createNewPointEvent:")));
    ASSERT_TRUE(vc().state().is<S::PlacingNewEvent>());
    EXPECT_FALSE(undo().canUndo());
    EXPECT_TRUE(ec().sel().selectedItems.isEmpty());
    keyClick(Qt::Key_Escape);
    EXPECT_TRUE(vc().state().is<S::Normal>());
    // The entry was held back while placing, not lost.
    EXPECT_TRUE(undo().canUndo());
    // The placeholder must leave no event behind in the document.
    EXPECT_EQ(eventCount(), before);
}

TEST_F(CanvasMouse, AClickWithARangeArmedDropsThePlaceholderFromTheLayout)
{
    const Point at = centreOf("E4");
    pointer = inWindow(at);
    // Arms the range first, so that the click below meets both an armed range and a waiting
    // placeholder.
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("vellumark_startHighlightRanging:")));
    ASSERT_EQ(vc().datelineMode, DatelineMode::readyToHighlightRange);
    const qsizetype before = eventCount();
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("qv_createNewPointEvent:")));
    ASSERT_TRUE(vc().state().is<S::PlacingNewEvent>());
    // The armed range gets this click and the placement does not, which is why the event count
    // must stay as it was.
    press({ at.x + 40, at.y });
    release({ at.x + 40, at.y });
    // The layout is counted below, so the placeholder's removal has to reach it first.
    settle();
    EXPECT_EQ(eventCount(), before);
    // Only the document's own events are laid out: no "New Event" is left behind.
    EXPECT_EQ(ec().wholeLayout()->positionedEventCount(), before);
}

TEST_F(CanvasMouse, TheSameCreateCommandTwiceTogglesAndTheOtherKindReplacesThePlaceholder)
{
    pointer = inWindow(centreOf("E4"));
    // A point event starts and ends on the same date, so differing dates mean a span. It may be
    // called only in the placing state, which is asserted before each use.
    const auto placingSpan = [this] {
        const auto* placing = vc().state().as<S::PlacingNewEvent>();
        const PositionableEvent event = placing->clipping.draggedEvents().constFirst();
        return !(event.date == event.end);
    };
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("qv_createNewPointEvent:")));
    ASSERT_TRUE(vc().state().is<S::PlacingNewEvent>());
    EXPECT_FALSE(placingSpan());
    // The other kind does not end the placing; it swaps the point placeholder for a span.
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("qv_createNewSpanEvent:")));
    ASSERT_TRUE(vc().state().is<S::PlacingNewEvent>());
    EXPECT_TRUE(placingSpan());
    // The same command a second time cancels, so no placeholder is left.
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("qv_createNewSpanEvent:")));
    EXPECT_TRUE(vc().state().is<S::Normal>());
}

TEST_F(CanvasMouse, SpanPlacementDraggedLeftOfItsStartStretchesTheStart)
{
    const Point at = centreOf("E4");
    pointer = inWindow(at);
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("qv_createNewSpanEvent:")));
    const qsizetype before = eventCount();
    press(at);
    // The press alone does not size the span yet; only the drag moves on to that state.
    ASSERT_TRUE(vc().state().is<S::PlacingNewEvent>());
    drag({ at.x - 80, at.y });
    ASSERT_TRUE(vc().state().is<S::SizingNewEvent>());
    // To the left of the press the start is the edge that moves and the end stays put; the edge
    // follows from the direction of the drag.
    EXPECT_EQ(vc().state().as<S::SizingNewEvent>()->edge, LayoutEdge::start);
    release({ at.x - 80, at.y });
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("New Event"));
    ASSERT_EQ(eventCount(), before + 1);
    const Selection sel = ec().sel();
    ASSERT_EQ(sel.selectedEventIDs().size(), 1);
    const Event placed = *ec().doc().events().lookup(sel.selectedEventIDs().constFirst());
    // The press was on E4, which lies on 7 March: 80 points to the left the start must be earlier,
    // and the end must not have come along.
    EXPECT_LT(placed.date, DateValue(2020, 3, 7));
    EXPECT_GE(placed.end, DateValue(2020, 3, 7));
}

// --- keyboard

TEST_F(CanvasMouse, ReturnEditsTheSelectedTitleButKeypadEnterDoesNot)
{
    select({ "E3" });
    // Qt has two codes here: Key_Enter is the key on the keypad and Key_Return the one in the main
    // block.
    keyClick(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(vc().state().is<S::Normal>());
    keyClick(Qt::Key_Return);
    EXPECT_EQ(vc().state(), (S { S::EditingTitleOfEvent { eid("E3") } }));
    body().endInlineTitleEditing(false);
}

TEST_F(CanvasMouse, SpaceHeldPansAndOnlyItsRealReleaseEndsPanning)
{
    // Only the press is sent, so space counts as held until its plain release at the end of the
    // test.
    key(QEvent::KeyPress, Qt::Key_Space);
    EXPECT_TRUE(vc().state().is<S::OpenPanningHand>());
    // A held key can repeat as pairs of release and press, both marked as auto-repeat. Taking this
    // release for a real one would end the panning.
    key(QEvent::KeyRelease, Qt::Key_Space, {}, true);
    key(QEvent::KeyPress, Qt::Key_Space, {}, true);
    EXPECT_TRUE(vc().state().is<S::OpenPanningHand>()) << "auto-repeat changes nothing";

    const Point target = view().targetPosition();
    const Point from = centreOf("E3");
    // Pressed right on an event, which must not be dragged while the hand is out; the check of the
    // undo history below covers that.
    press(from);
    EXPECT_TRUE(vc().state().is<S::ClosedPanningHand>());
    drag({ from.x - 50, from.y });
    release({ from.x - 50, from.y });
    EXPECT_TRUE(vc().state().is<S::OpenPanningHand>());
    // Pulling the content 50 points to the left moves the target to the right by 50 divided by the
    // magnification, so by 25 at a magnification of 2.
    EXPECT_NEAR(view().targetPosition().x, target.x + 50 / view().magnification(), 1)
        << "the content follows the hand";
    EXPECT_FALSE(undo().canUndo());

    key(QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_TRUE(vc().state().is<S::Normal>());
}

struct ArrowCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool editing;
    // The undo name of the nudge; empty: the view scrolls instead.
    const char* intent;
    // The date of E3 afterwards: a day later or earlier for a nudge sideways, still 4 March for a
    // nudge down or a scroll.
    DateValue start;
    // The change in the target position, read only when intent is empty.
    Point scrolled;
};

void PrintTo(const ArrowCase& c, std::ostream* os)
{
    *os << c.name;
}

class ArrowKeys : public CanvasMouse, public ::testing::WithParamInterface<ArrowCase> { };

TEST_P(ArrowKeys, NudgeTheSelectedEventsOrScroll)
{
    const ArrowCase& c = GetParam();
    ec().setIsEditing(c.editing);
    select({ "E3" });
    const Point before = view().targetPosition();
    keyClick(c.key, c.modifiers);
    EXPECT_EQ(*startOf("E3"), c.start);
    // A nudge and a scroll exclude each other: the nudge must leave the target position alone, and
    // the scroll the undo history.
    if (*c.intent) {
        EXPECT_EQ(undo().undoActionName(), QString::fromLatin1(c.intent));
        EXPECT_EQ(view().targetPosition(), before);
    } else {
        EXPECT_FALSE(undo().canUndo());
        // The scroll may still be under way when the key call returns, so the target is awaited,
        // to within 1 on both axes.
        EXPECT_TRUE(runUntil([&] {
            const Point now = view().targetPosition();
            return std::abs(now.x - before.x - c.scrolled.x) < 1
                && std::abs(now.y - before.y - c.scrolled.y) < 1;
        }));
    }
}

// The rows without an intent differ from the first two only in the editing mode: with E3 still
// selected, the arrow then scrolls by 100 and the event stays.
INSTANTIATE_TEST_SUITE_P(Window, ArrowKeys,
    ::testing::Values(
        ArrowCase { "right_a_day", Qt::Key_Right, {}, true, "Move Event Later", DateValue(2020, 3, 5), {} },
        ArrowCase { "left_a_day", Qt::Key_Left, {}, true, "Move Event Earlier", DateValue(2020, 3, 3), {} },
        ArrowCase { "down_a_row", Qt::Key_Down, {}, true, "Move Event Down", DateValue(2020, 3, 4), {} },
        ArrowCase {
            "viewing_right_scrolls", Qt::Key_Right, {}, false, "", DateValue(2020, 3, 4), { 100, 0 } },
        ArrowCase {
            "viewing_left_scrolls", Qt::Key_Left, {}, false, "", DateValue(2020, 3, 4), { -100, 0 } }),
    [](const ::testing::TestParamInfo<ArrowCase>& info) { return std::string(info.param.name); });

TEST_F(CanvasMouse, ForwardDeleteRemovesTheSelectedEvent)
{
    select({ "E3" });
    const qsizetype before = eventCount();
    // Key_Delete is the forward delete key; backspace has a code of its own, Key_Backspace.
    keyClick(Qt::Key_Delete);
    EXPECT_EQ(eventCount(), before - 1);
    EXPECT_FALSE(ec().doc().events().lookup(eid("E3")));
}

// A placed event's title is being edited: typing names it at once.
TEST_F(CanvasMouse, TypingRightAfterPlacingANewEventTitlesIt)
{
    const Rect visible = view().visibleBodyRect();
    const Point at { centreOf("E4").x + 60, visible.minY() + 150 };
    pointer = inWindow(at);
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("qv_createNewPointEvent:")));
    press(at);
    release(at);
    ASSERT_EQ(ec().sel().selectedEventIDs().size(), 1);
    const EventID placed = ec().sel().selectedEventIDs().constFirst();
    // The title editor may open some time after the release, and only then is the focus widget the
    // one to type into.
    ASSERT_TRUE(runUntil([&] { return vc().state().is<S::EditingTitleOfEvent>(); }));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // Goes to the focus widget and not to the controller as keyClick does, so the test fails if
    // the editor did not take the focus.
    QTest::keyClicks(focus, QStringLiteral("Harvest moon"));
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(ec().doc().events().lookup(placed)->title.string(), QStringLiteral("Harvest moon"));
    undo().undo();
    undo().undo();
}

// --- end to end

TEST_F(CanvasMouse, PlaceDragAndDuplicateByMouseThenUndoTwiceSaveAndReopen)
{
    const QString path = document->fileURL().value_or(QString());
    const qsizetype before = eventCount();
    const Rect visible = view().visibleBodyRect();
    const Point at { centreOf("E4").x + 60, visible.minY() + 150 };
    pointer = inWindow(at);
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("qv_createNewPointEvent:")));
    press(at);
    release(at);
    ASSERT_EQ(eventCount(), before + 1);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("New Event"));
    // Kept because the selection moves on to the copy later, while this event is followed through
    // the undo and the reopened document.
    const EventID placed = ec().sel().selectedEventIDs().constFirst();
    // The new event has to be laid out before its bounds can be read, and the same holds after the
    // move below.
    settle();

    const Rect bounds = ec().wholeLayout()->positionedEvent(placed)->timeBounds;
    const Point centre { bounds.midX(), bounds.midY() };
    press(centre);
    drag({ centre.x + 60, centre.y });
    release({ centre.x + 60, centre.y });
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Move Event"));
    // The date after the move, which the undone document must fall behind.
    const DateValue moved = ec().doc().events().lookup(placed)->date;
    settle();

    const Rect movedBounds = ec().wholeLayout()->positionedEvent(placed)->timeBounds;
    const Point movedCentre { movedBounds.midX(), movedBounds.midY() };
    press(movedCentre, Qt::AltModifier);
    drag({ movedCentre.x + 60, movedCentre.y + 30 }, Qt::AltModifier);
    release({ movedCentre.x + 60, movedCentre.y + 30 }, Qt::AltModifier);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Duplicate and Move Event"));
    EXPECT_EQ(eventCount(), before + 2);

    // The first undo takes away the copy and the second the move. The creation stays, hence a
    // count of before + 1 and a date earlier than moved.
    undo().undo();
    undo().undo();
    EXPECT_EQ(eventCount(), before + 1);
    ASSERT_TRUE(ec().doc().events().lookup(placed));
    EXPECT_LT(ec().doc().events().lookup(placed)->date, moved) << "back where it was placed";
    const DateValue placedDate = ec().doc().events().lookup(placed)->date;

    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("saveDocument:")));
    // The save may finish later than its command, so it is awaited before the window is closed.
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("performClose:")));
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    // After this, ec, vc and the other accessors have nothing to go through until document is set
    // again on the next line.
    document.reset();
    document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    EXPECT_EQ(eventCount(), before + 1);
    // The lookup uses the identifier from before the save, so identifiers have to survive the file
    // as well as dates.
    ASSERT_TRUE(ec().doc().events().lookup(placed));
    EXPECT_EQ(ec().doc().events().lookup(placed)->date, placedDate);
}

// --- sections

TEST(CanvasPlacement, NewEventsAreRefusedWithAnAlertWhileEverySectionIsHidden)
{
    // Stands apart from CanvasMouse because it needs a document whose only section is hidden.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    const auto hidden = TimelineDocument::build([](TimelineDocument::Mutation& m) {
        Section section;
        section.id = DocumentElementID<Section>(QStringLiteral("S1"));
        section.title = RichText::fromString(QStringLiteral("Archive"));
        section.state = Section::State::hidden;
        m.addOrReplace(section);
        m.addOrReplace(Event::make(eid("E1"), section.id, DateValue(2020, 3, 1), DateValue(2020, 3, 1)));
    });
    std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *hidden, QStringLiteral("canvas-hidden-sections"));
    ASSERT_TRUE(document);
    document->ec().setIsEditing(true);
    TimelineNSViewController& vc = *document->window()->docViewController();
    // Any place will do, since the command is refused before anything is placed.
    vc.pointerLocationInWindow = [] { return Point(300, 300); };
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("qv_createNewPointEvent:")));
    EXPECT_TRUE(vc.state().is<S::Normal>());
    // The alert is looked up right after the command has returned, so it must not block the
    // command while it is open.
    auto* alert = document->window()->findChild<QMessageBox*>(QStringLiteral("NoDisplayedSectionsAlert"));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("No Displayed Sections"));
    EXPECT_EQ(alert->icon(), QMessageBox::Critical);
    EXPECT_FALSE(document->undoManager().canUndo());
    alert->close();
}

TEST_F(CanvasMouse, DiagonalResizeCursorsComeFromTheAssetsWithTheirHotSpotInTheMiddle)
{
    vc().setState(
        { S::Normal { { HoverState::OverResizeHandleOfEmbeddedObject { ImageResizeHandle::nw } } } });
    // Qt reports BitmapCursor for a cursor made from an image, so one of the system's own resize
    // shapes would fail here.
    EXPECT_EQ(view().cursor().shape(), Qt::BitmapCursor);
    // The hot spot is the pixel that does the pointing; away from the middle, the arrow would be
    // drawn to one side of the handle it acts on.
    EXPECT_EQ(view().cursor().hotSpot(), QPoint(12, 12));
    EXPECT_FALSE(view().cursor().pixmap().isNull());
}

} // namespace
