/*
 * Drives the placing, naming and dragging of sections with mouse and key events sent to the view
 * controller. While a section is being placed or dragged, only the layout shows it in its new
 * position; the document and the undo stack change when the action is committed. The tests
 * therefore compare two outlines, shown() from the layout and stored() from the document, and
 * check the controller's state between the steps. Further suites cover a document without sections
 * and commands that add a section out of sight. Several tests finish by typing, to prove that the
 * new title has the keyboard.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/timeline/SectionHeaderView.h>
#include <VellumarkApp/timeline/TimelineBodyNSView.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/undo/DisableableUndoManager.h>

#include "support/LogProbe.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace vellumark;
using namespace vellumark::test;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

using SectionID = DocumentElementID<Section>;
using S = TimelineVCState;

SectionID sid(const char* text)
{
    return SectionID(QString::fromLatin1(text));
}

// A holds the subsections A1 and A2; B and C follow. One event in each leaf.
std::unique_ptr<TimelineDocument> sectionsFixture()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        // Hands back the ID from addOrReplace, so a section can be created inside the call that
        // adds its event. It then exists before the event refers to it.
        const auto section = [&](const char* id, std::optional<SectionID> parent) {
            Section s;
            s.id = sid(id);
            s.title = RichText::fromString(QString::fromLatin1(id));
            s.parentID = parent;
            return m.addOrReplace(s);
        };
        const auto add = [&](const char* id, SectionID in, int day) {
            Event event = Event::make(DocumentElementID<Event>(QString::fromLatin1(id)), in,
                DateValue(2020, 3, day), DateValue(2020, 3, day));
            event.title = RichText::fromString(QString::fromLatin1(id));
            m.addOrReplace(event);
        };
        const SectionID a = section("A", std::nullopt);
        add("E1", section("A1", a), 2);
        add("E2", section("A2", a), 5);
        add("E3", section("B", std::nullopt), 8);
        add("E4", section("C", std::nullopt), 11);
    });
}

// Types a name, then Return, where a new section's header must have the focus.
void typeIntoTheNewHeader(TimelineNSDocument& document, TimelineView& view, SectionID section, const QString& name)
{
    // The keys go to whichever widget has the focus, after checking that it lies inside the new
    // header. A failed assertion only leaves this helper; the callers notice through the title
    // they compare afterwards.
    QWidget* focus = document.window()->focusWidget();
    ASSERT_TRUE(focus);
    SectionHeaderView* header = view.sectionHeaderView(section);
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->isAncestorOf(focus));
    QTest::keyClicks(focus, name);
    QTest::keyClick(focus, Qt::Key_Return);
}

// A window on the fixture in editing mode. Mouse events go to the view
// controller with positions given in body points.
class SectionInsertion : public ::testing::Test {
public:
    // The motion preference is shared by the whole process, so the old value is read before
    // anything here can fail. GoogleTest calls TearDown even after a failed SetUp, and it then has
    // a proper value to put back.
    void SetUp() override
    {
        reduceMotion = Preferences::shared().reduceMotion();
        Preferences::shared().setReduceMotion(true);
        document = openFixture(controller, *sectionsFixture(), QStringLiteral("section-insertion"));
        ASSERT_TRUE(document);
        document->ec().setIsEditing(true);
        vc().scroll({ ScrollRequest::DateToCenter { DateValue(2020, 3, 6) }, 0.0 });
        settle();
        // Replaces the real cursor. The function reads the member when it is called, so a test
        // sets pointer before a command and the controller sees that position.
        vc().pointerLocationInWindow = [this] { return pointer; };
        original = shown();
        ASSERT_EQ(original, (QStringList { u"A"_s, u"/A1"_s, u"/A2"_s, u"B"_s, u"C"_s }));
    }
    void TearDown() override { Preferences::shared().setReduceMotion(reduceMotion); }

    TimelineNSViewController& vc() const { return *document->window()->docViewController(); }
    TimelineView& view() const { return *vc().timelineView(); }
    TimelineBodyNSView& body() const { return *view().bodyView(); }
    EditingContext& ec() const { return document->ec(); }
    Layout& layout() const { return *ec().wholeLayout(); }
    DisableableUndoManager& undo() const { return document->undoManager(); }
    void settle() const
    {
        ASSERT_TRUE(runUntil([this] { return !view().needsLayout() && !body().needsLayout(); }));
    }

    // The sections as the layout shows them, top to bottom: "A", "/A1" for a child ...
    QStringList shown() const
    {
        // Brings the layout up to date first, so that a placeholder or a dragged section appears
        // where it stands now.
        layout().performLayout();
        QStringList rows;
        // The path of a top-level section has one element and gives no slash; A1 has two and reads
        // "/A1".
        for (const PositionedSection& section : layout().positionedSections)
            rows.append(QString(section.path.count() - 1, u'/') + section.section.title.string());
        return rows;
    }
    // The document's sections in their stored order, each after its parent's title.
    QStringList stored() const
    {
        // Reads the document alone, so a section still being placed is missing here while shown()
        // lists it. Top-level sections read ">A" and children "A>A1".
        QList<Section> all;
        for (const Section& section : ec().doc().sections())
            all.append(section);
        std::sort(all.begin(), all.end(), Section::sortsBefore);
        QStringList rows;
        for (const Section& section : all) {
            const QString parent = section.parentID
                ? ec().doc().sections().lookup(*section.parentID)->title.string()
                : QString();
            rows.append(parent + u'>' + section.title.string());
        }
        return rows;
    }
    // Returns a copy, which stays valid when a later layout moves the sections. The section must
    // be in the layout, since the result of the lookup is dereferenced unchecked.
    PositionedSection positioned(const char* id) const
    {
        layout().performLayout();
        return *layout().positionedSection(sid(id));
    }
    // Just below the section's top edge, in the middle of the visible body.
    Point nearTopOf(const char* id) const
    {
        // Measured anew at each call. Once a placeholder stands above C, the top of C is lower,
        // and a second call returns a lower point than the first.
        return { view().visibleBodyRect().midX(), positioned(id).top + 1 };
    }
    // On the section's header, left of its title.
    Point onHeaderOf(const char* id) const
    {
        SectionHeaderView* header = view().sectionHeaderView(sid(id));
        EXPECT_TRUE(header);
        // Goes from header to window to body coordinates, because the send functions expect body
        // points.
        const Point inWindow = header->convertTo(Point(4, header->bounds().midY()), nullptr);
        return body().convertFrom(inWindow, nullptr);
    }

    Point inWindow(Point bodyPoint) const { return body().convertTo(bodyPoint, nullptr); }
    // Updates pointer along with the event, so the position in the event and the one the
    // controller asks for agree. The event goes straight to the controller, whatever child widget
    // lies under the point.
    void send(QEvent::Type type, Point bodyPoint, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const Point w = inWindow(bodyPoint);
        pointer = w;
        const QPointF local = vc().mapFrom(vc().window(), QPointF(w.x, w.y));
        QMouseEvent event(type, local, local, vc().mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&vc(), &event);
    }
    void moveTo(Point p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void press(Point p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    // A move with the left button held: Qt reports no button as the cause of a move, and the held
    // one among the buttons. For a release it is the other way round, the left button as the cause
    // and none held.
    void drag(Point p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(Point p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    // Sent to the controller itself, not to the focused widget, so these keys reach the placing or
    // dragging state and never a title editor.
    void keyClick(int k)
    {
        QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(&vc(), &down);
        QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(&vc(), &up);
    }
    bool addSection() { return document->window()->performCommand(QStringLiteral("qv_createNewSection:")); }
    // The section being placed, selected after the commit.
    SectionID inserted() const
    {
        // Outside the placing state there is nothing to report and a default ID comes back. Tests
        // that need the ID after the commit keep it or read the selection.
        const auto* inserting = vc().state().as<S::InsertingNewSection>();
        return inserting ? inserting->id : SectionID();
    }

    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
    Point pointer;
    QStringList original;
    bool reduceMotion = false;
};

// --- inserting a new section

TEST_F(SectionInsertion, AFreshSectionFollowsThePointerAndAClickAddsItAsOneUndoStep)
{
    // Set before the command, because the first position of the placeholder follows the pointer
    // and no mouse event has been sent yet.
    pointer = inWindow(nearTopOf("B"));
    ASSERT_TRUE(addSection());
    ASSERT_TRUE(vc().state().is<S::InsertingNewSection>());
    const SectionID id = inserted();
    // Still the five sections of the fixture: the new one exists in the layout alone, and there is
    // nothing to undo.
    EXPECT_EQ(ec().doc().sections().count(), 5);
    EXPECT_FALSE(undo().canUndo());

    moveTo(nearTopOf("B"));
    EXPECT_EQ(shown(), (QStringList { u"A"_s, u"/A1"_s, u"/A2"_s, u"New Section"_s, u"B"_s, u"C"_s }));

    moveTo(nearTopOf("C"));
    // Moving the pointer carries the same section along instead of creating another, so the ID
    // stays as it was.
    EXPECT_EQ(inserted(), id);
    EXPECT_EQ(shown(), (QStringList { u"A"_s, u"/A1"_s, u"/A2"_s, u"B"_s, u"New Section"_s, u"C"_s }));
    EXPECT_EQ(ec().doc().sections().count(), 5);

    press(nearTopOf("C"));
    release(nearTopOf("C"));
    EXPECT_TRUE(vc().state().is<S::Normal>());
    EXPECT_EQ(stored(), (QStringList { u">A"_s, u"A>A1"_s, u"A>A2"_s, u">B"_s, u">New Section"_s, u">C"_s }));
    // The commit keeps the ID from the placing phase and selects the section.
    EXPECT_EQ(ec().sel().selectedSectionIDs(), QList<SectionID> { id });
    EXPECT_EQ(undo().undoActionName(), u"Add Section"_s);

    undo().undo();
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(ec().doc().sections().count(), 5);
    EXPECT_EQ(shown(), original);
}

// One way to finish a placement. The function gets the running fixture and acts on it; adds tells
// whether the section should be in the document afterwards.
struct EndingCase {
    const char* name;
    std::function<void(SectionInsertion&)> end;
    bool adds;
};

class SectionInsertionEnding : public SectionInsertion, public ::testing::WithParamInterface<EndingCase> { };

// Both outcomes must return to the normal state and leave nothing marked as moving in the layout.
// A cancelled placement must also leave document, layout and undo stack as they were.
TEST_P(SectionInsertionEnding, ReturnCommitsWhileEscapeOrTheCommandAgainLeavesNoTrace)
{
    const QStringList storedBefore = stored();
    pointer = inWindow(nearTopOf("C"));
    ASSERT_TRUE(addSection());
    ASSERT_TRUE(vc().state().is<S::InsertingNewSection>());
    moveTo(nearTopOf("C"));
    GetParam().end(*this);
    EXPECT_TRUE(vc().state().is<S::Normal>());
    EXPECT_TRUE(layout().sectionsBeingMoved.isEmpty());
    if (GetParam().adds) {
        EXPECT_EQ(undo().undoActionName(), u"Add Section"_s);
        EXPECT_EQ(shown(), (QStringList { u"A"_s, u"/A1"_s, u"/A2"_s, u"B"_s, u"New Section"_s, u"C"_s }));
    } else {
        EXPECT_FALSE(undo().canUndo());
        EXPECT_EQ(stored(), storedBefore);
        EXPECT_EQ(shown(), original);
    }
}

INSTANTIATE_TEST_SUITE_P(Window, SectionInsertionEnding,
    ::testing::Values(EndingCase { "return", [](SectionInsertion& t) { t.keyClick(Qt::Key_Return); }, true },
        EndingCase { "escape", [](SectionInsertion& t) { t.keyClick(Qt::Key_Escape); }, false },
        EndingCase { "command_again", [](SectionInsertion& t) { EXPECT_TRUE(t.addSection()); }, false }),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

// Typing right after a section is added names it: its title editor has the keyboard.
class NewSectionTitle : public SectionInsertion, public ::testing::WithParamInterface<EndingCase> { };

// Nothing is clicked between the commit and the typing, so the focus must have moved to the title
// by itself. The new name is an undo step after the one that added the section.
TEST_P(NewSectionTitle, TypingRightAfterAddingTitlesIt)
{
    pointer = inWindow(nearTopOf("C"));
    ASSERT_TRUE(addSection());
    moveTo(nearTopOf("C"));
    GetParam().end(*this);
    ASSERT_EQ(undo().undoActionName(), u"Add Section"_s);
    const QList<SectionID> added = ec().sel().selectedSectionIDs();
    ASSERT_EQ(added.size(), 1);
    typeIntoTheNewHeader(*document, view(), added.first(), u"Harvest"_s);
    EXPECT_EQ(ec().doc().sections().lookup(added.first())->title.string(), u"Harvest"_s);
    EXPECT_EQ(undo().undoActionName(), u"Rename Section"_s);
}

INSTANTIATE_TEST_SUITE_P(Window, NewSectionTitle,
    ::testing::Values(EndingCase { "return", [](SectionInsertion& t) { t.keyClick(Qt::Key_Return); }, true },
        EndingCase { "click",
            [](SectionInsertion& t) {
                // The point is measured with the placeholder in place, so it lies in C just below
                // the new section, and the section is still added before C.
                t.press(t.nearTopOf("C"));
                t.release(t.nearTopOf("C"));
            },
            true }),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST_F(SectionInsertion, ArrowKeysStepThePlaceholderThroughTheTree)
{
    // Exactly on the top edge of A, which puts the placeholder in the very first position, where
    // the steps below begin.
    pointer = inWindow(Point(view().visibleBodyRect().midX(), positioned("A").top));
    ASSERT_TRUE(addSection());
    ASSERT_EQ(shown(), (QStringList { u"New Section"_s, u"A"_s, u"/A1"_s, u"/A2"_s, u"B"_s, u"C"_s }));

    // A key press and the outline expected after it. The steps form one chain: each starts where
    // the one before ended, so inserting or removing a step changes the meaning of those that
    // follow.
    struct Step {
        const char* name;
        int key;
        QStringList expected;
    };
    const QString n = u"New Section"_s;
    const QList<Step> steps {
        { "up at the first place stays", Qt::Key_Up, { n, u"A"_s, u"/A1"_s, u"/A2"_s, u"B"_s, u"C"_s } },
        { "left at the top level stays", Qt::Key_Left, { n, u"A"_s, u"/A1"_s, u"/A2"_s, u"B"_s, u"C"_s } },
        { "right nests into the next section", Qt::Key_Right,
            { u"A"_s, u"/"_s + n, u"/A1"_s, u"/A2"_s, u"B"_s, u"C"_s } },
        { "down passes a sibling", Qt::Key_Down, { u"A"_s, u"/A1"_s, u"/"_s + n, u"/A2"_s, u"B"_s, u"C"_s } },
        { "down to the last place of the parent", Qt::Key_Down,
            { u"A"_s, u"/A1"_s, u"/A2"_s, u"/"_s + n, u"B"_s, u"C"_s } },
        // Nesting deeper than the deepest section is refused.
        { "right at the deepest level stays", Qt::Key_Right,
            { u"A"_s, u"/A1"_s, u"/A2"_s, u"/"_s + n, u"B"_s, u"C"_s } },
        { "left takes the parent's place", Qt::Key_Left, { n, u"A"_s, u"/A1"_s, u"/A2"_s, u"B"_s, u"C"_s } },
        { "down", Qt::Key_Down, { u"A"_s, u"/A1"_s, u"/A2"_s, n, u"B"_s, u"C"_s } },
        // B holds an event: no section can go inside it.
        { "right before a leaf holding events stays", Qt::Key_Right,
            { u"A"_s, u"/A1"_s, u"/A2"_s, n, u"B"_s, u"C"_s } },
        { "down again", Qt::Key_Down, { u"A"_s, u"/A1"_s, u"/A2"_s, u"B"_s, n, u"C"_s } },
        { "down to the end", Qt::Key_Down, { u"A"_s, u"/A1"_s, u"/A2"_s, u"B"_s, u"C"_s, n } },
        { "down at the end stays", Qt::Key_Down, { u"A"_s, u"/A1"_s, u"/A2"_s, u"B"_s, u"C"_s, n } },
        { "up", Qt::Key_Up, { u"A"_s, u"/A1"_s, u"/A2"_s, u"B"_s, n, u"C"_s } },
    };
    // Steps that are refused must keep the placing state as well, not just the outline. Left from
    // inside A lands before A, and the next Down then passes A together with its children.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        keyClick(step.key);
        EXPECT_TRUE(vc().state().is<S::InsertingNewSection>());
        EXPECT_EQ(shown(), step.expected);
    }
    EXPECT_EQ(ec().doc().sections().count(), 5);
    // Thirteen key presses have moved the placeholder about, and none has left an undo step.
    EXPECT_FALSE(undo().canUndo());
    // The last Up left the placeholder between B and C, and that is where the document must now
    // hold the section.
    keyClick(Qt::Key_Return);
    EXPECT_EQ(stored(), (QStringList { u">A"_s, u"A>A1"_s, u"A>A2"_s, u">B"_s, u">New Section"_s, u">C"_s }));
}

TEST_F(SectionInsertion, RightBeforeALeafHoldingEventsThenEscapeLeavesNoTrace)
{
    pointer = inWindow(Point(view().visibleBodyRect().midX(), positioned("B").top));
    ASSERT_TRUE(addSection());
    const QString n = u"New Section"_s;
    ASSERT_EQ(shown(), (QStringList { u"A"_s, u"/A1"_s, u"/A2"_s, n, u"B"_s, u"C"_s }));
    // Counts the log messages about a refused place, adding an entry's own count instead of one
    // for each entry.
    const auto refusals = [] {
        int count = 0;
        for (const QvLogBuffer::Entry& entry : loggedEntries())
            count += entry.message.contains(u"can't reinsert section"_s) ? entry.count : 0;
        return count;
    };
    // The log may already hold such messages, so the number is compared with this one and not with
    // zero.
    const int refusedBefore = refusals();
    keyClick(Qt::Key_Right);
    EXPECT_TRUE(vc().state().is<S::InsertingNewSection>());
    EXPECT_EQ(shown(), (QStringList { u"A"_s, u"/A1"_s, u"/A2"_s, n, u"B"_s, u"C"_s }));
    // Not tried at all: the track map is never asked for the impossible place.
    EXPECT_EQ(refusals(), refusedBefore);
    // After the refused step the placement is still alive, and Escape must be able to end it
    // without a trace.
    keyClick(Qt::Key_Escape);
    EXPECT_TRUE(vc().state().is<S::Normal>());
    EXPECT_EQ(shown(), original);
    EXPECT_TRUE(layout().sectionsBeingMoved.isEmpty());
}

// Starts an event placement, a section placement and an event placement again. Each new one has to
// remove the previous one's placeholder from the layout.
TEST_F(SectionInsertion, WithTheDatelineOnANewPlacementStillDropsTheOldOne)
{
    vc().datelineMode = DatelineMode::normal;
    vc().datelineModeChanged();
    const qsizetype events = ec().doc().events().count();
    pointer = inWindow(nearTopOf("B"));
    ASSERT_TRUE(document->window()->performCommand(u"qv_createNewPointEvent:"_s));
    ASSERT_TRUE(vc().state().is<S::PlacingNewEvent>());
    layout().performLayout();
    // The event being placed counts as one more positioned event, 5 instead of the 4 in the
    // document. When the section placement begins, the number must fall back to 4.
    ASSERT_EQ(layout().positionedEventCount(), events + 1);

    ASSERT_TRUE(addSection());
    ASSERT_TRUE(vc().state().is<S::InsertingNewSection>());
    layout().performLayout();
    EXPECT_EQ(layout().positionedEventCount(), events);

    ASSERT_TRUE(document->window()->performCommand(u"qv_createNewPointEvent:"_s));
    EXPECT_TRUE(vc().state().is<S::PlacingNewEvent>());
    // The original outline shows that the section's placeholder has gone, and the dateline mode
    // has survived both switches.
    EXPECT_EQ(shown(), original);
    EXPECT_TRUE(layout().sectionsBeingMoved.isEmpty());
    EXPECT_EQ(vc().datelineMode, DatelineMode::normal);
}

TEST_F(SectionInsertion, WhenTheLayoutHasNoPlaceForASectionNothingStarts)
{
    // A root of tracks takes no section group.
    layout().trackMap.rootTrackGroup.contents = TrackGroupContents::tracks({ TrackEntry {} });
    pointer = inWindow(nearTopOf("B"));
    // The command still counts as performed although no placement starts, so the result has to be
    // read from the state and the layout.
    ASSERT_TRUE(addSection());
    EXPECT_TRUE(vc().state().is<S::Normal>());
    EXPECT_TRUE(layout().sectionsBeingMoved.isEmpty());
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(ec().doc().sections().count(), 5);
    // Finishing when no section is being moved must be harmless, since nothing was started above.
    layout().finishSectionMove();
}

// Stands outside the fixture because that one expects five sections. With none in the document
// there is no position to choose, so the command skips the placing state and adds the section
// directly.
TEST(SectionInsertionWithoutSections, TheCommandAddsTheFirstSectionAtOnce)
{
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    const auto fixture = TimelineDocument::build([](TimelineDocument::Mutation& m) {
        m.addOrReplace(Event::make(
            DocumentElementID<Event>(u"E1"_s), std::nullopt, DateValue(2020, 3, 1), DateValue(2020, 3, 1)));
    });
    const std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *fixture, QStringLiteral("first-section"));
    ASSERT_TRUE(document);
    document->ec().setIsEditing(true);
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("qv_createNewSection:")));
    TimelineNSViewController& vc = *document->window()->docViewController();
    EXPECT_TRUE(vc.state().is<S::Normal>());
    EXPECT_EQ(document->undoManager().undoActionName(), u"Add Section"_s);
    ASSERT_EQ(document->ec().doc().sections().count(), 1);
    // A copy from before the renaming. Its ID is used to look up the section again, since the copy
    // keeps the old title.
    const Section added = *document->ec().doc().sections().begin();
    // The event had no section before; adding the first one takes it in.
    EXPECT_EQ(document->ec().doc().events().lookup(DocumentElementID<Event>(u"E1"_s))->sectionID, added.id);

    // Its title editor has the keyboard at once.
    QWidget* focus = document->window()->focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClicks(focus, u"Harvest"_s);
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(document->ec().doc().sections().lookup(added.id)->title.string(), u"Harvest"_s);
    EXPECT_EQ(document->undoManager().undoActionName(), u"Rename Section"_s);
}

// --- the commands that add a section beside another or at the end

// Thirty top-level sections S1 to S30, one event each on its own day: far
// taller than the window.
std::unique_ptr<TimelineDocument> manySectionsFixture()
{
    // Sections get even tracks and their events the odd ones after them: S1 2, E1 3, S2 4. The
    // remainder keeps the day between 1 and 28, so S27 has its event on the 28th and S28 on the
    // 1st.
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        for (int i = 1; i <= 30; ++i) {
            Section section;
            section.id = SectionID(QStringLiteral("S%1").arg(i));
            section.title = RichText::fromString(section.id.rawValue());
            section.track = 2 * i;
            m.addOrReplace(section);
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(i)), section.id,
                DateValue(2020, 3, 1 + i % 28), DateValue(2020, 3, 1 + i % 28));
            event.track = 2 * i + 1;
            m.addOrReplace(event);
        }
    });
}

// A command and the place its section should take. Adding above S25 means coming after S24, and
// adding below it after S25 itself; a null selection leaves S30, the last one, as the neighbour.
struct SectionCommandCase {
    const char* name;
    const char* selector;
    // The section selected before the command, or none.
    const char* selected;
    // The new section's neighbour: it comes right after this one.
    const char* after;
};

class NewSectionCommand : public ::testing::TestWithParam<SectionCommandCase> {
public:
    void SetUp() override
    {
        reduceMotion = Preferences::shared().reduceMotion();
        Preferences::shared().setReduceMotion(true);
        document = openFixture(controller, *manySectionsFixture(), QStringLiteral("section-commands-typing"));
        ASSERT_TRUE(document);
        document->ec().setIsEditing(true);
        // Starts at the top, so that the sections from S24 on lie below the visible part and the
        // command has to scroll.
        view().scrollTo(view().targetPosition().x, 0, false);
        ASSERT_TRUE(runUntil([this] { return !view().needsLayout(); }));
    }
    void TearDown() override { Preferences::shared().setReduceMotion(reduceMotion); }

    TimelineView& view() const { return *document->window()->docViewController()->timelineView(); }
    EditingContext& ec() const { return document->ec(); }

    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
    bool reduceMotion = false;
};

TEST_P(NewSectionCommand, ShowsTheNewSectionAndTypingNamesIt)
{
    const SectionCommandCase& param = GetParam();
    Layout& layout = *ec().wholeLayout();
    if (param.selected) {
        Selection selection;
        selection.selectedItems.insert(Selection::SelectedItem::section(sid(param.selected)));
        ec().setSel(selection);
    }
    layout.performLayout();
    // The place of the new section is out of sight before the command.
    ASSERT_GT(layout.positionedSection(sid(param.after))->bottom, view().visibleBodyRect().maxY());

    ASSERT_TRUE(document->window()->performCommand(QString::fromLatin1(param.selector)));
    ASSERT_EQ(document->undoManager().undoActionName(), u"Add Section"_s);
    const QList<SectionID> added = ec().sel().selectedSectionIDs();
    ASSERT_EQ(added.size(), 1);
    // The new section needs a position before it can be looked up. The neighbour is measured in
    // the same layout, and the two must touch without a gap.
    layout.performLayout();
    const PositionedSection placed = *layout.positionedSection(added.first());
    EXPECT_EQ(placed.top, layout.positionedSection(sid(param.after))->bottom);
    // Waits for the scroll to arrive. The visible rectangle is read again at each attempt, and the
    // section must fit in it from top to bottom.
    EXPECT_TRUE(runUntil([&] {
        const Rect visible = view().visibleBodyRect();
        return visible.minY() <= placed.top && placed.bottom <= visible.maxY();
    })) << "the new section lies at "
        << placed.top << ".." << placed.bottom << ", the view shows " << view().visibleBodyRect().minY()
        << ".." << view().visibleBodyRect().maxY();

    // Typing comes after the scroll, and the header view must exist by then with the focus inside
    // it.
    typeIntoTheNewHeader(*document, view(), added.first(), u"Harvest"_s);
    EXPECT_EQ(ec().doc().sections().lookup(added.first())->title.string(), u"Harvest"_s);
    EXPECT_EQ(document->undoManager().undoActionName(), u"Rename Section"_s);
}

INSTANTIATE_TEST_SUITE_P(Window, NewSectionCommand,
    ::testing::Values(SectionCommandCase { "above", "qv_createNewSectionAbove:", "S25", "S24" },
        SectionCommandCase { "below", "qv_createNewSectionBelow:", "S25", "S25" },
        SectionCommandCase { "at_end", "qv_createSectionAtEnd:", nullptr, "S30" }),
    [](const ::testing::TestParamInfo<SectionCommandCase>& info) { return std::string(info.param.name); });

// --- dragging a section header

TEST_F(SectionInsertion, AHeaderDragMovesTheSectionAsOneUndoStep)
{
    // Follows a drag through its states: the press arms it, a move of 10 points starts it, and the
    // release commits it. Until then the new order shows in the layout alone.
    const QStringList storedBefore = stored();
    const Point start = onHeaderOf("C");
    press(start);
    ASSERT_TRUE(vc().state().is<S::MouseDownOnSectionHeader>());
    drag({ start.x, start.y - 10 });
    ASSERT_TRUE(vc().state().is<S::DraggingSectionHeader>());
    // Taken once and used for the release too. After the drag A lies below C, so measuring again
    // would give a different point.
    const Point target = nearTopOf("A");
    drag(target);
    EXPECT_EQ(shown(), (QStringList { u"C"_s, u"A"_s, u"/A1"_s, u"/A2"_s, u"B"_s }));
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(stored(), storedBefore);

    release(target);
    EXPECT_TRUE(vc().state().is<S::Normal>());
    EXPECT_EQ(undo().undoActionName(), u"Move Section"_s);
    EXPECT_EQ(stored(), (QStringList { u">C"_s, u">A"_s, u"A>A1"_s, u"A>A2"_s, u">B"_s }));
    // The event keeps its section, so moving the section takes its contents along.
    EXPECT_EQ(ec().doc().events().lookup(DocumentElementID<Event>(u"E4"_s))->sectionID, sid("C"));

    undo().undo();
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(stored(), storedBefore);
    EXPECT_EQ(shown(), original);
}

TEST_F(SectionInsertion, AHeaderDraggedAwayAndBackChangesNothing)
{
    const QStringList storedBefore = stored();
    const Point start = onHeaderOf("B");
    press(start);
    drag({ start.x, start.y - 10 });
    drag(nearTopOf("A"));
    ASSERT_EQ(shown(), (QStringList { u"B"_s, u"A"_s, u"/A1"_s, u"/A2"_s, u"C"_s }));
    // The point where B's header was before the drag, not where it is now. Returning there
    // restores the old order, and releasing without a change must not register an undo step.
    drag(start);
    release(start);
    EXPECT_TRUE(vc().state().is<S::Normal>());
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(stored(), storedBefore);
    EXPECT_EQ(shown(), original);
    // Looks at the marks on the sections as well, because a right order does not show that the
    // layout has finished the move.
    for (const PositionedSection& section : layout().positionedSections)
        EXPECT_FALSE(section.isBeingPositioned) << section.section.title.string().toStdString();
}

TEST_F(SectionInsertion, EscapeDuringAHeaderDragPutsTheSectionBack)
{
    const Point start = onHeaderOf("C");
    press(start);
    drag({ start.x, start.y - 10 });
    drag(nearTopOf("A"));
    ASSERT_EQ(shown().first(), u"C"_s);
    keyClick(Qt::Key_Escape);
    EXPECT_TRUE(vc().state().is<S::Normal>());
    EXPECT_EQ(shown(), original);
    // The button is still down when Escape ends the drag. Its release comes later, over a place
    // that would have been a valid target, and must not commit the move after all.
    release(nearTopOf("A"));
    EXPECT_FALSE(undo().canUndo());
    EXPECT_EQ(shown(), original);
}

TEST_F(SectionInsertion, AReadOnlyDocumentRefusesInsertionAndHeaderDrags)
{
    ec().setIsEditing(false);
    pointer = inWindow(nearTopOf("B"));
    EXPECT_FALSE(addSection());
    // Called directly to get past the command's own refusal: the controller has to turn the
    // insertion down by itself.
    vc().beginSectionInsertion();
    EXPECT_TRUE(vc().state().is<S::Normal>());
    EXPECT_EQ(shown(), original);

    const Point start = onHeaderOf("C");
    press(start);
    // A move from C up to A, after which an editable document would be in the dragging state.
    drag(nearTopOf("A"));
    EXPECT_FALSE(vc().state().is<S::DraggingSectionHeader>());
    release(nearTopOf("A"));
    EXPECT_EQ(shown(), original);
    EXPECT_FALSE(undo().canUndo());
}

} // namespace
