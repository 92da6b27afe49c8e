/*
 * Draws a push button with a title, image or custom view beside a down arrow, and opens a popover
 * whose content comes from makePopoverContentViewController. A click flips the checked state and
 * togglePopover brings the popover in line with it. Closing runs through m_popoverShown: its
 * observer calls popoverDidClose, which unchecks the button and drops the popover. The mouse
 * handlers watch for a press on the custom view that turns into a drag, and keep such a press from
 * counting as a click.
 */
#include "VellumarkApp/pickers/PickerControlWithPopover.h"

#include <QvAppKitExtensions/declarative/Popover.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <cmath>

namespace vellumark {

namespace {

// Presses that move this far (or less) are still clicks.
constexpr double dragThreshold = 3;

QPixmap pullDownArrow(int size, const QColor& tint, qreal devicePixelRatio)
{
    // The pixmap has device pixels but is drawn in logical units. At size 16 the pen is 2 wide and
    // the chevron runs from (4, 6.4) through (8, 10.4) to (12, 6.4).
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(tint, std::max(1.0, size / 8.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath chevron;
    chevron.moveTo(size * 0.25, size * 0.4);
    chevron.lineTo(size * 0.5, size * 0.65);
    chevron.lineTo(size * 0.75, size * 0.4);
    painter.drawPath(chevron);
    return pixmap;
}

} // namespace

PickerControlWithPopover::PickerControlWithPopover(QWidget* parent)
    : QPushButton(parent)
{
    setCheckable(true);
    // Keeps Return in a dialog from pressing this button as the default one.
    setAutoDefault(false);
    m_disclosureImage = new QLabel(this);
    m_disclosureImage->setObjectName(QStringLiteral("disclosureImage"));
    // Presses on the arrow fall through to the button beneath it.
    m_disclosureImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QPushButton::clicked, this, &PickerControlWithPopover::clicked);
    // Whatever sets the state to false ends up here, so cleaning up has one path. Without a
    // popover there is nothing to clean up.
    m_popoverReaction = m_popoverShown.onChange([this](const bool&, const bool& shown) {
        if (!shown && m_popover)
            popoverDidClose();
    });
    updateDisclosureImage();
}

PickerControlWithPopover::~PickerControlWithPopover()
{
    // Ends the observer before the members go, so that a late change of state cannot reach
    // popoverDidClose on a half-destroyed button.
    m_popoverReaction = {};
}

int PickerControlWithPopover::arrowSize() const
{
    // QFontInfo gives the pixel size even for a font set in points, where QFont::pixelSize would
    // be -1. The arrow never gets smaller than 8.
    return std::max(8, QFontInfo(font()).pixelSize());
}

QColor PickerControlWithPopover::disclosureTint() const
{
    return palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
}

void PickerControlWithPopover::updateDisclosureImage()
{
    const int size = arrowSize();
    m_disclosureImage->setPixmap(pullDownArrow(size, disclosureTint(), devicePixelRatioF()));
    // In a button of 200 by 24 with an arrow of 12, the arrow sits at x 184 and y 6.
    m_disclosureImage->setGeometry(width() - 4 - size, (height() - size) / 2, size, size);
}

void PickerControlWithPopover::layoutCustomContent()
{
    if (!m_customContent)
        return;
    // Takes its right edge from the arrow, so the arrow must be placed first. With the arrow at x
    // 184 in a button 24 high, the view runs from (6, 6) to (177, 17); QRect corners are
    // inclusive, so that is 172 by 12.
    const int right = m_disclosureImage->geometry().left() - 6;
    m_customContent->setGeometry(QRect(QPoint(6, 6), QPoint(right - 1, height() - 7)));
}

void PickerControlWithPopover::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    updateDisclosureImage();
    layoutCustomContent();
}

void PickerControlWithPopover::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    // Enabled state and palette decide the arrow's tint, the font its size.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::FontChange)
        updateDisclosureImage();
}

