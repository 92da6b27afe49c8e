/*
 * Drives a document window through its view controller and checks that controller state, body view
 * and document agree afterwards: renaming an event in place, the label shown during a drag, and
 * scrolling a selection into view. The fixture opens three events, turns editing on, waits for the
 * window to become active and scrolls to March 2020. Tests then call the controller, let pending
 * layout finish where positions matter, and read results back from the document, the inline editor
 * or the layout. The reveal tests extend the same fixture with an attached picture and run from a
 * table of cases.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/textviews/InlineTextView.h>
#include <VellumarkApp/timeline/DragStatusDisplay.h>
#include <VellumarkApp/timeline/TimelineBodyNSView.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/images/ImagePlacement.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <QApplication>
#include <QTest>
#include <QTextEdit>

#include <cmath>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using EventID = DocumentElementID<Event>;
using ObjectID = DocumentElementID<EmbeddedObject>;
using Item = Selection::SelectedItem;
using S = TimelineVCState;

EventID canvasEvent(const char* text)
{
    return EventID(QString::fromLatin1(text));
}

// "Launch" a point on 1 March 2020, "Voyage" 2 ... 10 March 2020, "Return" a
// point on 1 March 2026, far to the right of the other two.
std::unique_ptr<TimelineDocument> canvasFixture()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        const auto add = [&](const char* id, const char* title, DateValue start, DateValue end) {
            Event event = Event::make(canvasEvent(id), std::nullopt, start, end);
            event.title = RichText::fromString(QString::fromLatin1(title));
            m.addOrReplace(event);
        };
        add("E1", "Launch", DateValue(2020, 3, 1), DateValue(2020, 3, 1));
        add("E2", "Voyage", DateValue(2020, 3, 2), DateValue(2020, 3, 10));
        add("E3", "Return", DateValue(2026, 3, 1), DateValue(2026, 3, 1));
    });
}

// A window on the fixture, active, in editing mode, showing March 2020.
class CanvasState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preference is shared beyond this test, so its value is saved before anything here
        // can fail; TearDown runs even after a failed ASSERT in SetUp and puts it back.
        reduceMotion = Preferences::shared().reduceMotion();
        // Hidden labels go at once instead of fading.
        Preferences::shared().setReduceMotion(true);
        document = openFixture(controller, *canvasFixture(), QStringLiteral("canvas-state"));
        ASSERT_TRUE(document);
        document->ec().setIsEditing(true);
        document->window()->activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // keyboard checks depend on this wait.
        ASSERT_TRUE(runUntil([this] { return document->window()->isActiveWindow(); }));
        // The top of the body just below the time index.
        vc().scroll({ ScrollRequest::DateToCenter { DateValue(2020, 3, 5) }, 0.0 });
        settle();
    }
    void TearDown() override { Preferences::shared().setReduceMotion(reduceMotion); }

    TimelineNSViewController& vc() const { return *document->window()->docViewController(); }
    TimelineView& view() const { return *vc().timelineView(); }
    TimelineBodyNSView& body() const { return *view().bodyView(); }
    EditingContext& ec() const { return document->ec(); }
    // The ASSERT returns only from this helper: a timeout marks the test as failed, but the caller
    // carries on.
    void settle() const
    {
        ASSERT_TRUE(runUntil([this] { return !view().needsLayout() && !body().needsLayout(); }));
    }
    // Reads the committed document, not the text in an open editor. An unknown id gives a null
    // string, so a comparison with a real title fails.
    QString title(const char* id) const
    {
        const std::optional<Event> event = ec().doc().events().lookup(canvasEvent(id));
        return event ? event->title.string() : QString();
    }
    QTextEdit* editor() const
    {
        const auto editing = body().inlineEventTitleEditing();
        return editing ? editing->second->textView() : nullptr;
    }

    // Members are destroyed in reverse order, so the prompts scope is still in force while the
    // document handle and the controller go.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
    bool reduceMotion = false;
};

// --- title editing

TEST_F(CanvasState, RenameStartedByTheControllerCommitsOneRenameAndReturnsToNormal)
{
    vc().beginEditingTitle(canvasEvent("E2"));
    EXPECT_EQ(vc().state(), S { S::EditingTitleOfEvent { canvasEvent("E2") } });
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("Voyage"));

    // Typing must replace the old title, not extend it: the check below expects "Odyssey" alone,
    // not "VoyageOdyssey".
    QTest::keyClicks(editor(), QStringLiteral("Odyssey"));
    QTest::keyClick(editor(), Qt::Key_Return);
    // No events are processed before these checks, so Return has to commit the title and reset the
    // state within the key press itself.
    EXPECT_EQ(title("E2"), QStringLiteral("Odyssey"));
    EXPECT_EQ(vc().state(), S {}) << "the body's end of editing resets the controller";
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Rename Event"));
    // The keyboard goes back to the canvas once the key has been handled.
    EXPECT_TRUE(runUntil([this] { return QApplication::focusWidget() == &body(); }));

    document->undoManager().undo();
    EXPECT_EQ(title("E2"), QStringLiteral("Voyage"));
    EXPECT_FALSE(document->undoManager().canUndo()) << "the rename was one step";
}

TEST_F(CanvasState, SecondTitleSavesTheFirstAndItsEditorKeepsTheKeyboard)
{
    vc().beginEditingTitle(canvasEvent("E1"));
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), QStringLiteral("Liftoff"));
    // The first editor gets no Return; opening the second must be enough to commit its text.
    vc().beginEditingTitle(canvasEvent("E2"));
    EXPECT_EQ(title("E1"), QStringLiteral("Liftoff"));
    EXPECT_EQ(vc().state(), S { S::EditingTitleOfEvent { canvasEvent("E2") } });

    // The first editor's hand-back of the keyboard comes after the second opened.
    QTextEdit* second = editor();
    ASSERT_NE(second, nullptr);
    // The second pass gives work queued during the first its turn as well.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(body().inlineEventTitleEditing());
    EXPECT_EQ(body().inlineEventTitleEditing()->first, canvasEvent("E2"));
    EXPECT_EQ(QApplication::focusWidget(), second);
}

TEST_F(CanvasState, NoEditingWhileViewingOrForAnEventNotInTheDocument)
{
    ec().setIsEditing(false);
    vc().beginEditingTitle(canvasEvent("E1"));
    EXPECT_FALSE(body().inlineEventTitleEditing());
    EXPECT_EQ(vc().state(), S {});

    // Editing is allowed again, so the id, which the fixture never adds, is the only reason left
    // to refuse.
    ec().setIsEditing(true);
    vc().beginEditingTitle(canvasEvent("E404"));
    EXPECT_FALSE(body().inlineEventTitleEditing());
    EXPECT_EQ(vc().state(), S {}) << "no state that nothing would end";
}

// --- drag status

TEST_F(CanvasState, DragStatusLabelShowsForADragFollowsLayoutChangesAndHidesWhenNormal)
{
    EXPECT_TRUE(view().hasDragStatusDisplay()) << "made by the first layout change";
    DragStatusDisplay& display = view().dragStatusDisplay();
    EXPECT_EQ(display.statusView(), nullptr);

    const std::shared_ptr<Layout> layout = ec().wholeLayout();
    // A copy, because the same layout object is read again after the zoom and the old position is
    // needed for comparison.
    const PositionedEvent voyage = *layout->positionedEvent(canvasEvent("E2"));
    // The drag is entered by setting the state, without mouse events. The policy accounts for
    // "creating new row" in the label, and the point passed, the event's left edge at mid height,
    // is where the label is expected to be centred.
    vc().setState({ S::DraggingEvent {
        layout->makeDragClipping({ canvasEvent("E2") }, EventInjectionTrackPolicy::createNewTrackAlways,
            std::nullopt, voyage.timeBounds.minX(), voyage.timeBounds.midY(), 0) } });
    ASSERT_NE(display.statusView(), nullptr);
    EXPECT_EQ(display.statusView()->superview(), &view());
    // The dates go through the display's own formatter, so the expectation does not depend on how
    // it writes them.
    EXPECT_EQ(display.statusView()->text().string(),
        display.dvf().rangeString(DateRange(DateValue(2020, 3, 2), DateValue(2020, 3, 10)))
            + QStringLiteral(", creating new row"));

    // A zoom moves the event on the canvas: the label follows it.
    const auto labelMidXInBody
        = [&] { return view().convertTo(display.statusView()->frame(), &body()).midX(); };
    // The label's frame is in the coordinates of its superview, the event's bounds in those of the
    // body, hence the conversion.
    EXPECT_NEAR(labelMidXInBody(), voyage.timeBounds.minX(), 1);
    vc().applyTimeScaleRequest({ TimeScaleRequest::Scale { layout->time().timeScalePoints() * 3 } });
    settle();
    const double movedStart = layout->positionedEvent(canvasEvent("E2"))->timeBounds.minX();
    // Guards the next check: had the event hardly moved, a label left in its old place would pass
    // the tolerance of 1.
    ASSERT_GT(std::abs(movedStart - voyage.timeBounds.minX()), 20);
    ASSERT_NE(display.statusView(), nullptr);
    EXPECT_NEAR(labelMidXInBody(), movedStart, 1);

    vc().resetToNormalState();
    EXPECT_EQ(display.statusView(), nullptr);
}

// --- revealing

QList<Item> itemList(std::initializer_list<Item> list)
{
    return list;
}

struct RevealCase {
    // Also the suffix of the generated test name, so it must be unique and use only letters,
    // digits and underscores.
    const char* name;
    QList<Item> selected;
    // What must be in view afterwards.
    Item shown;
    // Whether the view may not move (it was already in view).
    bool stays;
};

// GoogleTest finds this by argument type and prints the case's name in messages instead of its raw
// bytes.
void PrintTo(const RevealCase& c, std::ostream* os)
{
    *os << c.name;
}

// The base is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Revealing : public CanvasState, public ::testing::WithParamInterface<RevealCase> {
protected:
    void SetUp() override
    {
        // Must come first: it opens the document that the update below edits.
        CanvasState::SetUp();
        // A picture hanging below "Return", far out of view.
        ec().doc().update(QStringLiteral("Attach Image"), [](const TimelineDocument::Mutation& m) {
            QImage pixels(60, 40, QImage::Format_ARGB32);
            // QImage leaves new pixels uninitialized, so they are filled before use.
            pixels.fill(Qt::darkCyan);
            EmbeddedObject picture;
            picture.id = ObjectID(QStringLiteral("O1"));
            picture.anchor = { canvasEvent("E3"), EmbeddedObject::PositionInEvent::start };
            // Measured from the start of E3, so the picture is out of view for the same reason as
            // its event: it lies in 2026.
            picture.offsetFromAnchor = { 20, 120 };
            picture.width = 60;
            picture.image = std::make_shared<const BitmapImage>(
                ImageID(QStringLiteral("cyan.png"), false), pixels, ImageOrientation::up);
            m.addOrReplace(picture);
        });
        settle();
    }

    Rect frameOf(const Item& item) const
    {
        const std::shared_ptr<Layout> layout = ec().wholeLayout();
        // Whatever is not an event is taken to be an embedded object; a case with another kind of
        // item needs its own branch.
        if (const std::optional<EventID> id = item.eventID())
            return layout->positionedEvent(*id)->intersectionBounds();
        return positionedImage(layout->positionedImages, *item.embeddedObjectID())->rect;
    }
};

TEST_P(Revealing, SelectionRequestFromTheWindowBringsTheChosenElementIntoView)
{
    const RevealCase& c = GetParam();
    // Confirms the starting point the case claims; otherwise an element already in view would pass
    // without any scrolling.
    ASSERT_EQ(view().visibleBodyRect().contains(frameOf(c.shown)), c.stays);
    const Point before = view().targetPosition();
    Selection selection;
    selection.selectContentsOf(c.selected);
    vc().host()->scroll({ ScrollRequest::SelectionToVisible { selection } });
    settle();
    EXPECT_TRUE(view().visibleBodyRect().contains(frameOf(c.shown)));
    if (c.stays) {
        EXPECT_EQ(view().targetPosition(), before);
    }
}

// In the last case E3 is out of view but E1, on 1 March 2020, is visible around the centred 5
// March: one visible element is enough, so the view must stay put. The other two select a single
// element near 2026 and force a scroll.
INSTANTIATE_TEST_SUITE_P(Window, Revealing,
    ::testing::Values(RevealCase { "far_event", itemList({ Item::event(canvasEvent("E3")) }),
                          Item::event(canvasEvent("E3")), false },
        RevealCase { "attached_image", itemList({ Item::embeddedObject(ObjectID(QStringLiteral("O1"))) }),
            Item::embeddedObject(ObjectID(QStringLiteral("O1"))), false },
        RevealCase { "visible_one_of_several",
            itemList({ Item::event(canvasEvent("E3")), Item::event(canvasEvent("E1")) }),
            Item::event(canvasEvent("E1")), true }),
    [](const ::testing::TestParamInfo<RevealCase>& info) { return std::string(info.param.name); });

} // namespace
