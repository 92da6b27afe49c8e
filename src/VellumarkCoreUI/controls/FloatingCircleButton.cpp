/*
 * Draws a round symbol button that either sits in a shared floating strip or carries a strip and
 * shadow of its own. updateOwnStrip tracks which case applies as the button is moved between
 * parents, and the size hint and painting follow the same choice. Hover events and the pressed
 * state select the circle painted behind the symbol.
 */
#include <VellumarkCoreUI/controls/FloatingCircleButton.h>

#include <VellumarkCoreUI/controls/FloatingControlEnvironment.h>

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace vellumark {

namespace {
constexpr double ownStripPadding = 2;
constexpr double labelPadding = 8;
} // namespace

FloatingCircleButton::FloatingCircleButton(const QString& title, VkSymbol symbol, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(std::move(symbol))
    , m_image(m_symbol.image())
{
    // The title is not painted; it names the button for assistive tools.
    setText(title);
    setAccessibleName(title);
    // Without this attribute Qt sends no hover events, and m_hovering would never change.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    updateOwnStrip();
}

bool FloatingCircleButton::isEnclosedInStrip() const
{
    return isEnclosedInFloatingControlGroup(this);
}

FloatingCircleButton::Highlight FloatingCircleButton::highlight() const
{
    // Pressed wins over hover, since the pointer is normally over the button while it is held
    // down.
    if (isDown())
        return Highlight::pressed;
    return m_hovering ? Highlight::hover : Highlight::none;
}

QSize FloatingCircleButton::sizeHint() const
{
    const QSizeF button = floatingButtonSize(this);
    const double padding = drawsOwnStrip() ? 2 * ownStripPadding : 0;
    return { int(std::ceil(button.width() + padding)), int(std::ceil(button.height() + padding)) };
}

void FloatingCircleButton::updateOwnStrip()
{
    const bool own = drawsOwnStrip();
    // Leaves an unchanged state alone, so repeated events do not install the shadow again.
    if (own == m_hasOwnStrip)
        return;
    m_hasOwnStrip = own;
    if (own)
        FloatingMaterial::castStripShadow(this);
    else
        setGraphicsEffect(nullptr);
    // The size hint differs by 4 between the two cases, 2 on each side, so the surrounding layout
    // has to ask again.
    updateGeometry();
}

bool FloatingCircleButton::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        m_hovering = true;
        update();
        break;
    case QEvent::HoverLeave:
        m_hovering = false;
        update();
        break;
    case QEvent::ParentChange:
    // Polish comes before the first show and catches a change further up the parent chain, for
    // which this widget gets no ParentChange.
    case QEvent::Polish:
        updateOwnStrip();
        break;
    default:
        break;
    }
    return QAbstractButton::event(event);
}

void FloatingCircleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF button = floatingButtonSize(this);
    const bool own = drawsOwnStrip();
    const QRectF bounds(rect());
    if (own)
        FloatingMaterial::paintStripCapsule(
            painter, bounds, palette(), FloatingMaterial::blurredBackdrop(this, rect()));
    // The circle keeps the floating button's size and is centred, so any extra room stays outside
    // it as padding.
    const QRectF frame(bounds.center().x() - button.width() / 2, bounds.center().y() - button.height() / 2,
        button.width(), button.height());
    switch (highlight()) {
    case Highlight::pressed:
        FloatingMaterial::paintPressedCircle(painter, frame, palette());
        break;
    case Highlight::hover:
        FloatingMaterial::paintHoverCircle(painter, frame, palette());
        break;
    case Highlight::none:
        break;
    }
    // An inset of 8 leaves a 16-wide symbol in a 32-wide button, and nothing to draw at 16 or
    // less.
    const QRectF label = frame.adjusted(labelPadding, labelPadding, -labelPadding, -labelPadding);
    if (!label.isEmpty()) {
        const QColor color
            = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
        m_image.drawFitted(painter, label, color);
    }
}

} // namespace vellumark
