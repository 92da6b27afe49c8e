#include <VellumarkCoreUI/controls/FloatingControlEnvironment.h>

#include <VellumarkCoreUI/controls/FloatingControlGroup.h>
#include <VellumarkCoreUI/controls/FloatingControlWrapper.h>

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QPixmap>
#include <QRegion>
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

void paintStripCapsule(QPainter& painter, const QRectF& rect, const QPalette& palette, const QPixmap& backdrop)
{
    const double radius = std::min(rect.width(), rect.height()) / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(rect, radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!backdrop.isNull()) {
        painter.setClipPath(capsule);
        painter.drawPixmap(rect.topLeft(), backdrop);
        painter.setClipping(false);
    }
    // Over a blurred backdrop the tint lets its colours through, as a bar does.
    painter.fillPath(capsule, withAlpha(palette.color(QPalette::Window), backdrop.isNull() ? 0.88 : 0.62));
    // A hairline edge keeps the strip apart from a backdrop of its own colour.
    painter.setPen(QPen(withAlpha(palette.color(QPalette::WindowText), 0.12), 0.5));
    const double inset = 0.25;
    const QRectF edge = rect.adjusted(inset, inset, -inset, -inset);
    painter.drawRoundedRect(edge, radius - inset, radius - inset);
    painter.restore();
}

QPixmap blurredBackdrop(const QWidget* widget, const QRect& rect)
{
    if (!widget || rect.isEmpty())
        return {};
    // Blurred by scaling down and up again with smoothing: a blur of about
    // this many pixels, at a small fraction of a convolution's cost.
    constexpr int blurFactor = 6;
    const qreal ratio = widget->devicePixelRatioF();
    for (const QWidget* above = widget; above->parentWidget() && !above->isWindow();
         above = above->parentWidget()) {
        QWidget* parent = above->parentWidget();
        const QRect inParent(above->mapTo(parent, rect.topLeft()), rect.size());
        QList<QWidget*> beneath;
        for (QObject* child : parent->children()) {
            if (child == above)
                break;
            auto* sibling = qobject_cast<QWidget*>(child);
            if (sibling && sibling->isVisible() && !sibling->isWindow() && sibling->geometry().intersects(inParent))
                beneath.append(sibling);
        }
        if (beneath.isEmpty())
            continue;
        QPixmap pixels(rect.size() * ratio);
        pixels.setDevicePixelRatio(ratio);
        pixels.fill(parent->palette().color(QPalette::Window));
        for (QWidget* sibling : beneath) {
            const QRect source = inParent.translated(-sibling->pos()).intersected(sibling->rect());
            sibling->render(&pixels, sibling->pos() + source.topLeft() - inParent.topLeft(), QRegion(source),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
        const QSize small((pixels.size() / blurFactor).expandedTo(QSize(1, 1)));
        QPixmap blurred = pixels.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .scaled(pixels.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        blurred.setDevicePixelRatio(ratio);
        return blurred;
    }
    return {};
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
