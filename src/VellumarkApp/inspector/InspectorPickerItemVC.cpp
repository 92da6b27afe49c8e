/*
 * Shows a list of choices by index, either in a combo box or as a row of exclusive tool buttons,
 * and reports the index the user picks through onPicked. The constructor builds one of the two
 * controls, and the other methods branch on which exists. Entries come in through setEntries and
 * the selection through select, neither of which calls onPicked. In the combo box a sublabel
 * travels as item data, from setEntries to the delegate that measures and paints it. Since
 * replacing the entries does not keep the selection, select has to follow setEntries.
 */
#include "VellumarkApp/inspector/InspectorPickerItemVC.h"

#include "VellumarkApp/controls/PopUpMenuItemDelegate.h"
#include "VellumarkApp/controls/SmallControls.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <Platform/errors/Error.h>

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace vellumark {

namespace {

// Written by setEntries and read by the delegate; an entry without a sublabel leaves it unset.
constexpr int pickerSublabelRole = Qt::UserRole + 1;
constexpr double pickerSublabelScale = 0.8;

// Keeps the family and weight of the base font but takes the size from the application font: at 13
// points a sublabel is drawn at 10.4.
QFont pickerSublabelFont(const QFont& base)
{
    QFont font = base;
    font.setPointSizeF(QApplication::font().pointSizeF() * pickerSublabelScale);
    return font;
}

// Draws the entries as the items of a menu, as every other pop-up's list is
// drawn. A sublabel goes at the item's trailing end, smaller and in the faint
// text colour, where a menu shows its shortcuts.
class PickerMenuItemDelegate final : public PopUpMenuItemDelegate {
public:
    using PopUpMenuItemDelegate::PopUpMenuItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QStyleOptionMenuItem item = menuItemOption(option, index);
        drawMenuItem(painter, item, option.rect);
        const QString sublabel = index.data(pickerSublabelRole).toString();
        if (sublabel.isEmpty())
            return;
        // The placeholder colour is meant for the plain background, so a highlighted row takes the
        // colour of highlighted text instead.
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // Only the right edge moves in, so the right-aligned text ends one margin before the end
        // of the item.
        const QRect text = option.rect.adjusted(0, 0, -sublabelMargin(), 0);
        // The view paints its other items with the same painter, so the font and pen are put back
        // afterwards.
        painter->save();
        painter->setFont(pickerSublabelFont(item.font));
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        painter->drawText(text, Qt::AlignRight | Qt::AlignVCenter, sublabel);
        painter->restore();
    }

protected:
    // Reserves room for the sublabel with a margin on both sides of it. With a style margin of 0,
    // a sublabel 40 pixels wide reserves 40 + 2 * 8 = 56 pixels. It is measured in the font that
    // paint uses, so the two must change together.
    QStyleOptionMenuItem menuItemOption(
        const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionMenuItem item = PopUpMenuItemDelegate::menuItemOption(option, index);
        const QString sublabel = index.data(pickerSublabelRole).toString();
        item.reservedShortcutWidth = sublabel.isEmpty()
            ? 0
            : QFontMetrics(pickerSublabelFont(item.font)).horizontalAdvance(sublabel) + 2 * sublabelMargin();
        return item;
    }

private:
    int sublabelMargin() const { return popUp()->style()->pixelMetric(QStyle::PM_MenuHMargin) + 8; }
};

// A combo box whose closed face may show only the chosen entry's image.
class PickerComboBox final : public WheelPassingComboBox {
public:
    PickerComboBox(bool imageOnly, QWidget* parent)
        : WheelPassingComboBox(parent)
        , m_imageOnly(imageOnly)
    {
    }

    // The open list is as wide as its entries with their sublabels, which
    // the combo box alone would leave out of its width.
    void showPopup() override
    {
        // The width is set before the base class opens the list, so the list already appears at
        // its full width.
        PopUpMenuItemDelegate::widenListForEntries(*this);
        WheelPassingComboBox::showPopup();
    }

    // The face loses its text only while an entry is current. At index -1 there is no image to
    // stand for a choice, so the base class's text is kept.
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

// The layout belongs to the owner and makes the child its child widget. The owner must not have a
// layout yet.
void fillWith(QWidget* owner, QWidget* child)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

// Lets the class template in the header use this text without needing the declaration of
// multipleValuesPlaceholder itself.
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
        // idClicked comes from clicks and not from setChecked, so select does not report a pick.
        // The id is the entry's index, as given in setEntries.
        connect(m_segments, &QButtonGroup::idClicked, this, [this](int id) {
            if (onPicked)
                onPicked(id);
        });
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        m_combo = new PickerComboBox(style == PickerItemStyle::popUpButtonImageOnly, this);
        m_combo->setItemDelegate(new PickerMenuItemDelegate(m_combo));
        m_combo->setIconSize(iconSize);
        m_combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        m_combo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // activated is sent for a user's choice only, also when the current entry is chosen again,
        // so onPicked can receive an index that is already selected.
        connect(m_combo, &QComboBox::activated, this, [this](int index) {
            if (onPicked)
                onPicked(index);
        });
        layout->addWidget(m_combo);
        // The stretch takes the spare width, which keeps the combo box at the leading edge at its
        // own size.
        layout->addStretch(1);
    }
}

// Follows the application font: at 13 pixels the image is 26 by 15.6, which toSize rounds to 26 by
// 16 for the icon size.
QSizeF InspectorPickerField::imageSize()
{
    const double s = QFontInfo(QApplication::font()).pixelSize();
    return { 2 * s, 1.2 * s };
}

// Replaces all entries. A combo box may make its first added entry current by itself, and new
// buttons start unchecked, so the caller sets the selection afterwards.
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
    // buttons() returns a list of its own, so removing from the group does not disturb the loop.
    // Deleting a button also takes it out of the layout.
    for (QAbstractButton* button : m_segments->buttons()) {
        m_segments->removeButton(button);
        delete button;
    }
    const QSize iconSize = imageSize().toSize();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        // A segment shows either its image or its label; with an image, the label is still
        // available as the tooltip.
        if (entries[i].image.isNull()) {
            button->setText(entries[i].label);
        } else {
            button->setIcon(entries[i].image);
            button->setIconSize(iconSize);
            button->setToolTip(entries[i].label);
        }
        // The explicit id ties the button to its entry; without one the group would hand out
        // negative ids that select and onPicked could not use as indexes.
        m_segments->addButton(button, int(i));
        layout()->addWidget(button);
        // Shown with the field now, not a turn later as a layout would: Tab
        // must find the new segments at once.
        button->show();
    }
}

void InspectorPickerField::select(int index)
{
    if (m_combo) {
        const QSignalBlocker blocker(m_combo);
        m_combo->setCurrentIndex(index);
        return;
    }
    // No button has the id -1 or an index past the end, so both fall through to clearing the
    // selection.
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

// Both controls answer -1 when nothing is selected.
int InspectorPickerField::selectedIndex() const
{
    return m_combo ? m_combo->currentIndex() : m_segments->checkedId();
}

// Segments have no place for a placeholder and ignore it. The layout is asked for a new size only
// when the text really changes.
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
