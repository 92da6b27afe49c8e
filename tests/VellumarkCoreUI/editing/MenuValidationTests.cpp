/*
 * Checks how menu and toolbar actions take their state from the commands they are bound to.
 * Actions carry a selector, the dispatcher looks it up along a responder chain over an editing
 * context, and validation writes the outcome to the action. A menu is validated whenever it is
 * about to show, a toolbar by a direct call.
 */
#include <VellumarkCoreUI/editing/MenuValidation.h>

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/DataDrivenEditingHost.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <QAction>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

class MenuValidationTest : public ::testing::Test {
protected:
    // The body runs after the member initialisers, so ec and dispatcher already exist here
    // although they are declared below.
    MenuValidationTest()
    {
        dispatcher->setResponderChain(
            { std::make_shared<DocumentActionResponder>(ec, std::make_shared<DataDrivenEditingHost>()) });
    }
    std::shared_ptr<EditingContext> ec = EditingContext::create(false);
    std::shared_ptr<CommandDispatcher> dispatcher = std::make_shared<CommandDispatcher>();
};

TEST_F(MenuValidationTest, ValidatesCommandActionsBeforeTheMenuShows)
{
    QMenu menu;
    // A command that changes the document and needs no selection.
    QAction* merge = menu.addAction(QStringLiteral("Paste Color"));
    ActionBinding::setSelector(merge, QStringLiteral("qv_pasteHexColor:"));
    QAction* readOnly = menu.addAction(QStringLiteral("Read Only"));
    ActionBinding::setSelector(readOnly, QStringLiteral("qv_toggleReadOnlyMode:"));
    QAction* unknown = menu.addAction(QStringLiteral("Unknown"));
    // No responder knows this selector, so the action ends up disabled. The plain action and the
    // separator have no selector at all, and validation leaves the plain one enabled.
    ActionBinding::setSelector(unknown, QStringLiteral("qv_noSuchThing:"));
    QAction* plain = menu.addAction(QStringLiteral("Plain"));
    menu.addSeparator();
    MenuValidation::install(&menu, dispatcher);

    // Emitting the signal by hand runs the validation without opening a popup.
    Q_EMIT menu.aboutToShow();
    EXPECT_FALSE(merge->isEnabled());
    EXPECT_TRUE(readOnly->isEnabled());
    EXPECT_TRUE(readOnly->isChecked());
    EXPECT_FALSE(unknown->isEnabled());
    EXPECT_TRUE(plain->isEnabled());

    // The change of mode alone does not update the actions in this test; the next aboutToShow
    // does.
    ec->setIsEditing(true);
    Q_EMIT menu.aboutToShow();
    EXPECT_TRUE(merge->isEnabled());
    EXPECT_FALSE(readOnly->isChecked());
}

TEST_F(MenuValidationTest, ToolbarActionsAreEnabledButNeverHidden)
{
    // Navigation is ready only where the layout places an event.
    ec->doc().update(QStringLiteral("event"), [](const TimelineDocument::Mutation& m) {
        m.addOrReplace(Event::make(DocumentElementID<Event>(QStringLiteral("E1")), std::nullopt, DateValue(2020, 1, 1),
            DateValue(2020, 1, 1)));
    });
    // The layout has to run after the event is added, otherwise it holds no place for the event to
    // navigate to.
    ec->layout().performLayout();
    ec->setBundledExampleBasename(QStringLiteral("Example"));
    QToolBar toolbar;
    QAction* readOnly = toolbar.addAction(QStringLiteral("Read Only"));
    ActionBinding::setSelector(readOnly, QStringLiteral("qv_toggleReadOnlyMode:"));
    QAction* next = toolbar.addAction(QStringLiteral("Next"));
    ActionBinding::setSelector(next, QStringLiteral("qv_gotoNextEvent:"));
    MenuValidation::validateToolbar(&toolbar, *dispatcher);
    // With the example's name set, the read-only command is unavailable. On a toolbar it is
    // disabled but keeps its place, and it does not become checkable as it would in a menu.
    EXPECT_FALSE(readOnly->isEnabled());
    EXPECT_TRUE(readOnly->isVisible());
    EXPECT_FALSE(readOnly->isCheckable());
    EXPECT_TRUE(next->isEnabled());
}

} // namespace
} // namespace vellumark
