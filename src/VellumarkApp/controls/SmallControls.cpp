/*
 * Small widgets that adjust how standard Qt controls paint, take focus and pass on events. The
 * editable label switches between a read-only look and a real line edit, and the table and outline
 * views hold back their own editor where such a label sits in a cell. The segmented control maps
 * the checked button's id to an action. The combo box leaves the wheel to its surroundings until
 * it has focus, and paints its own shortened text.
 */
#include "VellumarkApp/controls/SmallControls.h"

#include <QWheelEvent>
#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>

namespace vellumark {

ColorFilledView::ColorFilledView(QWidget* parent)
    : QWidget(parent)
{
    // Without a colour paintEvent draws nothing, and what lies behind the view shows through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void ColorFilledView::setBackgroundColor(std::optional<QColor> color)
{
    m_backgroundColor = std::move(color);
    update();
}

void ColorFilledView::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect().intersected(rect());
    if (area.isEmpty() || !m_backgroundColor)
        return;
    QPainter painter(this);
    painter.fillRect(area, *m_backgroundColor);
}

// Starts as a label: read-only, frameless, with a transparent base and out of reach of the focus.
DoubleClickToEditTextField::DoubleClickToEditTextField(QWidget* parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setFrame(false);
    setFocusPolicy(Qt::NoFocus);
    QPalette label = palette();
    label.setColor(QPalette::Base, Qt::transparent);
    setPalette(label);
}

void DoubleClickToEditTextField::mousePressEvent(QMouseEvent* event)
{
    if (isReadOnly()) {
        // A label: clicks go to the row under it.
        event->ignore();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void DoubleClickToEditTextField::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Without a delegate editing is allowed; a refused double click goes to QLineEdit with the
    // field still read-only.
    if (isReadOnly() && (!doubleClickToEditDelegate || doubleClickToEditDelegate->allowsEditing())) {
        beginEditing();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}

void DoubleClickToEditTextField::beginEditing()
{
    // Saved before the colours change, because endEditing puts this palette back.
    m_savedPalette = palette();
    QPalette editing = palette();
    // A default palette supplies the application's colours, since the label's own base is
    // transparent.
    editing.setColor(QPalette::Base, QPalette().color(QPalette::Base));
    editing.setColor(QPalette::Text, QPalette().color(QPalette::Text));
    setPalette(editing);
    setFrame(true);
    setReadOnly(false);
    setFocusPolicy(Qt::StrongFocus);
    // The field needs the focus here, as losing it is one of the ways an edit ends.
    setFocus(Qt::MouseFocusReason);
    selectAll();
}

void DoubleClickToEditTextField::endEditing()
{
    // After Return has ended the edit, the later loss of focus stops here, so the action runs once
    // per edit. It runs even when the text is unchanged.
    if (isReadOnly())
        return;
    setReadOnly(true);
    setFrame(false);
    setFocusPolicy(Qt::NoFocus);
    if (m_savedPalette)
        setPalette(*std::exchange(m_savedPalette, std::nullopt));
    deselect();
    if (action)
        action(*this);
}

void DoubleClickToEditTextField::keyPressEvent(QKeyEvent* event)
{
    // The key press is not passed on while editing, so QLineEdit does not handle Return itself.
    if (!isReadOnly() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        endEditing();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DoubleClickToEditTextField::focusOutEvent(QFocusEvent* event)
{
    // QLineEdit finishes its own handling while the field is still editable; then the edit ends,
    // whatever the reason for the focus loss.
    QLineEdit::focusOutEvent(event);
    endEditing();
}

namespace {

// Looks at the cell's index widget itself; a field nested inside another widget is not found.
bool showsDoubleClickToEditField(const QAbstractItemView& view, const QModelIndex& index)
{
    return qobject_cast<const DoubleClickToEditTextField*>(view.indexWidget(index)) != nullptr;
}

} // namespace

bool NSTableViewWithEditing::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    return !showsDoubleClickToEditField(*this, index) && QTableView::edit(index, trigger, event);
}

bool NSOutlineViewWithEditing::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    return !showsDoubleClickToEditField(*this, index) && QTreeView::edit(index, trigger, event);
}

EternallyHiddenScroller::EternallyHiddenScroller(QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent)
{
    setFixedHeight(0);
    setAccessibleName(QString());
    // Even a later show() does not bring the scroller onto the screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    hide();
}

MultiActionSegmentedControl::MultiActionSegmentedControl(const QStringList& labels, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int index = 0; index < labels.size(); ++index) {
        auto* segment = new QToolButton(this);
        segment->setText(labels[index]);
        segment->setCheckable(true);
        // The label's position becomes the button's id, which selectedSegment returns and
        // actionMap is keyed by.
        m_group->addButton(segment, index);
        row->addWidget(segment);
    }
    // Reacts to clicks, not to checking, so setSelectedSegment runs no action. The clicked button
    // is already checked when dispatcher asks for the selection.
    connect(m_group, &QButtonGroup::idClicked, this, [this] { dispatcher(this); });
}

int MultiActionSegmentedControl::selectedSegment() const
{
    // Gives -1 while no segment is checked.
    return m_group->checkedId();
}

void MultiActionSegmentedControl::setSelectedSegment(int segment)
{
    if (QAbstractButton* button = m_group->button(segment))
        button->setChecked(true);
}

void MultiActionSegmentedControl::dispatcher(QObject* sender)
{
    // A segment without an entry yields an empty action and is passed over.
    const auto action = actionMap.value(selectedSegment());
    if (action)
        action(sender);
}

void TextFieldWhichReactsToFirstResponderChanges::focusInEvent(QFocusEvent* event)
{
    // The callback runs before QLineEdit handles the focus change.
    if (firstResponderCallback)
        firstResponderCallback(true);
    QLineEdit::focusInEvent(event);
}

void TextFieldWhichReactsToFirstResponderChanges::focusOutEvent(QFocusEvent* event)
{
    if (firstResponderCallback)
        firstResponderCallback(false);
    QLineEdit::focusOutEvent(event);
}

QString multipleValuesPlaceholder()
{
    return QStringLiteral("multiple values");
}

WheelPassingComboBox::WheelPassingComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // Its minimum width is a few characters, not its longest entry, so a
    // narrow column squeezes it and the face cuts its text to fit.
    setMinimumContentsLength(4);
    // Leaves out focus by wheel; otherwise scrolling over the box would focus it and defeat the
    // check in wheelEvent.
    setFocusPolicy(Qt::StrongFocus);
}

void WheelPassingComboBox::wheelEvent(QWheelEvent* event)
{
    // Ignored without focus, the event goes on to the parent, which can scroll instead of the
    // choice changing.
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

QSize WheelPassingComboBox::sizeHint() const
{
    QSize size = QComboBox::sizeHint();
    if (placeholderText().isEmpty())
        return size;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QSize text(fontMetrics().horizontalAdvance(placeholderText()), fontMetrics().height());
    // The placeholder can widen the hint but never narrow it, and the height stays as it was.
    size.setWidth(std::max(size.width(), style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this).width()));
    return size;
}

QString WheelPassingComboBox::faceText() const
{
    return currentIndex() < 0 ? placeholderText() : currentText();
}

void WheelPassingComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
    // The style draws the text beside the icon in the edit field's width, less a pixel each side.
    QRect room = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // An edit field 100 wide with an icon of 16 leaves 100 - 2 - 20 = 78 for the text.
    int width = room.width() - 2;
    if (!option.currentIcon.isNull())
        width -= option.iconSize.width() + 4;
    const QString whole = faceText();
    option.currentText = fontMetrics().elidedText(whole, Qt::ElideMiddle, std::max(0, width));
    m_shownFaceText = option.currentText;
    const QString tip = option.currentText == whole ? QString() : whole;
    // The tooltip is replaced only while it is still the one set here, so one set from elsewhere
    // is kept. Comparing the new text first avoids setting it again at every paint.
    if (toolTip() == m_elisionToolTip && tip != m_elisionToolTip) {
        setToolTip(tip);
        m_elisionToolTip = tip;
    }
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace vellumark
