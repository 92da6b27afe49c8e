/*
 * Checks what a timeline window remembers and reports: the inspector and its stored state, the
 * position and frame, the subtitle, the hand-off activity, and two static functions for key
 * descriptions and full-screen options. A window writes its display state into a RestorableState
 * and reads it back from one; when a store is installed, a change also leaves a save request
 * there. The fixture turns reduced motion on, so that the inspector reaches its final width within
 * the call. Preferences and the store pointer are shared by the whole process, which is why they
 * are put back after use.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/window/InspectorContainerViewController.h>
#include <VellumarkCoreUI/controls/ViewControlStrip.h>

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/defaults/UserDefaults.h>

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/document/RestorableStateManager.h>

#include <QAction>
#include <QKeyEvent>
#include <QSplitter>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using Option = TimelineNSWindowController::PresentationOption;
using Options = TimelineNSWindowController::PresentationOptions;

// The inspector's entries of a display state.
std::optional<bool> inspectorShown(const RestorableState& state)
{
    // Three answers are possible: shown, hidden, or no entry at all. Tests compare with true or
    // false, so a missing entry fails them.
    return state.value(RestorableStateKeys::isInspectorVisible);
}
bool hasSplit(const RestorableState& state)
{
    // Asks whether a position is stored, not what it is; a stored zero would count as well.
    return state.value(RestorableStateKeys::inspectorSplitPosition).has_value();
}
std::optional<int> group(const RestorableState& state)
{
    // Empty when the state names no group, which is also how the first group is recorded.
    return state.value(RestorableStateKeys::inspectorActiveGroup);
}

class WindowController : public ::testing::Test {
protected:
    // Tests read the inspector's width right after changing its visibility, which works because
    // nothing is animated.
    void SetUp() override { Preferences::shared().setReduceMotion(true); }
    void TearDown() override
    {
        Preferences::shared().setReduceMotion(false);
        // A test may point this at a store of its own that ends with the test body; clearing it
        // keeps the windows of later tests from using it.
        TimelineNSWindowController::restorableStateStore() = nullptr;
    }

    // Declared before the controller and so destroyed after it: the scope still stands while the
    // controller and its documents go.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
};

TEST_F(WindowController, UntitledWindowsHideTheInspectorAndCascade)
{
    std::shared_ptr<TimelineNSDocument> first = controller.openUntitledDocumentAndDisplay();
    std::shared_ptr<TimelineNSDocument> second = controller.openUntitledDocumentAndDisplay();
    ASSERT_TRUE(first && second);
    TimelineNSWindowController& a = *first->window();
    TimelineNSWindowController& b = *second->window();
    for (TimelineNSWindowController* window : { &a, &b }) {
        EXPECT_TRUE(window->isInspectorCollapsed());
        EXPECT_EQ(window->inspectorWidth(), 0);
        EXPECT_FALSE(window->inspectorViewController()->isVisible());
        EXPECT_EQ(window->splitView()->widget(0), window->docViewController());
        // The view-control strip sits whole on the timeline's bottom edge, centred.
        const QRect strip = window->docViewController()->viewControlStrip()->geometry();
        // QRect::bottom() is top plus height minus one, so in a view 600 high a strip that touches
        // the lower edge has its bottom at 599.
        EXPECT_EQ(strip.bottom(), window->docViewController()->height() - 1);
        // One pixel of tolerance, because both halves are whole numbers and may round differently.
        EXPECT_NEAR(strip.center().x(), window->docViewController()->width() / 2, 1);
    }
    EXPECT_EQ(b.pos() - a.pos(), QPoint(22, 22));
    // The point for the window to come, one step past the latest: with the second window at (122,
    // 122) it is (144, 144).
    const Point next = TimelineNSWindowController::cascadePoint();
    EXPECT_EQ(next, Point(b.pos().x() + 22, b.pos().y() + 22));
    RestorableState state;
    a.collectRestorableState(state);
    // A hidden inspector is recorded as false and not left out, while its divider and group are
    // left out.
    EXPECT_EQ(inspectorShown(state), false);
    EXPECT_FALSE(hasSplit(state));
    EXPECT_FALSE(group(state));
}

TEST_F(WindowController, SubtitleFollowsEditingModeOnTheNextPass)
{
    std::shared_ptr<TimelineNSDocument> document = controller.openUntitledDocumentAndDisplay();
    TimelineNSWindowController& window = *document->window();
    document->ec().setIsEditing(false);
    // The subtitle is brought up to date on a later pass, so the new text has to be waited for.
    ASSERT_TRUE(runUntil([&] { return window.subtitle() == QStringLiteral("Viewing Mode"); }));
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("Viewing Mode")));
    document->ec().setIsEditing(true);
    // The old text must still be there straight after the switch. An update made inside
    // setIsEditing would fail here.
    EXPECT_EQ(window.subtitle(), QStringLiteral("Viewing Mode"));
    EXPECT_TRUE(runUntil([&] { return window.subtitle().isEmpty(); }));
}

TEST_F(WindowController, InspectorStateIsCollectedOnlyWhileShown)
{
    std::shared_ptr<TimelineNSDocument> document = controller.openUntitledDocumentAndDisplay();
    TimelineNSWindowController& window = *document->window();
    window.setInspectorVisible(true);
    EXPECT_FALSE(window.isInspectorCollapsed());
    // Well above zero, so the inspector is really open; the animation test uses the same 20 to
    // tell that it has hardly begun.
    EXPECT_GT(window.inspectorWidth(), 20);

    // With nothing selected the groups are Document and Timeline.
    window.inspectorViewController()->inspector()->selectGroup(1);
    // Collected with the second group active, because the first one would leave no entry to check.
    RestorableState shown;
    window.collectRestorableState(shown);
    EXPECT_EQ(inspectorShown(shown), true);
    ASSERT_TRUE(hasSplit(shown));
    // The divider's position is the width of the timeline on its left, not that of the inspector.
    EXPECT_EQ(shown.value(RestorableStateKeys::inspectorSplitPosition), window.docViewController()->width());
    EXPECT_EQ(group(shown), 1);

    window.inspectorViewController()->inspector()->selectGroup(0);
    RestorableState firstGroup;
    window.collectRestorableState(firstGroup);
    // Group 0 is stored by leaving the entry out, so a state without one cannot be told from a
    // state with the first group active.
    EXPECT_FALSE(group(firstGroup));

    // Applied to a hidden inspector with split and group present: both are ignored.
    window.setInspectorVisible(false);
    // Starts from the shown state and changes the visibility alone, so the divider and group 1 are
    // still in it and have to be ignored.
    RestorableState hidden = shown;
    hidden.setValue(std::optional(false), RestorableStateKeys::isInspectorVisible);
    window.applyRestorableState(hidden);
    EXPECT_TRUE(window.isInspectorCollapsed());
    // Still the group chosen before hiding; a 1 here would mean that the stored group had been
    // applied.
    EXPECT_EQ(window.inspectorViewController()->inspector()->activeGroupIndex(), 0);

    // The shown state brings back the divider and the group.
    window.applyRestorableState(shown);
    EXPECT_FALSE(window.isInspectorCollapsed());
    EXPECT_EQ(window.inspectorViewController()->inspector()->activeGroupIndex(), 1);
    // The splitter may settle the divider a little off the stored position, so a difference up to
    // the handle's width is accepted.
    EXPECT_NEAR(window.docViewController()->width(),
        *shown.value(RestorableStateKeys::inspectorSplitPosition), window.splitView()->handleWidth());
}

TEST_F(WindowController, InspectorAnimatesUnlessReduceMotionIsOn)
{
    std::shared_ptr<TimelineNSDocument> document = controller.openUntitledDocumentAndDisplay();
    TimelineNSWindowController& window = *document->window();
    // Undoes the fixture's setting for the first half of the test.
    Preferences::shared().setReduceMotion(false);
    window.setInspectorVisible(true);
    // Read in the same turn as the call, when the animation has hardly started; a jump to full
    // width would fail here.
    EXPECT_LT(window.inspectorWidth(), 20);
    EXPECT_TRUE(runUntil([&] { return window.inspectorWidth() > 200; }));

    // With reduced motion back on, the width must be zero in the same turn, with no wait.
    Preferences::shared().setReduceMotion(true);
    window.setInspectorVisible(false);
    EXPECT_EQ(window.inspectorWidth(), 0);
}

TEST_F(WindowController, FloatingControlSwitchesFlipTheirPreferenceAndShowIt)
{
    std::shared_ptr<TimelineNSDocument> document = controller.openUntitledDocumentAndDisplay();
    const auto dispatcher = document->window()->dispatcher();
    Preferences& preferences = Preferences::shared();
    // Pairs a command with the getter of its preference, as a pointer to a member function, so
    // that one loop body serves all the switches.
    struct Switch {
        const char* selector;
        bool (Preferences::*read)();
    };
    for (const Switch& s : { Switch { "qv_showHideFloatingNavigator:", &Preferences::showFloatingNavigator },
             Switch { "toggleFloatingTimeScaleControl:", &Preferences::showFloatingTimeScaleControl },
             Switch { "toggleFloatingZoomControl:", &Preferences::showFloatingZoomControl } }) {
        // An item of its own, outside the menus. The selector tied to it below is what lets the
        // dispatcher validate it.
        QAction item(QString::fromLatin1(s.selector));
        ActionBinding::setSelector(&item, QString::fromLatin1(s.selector));
        const bool before = (preferences.*s.read)();
        ASSERT_TRUE(ActionBinding::validateAsMenuItem(&item, *dispatcher)) << s.selector;
        EXPECT_EQ(item.isChecked(), before) << s.selector;
        ASSERT_TRUE(document->window()->performCommand(QString::fromLatin1(s.selector)));
        EXPECT_EQ((preferences.*s.read)(), !before) << s.selector;
        // The command changes the preference; the item's check mark follows when it is validated,
        // as on opening a menu.
        ActionBinding::validateAsMenuItem(&item, *dispatcher);
        EXPECT_EQ(item.isChecked(), !before) << s.selector;
        // Flips the preference a second time, so the shared setting ends as it was found.
        document->window()->performCommand(QString::fromLatin1(s.selector));
    }
}

// Invalidation hands a fresh state to the store for a file, never for an
// untitled document; the store writes it when the window goes.
TEST_F(WindowController, InvalidationSendsTheStateOfFilesOnly)
{
    // Keeps its defaults in a scratch file, so the record checked at the end cannot come from
    // another test.
    UserDefaults defaults(
        QDir(makeScratchFolder(QStringLiteral("store"))).filePath(QStringLiteral("defaults.json")));
    // Timers that never fire: only closing the window writes.
    RestorableStateManager store(defaults, std::chrono::milliseconds(120'000),
        { [] { return QDateTime::currentDateTimeUtc(); },
            [](std::chrono::milliseconds, std::function<void()>) {} });
    TimelineNSWindowController::restorableStateStore() = &store;

    std::shared_ptr<TimelineNSDocument> untitled = controller.openUntitledDocumentAndDisplay();
    // The same change is made to the file's window below, so what differs between the two is
    // whether the document has a file.
    untitled->window()->setInspectorVisible(true);
    EXPECT_TRUE(store.pendingRequests().isEmpty());

    std::shared_ptr<TimelineNSDocument> file = openFixture(
        controller, *documentWithEvents({ QStringLiteral("A") }), QStringLiteral("invalidation"));
    ASSERT_TRUE(file);
    file->window()->setInspectorVisible(true);
    // One request and not two: the untitled window, still open, has added none.
    ASSERT_EQ(store.pendingRequests().size(), 1);
    const RestorableStateManager::SaveRequest request = store.pendingRequests().first();
    EXPECT_EQ(inspectorShown(request.state), true);
    EXPECT_EQ(request.url, QUrl::fromLocalFile(*file->fileURL()));
    EXPECT_EQ(request.caller, QStringLiteral("window controller for invalidation.vellumark"));
    EXPECT_TRUE(store.isDelayRunning());

    const std::optional<QString> key = RestorableStateManager::recordKey(request.url);
    ASSERT_TRUE(key);
    // Nothing is written while the request is pending, which makes the record found after closing
    // the work of the close.
    EXPECT_FALSE(defaults.objectForKey(*key).isValid());
    bool closed = false;
    // The callback passes on whether the document really closed; a refused close leaves the flag
    // false and the wait below fails.
    controller.closeDocument(file, [&](bool c) { closed = c; });
    ASSERT_TRUE(runUntil([&] { return closed; }));
    EXPECT_TRUE(store.pendingRequests().isEmpty());
    EXPECT_EQ(defaults.objectForKey(*key).toMap().value(QStringLiteral("inspector")), QVariant(true));
}

TEST_F(WindowController, OnlyExamplesAreOfferedForHandoffWithTheirState)
{
    std::shared_ptr<TimelineNSDocument> document = controller.openUntitledDocumentAndDisplay();
    TimelineNSWindowController& window = *document->window();
    EXPECT_EQ(window.userActivity().activityType, QStringLiteral("com.marrowby.vellumark.editing"));
    EXPECT_FALSE(window.userActivity().isEligibleForHandoff);

    // Naming the example is what makes the same untitled document eligible; nothing else about it
    // changes before the check.
    document->ec().setBundledExampleBasename(QStringLiteral("Moon Landing"));
    // Changes the display state after the document has become an example, so that there is
    // something for the activity to save.
    window.setInspectorVisible(true);
    EXPECT_TRUE(window.userActivityNeedsSave());
    const UserActivity& activity = window.userActivity();
    EXPECT_TRUE(activity.isEligibleForHandoff);
    EXPECT_EQ(exampleNameFromUserActivity(activity), QStringLiteral("Moon Landing"));
    ASSERT_TRUE(activity.userInfo);
    // The activity carries the display state under the same key that the store writes for a file.
    EXPECT_EQ(activity.userInfo->value(QStringLiteral("inspector")), QVariant(true));
}

TEST_F(WindowController, FrameIsRememberedUnderTheFileAddress)
{
    const QString folder = makeScratchFolder(QStringLiteral("frame"));
    const QString path = writeDocument(QDir(folder).filePath(QStringLiteral("framed.vellumark")),
        *documentWithEvents({ QStringLiteral("A") }));
    std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    // The frame is kept under the file's URL, so windows of different files do not share one.
    const QString name = TimelineNSWindowController::absoluteURLString(path);
    EXPECT_EQ(document->window()->frameAutosaveName(), name);
    // An uneven size and position that a new window would hardly get by chance, so finding it
    // again means it was remembered.
    const QRect frame(40, 50, 1111, 666);
    document->window()->setGeometry(frame);
    // Read without waiting: moving the window has to write its frame at once, as x, y, width and
    // height.
    EXPECT_EQ(
        UserDefaults::standard().objectForKey(TimelineNSWindowController::frameDefaultsKey(name)).toList(),
        (QVariantList { frame.x(), frame.y(), frame.width(), frame.height() }));

    bool closed = false;
    controller.closeDocument(document, [&](bool c) { closed = c; });
    ASSERT_TRUE(runUntil([&] { return closed; }));
    document.reset();
    std::shared_ptr<TimelineNSDocument> reopened = openInWindow(controller, path);
    ASSERT_TRUE(reopened);
    // The file itself was not saved in between, so the frame must come from the defaults.
    EXPECT_EQ(reopened->window()->geometry(), frame);
}

struct KeyCase {
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    // The native code of the key, shown when the event yields no character.
    quint32 scanCode;
    QString expected;
};

class UnhandledKeys : public ::testing::TestWithParam<KeyCase> { };

TEST_P(UnhandledKeys, AreDescribedWithModifiersInAFixedOrder)
{
    const KeyCase& c = GetParam();
    // The two zeros are the native virtual key and native modifiers, so the description has to
    // come from the key, modifiers, text and scan code.
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.scanCode, 0, 0, c.text);
    EXPECT_EQ(TimelineNSWindowController::unhandledKeyDescription(event),
        QStringLiteral("unhandled key-down event: ") + c.expected);
}

// The first case prints the event's text and leaves out scan code 45. The second has no text, so K
// is named from the key in lower case; its modifiers are combined as flags and carry no order, so
// the printed order is the function's own. F13 yields no character, and its scan code 191 appears
// in angle brackets.
INSTANTIATE_TEST_SUITE_P(Window, UnhandledKeys,
    ::testing::Values(
        KeyCase { "plainLetter", Qt::Key_K, Qt::NoModifier, QStringLiteral("k"), 45, QStringLiteral("k") },
        KeyCase { "allModifiersInOrder", Qt::Key_K,
            Qt::MetaModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier, QString(), 45,
            QStringLiteral("^⌥⇧⌘k") },
        KeyCase { "noCharacters", Qt::Key_F13, Qt::ShiftModifier, QString(), 191, QStringLiteral("⇧<191>") }),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct OptionsCase {
    friend void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }
    const char* name;
    bool autohide;
    Options proposed;
    Options expected;
};

class FullScreenOptions : public ::testing::TestWithParam<OptionsCase> { };

TEST_P(FullScreenOptions, ToolbarAutoHideFollowsThePreference)
{
    const OptionsCase& c = GetParam();
    // Set before the call, since the function takes only the proposed options and reads the
    // preference itself.
    Preferences::shared().setAutohideToolbarInFullScreen(c.autohide);
    EXPECT_EQ(TimelineNSWindowController::fullScreenPresentationOptions(c.proposed), c.expected);
    // Puts the shared preference back to off, because this fixture has no TearDown to do it.
    Preferences::shared().setAutohideToolbarInFullScreen(false);
}

// The toolbar flag is decided by the preference, whatever was proposed: switched off, it is
// removed from a proposal that has it; switched on, it is added to one that lacks it. The flags
// for full screen and the menu bar pass through unchanged.
INSTANTIATE_TEST_SUITE_P(Window, FullScreenOptions,
    ::testing::Values(OptionsCase { "offClearsProposed", false, Option::autoHideToolbar | Option::fullScreen,
                          Options(Option::fullScreen) },
        OptionsCase { "onAdds", true, Options(Option::autoHideMenuBar),
            Option::autoHideMenuBar | Option::autoHideToolbar }),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

} // namespace
