/*
 * Lays out floating controls in one horizontal row and paints the capsule behind them. Adding or
 * removing a control, a layout request from one and a resize each lead to layoutControls, which
 * places the controls that are not hidden, while sizeHint adds up the same controls so that the
 * row fits. The row's height comes from the enclosing wrapper through floatingButtonSize, so
 * outside one only the padding is left.
 */
#include <VellumarkCoreUI/controls/FloatingControlGroup.h>

#include <VellumarkCoreUI/controls/FloatingControlEnvironment.h>

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace vellumark {

namespace {
constexpr int stripPadding = 2;
}

FloatingControlGroup::FloatingControlGroup(std::optional<QString> name, double spacing, QWidget* parent)
    : QWidget(parent)
    , m_name(std::move(name))
    , m_spacing(spacing)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FloatingMaterial::castStripShadow(this);
}

void FloatingControlGroup::addControl(QWidget* control)
{
    control->setParent(this);
    m_controls.append(control);
    // setParent hides a widget, so the control has to be shown again, and before layoutControls,
    // which skips hidden ones.
    control->show();
    updateGeometry();
    layoutControls();
}

void FloatingControlGroup::removeControl(QWidget* control)
{
    if (m_controls.removeOne(control)) {
        // The control is left hidden and without a parent, so the caller owns it from here.
        control->setParent(nullptr);
        updateGeometry();
        layoutControls();
    }
}

QSize FloatingControlGroup::sizeHint() const
{
    double width = 0;
    int shown = 0;
    for (const QWidget* control : m_controls) {
        if (control->isHidden())
            continue;
        width += control->sizeHint().width();
        ++shown;
    }
    // Two shown controls 30 wide, spaced 8 apart, give 60 + 8, and 72 with the padding.
    if (shown > 1)
        width += m_spacing * (shown - 1);
    const double rowHeight = floatingButtonSize(this).height();
    return { int(std::ceil(width)) + 2 * stripPadding, int(std::ceil(rowHeight)) + 2 * stripPadding };
}

bool FloatingControlGroup::event(QEvent* event)
{
    // The group has no QLayout, so it must answer its children's updateGeometry itself.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        layoutControls();
    }
    return QWidget::event(event);
}

void FloatingControlGroup::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void FloatingControlGroup::layoutControls()
{
    // Each control keeps its own size and is centred on the row's middle.
    const double rowMiddle = height() / 2.0;
    double x = stripPadding;
    for (QWidget* control : m_controls) {
        if (control->isHidden())
            continue;
        const QSize size = control->sizeHint();
        control->setGeometry(int(std::round(x)), int(std::round(rowMiddle - size.height() / 2.0)),
            size.width(), size.height());
        x += size.width() + m_spacing;
    }
}

void FloatingControlGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    FloatingMaterial::paintStripCapsule(
        painter, QRectF(rect()), palette(), FloatingMaterial::blurredBackdrop(this, rect()));
}

} // namespace vellumark
