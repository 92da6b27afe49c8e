/*
 * Lays out a clip view beside optional scroll bars and keeps bars and scroll position in
 * agreement. The clip view's bounds origin is the real position: its changes flow to the bars
 * through updateScrollers, and a bar moved by the user flows back through scrollToPoint. A flag
 * breaks the loop between the two. A change of size, insets or bars goes through tile, which
 * places everything and then refreshes the bars.
 */
#include <QvAppKitExtensions/scrolling/ScrollView.h>

#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace vellumark {

ScrollView::ScrollView(const Rect& frame, QWidget* parent)
    : CocoaView(frame, parent)
    , m_contentView(new ClipView({ 0, 0, frame.size.width, frame.size.height }, this))
{
    connect(m_contentView, &CocoaView::boundsDidChange, this, &ScrollView::updateScrollers);
    connect(m_contentView, &ClipView::documentFrameDidChange, this, &ScrollView::updateScrollers);
}

void ScrollView::setMagnification(double magnification)
{
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (!(magnification > 0))
        return;
    const Size frameSize = m_contentView->frame().size;
    const Point origin = m_contentView->bounds().origin;
    // The frame stays and the bounds shrink: a 600 by 400 frame at magnification 2 shows 300 by
    // 200 units.
    m_contentView->setBounds(
        { origin, { frameSize.width / magnification, frameSize.height / magnification } });
    // Zooming out shows more of the document, so the old origin may now lie too close to its end
    // and has to be limited again.
    m_contentView->scrollToPoint(origin);
}

QScrollBar* ScrollView::makeScroller(Qt::Orientation orientation)
{
    auto* scroller = new QScrollBar(orientation, this);
    connect(scroller, &QScrollBar::valueChanged, this, [this, orientation](int value) {
        const CocoaView* document = m_contentView->documentView();
        if (m_updatingScrollers || !document)
            return;
        // Bar values count screen pixels from the document's near edge: 150 at magnification 2 is
        // 75 units past minY.
        const Rect area = document->frame().standardized();
        const double scale = m_contentView->magnification();
        const Point origin = m_contentView->bounds().origin;
        m_contentView->scrollToPoint(orientation == Qt::Vertical
                ? Point { origin.x, area.minY() + value / scale }
                : Point { area.minX() + value / scale, origin.y });
    });
    // A child widget created after its parent was shown stays hidden until it is shown itself.
    scroller->show();
    return scroller;
}

void ScrollView::setHasVerticalScroller(bool has)
{
    if (has == hasVerticalScroller())
        return;
    if (has) {
        m_vertical = makeScroller(Qt::Vertical);
    } else {
        delete m_vertical;
        m_vertical = nullptr;
    }
    tile();
}

void ScrollView::setHasHorizontalScroller(bool has)
{
    if (has == hasHorizontalScroller())
        return;
    if (has) {
        m_horizontal = makeScroller(Qt::Horizontal);
    } else {
        delete m_horizontal;
        m_horizontal = nullptr;
    }
    tile();
}

void ScrollView::setScrollerInsets(const EdgeInsets& insets)
{
    if (insets == m_scrollerInsets)
        return;
    m_scrollerInsets = insets;
    tile();
}

void ScrollView::tile()
{
    // Scroll bars are laid out in the widget's pixels; the clip view gives
    // up their strips, converted into bounds units.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QTransform toWidget = boundsToWidget();
    const Rect b = bounds();
    const double stripX = m_vertical ? extent / toWidget.m11() : 0;
    const double stripY = m_horizontal ? extent / toWidget.m22() : 0;
    // The floor of zero keeps the clip view from getting a negative size when the view is narrower
    // than a bar.
    m_contentView->setFrame(
        { b.origin, { std::max(0.0, b.size.width - stripX), std::max(0.0, b.size.height - stripY) } });
    const int w = width();
    const int h = height();
    const EdgeInsets& in = m_scrollerInsets;
    const auto px = [](double points) { return int(std::lround(points)); };
    if (m_vertical) {
        const int top = px(in.top);
        // With both bars present, each ends one bar's thickness early, leaving the corner free.
        m_vertical->setGeometry(w - extent - px(in.right), top, extent,
            std::max(0, h - top - px(in.bottom) - (m_horizontal ? extent : 0)));
    }
    if (m_horizontal) {
        const int left = px(in.left);
        m_horizontal->setGeometry(left, h - extent - px(in.bottom),
            std::max(0, w - left - px(in.right) - (m_vertical ? extent : 0)), extent);
    }
    // A larger clip view can reach past the document's end from the same origin, so the origin is
    // limited again.
    m_contentView->scrollToPoint(m_contentView->bounds().origin);
    // Called outright because the clip view signals nothing when its frame and origin are
    // unchanged, as after a change of insets.
    updateScrollers();
}

void ScrollView::updateScrollers()
{
    const CocoaView* document = m_contentView->documentView();
    if (!document || (!m_vertical && !m_horizontal))
        return;
    const Rect area = document->frame().standardized();
    const Rect visible = m_contentView->bounds();
    const double scale = m_contentView->magnification();
    // Bars hold whole pixels. Without the flag, an origin of 10.3 would set the bar to 10, and the
    // bar would scroll the document back to 10.
    m_updatingScrollers = true;
    const auto update = [scale](QScrollBar* scroller, double extent, double window, double offset) {
        if (!scroller)
            return;
        // A document 1000 tall with 300 visible at magnification 2 gives a range of 0 to 1400 and
        // a page of 600. The range comes before the value, which the bar limits to it.
        scroller->setRange(0, int(std::lround(std::max(0.0, extent - window) * scale)));
        scroller->setPageStep(std::max(1, int(std::lround(window * scale))));
        scroller->setValue(int(std::lround(offset * scale)));
    };
    update(m_vertical, area.height(), visible.size.height, visible.origin.y - area.minY());
    update(m_horizontal, area.width(), visible.size.width, visible.origin.x - area.minX());
    m_updatingScrollers = false;
}

void ScrollView::boundsSizeDidChange(Size)
{
    tile();
}

} // namespace vellumark
