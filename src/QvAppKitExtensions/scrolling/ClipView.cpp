/*
 * Keeps the scroll position of a document as its own bounds origin, so scrolling means changing
 * that origin. Wheel input, a new document and a change of the document's frame all go through
 * scrollToPoint, which limits the point with constrainedOrigin before storing it. Listeners hear
 * of the scroll from the base class's boundsDidChange, and of the document from
 * documentFrameDidChange.
 */
#include <QvAppKitExtensions/scrolling/ClipView.h>

#include <QvAppKitExtensions/scrolling/ScrollView.h>

#include <QWheelEvent>

#include <algorithm>

namespace vellumark {

ClipView::ClipView(const Rect& frame, QWidget* parent)
    : CocoaView(frame, parent)
{
}

void ClipView::setDocumentView(CocoaView* view)
{
    if (view == m_documentView)
        return;
    QObject::disconnect(m_documentFrameConnection);
    // The old document is taken out only while it is still a child here; it loses its parent but
    // is not deleted.
    if (m_documentView && m_documentView->parentWidget() == this)
        m_documentView->removeFromSuperview();
    m_documentView = view;
    if (view) {
        addSubview(view);
        m_documentFrameConnection = connect(view, &CocoaView::frameDidChange, this, [this] {
            scrollToPoint(bounds().origin);
            Q_EMIT documentFrameDidChange();
        });
        scrollToPoint(bounds().origin);
    }
    Q_EMIT documentFrameDidChange();
}

Point ClipView::constrainedOrigin(Point point) const
{
    if (!m_documentView)
        return point;
    const Rect document = m_documentView->frame().standardized();
    const Size visible = bounds().size;
    const auto clamp = [](double value, double low, double extent, double window) {
        // With a document from 0 to 1000 and 300 visible, 900 becomes 700. The smaller document is
        // handled first because std::clamp needs a low bound that is not above the high one.
        return extent <= window ? low : std::clamp(value, low, low + extent - window);
    };
    return { clamp(point.x, document.minX(), document.width(), visible.width),
        clamp(point.y, document.minY(), document.height(), visible.height) };
}

void ClipView::scrollToPoint(Point point)
{
    setBoundsOrigin(constrainedOrigin(point));
}

Rect ClipView::documentVisibleRect() const
{
    if (!m_documentView)
        return bounds();
    return m_documentView->convertFrom(bounds(), this).intersection(m_documentView->bounds());
}

ScrollView* ClipView::enclosingScrollView() const
{
    return qobject_cast<ScrollView*>(parentWidget());
}

void ClipView::wheelEvent(QWheelEvent* event)
{
    // Pixel deltas come from touchpads; a notch of a wheel (120) scrolls 40
    // pixels. Either is in screen pixels, so magnified documents scroll less.
    QPointF delta = event->pixelDelta();
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 3;
    if (event->inverted())
        delta = -delta;
    // At magnification 2, a wheel notch of 40 pixels moves the origin by 20 units.
    const double scale = magnification();
    const Point origin = bounds().origin;
    scrollToPoint({ origin.x - delta.x() / scale, origin.y - delta.y() / scale });
    event->accept();
}

} // namespace vellumark
