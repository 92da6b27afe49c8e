/*
 * Implements toolbar entries that own their view and menu form and bring their enabled state up to
 * date through the command chain. A plain item validates a temporary action carrying its command,
 * a toggle also takes its checked state from that action, and a group passes validation on to its
 * subitems. The timeline picker has no command of its own: its pop-up is filled from the theme,
 * and a choice there is turned into a time-index action. Its refreshConfigurations() has to run
 * before the pop-up shows the document's configurations.
 */
#include "VellumarkApp/window/DocumentToolbarItems.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/TimeIndexActions.h>
#include <VellumarkCore/layout/Layout.h>

#include <Platform/responders/MenuItemProperties.h>

#include <ReZerere/logging/Log.h>

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

namespace vellumark {

namespace {

// Hands every action to the one target an item names.
class ExplicitTargetResponder final : public CommandResponder {
public:
    explicit ExplicitTargetResponder(std::shared_ptr<CommandTarget> target)
        : m_target(std::move(target))
    {
    }
    // The action is ignored: whichever command is looked up, the answer is the one target given at
    // construction.
    std::shared_ptr<CommandTarget> supplementalTargetForAction(const ActionSelector&) override
    {
        return m_target;
    }

private:
    std::shared_ptr<CommandTarget> m_target;
};

} // namespace

// ---------------------------------------------------------------------------
// ToolbarItem

ToolbarItem::ToolbarItem(QString identifier, Placement placement)
    : m_identifier(std::move(identifier))
    , m_placement(placement)
{
}

ToolbarItem::~ToolbarItem()
{
    // Both are QPointers, so a view or action that its Qt parent has already destroyed reads as
    // null here, and deleting null does nothing.
    delete m_view;
    delete m_menuForm;
}

void ToolbarItem::setView(QWidget* view)
{
    // The item owns its view, so a replaced one is deleted; passing the current view again must
    // not destroy it.
    if (m_view && m_view != view)
        delete m_view;
    m_view = view;
    if (m_view) {
        // The tooltip and enabled state live in the item, so they can be set before there is a
        // view and carry over to a new one.
        m_view->setToolTip(m_toolTip);
        m_view->setEnabled(m_enabled);
    }
}

void ToolbarItem::setToolTip(const QString& toolTip)
{
    m_toolTip = toolTip;
    if (m_view)
        m_view->setToolTip(toolTip);
}

QAction* ToolbarItem::menuFormRepresentation() const
{
    return m_menuForm;
}

void ToolbarItem::setMenuFormRepresentation(QAction* action)
{
    if (m_menuForm && m_menuForm != action)
        delete m_menuForm;
    m_menuForm = action;
}

void ToolbarItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_view)
        m_view->setEnabled(enabled);
}

void ToolbarItem::validate(const CommandDispatcher& dispatcher)
{
    if (!m_action)
        return;
    // The command is validated on a throwaway action, so the item needs no lasting QAction;
    // setEnabled() is virtual, so a subclass's override gets the result.
    QAction probe;
    ActionBinding::setSelector(&probe, *m_action);
    setEnabled(ActionBinding::validateAsToolbarItem(&probe, dispatcher));
}

// ---------------------------------------------------------------------------
// ToggleToolbarItem

ToggleToolbarItem::ToggleToolbarItem(QToolButton* button, QString identifier)
    : ToolbarItem(std::move(identifier))
{
    setView(button);
}

QToolButton* ToggleToolbarItem::button() const
{
    return qobject_cast<QToolButton*>(view());
}

std::optional<ActionSelector> ToggleToolbarItem::action() const
{
    const QToolButton* own = button();
    // The command is stored on the button itself, not in the base class's m_action, which is why
    // item and button cannot disagree.
    return own ? MenuItemProperties::selector(own) : std::nullopt;
}

void ToggleToolbarItem::setAction(const std::optional<ActionSelector>& action)
{
    QToolButton* own = button();
    if (!own)
        return;
    if (action)
        MenuItemProperties::setSelector(own, *action);
    else
        own->setProperty(MenuItemProperties::selectorProperty, QVariant());
}

void ToggleToolbarItem::setEnabled(bool enabled)
{
    ToolbarItem::setEnabled(enabled);
}

