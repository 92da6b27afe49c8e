#include <VellumarkCoreUI/controls/FloatingControlEnvironment.h>

#include <VellumarkCoreUI/controls/FloatingControlGroup.h>
#include <VellumarkCoreUI/controls/FloatingControlWrapper.h>

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>

namespace vellumark {

QSizeF floatingButtonSize(const QWidget* widget)
{
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (const auto* wrapper = qobject_cast<const FloatingControlWrapper*>(w))
            return wrapper->computedButtonSize();
    }
    return { 0, 0 };
}

bool isEnclosedInFloatingControlGroup(const QWidget* widget)
{
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (qobject_cast<const FloatingControlGroup*>(w))
            return true;
    }
    return false;
}

namespace FloatingMaterial {

namespace {
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}
} // namespace

void paintStripCapsule(QPainter& painter, const QRectF& rect, const QPalette& palette)
{
    const double radius = std::min(rect.width(), rect.height()) / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(rect, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(capsule, withAlpha(palette.color(QPalette::Window), 0.88));
    painter.restore();
}

void paintPressedCircle(QPainter& painter, const QRectF& rect, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(palette.color(QPalette::WindowText), 0.22));
    painter.drawEllipse(rect);
    painter.restore();
}

void paintHoverCircle(QPainter& painter, const QRectF& rect, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(palette.color(QPalette::WindowText), 0.10));
    painter.drawEllipse(rect);
    painter.restore();
}

void castStripShadow(QWidget* widget)
{
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setColor(QColor(0, 0, 0, 84));
    // Qt's blur radius spans about twice the deviation the 3-point radius means.
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 2);
    widget->setGraphicsEffect(shadow);
}

} // namespace FloatingMaterial

} // namespace vellumark
