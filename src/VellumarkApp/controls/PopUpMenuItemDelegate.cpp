/*
 * Turns each entry of a combo box list into a menu item option and lets the pop-up's style draw
 * and measure it. Painting and size hints both start from menuItemOption, so a change there
 * reaches both and keeps them in step. The list's minimum width is then taken from those size
 * hints.
 */
#include "VellumarkApp/controls/PopUpMenuItemDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>

#include <algorithm>

namespace vellumark {

// The pop-up is also the parent, so it deletes the delegate with itself.
PopUpMenuItemDelegate::PopUpMenuItemDelegate(QComboBox* popUp)
    : QStyledItemDelegate(popUp)
    , m_popUp(popUp)
{
}

void PopUpMenuItemDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    drawMenuItem(painter, menuItemOption(option, index), option.rect);
}

void PopUpMenuItemDelegate::drawMenuItem(
    QPainter* painter, const QStyleOptionMenuItem& item, const QRect& rect) const
{
    // The background is filled first, so whatever the style leaves unpainted shows the menu's
    // window colour.
    painter->fillRect(rect, item.palette.window());
    m_popUp->style()->drawControl(QStyle::CE_MenuItem, &item, painter, m_popUp);
}

QSize PopUpMenuItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QStyleOptionMenuItem item = menuItemOption(option, index);
    const QSize contents(item.fontMetrics.horizontalAdvance(item.text),
        std::max(item.fontMetrics.height(), item.icon.isNull() ? 0 : option.decorationSize.height()));
    QSize size = m_popUp->style()->sizeFromContents(QStyle::CT_MenuItem, &item, contents, m_popUp);
    size.rwidth() += item.reservedShortcutWidth;
    return size;
}

QStyleOptionMenuItem PopUpMenuItemDelegate::menuItemOption(
    const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionMenuItem item;
    item.initFrom(m_popUp);
    // Colours set explicitly on the view's palette win; the rest come from the palette for menus.
    item.palette = option.palette.resolve(QApplication::palette("QMenu"));
    // Assigning the state drops what initFrom took from the pop-up, so its own focus or hover does
    // not show on every entry.
    item.state = m_popUp->window()->isActiveWindow() ? QStyle::State_Active : QStyle::State_None;
    // Both the list and the entry must be enabled; otherwise the palette group changes too, so the
    // colours match the state.
    if (option.state.testFlag(QStyle::State_Enabled) && index.flags().testFlag(Qt::ItemIsEnabled))
        item.state |= QStyle::State_Enabled;
    else
        item.palette.setCurrentColorGroup(QPalette::Disabled);
    if (option.state.testFlag(QStyle::State_Selected))
        item.state |= QStyle::State_Selected;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.checked = m_popUp->currentIndex() == index.row();
    item.icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    // A menu reads "&" as the mark of a mnemonic.
    item.text = index.data(Qt::DisplayRole).toString().replace(u'&', QStringLiteral("&&"));
    item.maxIconWidth = option.decorationSize.width() + 4;
    item.rect = option.rect;
    item.menuRect = option.rect;
    item.font = m_popUp->font();
    item.fontMetrics = QFontMetrics(item.font);
    return item;
}

void PopUpMenuItemDelegate::widenListForEntries(QComboBox& popUp)
{
    QAbstractItemView* list = popUp.view();
    // An entry of 120 with a frame of 1 and a scroll bar of 16 gives 120 + 2 + 16 = 138.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth()
        + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

} // namespace vellumark
