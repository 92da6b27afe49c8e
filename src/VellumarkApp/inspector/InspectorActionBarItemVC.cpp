/*
 * Keeps a row of tool buttons in step with a list of actions. setActions adds or removes buttons
 * at the end of the row and then rewrites them all, so existing buttons are reused. Clicks and the
 * enabled state both read m_actions by button index, which is why the list is stored before the
 * row changes.
 */
#include "VellumarkApp/inspector/InspectorActionBarItemVC.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace vellumark {

InspectorActionBarItemVC::InspectorActionBarItemVC(QWidget* parent)
    : EditableInspectorItemVC(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // Buttons are inserted before this stretch, which therefore stays last and pushes them to the
    // leading side.
    layout->addStretch(1);
    setEditable(true);
}

void InspectorActionBarItemVC::setActions(const QList<ActionBarItem::Action>& actions)
{
    m_actions = actions;
    auto* row = static_cast<QHBoxLayout*>(layout());
    // Going from three actions to one deletes the last two buttons; deleting a widget also removes
    // it from its layout.
    while (m_buttons.size() > actions.size())
        delete m_buttons.takeLast();
    while (m_buttons.size() < actions.size()) {
        auto* button = new QToolButton(this);
        button->setAutoRaise(false);
        // The index is captured rather than the action, so a reused button runs whatever action
        // now holds its place.
        const qsizetype index = m_buttons.size();
        connect(button, &QToolButton::clicked, this, [this, index] {
            if (index < m_actions.size() && m_actions[index].action)
                m_actions[index].action();
        });
        row->insertWidget(int(index), button);
        m_buttons.append(button);
    }
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QToolButton* button = m_buttons[i];
        const ActionBarItem::Action& action = actions[i];
        button->setObjectName(action.id);
        if (const QIcon* image = std::get_if<QIcon>(&action.label)) {
            button->setIcon(*image);
            button->setText(QString());
        } else {
            button->setIcon(QIcon());
            button->setText(std::get<QString>(action.label));
        }
        button->setToolTip(action.tooltip.value_or(QString()));
    }
    // New buttons start out enabled, so the state is worked out again for the whole row.
    editableDidChange();
}

void InspectorActionBarItemVC::editableDidChange()
{
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setEnabled(isEditable() && i < m_actions.size() && m_actions[i].isEnabled);
}

} // namespace vellumark
