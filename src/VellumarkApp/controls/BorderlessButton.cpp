/*
 * Makes a tool button usable from the keyboard by drawing focus as hover and letting Return and
 * Enter click it.
 */
#include "VellumarkApp/controls/BorderlessButton.h"

#include <QKeyEvent>
#include <QStyleOptionToolButton>

namespace vellumark {

BorderlessButton::BorderlessButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
}

void BorderlessButton::initStyleOption(QStyleOptionToolButton* option) const
{
    QToolButton::initStyleOption(option);
    // An auto-raised button draws its bezel only under the pointer.
    if (hasFocus())
        option->state |= QStyle::State_MouseOver;
}

void BorderlessButton::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter arrives with KeypadModifier, so that flag is masked out; Ctrl+Return
    // still goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        animateClick();
        return;
    }
    QToolButton::keyPressEvent(event);
}

} // namespace vellumark
