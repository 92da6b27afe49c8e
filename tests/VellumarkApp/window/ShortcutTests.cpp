/*
 * Checks that key presses and the Edit menu's Delete item act on the current state of a canvas
 * window. The shared fixture gives each test an empty clipboard, an empty undo stack and a focused
 * body, and afterwards undoes what the test did. The shortcut table lets the menus validate in one
 * state, changes the state while they are closed, then sends the key and looks for its effect. The
 * menu table instead validates the Delete item afresh after each change and triggers it, comparing
 * the undo name it leaves.
 */
#include "VellumarkApp/window/CanvasCommandSupport.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/layout/Layout.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

#include <functional>

using namespace vellumark;
using namespace vellumark::test;
using namespace vellumark::test::canvas;

namespace VELLUMARK_FILE_SCOPE {

// A key pressed after the state changed while every menu stayed closed acts
// on the state at that moment, not on what the menus saw when they last showed.
class Shortcuts : public CanvasWindowTest {
public:
    using CanvasWindowTest::document;
    using CanvasWindowTest::ec;
    using CanvasWindowTest::layout;
    using CanvasWindowTest::select;
    using CanvasWindowTest::window;

    // Static, like the helpers below, so that the lambdas and function pointers in the case tables
    // can use them without a fixture object.
    static bool has(const char* id)
    {
        return ec().doc().events().lookup(DocumentElementID<Event>(QString::fromLatin1(id))).has_value();
    }
    static bool perform(const char* selector) { return window().performCommand(QString::fromLatin1(selector)); }
    static void selectP1() { select({ eventItem("P1") }); }
    // The clipboard may hand out a data object that carries no formats, so a non-null pointer
    // alone does not count as content.
    static bool clipboardHolds()
    {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data && !data->formats().isEmpty();
    }

protected:
    void SetUp() override
    {
        CanvasWindowTest::SetUp();
        // Content left by an earlier test would make clipboardHolds true before any key is
        // pressed.
        QApplication::clipboard()->clear();
        // Marks the point TearDown returns to: only steps made after this are undone there.
        document->undoManager().removeAllActions();
        window().activateWindow();
        // Key clicks go to the application's focus widget, which needs an active window.
        // Activation is asynchronous, hence the wait of up to 30 seconds.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), 30000));
        body()->setFocus();
    }
    void TearDown() override
    {
        // The tests work on one static document, so each must hand it on as it was found.
        while (document->undoManager().canUndo())
            document->undoManager().undo();
        // The undone steps would otherwise remain available for redo in the next test.
        document->undoManager().removeAllActions();
    }

