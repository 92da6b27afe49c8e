#pragma once

#include <QStyleOptionMenuItem>
#include <QStyledItemDelegate>

class QComboBox;

namespace vellumark {

// Draws and measures the entries of a pop-up's open list as the style draws
// the items of a menu: padding, highlight and the check of the chosen entry,
// instead of the rows of a bare list.
class PopUpMenuItemDelegate : public QStyledItemDelegate {
public:
    explicit PopUpMenuItemDelegate(QComboBox* popUp);

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // As a menu measures its items: the label and the icon, whatever the
    // width the list has now, and the room reserved for a shortcut.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Opens the pop-up's list wide enough for its widest entry as drawn, with
    // the room a menu item takes for its check and padding, which the combo
    // box alone leaves out.
    static void widenListForEntries(QComboBox& popUp);

protected:
    QComboBox* popUp() const { return m_popUp; }
    // The menu item that stands for the entry.
    virtual QStyleOptionMenuItem menuItemOption(
        const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void drawMenuItem(QPainter* painter, const QStyleOptionMenuItem& item, const QRect& rect) const;

private:
    QComboBox* m_popUp;
};

} // namespace vellumark
