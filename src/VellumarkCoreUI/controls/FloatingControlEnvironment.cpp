#include <VellumarkCoreUI/controls/FloatingControlEnvironment.h>

#include <VellumarkCoreUI/controls/FloatingControlGroup.h>
#include <VellumarkCoreUI/controls/FloatingControlWrapper.h>

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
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

namespace {
// The visible siblings lower in the stacking order than `above` that `rect`
// (in their parent's coordinates) meets.
QList<QWidget*> widgetsBeneath(const QWidget* above, const QRect& rect)
{
    QList<QWidget*> beneath;
    for (QObject* child : above->parentWidget()->children()) {
        if (child == above)
            break;
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling && sibling->isVisible() && !sibling->isWindow() && sibling->geometry().intersects(rect))
            beneath.append(sibling);
    }
    return beneath;
}

// What lies beneath one floating widget, rendered once per repaint for
// every floating control inside it. The widget paints before its children,
// so its paint event starts a repaint: the first backdrop asked for in it
// renders the whole part repainted, the others are cut from that. What lies
// beneath has painted before the widget, so it cannot change until the
// next repaint; the pixels are dropped at the next turn of the event loop
// too, so that a control rendered on its own later draws afresh.
class BeneathCache final : public QObject {
public:
    explicit BeneathCache(QWidget* above)
        : QObject(above)
        , m_above(above)
    {
        above->installEventFilter(this);
    }

    static BeneathCache& of(const QWidget* above)
    {
        for (QObject* child : above->children()) {
            if (auto* cache = dynamic_cast<BeneathCache*>(child))
                return *cache;
        }
        // Made by the first backdrop asked for, within the widget's first
        // repaint, whose paint event went by unseen: that repaint draws the
        // whole widget, as it does after a window opens, so the other
        // backdrops of it are cut from one rendering too.
        auto* cache = new BeneathCache(const_cast<QWidget*>(above));
        cache->repainting(above->rect());
        return *cache;
    }

    // The pixels of `rect` (in the parent's coordinates) beneath the widget.
    QPixmap pixels(const QRect& rect, qreal ratio)
    {
        if (m_repainted.isEmpty())
            return render(rect, ratio);
        if (m_pixels.isNull() || m_pixels.devicePixelRatio() != ratio || !m_area.contains(rect)) {
            m_area = rect | m_repainted.translated(m_above->pos()).intersected(m_above->geometry());
            m_pixels = render(m_area, ratio);
        }
        QPixmap part = m_pixels.copy(QRect((rect.topLeft() - m_area.topLeft()) * ratio, rect.size() * ratio));
        part.setDevicePixelRatio(ratio);
        return part;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            repainting(static_cast<QPaintEvent*>(event)->rect());
        return QObject::eventFilter(watched, event);
    }

private:
    void repainting(const QRect& repainted)
    {
        m_pixels = QPixmap();
        m_repainted = repainted;
        if (!m_forgetting) {
            m_forgetting = true;
            QMetaObject::invokeMethod(this, [this] { forget(); }, Qt::QueuedConnection);
        }
    }

    QPixmap render(const QRect& area, qreal ratio) const
    {
        QPixmap pixels(area.size() * ratio);
        pixels.setDevicePixelRatio(ratio);
        pixels.fill(m_above->parentWidget()->palette().color(QPalette::Window));
        for (QWidget* sibling : widgetsBeneath(m_above, area)) {
            const QRect source = area.translated(-sibling->pos()).intersected(sibling->rect());
            sibling->render(&pixels, sibling->pos() + source.topLeft() - area.topLeft(), QRegion(source),
                QWidget::DrawWindowBackground | QWidget::DrawChildren);
        }
        return pixels;
    }

    void forget()
    {
        m_forgetting = false;
        m_pixels = QPixmap();
        m_repainted = QRect();
    }

    const QWidget* m_above;
    QPixmap m_pixels;
    QRect m_area;
    // The part of the widget its last paint event repaints, in its own
    // coordinates; empty outside a repaint.
    QRect m_repainted;
    bool m_forgetting = false;
};
} // namespace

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
        const QRect inParent(widget->mapTo(above->parentWidget(), rect.topLeft()), rect.size());
        if (widgetsBeneath(above, inParent).isEmpty())
            continue;
        const QPixmap pixels = BeneathCache::of(above).pixels(inParent, ratio);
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
