/*
 * Checks what a window's commands may do while its editing context is not editing. The fixture
 * subscribes to the document's change router and counts DocumentChange messages, and that count is
 * how a test tells that the document was left untouched. Tables of commands feed the parameterized
 * tests: an optional preparation runs while editing is on, the mode is switched off, and the
 * command is then sent through its menu item and, where it must be refused, through the window as
 * well. TearDown turns editing back on and undoes what the test did.
 */
#include "VellumarkApp/window/CanvasCommandSupport.h"

#include <VellumarkApp/window/InputBarViewController.h>

#include <VellumarkCoreUI/dialogs/CustomPropertiesSchemaView.h>

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/elements/DocumentChange.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <functional>

using namespace vellumark;
using namespace vellumark::test;
using namespace vellumark::test::canvas;

namespace VELLUMARK_FILE_SCOPE {

// Viewing Mode (the editing context not editing): a command that changes the
// document is off, whichever way it comes; the others work as before.
class ViewingMode : public CanvasWindowTest {
public:
    using CanvasWindowTest::ec;
    using CanvasWindowTest::select;
    using CanvasWindowTest::vc;
    using CanvasWindowTest::window;

    static bool has(const char* id)
    {
        return ec().doc().events().lookup(DocumentElementID<Event>(QString::fromLatin1(id))).has_value();
    }
    // Static and without arguments, so its address can stand directly as the preparation of a case
    // in the tables below.
    static void selectP1() { select({ eventItem("P1") }); }
    static bool perform(const char* selector)
    {
        return window().performCommand(QString::fromLatin1(selector));
    }
    // The menu bar's item, validated as when its menu opens.
    static QAction* validatedItem(const char* selector)
    {
        // Null when the window has no action for the selector, which callers assert on. Validation
        // refreshes the enabled state and the check mark; without it the item would still show
        // what its last validation found.
        QAction* item = window().commandAction(QString::fromLatin1(selector));
        if (item)
            ActionBinding::validateAsMenuItem(item, *window().dispatcher());
        return item;
    }
    static void closeSheets()
    {
        // Hidden dialogs are passed over, since windows can keep a closed sheet as a child. The
        // wait afterwards covers a sheet that takes further turns to disappear.
        for (QDialog* dialog : window().findChildren<QDialog*>())
            if (dialog->isVisible())
                dialog->reject();
        runUntil([] {
            const QList<QDialog*> dialogs = window().findChildren<QDialog*>();
            return std::none_of(dialogs.begin(), dialogs.end(), [](QDialog* d) { return d->isVisible(); });
        });
    }

protected:
    void SetUp() override
    {
        CanvasWindowTest::SetUp();
        // The copy case looks for data on the clipboard and the paste case brings its own, so
        // neither may find what an earlier test left there.
        QApplication::clipboard()->clear();
        // With an empty undo stack, canUndo tells whether the test itself did something, and the
        // undo loop in TearDown stops at the state the test began with.
        document->undoManager().removeAllActions();
        window().activateWindow();
        // Activation is up to the window system and arrives later. Key events need an active
        // window and a focused canvas, so focus is set after the wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), 30000));
        body()->setFocus();
        m_changes = 0;
        // Subscribes last, so that changes made during the set-up above are not counted.
        m_subscription = ec().doc().changeRouter()->publisher<DocumentChange>().subscribe(
            [this](const DocumentChange&) { ++m_changes; });
    }
    void TearDown() override
    {
        // Ends the subscription before the undo loop, whose changes are not part of the test.
        m_subscription = {};
        closeSheets();
        // A test may end in viewing mode, so editing is turned back on before the document is put
        // back.
        ec().setIsEditing(true);
        while (document->undoManager().canUndo())
            document->undoManager().undo();
        // Undoing turns actions into redoable ones; these are removed too, so the next test finds
        // nothing to redo.
        document->undoManager().removeAllActions();
        // The find command opens this bar and leaves it open; the next test must start without it.
        if (vc().commandBarViewController())
            vc().cancelInputBar();
    }