void ToggleToolbarItem::validate(const CommandDispatcher& dispatcher)
{
    QToolButton* own = button();
    const std::optional<ActionSelector> command = action();
    // Without a button or a command there is nothing to validate; the item keeps the state it had.
    if (!own || !command) {
        logSNO(QStringLiteral("I should not be here"));
        return;
    }
    // An explicit target that is still alive wins; otherwise the dispatcher looks for one that
    // takes the command.
    std::shared_ptr<CommandTarget> target = m_target.lock();
    if (!target)
        target = dispatcher.targetForAction(*command);
    if (!target || !target->respondsToAction(*command)) {
        setEnabled(false);
        own->setChecked(false);
        return;
    }
    // Every target of the command chain validates menu items: the button
    // shows the state the validator gives a fresh menu item, and a validator
    // that sets none turns it off.
    QAction probe;
    ActionBinding::setSelector(&probe, *command);
    bool enabled = false;
    // The local shared pointer keeps an explicit target alive, so this test agrees with the lock
    // above: expired means the target came from the dispatcher.
    if (m_target.expired()) {
        enabled = ActionBinding::validateAsMenuItem(&probe, dispatcher);
    } else {
        // A private dispatcher with a single responder makes validation reach the explicit target
        // instead of whichever one the window's chain would find first.
        CommandDispatcher explicitTarget;
        explicitTarget.setResponderChain({ std::make_shared<ExplicitTargetResponder>(target) });
        enabled = ActionBinding::validateAsMenuItem(&probe, explicitTarget);
    }
    setEnabled(enabled);
    const ToggleActionState state = ActionBinding::toggleState(&probe);
    // The button has just two looks, so a mixed state is shown as on.
    own->setChecked(state == ToggleActionState::on || state == ToggleActionState::mixed);
}

// ---------------------------------------------------------------------------
// ToolbarItemGroup

ToolbarItemGroup::ToolbarItemGroup(QString identifier, std::vector<std::unique_ptr<ToolbarItem>> subitems)
    : ToolbarItem(std::move(identifier))
    , m_subitems(std::move(subitems))
{
    // The layout makes the box the parent of the subitems' views, while the subitems still own
    // them. On destruction m_subitems goes first and its views leave the box, then the base class
    // deletes the box.
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const std::unique_ptr<ToolbarItem>& subitem : m_subitems) {
        if (QWidget* view = subitem->view())
            layout->addWidget(view);
    }
    setView(box);
}

void ToolbarItemGroup::setEnabled(bool enabled)
{
    // The group's view stays enabled so that each subitem shows its own state.
    ToolbarItem::setEnabled(enabled);
    // In Qt a disabled parent disables its children, whatever their own setting, so the box has to
    // be enabled again after the base class has disabled it.
    if (view())
        view()->setEnabled(true);
    // Disabling reaches down to the subitems, but enabling does not: their own validation decides
    // which of them come back.
    if (!enabled) {
        for (const std::unique_ptr<ToolbarItem>& subitem : m_subitems)
            subitem->setEnabled(false);
    }
}

void ToolbarItemGroup::validate(const CommandDispatcher& dispatcher)
{
    for (const std::unique_ptr<ToolbarItem>& subitem : m_subitems)
        subitem->validate(dispatcher);
}

// ---------------------------------------------------------------------------
// TimelineConfigPickerToolbarItem

TimelineConfigPickerToolbarItem::TimelineConfigPickerToolbarItem(
    std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host)
    : ToolbarItem(identifier)
    , m_ec(std::move(ec))
    , m_host(std::move(host))
    , m_popup(new QComboBox)
{
    m_popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Placeholder entries, replaced by the first refreshConfigurations().
    m_popup->addItems({ QStringLiteral("Years"), QStringLiteral("Months"), QStringLiteral("Quarters") });
    m_popup->setCurrentIndex(0);
    QObject::connect(m_popup, &QComboBox::activated, this, [this] {
        if (!m_refreshing)
            configChosen(m_popup);
    });
    setView(m_popup);
    label = QStringLiteral("Timeline");
    setToolTip(QStringLiteral(
        "Chooses the active timeline configuration; this is also available in the Inspector under Timeline"));
}

void TimelineConfigPickerToolbarItem::refreshConfigurations()
{
    m_refreshing = true;
    m_popup->clear();
    const TimelineDocument& doc = m_ec->doc();
    for (const TimeIndexStyle& style : doc.theme().timeIndexStyles.inOrder())
        m_popup->addItem(style.title);
    // findText() gives -1 when no style has the layout's title; the pop-up then shows no
    // selection, and configChosen() ignores that index.
    m_popup->setCurrentIndex(m_popup->findText(m_ec->layout().time().config().title, Qt::MatchExactly));
    m_refreshing = false;
}

void TimelineConfigPickerToolbarItem::configChosen(QObject* sender)
{
    const auto* popup = qobject_cast<QComboBox*>(sender);
    if (!popup || popup->currentIndex() < 0)
        return;
    const QString title = popup->currentText();
    // The entries hold titles but no ids, so the style is looked up again by title; if the theme
    // no longer has that title, nothing happens.
    for (const TimeIndexStyle& style : m_ec->doc().theme().timeIndexStyles.inOrder()) {
        if (style.title == title) {
            TimeIndexActions(m_ec, m_host).setTimeIndexConfig(style.id);
            return;
        }
    }
}

} // namespace vellumark
