/*
 * Lets the dispatcher validate a QAction through a small adapter that lives on the stack for a
 * single validation. The dispatcher reads the selector and tag through the adapter, and title,
 * visibility and toggle state set on the menu adapter go straight to the action. The toggle state
 * and the icon displaced by the mixed bar are stored as dynamic properties of the action itself,
 * so they outlast the adapter and the next validation can compare against them.
 */
#include "VellumarkCore/editing/ActionBinding.h"

#include "VellumarkCore/editing/CommandDispatcher.h"

#include <ReZerereImages/PaintedIconEngine.h>

#include <Platform/responders/MenuItemProperties.h>

#include <QAction>
#include <QIcon>
#include <QPainter>
#include <QVariant>

namespace vellumark {

namespace {

constexpr const char* stateProperty = "vellumarkToggleState";
constexpr const char* ownIconProperty = "vellumarkIconBeforeMixed";

// A short horizontal bar, the usual mark of a mixed state.
class MixedStateIconEngine final : public PaintedIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        // A rect 16 high gives a bar 2 thick; below a height of 12 the minimum of 1.5 takes over,
        // so the bar does not fade out in small icons.
        const qreal thickness = std::max<qreal>(1.5, rect.height() / 8.0);
        const QRectF bar(rect.left() + rect.width() * 0.25, rect.center().y() - thickness / 2.0,
            rect.width() * 0.5, thickness);
        painter->fillRect(bar, Qt::black);
    }
    QIconEngine* clone() const override { return new MixedStateIconEngine(); }
};

class ActionMenuItem final : public ValidatedMenuItem {
public:
    explicit ActionMenuItem(QAction* action)
        : m_action(action)
    {
    }
    std::optional<ActionSelector> action() const override { return ActionBinding::selector(m_action); }
    int tag() const override { return ActionBinding::tag(m_action); }
    void setHidden(bool hidden) override { m_action->setVisible(!hidden); }
    void setTitle(const QString& title) override { ActionBinding::setPlainTitle(m_action, title); }
    void setToggleState(ToggleActionState state) override
    {
        // The previous state must be read before the property is overwritten below; otherwise both
        // flags would always agree and the icon would never be swapped.
        const bool wasMixed = ActionBinding::toggleState(m_action) == ToggleActionState::mixed;
        const bool isMixed = state == ToggleActionState::mixed;
        m_action->setProperty(stateProperty, static_cast<int>(state));
        // Not applicable: no check box at all.
        m_action->setCheckable(state != ToggleActionState::na);
        m_action->setChecked(state == ToggleActionState::on || isMixed);
        if (isMixed && !wasMixed) {
            // The icon is saved only on entering the mixed state. Saving it again on a repeated
            // mixed validation would store the bar as the action's own icon.
            m_action->setProperty(ownIconProperty, QVariant::fromValue(m_action->icon()));
            m_action->setIcon(QIcon(new MixedStateIconEngine()));
        } else if (!isMixed && wasMixed) {
            m_action->setIcon(m_action->property(ownIconProperty).value<QIcon>());
            m_action->setProperty(ownIconProperty, QVariant());
        }
    }

private:
    QAction* m_action;
};

// Unlike the menu adapter, this one passes on no title, visibility or toggle state.
class ActionToolbarItem final : public ValidatedToolbarItem {
public:
    explicit ActionToolbarItem(QAction* action)
        : m_action(action)
    {
    }
    std::optional<ActionSelector> action() const override { return ActionBinding::selector(m_action); }
    int tag() const override { return ActionBinding::tag(m_action); }

private:
    QAction* m_action;
};

} // namespace

void ActionBinding::setPlainTitle(QAction* action, const QString& title)
{
    QString escaped = title;
    // Qt shows a doubled ampersand as a single one, so "Cut & Paste" is stored as "Cut && Paste".
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    action->setText(escaped);
}

void ActionBinding::setSelector(QAction* action, const ActionSelector& selector, int tag)
{
    MenuItemProperties::setSelector(action, selector);
    MenuItemProperties::setTag(action, tag);
}

std::optional<ActionSelector> ActionBinding::selector(const QAction* action)
{
    return MenuItemProperties::selector(action);
}

int ActionBinding::tag(const QAction* action)
{
    return MenuItemProperties::tag(action);
}

ToggleActionState ActionBinding::toggleState(const QAction* action)
{
    const QVariant value = action->property(stateProperty);
    // With no stored state the answer differs from mixed, so a first validation that yields mixed
    // still saves the icon.
    return value.isValid() ? static_cast<ToggleActionState>(value.toInt()) : ToggleActionState::na;
}

bool ActionBinding::validateAsMenuItem(QAction* action, const CommandDispatcher& dispatcher)
{
    ActionMenuItem item(action);
    const bool enabled = dispatcher.validateMenuItem(item);
    action->setEnabled(enabled);
    return enabled;
}

bool ActionBinding::validateAsToolbarItem(QAction* action, const CommandDispatcher& dispatcher)
{
    ActionToolbarItem item(action);
    const bool enabled = dispatcher.validateToolbarItem(item);
    action->setEnabled(enabled);
    return enabled;
}

QMetaObject::Connection ActionBinding::bind(
    QAction* action, std::shared_ptr<const CommandDispatcher> dispatcher)
{
    // The action is also the connection's context object, so the connection ends with it and the
    // captured pointer is not used afterwards. The lambda shares ownership of the dispatcher for
    // as long as the connection lasts.
    return QObject::connect(
        action, &QAction::triggered, action, [action, dispatcher = std::move(dispatcher)] {
            const std::optional<ActionSelector> command = selector(action);
            // The selector is tested separately because validation answers true for an item
            // without one.
            if (command && validateAsMenuItem(action, *dispatcher))
                dispatcher->sendAction(*command, action);
        });
}

} // namespace vellumark
