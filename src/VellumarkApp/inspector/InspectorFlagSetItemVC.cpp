/*
 * Builds a row of checkable buttons from a list of segments and reports the user's clicks through
 * onToggled. States go in and out as lists of booleans in segment order, so the owner must keep
 * its own choices in that same order. New segments start unchecked, which is why states have to be
 * set again after setSegments().
 */
#include "VellumarkApp/inspector/InspectorFlagSetItemVC.h"

#include "VellumarkApp/inspector/InspectorPickerItemVC.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <Platform/errors/Error.h>

#include <QHBoxLayout>
#include <QToolButton>

namespace vellumark {

InspectorFlagSetField::InspectorFlagSetField(QWidget* owner)
    : QWidget(owner)
{
    auto* outer = new QHBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(this);
    // The stretch takes the spare width, so the fixed-size row stays at the leading edge.
    outer->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void InspectorFlagSetField::setSegments(const QList<Segment>& segments)
{
    // Deleting a button also takes it out of the layout.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    const QSize iconSize = InspectorPickerField::imageSize().toSize();
    for (const Segment& segment : segments) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        if (segment.image.isNull()) {
            button->setText(segment.title);
        } else {
            button->setIcon(segment.image);
            button->setIconSize(iconSize);
            button->setToolTip(segment.title);
        }
        button->setAccessibleName(segment.title);
        // Only a click is the user's change; setting the states is not.
        connect(button, &QToolButton::clicked, this, [this] {
            // The button has already flipped when clicked is sent, so a handler that reads
            // checkedStates() gets the new set.
            if (onToggled)
                onToggled();
        });
        layout()->addWidget(button);
        m_buttons.append(button);
    }
}

QList<bool> InspectorFlagSetField::checkedStates() const
{
    QList<bool> states;
    for (const QAbstractButton* button : m_buttons)
        states.append(button->isChecked());
    return states;
}

void InspectorFlagSetField::setCheckedStates(const QList<bool>& states)
{
    // Missing entries count as off and surplus ones are ignored: with three buttons, a list of one
    // true turns the first on and the other two off.
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i < states.size() && states[i]);
}

void InspectorFlagSetField::showError(const std::exception& error)
{
    ErrorPopoverManager::shared().showError(window(), localizedDescriptionOf(error), this);
}

} // namespace vellumark
