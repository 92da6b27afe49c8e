#include "VellumarkApp/inspector/InspectorPickerItemVC.h"

#include "VellumarkApp/controls/SmallControls.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <Platform/errors/Error.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace vellumark {

namespace {

constexpr int pickerSublabelRole = Qt::UserRole + 1;
constexpr double pickerSublabelScale = 0.8;

QFont pickerSublabelFont(const QFont& base)
{
    QFont font = base;
    font.setPointSizeF(QApplication::font().pointSizeF() * pickerSublabelScale);
    return font;
}

// Draws an entry as its label, then a space and the sublabel, smaller and
// in the faint (tertiary) text colour.
class PickerSublabelDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString sublabel = index.data(pickerSublabelRole).toString();
        if (sublabel.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString label = opt.text;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        const bool selected = opt.state.testFlag(QStyle::State_Selected);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, label);
        text.setLeft(text.left() + QFontMetrics(opt.font).horizontalAdvance(label));
        painter->setFont(pickerSublabelFont(opt.font));
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, u' ' + sublabel);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString sublabel = index.data(pickerSublabelRole).toString();
        if (!sublabel.isEmpty())
            size.rwidth() += QFontMetrics(pickerSublabelFont(option.font)).horizontalAdvance(u' ' + sublabel);
        return size;
    }
};

// A combo box whose closed face may show only the chosen entry's image.
class PickerComboBox final : public WheelPassingComboBox {
public:
    PickerComboBox(bool imageOnly, QWidget* parent)
        : WheelPassingComboBox(parent)
        , m_imageOnly(imageOnly)
    {
    }

    QString faceText() const override
    {
        if (m_imageOnly && currentIndex() >= 0)
            return QString();
        return WheelPassingComboBox::faceText();
    }

private:
    const bool m_imageOnly;
};

} // namespace

namespace InspectorPickerDetail {

void fillWith(QWidget* owner, QWidget* child)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

QString multipleValuesText()
{
    return multipleValuesPlaceholder();
}

} // namespace InspectorPickerDetail

InspectorPickerField::InspectorPickerField(PickerItemStyle style, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QSize iconSize = imageSize().toSize();
    if (style == PickerItemStyle::segmentedControl) {
        m_segments = new QButtonGroup(this);
        m_segments->setExclusive(true);
        connect(m_segments, &QButtonGroup::idClicked, this, [this](int id) {
            if (onPicked)
                onPicked(id);
        });
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        m_combo = new PickerComboBox(style == PickerItemStyle::popUpButtonImageOnly, this);
        m_combo->setItemDelegate(new PickerSublabelDelegate(m_combo));
        m_combo->setIconSize(iconSize);
        m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_combo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        connect(m_combo, &QComboBox::activated, this, [this](int index) {
            if (onPicked)
                onPicked(index);
        });
        layout->addWidget(m_combo);
        layout->addStretch(1);
    }
}

QSizeF InspectorPickerField::imageSize()
{
    const double s = QFontInfo(QApplication::font()).pixelSize();
    return { 2 * s, 1.2 * s };
}

void InspectorPickerField::setEntries(const QList<Entry>& entries)
{
    if (m_combo) {
        const QSignalBlocker blocker(m_combo);
        m_combo->clear();
        for (const Entry& entry : entries) {
            m_combo->addItem(entry.image, entry.label);
            if (entry.sublabel)
                m_combo->setItemData(m_combo->count() - 1, *entry.sublabel, pickerSublabelRole);
        }
        return;
    }
    for (QAbstractButton* button : m_segments->buttons()) {
        m_segments->removeButton(button);
        delete button;
    }
    const QSize iconSize = imageSize().toSize();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        if (entries[i].image.isNull()) {
            button->setText(entries[i].label);
        } else {
            button->setIcon(entries[i].image);
            button->setIconSize(iconSize);
            button->setToolTip(entries[i].label);
        }
        m_segments->addButton(button, int(i));
        layout()->addWidget(button);
    }
}

void InspectorPickerField::select(int index)
{
    if (m_combo) {
        const QSignalBlocker blocker(m_combo);
        m_combo->setCurrentIndex(index);
        return;
    }
    if (QAbstractButton* button = m_segments->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked unless told otherwise.
    m_segments->setExclusive(false);
    for (QAbstractButton* button : m_segments->buttons())
        button->setChecked(false);
    m_segments->setExclusive(true);
}

int InspectorPickerField::selectedIndex() const
{
    return m_combo ? m_combo->currentIndex() : m_segments->checkedId();
}

void InspectorPickerField::setPlaceholder(const QString& text)
{
    if (m_combo && m_combo->placeholderText() != text) {
        m_combo->setPlaceholderText(text);
        m_combo->updateGeometry();
    }
}

QList<QAbstractButton*> InspectorPickerField::segments() const
{
    return m_segments ? m_segments->buttons() : QList<QAbstractButton*>();
}

void InspectorPickerField::showError(const std::exception& error)
{
    ErrorPopoverManager::shared().showError(window(), localizedDescriptionOf(error), this);
}

} // namespace vellumark
