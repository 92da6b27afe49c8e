/*
 * Checks that the window's toolbar mirrors the state behind it: editing mode, theme, inspector,
 * dateline, input bar and the saved arrangement. State reaches the items through a direct
 * updateAllItems(), a debounced update that tests await with runUntil, a toolbarUpdate
 * notification, or validation along the window's command chain. The arrangement is kept in
 * UserDefaults and outlives a window, so the fixture clears it around each test. The
 * ToggleValidation suite needs no window; it wires one toggle item to a dispatcher with a scripted
 * target.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/window/DocumentToolbar.h>
#include <VellumarkApp/window/DocumentToolbarCustomizationDialog.h>
#include <VellumarkApp/window/DocumentToolbarItems.h>
#include <VellumarkApp/window/DocumentToolbarRow.h>
#include <VellumarkApp/window/InputBarViewController.h>
#include <VellumarkApp/window/InspectorContainerViewController.h>
#include <VellumarkApp/window/WindowNotifications.h>

#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <Platform/defaults/UserDefaults.h>
#include <Platform/notifications/NotificationCenter.h>

#include "support/LogProbe.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using ItemType = ToolbarController::ItemType;

// One event of several days and one point, enough for a valid document; the toolbar tests do not
// look at the events themselves.
std::unique_ptr<TimelineDocument> twoEvents()
{
    return TimelineDocument::build([](TimelineDocument::Mutation& m) {
        m.addOrReplace(Event::make(DocumentElementID<Event>(QStringLiteral("E1")), std::nullopt,
            DateValue(2020, 1, 6), DateValue(2020, 1, 9)));
        m.addOrReplace(Event::make(DocumentElementID<Event>(QStringLiteral("E2")), std::nullopt,
            DateValue(2020, 3, 1), DateValue(2020, 3, 1)));
    });
}

class DocumentToolbar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the window opens, because the toolbar takes its arrangement from this
        // key when it is created.
        UserDefaults::standard().removeObject(ToolbarController::toolbarID);
        document = openFixture(controller, *twoEvents(), QStringLiteral("toolbar"));
        ASSERT_TRUE(document);
        document->window()->show();
    }
    void TearDown() override
    {
        document.reset();
        // Removed again so that an arrangement saved by this test cannot reach whatever runs next
        // in the process.
        UserDefaults::standard().removeObject(ToolbarController::toolbarID);
    }

    TimelineNSWindowController& window() const { return *document->window(); }
    ToolbarController& toolbar() const { return *window().toolbarController(); }
    // Gives null when the type is not in the current arrangement, or when its view is not a
    // QToolButton. Tests that dereference the result rely on the default arrangement.
    QToolButton* button(ItemType type) const
    {
        ToolbarItem* item = toolbar().item(type);
        return item ? qobject_cast<QToolButton*>(item->view()) : nullptr;
    }

    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
};

TEST_F(DocumentToolbar, FreshWindowShowsTheDefaultItemsInOrderWithTheEditingItemsCentred)
{
    // The order matters as well as the content. The flexible space occurs twice, so a comparison
    // as a set would miss a lost one.
    EXPECT_EQ(toolbar().itemIdentifiers(),
        (QStringList { QStringLiteral("app_vellumark_newSection"), QStringLiteral("app_vellumark_newSpan"),
            QStringLiteral("app_vellumark_newPoint"), ToolbarController::flexibleSpaceIdentifier,
            QStringLiteral("app_vellumark_timelineConfig"), ToolbarController::spaceIdentifier,
            QStringLiteral("app_vellumark_toggleDateline"), QStringLiteral("app_vellumark_toggleToday"),
            QStringLiteral("app_vellumark_toggleFilter"), QStringLiteral("app_vellumark_toggleQuickEntry"),
            QStringLiteral("app_vellumark_inspectorDividerTracker"),
            ToolbarController::flexibleSpaceIdentifier, ToolbarController::toggleInspectorIdentifier }));
    // The quick-entry toggle counts as centred too, although it stands among the trailing toggles
    // in the order above.
    EXPECT_EQ(toolbar().centeredItemIdentifiers(),
        (QStringList { QStringLiteral("app_vellumark_newSection"), QStringLiteral("app_vellumark_newSpan"),
            QStringLiteral("app_vellumark_newPoint"), QStringLiteral("app_vellumark_toggleQuickEntry") }));
    EXPECT_TRUE(toolbar().toolbar()->isVisible());
    EXPECT_EQ(toolbar().toolbar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST_F(DocumentToolbar, IdentifiersTurnBackIntoTheirTypes)
{
    // The round trip runs over all types, so a new type that cannot be turned back from its
    // identifier fails here, with its raw value in the message.
    for (ItemType type : ToolbarController::allItemTypes())
        EXPECT_EQ(ToolbarController::itemType(ToolbarController::itemIdentifier(type)), type)
            << ToolbarController::rawValue(type).toStdString();
    // The bare raw value is accepted as well as the prefixed identifier, while a prefixed but
    // unknown name gives no type.
    EXPECT_EQ(ToolbarController::itemType(QStringLiteral("newPoint")), ItemType::newPoint);
    EXPECT_EQ(ToolbarController::itemType(QStringLiteral("app_vellumark_nonsense")), std::nullopt);
    EXPECT_EQ(toolbar().allowedItemIdentifiers().size(), 15);
}

TEST_F(DocumentToolbar, ViewingModeDisablesOnlyTheFourEditingItems)
{
    document->ec().setIsEditing(false);
    // Called directly so that the loop need not wait for the debounced update.
    toolbar().updateAllItems();
    for (ToolbarItem* item : toolbar().items()) {
        const ItemType type = *ToolbarController::itemType(item->itemIdentifier());
        // Comparing for equality checks both directions: the editing items must be disabled and
        // the others must stay enabled.
        EXPECT_EQ(item->isEnabled(), !ToolbarController::isEditingItem(type))
            << item->itemIdentifier().toStdString();
    }
    // The editing flag alone brings them back, through the debounced update.
    document->ec().setIsEditing(true);
    EXPECT_TRUE(runUntil([&] { return toolbar().item(ItemType::newSpan)->isEnabled(); }));
    // Needs no wait of its own: the update that enabled newSpan covers this item too.
    EXPECT_TRUE(toolbar().item(ItemType::toggleQuickEntry)->isEnabled());
}

TEST_F(DocumentToolbar, NewSectionImageFollowsTheHeaderPlacement)
{
    const auto placeHeaders = [&](ToplevelSectionHeaderStyle style) {
        document->ec().doc().update(QStringLiteral("Headers"), [&](TimelineDocument::Mutation& m) {
            m.updateTheme(
                [&](DocumentTheme& theme) { theme.documentStyle.toplevelSectionHeaderStyle = style; });
        });
    };
    // The symbol name is kept as a dynamic property on the button, which makes the image checkable
    // without comparing pixels.
    const auto symbol = [&] { return button(ItemType::newSection)->property("symbolName").toString(); };
    // The two placements expect different symbols, so whichever one the theme starts with, at
    // least one of the steps has to change the image.
    placeHeaders(ToplevelSectionHeaderStyle::headerOnLeft);
    EXPECT_TRUE(runUntil([&] { return symbol() == QStringLiteral("section.left-header"); }))
        << symbol().toStdString();
    placeHeaders(ToplevelSectionHeaderStyle::headerAbove);
    EXPECT_TRUE(runUntil([&] { return symbol() == QStringLiteral("section.top-header"); }))
        << symbol().toStdString();
}

TEST_F(DocumentToolbar, UpdateNotificationReachesOnlyTheWindowItNames)
{
    toolbar().updateAllItems();
    ASSERT_TRUE(toolbar().item(ItemType::newPoint)->isEnabled());
    // Changed without the event loop running, so only the notification can tell the toolbar.
    document->ec().setIsEditing(false);
    QWidget other;
    // The payload names a different widget, so this window's toolbar must stay stale and still
    // show the item enabled.
    NotificationCenter::defaultCenter().post(WindowNotifications::toolbarUpdate(), std::any(&other));
    EXPECT_TRUE(toolbar().item(ItemType::newPoint)->isEnabled());
    // A payload that is not a widget must be ignored. It must not be taken for a post without a
    // payload, which does update the toolbar, as the end of the test shows.
    NotificationCenter::defaultCenter().post(
        WindowNotifications::toolbarUpdate(), std::any(QStringLiteral("x")));
    EXPECT_TRUE(toolbar().item(ItemType::newPoint)->isEnabled());
    // std::any matches only the exact stored type. Without the cast it would hold a pointer to the
    // window's own class, and a receiver asking for QWidget* would not recognise it.
    NotificationCenter::defaultCenter().post(
        WindowNotifications::toolbarUpdate(), std::any(static_cast<QWidget*>(&window())));
    EXPECT_FALSE(toolbar().item(ItemType::newPoint)->isEnabled());
    document->ec().setIsEditing(true);
    // With no payload the notification is not limited to one window. The result is visible on the
    // next line, so delivery happens within the post.
    NotificationCenter::defaultCenter().post(WindowNotifications::toolbarUpdate());
    EXPECT_TRUE(toolbar().item(ItemType::newPoint)->isEnabled());
}

TEST_F(DocumentToolbar, ToggleButtonsFollowTheWindowOnUpdate)
{
    TimelineNSViewController& vc = *window().docViewController();
    vc.datelineMode = DatelineMode::normal;
    window().setInspectorVisible(true);
    toolbar().updateAllItems();
    EXPECT_TRUE(button(ItemType::toggleDateline)->isChecked());
    EXPECT_TRUE(button(ItemType::toggleInspector)->isChecked());
    // The dateline toggle is on only for the normal mode here; readyToHighlightRange has to show
    // as off.
    vc.datelineMode = DatelineMode::readyToHighlightRange;
    window().setInspectorVisible(false);
    // Collapsing may take a while, so the update is held back until the inspector really is
    // collapsed; otherwise the button could copy the earlier state.
    EXPECT_TRUE(runUntil([&] { return window().isInspectorCollapsed(); }));
    toolbar().updateAllItems();
    EXPECT_FALSE(button(ItemType::toggleDateline)->isChecked());
    EXPECT_FALSE(button(ItemType::toggleInspector)->isChecked());
}

// Cancelled from the bar itself (Escape, its close button), the bar's
// toolbar toggle is released without any other change to the window.
TEST_F(DocumentToolbar, TheQuickAddToggleIsReleasedWhenTheBarIsCancelled)
{
    document->ec().setIsEditing(true);
    TimelineNSViewController& vc = *window().docViewController();
    ASSERT_TRUE(window().performCommand(QStringLiteral("toggleQuickAdd:")));
    // Waits for the transition to end as well as for the bar to exist, so that the cancel does not
    // arrive while the bar is still appearing.
    ASSERT_TRUE(runUntil([&] { return vc.commandBarViewController() && !vc.inputBarTransitioning(); }));
    EXPECT_TRUE(button(ItemType::toggleQuickEntry)->isChecked());
    vc.cancelInputBar();
    ASSERT_TRUE(runUntil([&] { return !vc.commandBarViewController() && !vc.inputBarTransitioning(); }));
    // No updateAllItems() precedes this check: cancelling must release the toggle by itself.
    EXPECT_FALSE(button(ItemType::toggleQuickEntry)->isChecked());
}

TEST_F(DocumentToolbar, TodayImageShowsTheDayOfTheDocumentsToday)
{
    // The day comes from the document's own today and not from the system clock. It is not padded,
    // so the 9th gives calendar.9.
    const int day = document->ec().doc().timeContext().today.day();
    EXPECT_EQ(button(ItemType::toggleToday)->property("symbolName").toString(),
        QStringLiteral("calendar.%1").arg(day));
}

TEST_F(DocumentToolbar, SeparatorSitsOnTheInspectorDivider)
{
    window().resize(1200, 700);
    window().setInspectorVisible(true);
    QSplitter* split = window().splitView();
    ToolbarItem* separator = toolbar().item(ItemType::inspectorDividerTracker);
    ASSERT_TRUE(separator);
    // Both positions are mapped to window coordinates, since the separator and the handle have
    // different parents. A positive result means that the separator stands to the right of the
    // divider.
    const auto offset = [&] {
        // Handle 1 lies between the first and second pane; a QSplitter keeps handle 0 hidden.
        const int handle = split->handle(1)->mapTo(&window(), QPoint(0, 0)).x();
        return separator->view()->mapTo(&window(), QPoint(0, 0)).x() - handle;
    };
    // One pixel of difference is allowed for rounding. The position settles over several layout
    // passes, hence the wait.
    EXPECT_TRUE(runUntil([&] { return std::abs(offset()) <= 1; })) << offset();
    // Moves the divider, to show that the separator follows it and was not just placed correctly
    // once.
    split->setSizes({ 700, 500 });
    EXPECT_TRUE(runUntil([&] { return std::abs(offset()) <= 1; })) << offset();
    // The inspector toggle stays over the inspector.
    const int toggle = toolbar().item(ItemType::toggleInspector)->view()->mapTo(&window(), QPoint(0, 0)).x();
    EXPECT_GT(toggle, split->handle(1)->mapTo(&window(), QPoint(0, 0)).x());
}

// The default arrangement: Section, Span and Point in the middle of the
// timeline's width, the Timeline pop-up and the toggles at its right end, up
// to the separator over the inspector divider.
TEST_F(DocumentToolbar, TheEditingGroupIsCentredAndTheRestKeepsToTheDivider)
{
    window().resize(1200, 700);
    window().setInspectorVisible(true);
    ToolbarItem* separator = toolbar().item(ItemType::inspectorDividerTracker);
    DocumentToolbarRow* row = window().findChild<DocumentToolbarRow*>();
    ASSERT_TRUE(separator && row);
    // Positions are taken relative to the toolbar row, so its left edge is 0 in the sums below.
    const auto x = [&](ItemType type) { return toolbar().item(type)->view()->mapTo(row, QPoint(0, 0)).x(); };
    const auto right = [&](ItemType type) { return x(type) + toolbar().item(type)->view()->width(); };
    // Compares the middle of the group with the middle of the stretch from the row's left edge to
    // the separator. With the separator at 900 and the group from 380 to 520, both middles are 450
    // and the offset is 0. Centring on the whole row would give a different value while the
    // inspector is open.
    const auto centredOffset = [&] {
        const int groupMiddle = (x(ItemType::newSection) + right(ItemType::newPoint)) / 2;
        return groupMiddle - x(ItemType::inspectorDividerTracker) / 2;
    };
    ASSERT_TRUE(runUntil([&] { return std::abs(centredOffset()) <= 12; })) << centredOffset();
    // The toggles close up to the separator; the pop-up stands one space before them.
    EXPECT_LT(x(ItemType::inspectorDividerTracker) - right(ItemType::toggleQuickEntry), 20);
    EXPECT_LT(x(ItemType::toggleDateline) - right(ItemType::timelineConfig), 40);
    EXPECT_LT(right(ItemType::newPoint), x(ItemType::timelineConfig));
}

TEST_F(DocumentToolbar, NarrowWindowMovesTrailingItemsToTheOverflowMenu)
{
    window().resize(1200, 700);
    QApplication::processEvents();
    ASSERT_TRUE(window().findChild<DocumentToolbarRow*>());
    DocumentToolbarRow& row = *window().findChild<DocumentToolbarRow*>();
    // Nothing may overflow at 1200 pixels, so whatever overflows later is due to the narrowing.
    EXPECT_TRUE(runUntil([&] { return row.overflowItems().isEmpty(); }));
    window().resize(260, 700);
    EXPECT_TRUE(runUntil([&] { return !row.overflowItems().isEmpty(); }));
    // Items give way from the trailing end: the inspector toggle, last in the arrangement, is also
    // last in the overflow, while the leading newSection keeps its place.
    EXPECT_EQ(row.overflowItems().last()->itemIdentifier(), ToolbarController::toggleInspectorIdentifier);
    EXPECT_FALSE(row.overflowItems().contains(toolbar().item(ItemType::newSection)));
    QMenu menu;
    // Fills a menu owned by the test, so the entries can be read without opening a popup.
    row.fillOverflowMenu(menu);
    QStringList titles;
    for (QAction* action : menu.actions())
        titles.append(action->text());
    EXPECT_TRUE(titles.contains(QStringLiteral("Quick Entry"))) << titles.join(u',').toStdString();
}

TEST_F(DocumentToolbar, ArrangementFromTheDialogSurvivesAReopen)
{
    // Created with new and deleted below, before the document closes, so the dialog does not stay
    // on as a child of the window.
    auto* dialog = new DocumentToolbarCustomizationDialog(toolbar(), &window());
    QListWidget* allowed = dialog->allowedList();
    // Finds the row by the identifier stored under UserRole, not by the visible text. An
    // identifier that is not in the list leaves the current row as it was.
    const auto select = [](QListWidget* list, const QString& identifier) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(Qt::UserRole).toString() == identifier)
                list->setCurrentRow(i);
        }
    };
    // The current row of this list is the insertion point: the next addition lands directly after
    // newPoint.
    select(dialog->currentList(), QStringLiteral("app_vellumark_newPoint"));
    select(allowed, QStringLiteral("app_vellumark_manageSections"));
    dialog->addSelected();
    select(allowed, QStringLiteral("app_vellumark_newSpan"));
    dialog->addSelected(); // already there: not added twice
    select(dialog->currentList(), QStringLiteral("app_vellumark_toggleToday"));
    dialog->removeSelected();
    const QStringList arranged = dialog->arrangement();
    EXPECT_EQ(arranged.count(QStringLiteral("app_vellumark_newSpan")), 1);
    // A missing manageSections would give -1 while the right-hand side is at least 0, so this
    // proves its presence as well as its place.
    EXPECT_EQ(arranged.indexOf(QStringLiteral("app_vellumark_manageSections")),
        arranged.indexOf(QStringLiteral("app_vellumark_newPoint")) + 1);
    dialog->accept();
    delete dialog;
    EXPECT_EQ(toolbar().itemIdentifiers(), arranged);

    const QString path = *document->fileURL();
    controller.closeDocument(document, {});
    // Reopening waits until the controller has let go of the document, so that the arrangement
    // comes from a newly built window and not from the one just changed.
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty(); }));
    document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    EXPECT_EQ(toolbar().itemIdentifiers(), arranged);
    EXPECT_TRUE(toolbar().item(ItemType::manageSections));
    EXPECT_FALSE(toolbar().item(ItemType::toggleToday));
}

TEST_F(DocumentToolbar, RestoringDefaultsInTheDialogGivesTheDefaultSet)
{
    // Starts from a single item, so that the restored default set is clearly different from what
    // the dialog opened with.
    toolbar().setItemIdentifiers({ ToolbarController::itemIdentifier(ItemType::newPoint) });
    DocumentToolbarCustomizationDialog dialog(toolbar(), &window());
    EXPECT_EQ(dialog.arrangement(), QStringList { QStringLiteral("app_vellumark_newPoint") });
    dialog.restoreDefaults();
    // The dialog is never accepted, so this covers only its own pending arrangement and not the
    // toolbar's.
    EXPECT_EQ(dialog.arrangement(), toolbar().defaultItemIdentifiers());
}

TEST_F(DocumentToolbar, UnknownSavedIdentifierIsLoggedAndSkipped)
{
    const QString path = *document->fileURL();
    // Tracks the old window separately, because the controller's list can be empty before the
    // window itself is destroyed.
    const QPointer<TimelineNSWindowController> closed(document->window());
    controller.closeDocument(document, {});
    // The test's own shared reference has to go as well, or it could keep the document and its
    // window alive and the wait would run out.
    document.reset();
    ASSERT_TRUE(runUntil([&] { return controller.documents().isEmpty() && !closed; }));
    // Written only after the old window is gone and before the new one reads it. The unknown
    // identifier stands between two known ones, to show that loading carries on after it.
    UserDefaults::standard().setObject(
        QVariant(QStringList { QStringLiteral("app_vellumark_newPoint"),
            QStringLiteral("app_vellumark_teleport"), QStringLiteral("app_vellumark_toggleFilter") }),
        ToolbarController::toolbarID);
    const int before = timesLogged(QStringLiteral("|LOG] unknown toolbar item app_vellumark_teleport"));
    document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    EXPECT_EQ(toolbar().itemIdentifiers(),
        (QStringList {
            QStringLiteral("app_vellumark_newPoint"), QStringLiteral("app_vellumark_toggleFilter") }));
    // Exactly one more line: the unknown identifier is reported once for the reopened window.
    EXPECT_EQ(timesLogged(QStringLiteral("|LOG] unknown toolbar item app_vellumark_teleport")), before + 1);
}

TEST_F(DocumentToolbar, ConfigPickerListsTheThemesStylesAndSwitchesToTheFirstWithTheTitle)
{
    // A style of the user's own shares its title with a built-in one.
    document->ec().doc().update(QStringLiteral("Styles"), [&](TimelineDocument::Mutation& m) {
        m.updateTheme([&](DocumentTheme& theme) {
            // Copies the day style in full and changes only the id and title, so the new entry is
            // a complete style that differs from the built-in months style in more than its id.
            TimeIndexStyle own = *theme.timeIndexStyle(TimeIndexStyle::dayID());
            own.id = TimeIndexStyle::ID(QStringLiteral("T1"));
            own.title = QStringLiteral("Months");
            theme.timeIndexStyles.insertOrReplace(own);
        });
    });
    auto* picker = qobject_cast<TimelineConfigPickerToolbarItem*>(toolbar().item(ItemType::timelineConfig));
    ASSERT_TRUE(picker);
    // The count of 6 includes the added style, so the wait ends once the pop-up has caught up with
    // the theme.
    EXPECT_TRUE(runUntil([&] { return picker->popup()->count() == 6; }));
    QStringList titles;
    for (int i = 0; i < picker->popup()->count(); ++i)
        titles.append(picker->popup()->itemText(i));
    EXPECT_EQ(titles.count(QStringLiteral("Months")), 2) << titles.join(u',').toStdString();
    EXPECT_EQ(picker->popup()->currentText(), document->ec().layout().time().config().title);

    // Picks the later of the two rows titled Months. Setting the index in code does not emit the
    // combo box's activated signal, so the handler is called by hand on the next line.
    picker->popup()->setCurrentIndex(int(titles.lastIndexOf(QStringLiteral("Months"))));
    picker->configChosen(picker->popup());
    // The choice is resolved by title, so even the later row leads to the first style called
    // Months, the built-in one.
    EXPECT_EQ(document->ec().layout().time().config().id, TimeIndexStyle::monthID());
}

// --- Toggle validation, through a chain of one target.

class ScriptedTarget final : public CommandTarget {
public:
    bool enabled = true;
    // When empty, the validator leaves the item's state untouched, which differs from setting it
    // to off.
    std::optional<ToggleActionState> state;
    // Answers for a single selector, so any other action finds no target in a chain made of this
    // one.
    bool respondsToAction(const ActionSelector& action) const override
    {
        return action == QStringLiteral("qv_toggleSomething:");
    }
    void performAction(const ActionSelector&, QObject*) override { }
    // Sets the state before returning the flag, so a refused item can still carry a state. The
    // disabled case depends on that.
    bool validateMenuItem(ValidatedMenuItem& item) const override
    {
        if (state)
            item.setToggleState(*state);
        return enabled;
    }
};

// Offers its target for whatever action is asked about; whether the target takes the action is
// left to its respondsToAction.
class OneTargetResponder final : public CommandResponder {
public:
    explicit OneTargetResponder(std::shared_ptr<CommandTarget> target)
        : m_target(std::move(target))
    {
    }
    std::shared_ptr<CommandTarget> supplementalTargetForAction(const ActionSelector&) override
    {
        return m_target;
    }

private:
    std::shared_ptr<CommandTarget> m_target;
};

// The enabled and state fields script the validator, and checkedBefore is the button's starting
// point. Where validation is meant to set the state, checkedBefore is the opposite of the expected
// value, so a button that was never touched cannot pass.
struct ToggleCase {
    const char* name;
    const char* action; // null: the item has lost its action
    bool enabled;
    std::optional<ToggleActionState> state;
    bool checkedBefore;
    bool expectEnabled;
    bool expectChecked;
};

class ToggleValidation : public ::testing::TestWithParam<ToggleCase> { };

TEST_P(ToggleValidation, CopiesWhatTheValidatorGivesATemporaryMenuItem)
{
    const ToggleCase& c = GetParam();
    auto target = std::make_shared<ScriptedTarget>();
    target->enabled = c.enabled;
    target->state = c.state;
    CommandDispatcher dispatcher;
    dispatcher.setResponderChain({ std::make_shared<OneTargetResponder>(target) });

    auto* button = new QToolButton;
    button->setCheckable(true);
    button->setChecked(c.checkedBefore);
    ToggleToolbarItem item(button, QStringLiteral("app_vellumark_test"));
    if (c.action)
        item.setAction(QString::fromLatin1(c.action));
    // Starts enabled, so a disabled result can only come from validate().
    item.setEnabled(true);
    const int sno = timesLogged(QStringLiteral("|SNO] I should not be here"));
    item.validate(dispatcher);
    EXPECT_EQ(item.isEnabled(), c.expectEnabled);
    EXPECT_EQ(button->isEnabled(), c.expectEnabled);
    EXPECT_EQ(button->isChecked(), c.expectChecked);
    // Only the item without an action may log this line, and only once; the other cases must leave
    // the count unchanged.
    EXPECT_EQ(timesLogged(QStringLiteral("|SNO] I should not be here")), sno + (c.action ? 0 : 1));
}

// With no target the scripted on is never consulted, so the button ends up off and disabled. Mixed
// shows as checked because the button has just two states. A validator that sets no state leaves
// the temporary menu item at off, which unchecks the button. A refusal disables the button but
// still copies the on state. Without an action nothing is copied, and the button stays enabled and
// checked.
INSTANTIATE_TEST_SUITE_P(Toolbar, ToggleValidation,
    ::testing::Values(ToggleCase { "noTargetTurnsOffAndDisables", "qv_nobodyAnswers:", true,
                          ToggleActionState::on, true, false, false },
        ToggleCase { "validatorOn", "qv_toggleSomething:", true, ToggleActionState::on, false, true, true },
        ToggleCase { "validatorMixedShowsOn", "qv_toggleSomething:", true, ToggleActionState::mixed, false,
            true, true },
        ToggleCase { "validatorOff", "qv_toggleSomething:", true, ToggleActionState::off, true, true, false },
        ToggleCase {
            "validatorWithoutStateTurnsOff", "qv_toggleSomething:", true, std::nullopt, true, true, false },
        ToggleCase { "disabledKeepsTheValidatorsState", "qv_toggleSomething:", false, ToggleActionState::on,
            false, false, true },
        ToggleCase { "lostActionLeavesItAlone", nullptr, false, ToggleActionState::off, true, true, true }),
    [](const ::testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentToolbar, ToggleButtonsValidateThroughTheWindowsChain)
{
    // The quick-entry command is refused in viewing mode; the filter never is.
    document->ec().setIsEditing(false);
    // Validation runs within the call, so the results are checked without waiting for the
    // debounced update.
    toolbar().validateVisibleItems();
    EXPECT_FALSE(button(ItemType::toggleQuickEntry)->isEnabled());
    EXPECT_TRUE(button(ItemType::toggleFilter)->isEnabled());
    document->ec().setIsEditing(true);
    // Set explicitly so that the dateline toggle has a known on state, which the same validation
    // pass must copy to its button.
    window().docViewController()->datelineMode = DatelineMode::normal;
    toolbar().validateVisibleItems();
    EXPECT_TRUE(button(ItemType::toggleQuickEntry)->isEnabled());
    EXPECT_TRUE(button(ItemType::toggleDateline)->isChecked());
    EXPECT_FALSE(button(ItemType::toggleFilter)->isChecked());
}

} // namespace