    // Counts messages, not commands: one command may send several, so tests compare with zero or
    // an earlier value and expect no exact number.
    int m_changes = 0;
    Subscription m_subscription;
};

// --- commands that change the document

struct ModifyingCase {
    // GoogleTest finds this function when it prints a parameter; without it a failure would show
    // the bytes of the struct.
    friend void PrintTo(const ModifyingCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // Done while editing: what the command needs.
    std::function<void()> prepare;
    const char* selector;
};

// Adds the parameter to the existing fixture through WithParamInterface, so these tests share
// their set-up with the plain TEST_F ones.
class ViewingModeModifyingCommand : public ViewingMode,
                                    public ::testing::WithParamInterface<ModifyingCase> { };

TEST_P(ViewingModeModifyingCommand, IsOffAndChangesNothingWhileViewingAndWorksWhileEditing)
{
    const ModifyingCase& c = GetParam();
    if (c.prepare)
        c.prepare();
    ec().setIsEditing(false);
    // Taken after the preparation, which may have changed the document already: the redo case
    // deletes and undoes first, so the count is above zero here.
    const int before = m_changes;
    QAction* item = validatedItem(c.selector);
    ASSERT_TRUE(item) << "the menu bar has the command";
    EXPECT_FALSE(item->isEnabled()) << "the item is off";
    // Its key, or a menu that showed before the mode changed.
    item->trigger();
    // Sent by selector, without going through the menu item, so the refusal cannot depend on the
    // item being disabled.
    EXPECT_FALSE(perform(c.selector)) << "the window's command path refuses it";
    EXPECT_FALSE(window().dispatcher()->sendAction(QString::fromLatin1(c.selector), nullptr))
        << "so does the dispatcher, unvalidated";
    EXPECT_EQ(m_changes, before) << "the document is untouched";

    // The look-alike: editing again, the same command works.
    ec().setIsEditing(true);
    // Validated again, because the item stays disabled from the check in viewing mode until
    // something refreshes it.
    item = validatedItem(c.selector);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    // Shows that the refusals above came from the mode and not from a missing selection or an
    // empty clipboard.
    EXPECT_GT(m_changes, before);
}

using V = ViewingMode;

// The preparations are run from outside the fixture and reach it through its public static
// functions. The names become part of the test names, where GoogleTest accepts letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Window, ViewingModeModifyingCommand,
    ::testing::Values(ModifyingCase { "delete", &V::selectP1, "delete:" },
        ModifyingCase { "cut", &V::selectP1, "cut:" },
        ModifyingCase { "paste",
            [] {
                // SetUp emptied the clipboard, so the event has to be copied first; paste would
                // otherwise be off while editing too.
                V::selectP1();
                V::perform("copy:");
            },
            "paste:" },
        ModifyingCase { "duplicate", &V::selectP1, "qv_duplicateSelectedItem:" },
        ModifyingCase { "drag_lock", &V::selectP1, "vellumark_toggleDragLock:" },
        ModifyingCase {
            "bookmark", [] { V::select({ eventItem("E3") }); }, "qv_toggleSelectedEventBookmark:" },
        ModifyingCase { "title_position", &V::selectP1, "qv_setTitlePositionLeft:" },
        ModifyingCase { "point_to_span", &V::selectP1, "qv_convertPointToSpan:" },
        ModifyingCase {
            "collapse_section", [] { V::select({ sectionItem("S1") }); }, "qv_collapseSelectedSections:" },
        ModifyingCase { "undo",
            [] {
                // The undo stack starts empty, so there must be a deletion to undo.
                V::selectP1();
                V::perform("delete:");
            },
            "undo:" },
        ModifyingCase { "redo",
            [] {
                // Redo needs an action that was done and then undone, in this order.
                V::selectP1();
                V::perform("delete:");
                V::perform("undo:");
            },
            "redo:" }),
    [](const ::testing::TestParamInfo<ModifyingCase>& info) { return std::string(info.param.name); });

// The Delete key of the canvas is Edit > Delete, and refused the same way.
TEST_F(ViewingMode, TheDeleteKeyDeletesNothingWhileViewing)
{
    selectP1();
    ec().setIsEditing(false);
    // Goes to the canvas as a key press, a way in that does not pass through the menu item's
    // enabled state.
    QTest::keyClick(body(), Qt::Key_Delete);
    EXPECT_TRUE(has("P1"));
    EXPECT_EQ(m_changes, 0);
    // Selecting leaves nothing to undo, so an undo action here could come only from the key.
    EXPECT_FALSE(document->undoManager().canUndo());

    ec().setIsEditing(true);
    QTest::keyClick(body(), Qt::Key_Delete);
    EXPECT_FALSE(has("P1"));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Delete Event"));
}

// Commands that open a sheet which changes the document: off while viewing,
// so the sheet never opens; editing, it does.
struct SheetCase {
    friend void PrintTo(const SheetCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    const char* selector;
    // Polled by runUntil while the sheet is opening, so it has to answer false, not fail, when the
    // sheet does not exist yet.
    std::function<bool()> sheetShows;
};

class ViewingModeSheetCommand : public ViewingMode, public ::testing::WithParamInterface<SheetCase> { };

TEST_P(ViewingModeSheetCommand, OpensNoSheetWhileViewing)
{
    const SheetCase& c = GetParam();
    ec().setIsEditing(false);
    QAction* item = validatedItem(c.selector);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isEnabled());
    item->trigger();
    EXPECT_FALSE(perform(c.selector));
    // Lets posted events run before looking. A sheet that opens on a later turn would otherwise be
    // missed and the check would pass too early.
    QApplication::processEvents();
    EXPECT_FALSE(c.sheetShows());

