/*
 * Gives a combo box a menu-like list, measured again at each opening so that entries changed since
 * the last one count.
 */
#include "VellumarkApp/controls/MenuPopUpButton.h"

#include "VellumarkApp/controls/PopUpMenuItemDelegate.h"

namespace vellumark {

MenuPopUpButton::MenuPopUpButton(QWidget* parent)
    : QComboBox(parent)
{
    setItemDelegate(new PopUpMenuItemDelegate(this));
}

void MenuPopUpButton::showPopup()
{
    PopUpMenuItemDelegate::widenListForEntries(*this);
    QComboBox::showPopup();
}

} // namespace vellumark