// A title 50 wide with an arrow of 12 needs 6 + 50 + 12 + 6 = 74; an icon 16 wide adds 21 and
// makes it 95.
int PickerControlWithPopover::widthAroundTitle(int titleWidth) const
{
    // As paintEvent lays out the face: a margin, the image, the title, the arrow.
    int width = 6 + titleWidth + arrowSize() + 6;
    if (!icon().isNull())
        width += iconSize().width() + 5;
    return width;
}

QSize PickerControlWithPopover::sizeHint() const
{
    QSize size = QPushButton::sizeHint();
    // The style's own hint knows nothing of the arrow, so room for it is added; the width then
    // grows further if the face as painted needs more.
    size.rwidth() += arrowSize() + 4;
    size.setWidth(std::max(size.width(), widthAroundTitle(fontMetrics().horizontalAdvance(text()) + 2)));
    // The mirror of layoutCustomContent: a view at least 40 wide with an arrow of 12 asks for 68,
    // which leaves it exactly 40.
    if (m_customContent)
        size.setWidth(std::max(size.width(), m_customContent->minimumWidth() + 12 + arrowSize() + 4));
    return size;
}

QSize PickerControlWithPopover::minimumSizeHint() const
{
    // A custom view cannot be shortened, so it keeps the full hint. A title can be elided, so the
    // button may shrink to about four letters, though a short title never raises the minimum above
    // the hint.
    QSize size = sizeHint();
    if (m_customContent)
        return size;
    const int few = fontMetrics().horizontalAdvance(QStringLiteral("XXXX"));
    size.setWidth(std::min(size.width(), widthAroundTitle(few)));
    return size;
}

void PickerControlWithPopover::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString title = option.text;
    const QIcon icon = option.icon;
    // Text and icon are taken out of the option so that the style draws only the bevel; both are
    // painted below, clear of the arrow.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // Leading image and title, narrowed to leave room for the arrow.
    QRect content = rect().adjusted(6, 0, -(arrowSize() + 6), 0);
    if (!icon.isNull()) {
        const QSize iconSize = option.iconSize;
        const QRect iconRect(QPoint(content.left(), (height() - iconSize.height()) / 2), iconSize);
        icon.paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        content.setLeft(iconRect.right() + 5);
    }
    m_shownTitle = fontMetrics().elidedText(title, Qt::ElideMiddle, content.width());
    const QString tip = m_shownTitle == title ? QString() : title;
    // The tooltip is changed only while it is still the one set here, so a tooltip given by an
    // owner stays. It holds the full title when that is elided and is cleared once the title fits.
    if (toolTip() == m_elisionToolTip && tip != m_elisionToolTip) {
        setToolTip(tip);
        m_elisionToolTip = tip;
    }
    if (!title.isEmpty()) {
        painter.setPen(disclosureTint());
        painter.drawText(content, Qt::AlignVCenter | Qt::AlignLeading, m_shownTitle);
    }
}

void PickerControlWithPopover::setImage(const QIcon& image)
{
    // An image replaces the custom view, but a null image leaves the view in place.
    if (!image.isNull() && m_customContent)
        removeCustomContent();
    setIcon(image);
}

void PickerControlWithPopover::setCustomContent(
    DraggableCustomPickerItemView* view, const QString& accessibilityValue)
{
    // The old view is scheduled for deletion here, so the new one must be a different object.
    removeCustomContent();
    view->setParent(this);
    // Presses go to the button, which compares them with the view's geometry to tell a drag from a
    // click.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_customContent = view;
    setText(QString());
    setIcon(QIcon());
    setAccessibilityValue(accessibilityValue);
    layoutCustomContent();
    view->show();
    updateGeometry();
}

void PickerControlWithPopover::removeCustomContent()
{
    if (!m_customContent)
        return;
    QWidget* view = m_customContent;
    // Cleared before the view is hidden, so layout and mouse handling no longer see it. The
    // remembered press goes too, as no drag can start from a view that is gone.
    m_customContent = nullptr;
    view->hide();
    view->deleteLater();
    m_pressInContent.reset();
    updateGeometry();
}

