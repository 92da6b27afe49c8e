/*
 * Turns wheel events into time scaling or sideways scrolling and keeps floating subviews in place
 * while the document scrolls. The filter on the content view offers each wheel event to
 * scrollWheel first, then re-sends a Shift-held vertical one sideways, and leaves the rest to
 * ScrollView. Floating subviews are children of the content view, so its bounds changes lead to
 * pinFloatingSubviews, which moves their frames to the scroll position.
 */
#include "VellumarkApp/timeline/TimelineScrollView.h"

#include <VellumarkCore/preferences/Preferences.h>

#include <QCoreApplication>
#include <QWheelEvent>

namespace vellumark {

TimelineScrollView::TimelineScrollView(const QString& identifier)
{
    setObjectName(identifier);
    contentView()->installEventFilter(this);
    connect(contentView(), &CocoaView::boundsDidChange, this, [this] { pinFloatingSubviews(); });
}

void TimelineScrollView::addFloatingSubview(CocoaView* view, FloatingAxis axis)
{
    contentView()->addSubview(view);
    m_floating.append({ view, axis });
    connect(view, &CocoaView::frameDidChange, this, [this] { pinFloatingSubviews(); });
    pinFloatingSubviews();
}

void TimelineScrollView::pinFloatingSubviews()
{
    // Moving a frame below may emit frameDidChange, which is connected to this method; the flag
    // stops the recursion.
    if (m_pinning)
        return;
    m_pinning = true;
    const Point scrolled = contentView()->bounds().origin;
    for (const Floating& floating : std::as_const(m_floating)) {
        // The QPointer is null once its view is deleted; the entry stays in the list and is
        // skipped.
        if (!floating.view)
            continue;
        Point origin = floating.view->frame().origin;
        if (floating.axis == FloatingAxis::vertical)
            origin.y = scrolled.y;
        else
            origin.x = scrolled.x;
        floating.view->setFrameOrigin(origin);
    }
    m_pinning = false;
}

bool TimelineScrollView::scrollWheel(double deltaY, Qt::KeyboardModifiers modifiers)
{
    if (Preferences::shared().commandScrollScales() && scrollWheelScalingDelegate
        && modifiers.testFlag(Qt::ControlModifier)) {
        scrollWheelScalingDelegate->scaleByScrollWheel(deltaY);
        return true;
    }
    return false;
}

bool TimelineScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == contentView() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // A notch of a wheel is 120; a scrolling delta counts lines of about 10 points.
        QPointF delta = wheel->pixelDelta();
        // Without a pixel delta the angle is used: one notch gives 120 / 12 = 10.
        if (delta.isNull())
            delta = QPointF(wheel->angleDelta()) / 12.0;
        if (scrollWheel(delta.y(), wheel->modifiers())) {
            wheel->accept();
            return true;
        }
        // Shift turns a vertical wheel sideways, as elsewhere on the desktop.
        if (wheel->modifiers().testFlag(Qt::ShiftModifier) && wheel->angleDelta().x() == 0
            && wheel->pixelDelta().x() == 0) {
            const auto swapped = [](QPoint p) { return QPoint(p.y(), p.x()); };
            // An angle delta of (0, 120) becomes (120, 0). Shift is removed because the copy
            // passes through this filter again, and one with zero deltas would otherwise be
            // swapped and re-sent without end.
            QWheelEvent sideways(wheel->position(), wheel->globalPosition(), swapped(wheel->pixelDelta()),
                swapped(wheel->angleDelta()), wheel->buttons(), wheel->modifiers() & ~Qt::ShiftModifier,
                wheel->phase(), wheel->inverted(), wheel->source());
            QCoreApplication::sendEvent(contentView(), &sideways);
            wheel->setAccepted(sideways.isAccepted());
            return true;
        }
    }
    return ScrollView::eventFilter(watched, event);
}

} // namespace vellumark
