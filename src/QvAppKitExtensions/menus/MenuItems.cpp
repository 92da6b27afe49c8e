/*
 * Small menu and control helpers that share no state: an action that keeps its icon out of menus,
 * a test for unmodified key presses and a spin box factory.
 */
#include <QvAppKitExtensions/menus/MenuItems.h>

#include <QDoubleSpinBox>
#include <QKeyEvent>

namespace vellumark {

IconlessMenuItem::IconlessMenuItem(const QString& title, QObject* parent)
    : QAction(title, parent)
{
    setIconVisibleInMenu(false);
}

namespace {

bool isFunctionKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Help:
    case Qt::Key_Print:
    case Qt::Key_SysReq:
    case Qt::Key_Pause:
    case Qt::Key_ScrollLock:
    case Qt::Key_Menu:
    case Qt::Key_Clear:
        return true;
    default:
        return key >= Qt::Key_F1 && key <= Qt::Key_F35;
    }
}

} // namespace

bool qv_noModifiersPressed(const QKeyEvent& event)
{
    constexpr Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier
        | Qt::MetaModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier;
    if (event.modifiers() & held)
        return false;
    // A plain A gives true. Shift+A is already refused by the mask above, and Left without a
    // modifier is refused here because isFunctionKey lists it.
    return event.key() != Qt::Key_CapsLock && !isFunctionKey(event.key());
}

QDoubleSpinBox* makeStepper(double min, double inc, double max, QWidget* parent)
{
    auto* stepper = new QDoubleSpinBox(parent);
    // Qt's setMinimum lifts the maximum when it lies below the new minimum. From the default range
    // of 0 to 99.99, a minimum of 200 makes both 200, and setMaximum then puts the wanted limit in
    // place.
    stepper->setMinimum(min);
    stepper->setSingleStep(inc);
    stepper->setMaximum(max);
    return stepper;
}

} // namespace vellumark