void PickerControlWithPopover::setAccessibilityValue(const QString& value)
{
    m_accessibilityValue = value;
    // Reads the value back through the accessor, so a subclass that overrides it decides the
    // accessible name.
    setAccessibleName(accessibilityValue());
}

void PickerControlWithPopover::clicked()
{
    togglePopover();
}

void PickerControlWithPopover::togglePopover()
{
    // The button has already flipped its checked state when this runs. Unchecked with a popover
    // closes it, checked without one opens it; if the two already agree, nothing happens.
    if (!isChecked() && m_popover)
        closePopover();
    else if (isChecked() && !m_popover)
        showPopover();
}

void PickerControlWithPopover::showPopover()
{
    QWidget* content = makePopoverContentViewController();
    m_popoverContent = content;
    m_popover = new Popover(this, m_popoverShown.binding(), content);
    m_popover->setObjectName(QStringLiteral("pickerPopover"));
    m_popover->installEventFilter(this);
    // Set last, when m_popover and the event filter are in place. The observer ignores the change
    // to true.
    m_popoverShown.set(true);
}

bool PickerControlWithPopover::eventFilter(QObject* watched, QEvent* event)
{
    // A press on this button closes the popover; replayed to the button it
    // would open a new one at once.
    if (watched == m_popover && event->type() == QEvent::MouseButtonPress) {
        const QPointF global = static_cast<QMouseEvent*>(event)->globalPosition();
        if (rect().contains(mapFromGlobal(global.toPoint())))
            m_popover->setAttribute(Qt::WA_NoMouseReplay);
    }
    return QPushButton::eventFilter(watched, event);
}

void PickerControlWithPopover::closePopover()
{
    // Only the state changes here; the observer does the rest.
    if (m_popover)
        m_popoverShown.set(false);
}

void PickerControlWithPopover::popoverDidClose()
{
    // setChecked does not emit clicked, so unchecking cannot toggle the popover again.
    setChecked(false);
    if (m_popover) {
        m_popover->hide();
        m_popover->deleteLater();
    }
    m_popover = nullptr;
    m_popoverContent = nullptr;
}

void PickerControlWithPopover::sendAction()
{
    if (m_myAction)
        m_myAction(*this);
}

void PickerControlWithPopover::mousePressEvent(QMouseEvent* event)
{
    m_pressInContent.reset();
    // Only a left press inside the custom view can become a drag. The button still gets the press,
    // so letting go without moving is a click.
    if (event->button() == Qt::LeftButton && m_customContent
        && m_customContent->geometry().contains(event->position().toPoint()))
        m_pressInContent = event->position().toPoint();
    QPushButton::mousePressEvent(event);
}

void PickerControlWithPopover::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressInContent && m_customContent) {
        const QPointF moved = event->position() - QPointF(*m_pressInContent);
        // From a press at (10, 10), a move to (12, 12) covers about 2.8 and is still a click; (13,
        // 11) covers about 3.2 and starts a drag.
        if (std::hypot(moved.x(), moved.y()) > dragThreshold) {
            const QPoint start = *m_pressInContent;
            // A drag, not a click: the button lets go of the press.
            setDown(false);
            // The flags change before beginDrag, which may handle further mouse events before it
            // returns. The drag starts from the point of the press, not from where the threshold
            // was passed.
            m_pressInContent.reset();
            m_dragging = true;
            m_customContent->beginDrag(m_customContent->mapFrom(this, start));
            return;
        }
    }
    // Later moves are held back, since the base class would press the button down again when the
    // pointer is over it.
    if (m_dragging)
        return;
    QPushButton::mouseMoveEvent(event);
}

void PickerControlWithPopover::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressInContent.reset();
    // After a drag the button is no longer down, so the release clicks nothing.
    if (std::exchange(m_dragging, false))
        setDown(false);
    // The base class gets the release even after a drag, so that it can end its own tracking of
    // the press.
    QPushButton::mouseReleaseEvent(event);
}

} // namespace vellumark