    ec().setIsEditing(true);
    EXPECT_TRUE(validatedItem(c.selector)->isEnabled());
    ASSERT_TRUE(perform(c.selector));
    // The sheet is left open; TearDown rejects the dialogs that are still visible.
    EXPECT_TRUE(runUntil(c.sheetShows));
}

INSTANTIATE_TEST_SUITE_P(Window, ViewingModeSheetCommand,
    ::testing::Values(SheetCase { "custom_properties", "vellumark_editCustomProperties:",
                          [] {
                              // This sheet is found by its type, the other by its object name;
                              // both lookups give null until the sheet has been made.
                              auto* sheet = V::window().findChild<CustomPropertiesSchemaView*>();
                              return sheet && sheet->isVisible();
                          } },
        SheetCase { "time_bounds", "qv_showTimeBounds:",
            [] {
                QDialog* sheet = V::window().findChild<QDialog*>(QStringLiteral("timeBounds"));
                return sheet && sheet->isVisible();
            } }),
    [](const ::testing::TestParamInfo<SheetCase>& info) { return std::string(info.param.name); });

// --- commands that leave the document as it is

struct ViewingCase {
    friend void PrintTo(const ViewingCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::function<void()> prepare;
    const char* selector;
    // What the command did; none when its answer is all that shows.
    std::function<bool()> acted;
};

class ViewingModeOtherCommand : public ViewingMode, public ::testing::WithParamInterface<ViewingCase> { };

TEST_P(ViewingModeOtherCommand, WorksWhileViewing)
{
    const ViewingCase& c = GetParam();
    // Null is allowed here, as in the cases that need no selection.
    if (c.prepare)
        c.prepare();
    V::ec().setIsEditing(false);
    QAction* item = validatedItem(c.selector);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    if (c.acted) {
        // The effect may show on a later turn, so the condition is polled and not read once.
        EXPECT_TRUE(runUntil(c.acted));
    }
    // Compared with zero and not with an earlier count, since the preparations in this table
    // select and do not edit. One that edits would break this.
    EXPECT_EQ(m_changes, 0) << "the document is untouched";
}

INSTANTIATE_TEST_SUITE_P(Window, ViewingModeOtherCommand,
    ::testing::Values(ViewingCase { "copy", &V::selectP1, "copy:",
                          [] {
                              // Holds because SetUp cleared the clipboard; data from an earlier
                              // test would otherwise satisfy it.
                              const QMimeData* data = QApplication::clipboard()->mimeData();
                              return data && !data->formats().isEmpty();
                          } },
        ViewingCase {
            "select_all", nullptr, "qv_selectAllEvents:", [] { return V::ec().sel().eventCount() > 0; } },
        ViewingCase { "next_event", &V::selectP1, "qv_gotoNextEvent:",
            [] {
                // Asks that P1 is no longer selected and leaves open which event follows it, so
                // the test does not depend on the order of the fixture's events.
                return !V::ec().sel().selectedEventIDs().contains(
                    DocumentElementID<Event>(QStringLiteral("P1")));
            } },
        ViewingCase { "find", nullptr,
            "showHideFilter:", [] { return V::vc().commandBarViewController() != nullptr; } },
        ViewingCase { "zoom", nullptr, "timeZoomIn:", nullptr },
        ViewingCase { "export_csv", nullptr, "qv_startCSVExport:",
            [] {
                // Accepts a visible dialog of whatever kind, which works because sheets from
                // earlier tests were closed in TearDown.
                const QList<QDialog*> dialogs = V::window().findChildren<QDialog*>();
                return std::any_of(dialogs.begin(), dialogs.end(), [](QDialog* d) { return d->isVisible(); });
            } }),
    [](const ::testing::TestParamInfo<ViewingCase>& info) { return std::string(info.param.name); });

// The toggle itself stays on while viewing, with its check mark.
TEST_F(ViewingMode, TheToggleStaysOnAndShowsItsCheckMark)
{
    V::ec().setIsEditing(false);
    QAction* item = validatedItem("qv_toggleReadOnlyMode:");
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    // The mark stands for viewing, so it is the opposite of isEditing.
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(V::ec().isEditing());
    // Switching the mode is not a change to the document, in either direction.
    EXPECT_EQ(m_changes, 0);
}

} // namespace VELLUMARK_FILE_SCOPE