    // Every menu of the bar validates as it does when opened, then closes.
    static void openEveryMenu()
    {
        // Only the signals are sent and no menu is shown, so nothing blocks or takes the focus.
        // Menus nested inside these are not visited.
        for (QAction* top : window().menuBar()->actions()) {
            if (QMenu* menu = top->menu()) {
                Q_EMIT menu->aboutToShow();
                Q_EMIT menu->aboutToHide();
            }
        }
    }
};

// One row of the shortcut table, filled by position, so the order of the fields matters to each
// case. PrintTo makes a failure report show the name instead of raw bytes.
struct ShortcutCase {
    friend void PrintTo(const ShortcutCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    // The state while the menus show, then the change made with them closed.
    std::function<void()> before;
    std::function<void()> change;
    QKeyCombination key;
    // Asked twice: it must be false once the change is made and true after the key.
    std::function<bool()> acted;
    // The key of this menu command, where the platform chooses it.
    const char* keyOf = nullptr;
};

class ShortcutTable : public Shortcuts, public ::testing::WithParamInterface<ShortcutCase> { };

// The order is the point of the test. For copy, the menus validate before P1 is selected, so an
// action that kept its enabled state from then would ignore the key.
TEST_P(ShortcutTable, ActsOnTheStateWhenPressed)
{
    const ShortcutCase& c = GetParam();
    if (c.before)
        c.before();
    openEveryMenu();
    c.change();
    // Without this check a case could pass with a key that does nothing.
    ASSERT_FALSE(c.acted()) << "the change alone did it";
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QKeyCombination key = c.key;
    // A case with keyOf leaves its own key empty and takes the first combination of the action's
    // shortcut, so the action must have one.
    if (c.keyOf) {
        const QAction* action = window().commandAction(QString::fromLatin1(c.keyOf));
        ASSERT_TRUE(action && !action->shortcut().isEmpty());
        key = action->shortcut()[0];
    }
    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
    EXPECT_TRUE(c.acted());
}

using Keys = Shortcuts;

// The last argument turns the case name into the test name, as in
// Window/ShortcutTable.ActsOnTheStateWhenPressed/copy. Names must therefore be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Window, ShortcutTable,
    ::testing::Values(
        ShortcutCase { "copy", nullptr, &Keys::selectP1, Qt::ControlModifier | Qt::Key_C, &Keys::clipboardHolds },
        ShortcutCase { "cut", nullptr, &Keys::selectP1, Qt::ControlModifier | Qt::Key_X,
            [] { return !Keys::has("P1") && Keys::clipboardHolds(); } },
        ShortcutCase { "paste", nullptr,
            [] {
                // Copying P1 alone means the paste adds one event. The expected count of 5 rests
                // on the fixture's number of events and has to change with it.
                Keys::selectP1();
                Keys::perform("copy:");
                Keys::select({});
            },
            Qt::ControlModifier | Qt::Key_V, [] { return Keys::ec().doc().events().count() == 5; } },
        ShortcutCase { "undo", nullptr,
            [] {
                Keys::selectP1();
                Keys::perform("delete:");
            },
            Qt::ControlModifier | Qt::Key_Z, [] { return Keys::has("P1"); } },
        ShortcutCase { "redo", nullptr,
            [] {
                // Deleting and undoing leaves P1 in place with a step to redo, so P1 disappears
                // again only if the key works.
                Keys::selectP1();
                Keys::perform("delete:");
                Keys::document->undoManager().undo();
            },
            QKeyCombination(), [] { return !Keys::has("P1"); }, "redo:" },
        ShortcutCase { "delete", nullptr, &Keys::selectP1, QKeyCombination(Qt::Key_Delete),
            [] { return !Keys::has("P1"); } },
        // With no events the command is off; it comes back with them.
        ShortcutCase { "selectAll",
            [] {
                Keys::perform("qv_selectAllEvents:");
                Keys::perform("delete:");
            },
            [] {
                Keys::document->undoManager().undo();
                // Clears whatever selection the undo may have brought back, so that the events are
                // not already selected before the key.
                Keys::select({});
                // The command selects what the layout shows: a key press comes after the window's
                // pass has taken the undone events in.
                if (const auto layout = Keys::ec().wholeLayout())
                    layout->performLayout();
            },
            Qt::ControlModifier | Qt::Key_A,
            // Every event the layout shows (an event of a collapsed section is not among them).
            [] {
                // The shown count must be above zero, or an empty layout with an empty selection
                // would pass as 0 == 0.
                const int shown = int(Keys::layout().positionedEventCount());
                return shown > 0 && int(Keys::ec().sel().eventCount()) == shown;
            } }),
    [](const ::testing::TestParamInfo<ShortcutCase>& info) { return std::string(info.param.name); });

// Edit > Delete: the Delete key's command as a menu item, named as the key names its steps.
struct MenuDeleteCase {
    friend void PrintTo(const MenuDeleteCase& c, std::ostream* os) { *os << c.name; }
    // Becomes the last part of the test name; undoName is the text expected on the undo stack
    // after the deletion.
    const char* name;
    // Adds what the case deletes, then selects it.
    std::function<void()> select;
    const char* undoName;
};

class EditMenuDelete : public Shortcuts, public ::testing::WithParamInterface<MenuDeleteCase> {
public:
    // The Edit menu's item, validated as when the menu opens.
    static QAction* deleteItem()
    {
        // Matched by text, including the ampersand that marks the mnemonic. Null means that no
        // such menu or item was found, which callers assert on first.
        for (QAction* top : window().menuBar()->actions()) {
            QMenu* menu = top->menu();
            if (!menu || top->text() != QStringLiteral("&Edit"))
                continue;
            Q_EMIT menu->aboutToShow();
            Q_EMIT menu->aboutToHide();
            for (QAction* item : menu->actions())
                if (item->text() == QStringLiteral("Delete"))
                    return item;
        }
        return nullptr;
    }
    static void addEmptySection()
    {
        // One undo step named Add, which TearDown takes back. The id has to be unused in the
        // fixture, since addOrReplace would overwrite a section that has it.
        ec().doc().update(QStringLiteral("Add"), [](const TimelineDocument::Mutation& m) {
            Section section;
            section.id = DocumentElementID<Section>(QStringLiteral("S9"));
            section.title = RichText::fromString(QStringLiteral("Empty"));
            m.addOrReplace(section);
        });
        select({ sectionItem("S9") });
    }
    static void addImageOnP1()
    {
        ec().doc().update(QStringLiteral("Add"), [](const TimelineDocument::Mutation& m) {
            EmbeddedObject image;
            image.id = DocumentElementID<EmbeddedObject>(QStringLiteral("O9"));
            // The image hangs on P1, so the fixture must contain that event.
            image.anchor = EmbeddedObject::Anchor { DocumentElementID<Event>(QStringLiteral("P1")),
                EmbeddedObject::PositionInEvent::end };
            m.addOrReplace(image);
        });
        select({ Item::embeddedObject(DocumentElementID<EmbeddedObject>(QStringLiteral("O9"))) });
    }
};

TEST_P(EditMenuDelete, DeletesWhatIsSelectedAsTheKeyDoes)
{
    ASSERT_TRUE(deleteItem());
    EXPECT_FALSE(deleteItem()->isEnabled()) << "nothing selected";
    GetParam().select();
    // Fetched again because deleteItem also revalidates: the enabled state read earlier dates from
    // before the selection.
    QAction* item = deleteItem();
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    // For the section and image cases the top of the stack was Add until now, so the name also
    // proves that the deletion registered a step of its own.
    EXPECT_EQ(document->undoManager().undoActionName(), QString::fromLatin1(GetParam().undoName));
    EXPECT_FALSE(ec().sel().hasSelectedItems());
    EXPECT_FALSE(deleteItem()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Window, EditMenuDelete,
    ::testing::Values(MenuDeleteCase { "event", &Keys::selectP1, "Delete Event" },
        MenuDeleteCase { "events",
            [] {
                // Two events check the counted plural, against the plain Delete Event of the
                // single case.
                Keys::select({ eventItem("P1"), eventItem("E3") });
            },
            "Delete 2 Events" },
        MenuDeleteCase { "section", &EditMenuDelete::addEmptySection, "Delete Section" },
        MenuDeleteCase { "image", &EditMenuDelete::addImageOnP1, "Delete Image" }),
    [](const ::testing::TestParamInfo<MenuDeleteCase>& info) { return std::string(info.param.name); });

// Only the editing mode changes here. P1 is selected once, so the item coming back on at the end
// also shows that the selection outlasted the switch to viewing and back.
TEST_F(Shortcuts, EditMenuDeleteIsOffWhileViewing)
{
    selectP1();
    ec().setIsEditing(false);
    ASSERT_TRUE(EditMenuDelete::deleteItem());
    EXPECT_FALSE(EditMenuDelete::deleteItem()->isEnabled());
    ec().setIsEditing(true);
    EXPECT_TRUE(EditMenuDelete::deleteItem()->isEnabled());
}

} // namespace
