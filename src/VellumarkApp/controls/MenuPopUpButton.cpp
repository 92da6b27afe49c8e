#include "VellumarkApp/controls/MenuPopUpButton.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QStyledItemDelegate>

#include <algorithm>

namespace vellumark {

namespace {

class PopUpMenuItemDelegate final : public QStyledItemDelegate {
public:
    explicit PopUpMenuItemDelegate(QComboBox* popUp)
        : QStyledItemDelegate(popUp)
        , m_popUp(popUp)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QStyleOptionMenuItem item = menuItemOption(option, index);
        painter->fillRect(option.rect, item.palette.window());
        m_popUp->style()->drawControl(QStyle::CE_MenuItem, &item, painter, m_popUp);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QStyleOptionMenuItem item = menuItemOption(option, index);
        // Measured from the entry, whatever the width the list has now.
        const QSize contents(item.fontMetrics.horizontalAdvance(item.text),
            std::max(item.fontMetrics.height(), item.icon.isNull() ? 0 : option.decorationSize.height()));
        return m_popUp->style()->sizeFromContents(QStyle::CT_MenuItem, &item, contents, m_popUp);
    }

private:
    QStyleOptionMenuItem menuItemOption(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionMenuItem item;
        item.initFrom(m_popUp);
        item.palette = option.palette.resolve(QApplication::palette("QMenu"));
        item.state = m_popUp->window()->isActiveWindow() ? QStyle::State_Active : QStyle::State_None;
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

    QComboBox* m_popUp;
};

} // namespace

MenuPopUpButton::MenuPopUpButton(QWidget* parent)
    : QComboBox(parent)
{
    setItemDelegate(new PopUpMenuItemDelegate(this));
}

void MenuPopUpButton::showPopup()
{
    // The combo box measures its entries as plain text, without the room a
    // menu item takes for its check and padding.
    QAbstractItemView* list = view();
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth()
        + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    QComboBox::showPopup();
}

} // namespace vellumark
