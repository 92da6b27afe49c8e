/*
 * Gives widgets a frame and bounds in double precision on top of Qt's whole-pixel geometry. The
 * frame and bounds are the source: place derives from them the widget's pixel rectangle and the
 * mapping from bounds to widget pixels, then passes changes down to the subviews. Coordinate
 * conversion, painting and partial updates all use that mapping. Layout is separate: flagged views
 * are queued and laid out parents first when the event loop runs, or at once through
 * layoutSubtreeIfNeeded.
 */
#include <QvAppKitExtensions/views/CocoaView.h>

#include <ReZerere/logging/Log.h>

#include <QChildEvent>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace vellumark {

// Collects the views that need layout and lays them out in one pass when
// control returns to the event loop.
class LayoutScheduler {
public:
    // The first request posts a run and later ones just join the list. A view can be listed twice
    // if its flag was cleared and set again; the flag check in run skips the second entry.
    static void schedule(CocoaView* view)
    {
        s_pending.append(view);
        if (s_posted)
            return;
        s_posted = true;
        QMetaObject::invokeMethod(
            qApp, [] { run(); }, Qt::QueuedConnection);
    }

private:
    static void run()
    {
        // Reset before the work, so a request made during a layout posts another run. The loop
        // below usually drains that request first, and the later run then finds an empty list.
        s_posted = false;
        // A layout may flag more views; they join the same pass. A cycle of
        // views flagging each other is cut off rather than spinning forever.
        for (int round = 0; !s_pending.isEmpty(); ++round) {
            if (round == 100) {
                logError(QStringLiteral("layout did not settle after 100 rounds"));
                s_pending.clear();
                return;
            }
            // The list is taken out whole because layouts append to s_pending while this round is
            // being walked.
            QList<QPointer<CocoaView>> views = std::exchange(s_pending, {});
            // Deleted views must go before the sort, whose comparison dereferences both sides.
            views.removeIf([](const QPointer<CocoaView>& view) { return view.isNull(); });
            // Parents come before their descendants, so a child is laid out after its ancestors in
            // the round have set its size.
            std::stable_sort(
                views.begin(), views.end(), [](const QPointer<CocoaView>& a, const QPointer<CocoaView>& b) {
                    return a->depth() < b->depth();
                });
            for (const QPointer<CocoaView>& view : views) {
                // Checked again because an earlier layout in this round may have deleted the view
                // or already laid it out.
                if (view && view->m_needsLayout) {
                    // Cleared before the call, so that a view flagging itself during its own
                    // layout is queued again.
                    view->m_needsLayout = false;
                    view->layoutView();
                }
            }
        }
    }

    static inline QList<QPointer<CocoaView>> s_pending;
    static inline bool s_posted = false;
};

namespace {

double scaleOf(double frameExtent, double boundsExtent)
{
    // A frame of 300 over bounds of 150 gives 2. A zero extent on either side gives 1, which keeps
    // callers from dividing by zero.
    return boundsExtent != 0 && frameExtent != 0 ? frameExtent / boundsExtent : 1;
}

} // namespace

CocoaView::CocoaView(const Rect& frame, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_bounds({ 0, 0 }, frame.size)
{
    // Qt announces a new child from the QWidget constructor, when it is not yet a CocoaView and
    // childEvent cannot recognise it, so the view registers itself here.
    if (CocoaView* super = superview())
        super->m_subviews.push_back(this);
    place();
}

CocoaView::~CocoaView()
{
    m_subviews.clear();
}

void CocoaView::setFrame(const Rect& frame)
{
    if (frame == m_frame)
        return;
    const Size oldBoundsSize = m_bounds.size;
    if (frame.size != m_frame.size) {
        // Resizing keeps the scale: a frame going from 200 to 300 over bounds of 100 makes the
        // bounds 150.
        m_bounds.size = { frame.size.width / scaleOf(m_frame.size.width, m_bounds.size.width),
            frame.size.height / scaleOf(m_frame.size.height, m_bounds.size.height) };
    }
    m_frame = frame;
    // The mapping is renewed before anything is announced, so listeners that convert points get
    // current results. A plain move ends with frameDidChange; a new bounds size also runs the hook
    // and then boundsDidChange.
    place();
    Q_EMIT frameDidChange();
    if (m_bounds.size != oldBoundsSize) {
        boundsSizeDidChange(oldBoundsSize);
        Q_EMIT boundsDidChange();
    }
}

void CocoaView::setFrameOrigin(Point origin)
{
    setFrame({ origin, m_frame.size });
}

void CocoaView::setFrameSize(Size size)
{
    setFrame({ m_frame.origin, size });
}

void CocoaView::setBounds(const Rect& bounds)
{
    if (bounds == m_bounds)
        return;
    const Size oldSize = m_bounds.size;
    m_bounds = bounds;
    place();
    // The hook runs before the signal, so a subclass has adjusted its content by the time
    // listeners hear of the change.
    if (bounds.size != oldSize)
        boundsSizeDidChange(oldSize);
    Q_EMIT boundsDidChange();
}

void CocoaView::setBoundsOrigin(Point origin)
{
    setBounds({ origin, m_bounds.size });
}

void CocoaView::setBoundsSize(Size size)
{
    setBounds({ m_bounds.origin, size });
}

void CocoaView::setFrameAndBounds(const Rect& rect, std::optional<double> butWithBoundsY)
{
    setFrame(rect);
    // setFrame has scaled the old bounds, which are now replaced by the frame's own size, bringing
    // the scale to 1. The origin matches too, so inside and outside coordinates agree unless
    // another y is given.
    setBounds({ { rect.origin.x, butWithBoundsY.value_or(rect.origin.y) }, rect.size });
    setNeedsLayout(true);
}

double CocoaView::magnification() const
{
    // Taken from the width alone; a view scaled differently in height does not show it here.
    return scaleOf(m_frame.size.width, m_bounds.size.width);
}

void CocoaView::setOpaque(bool opaque)
{
    m_isOpaque = opaque;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

CocoaView* CocoaView::superview() const
{
    return qobject_cast<CocoaView*>(parentWidget());
}

QList<CocoaView*> CocoaView::subviews() const
{
    QList<CocoaView*> result;
    // Read from Qt's child list, which follows stacking order from bottom to top, rather than from
    // m_subviews, which keeps the order of arrival.
    for (QObject* child : children())
        if (auto* view = qobject_cast<CocoaView*>(child))
            result.append(view);
    return result;
}

void CocoaView::addSubview(CocoaView* view)
{
    Q_ASSERT(view && view != this);
    // A widget given a new parent is hidden until shown again; only one
    // hidden on purpose stays so.
    const bool hiddenOnPurpose
        = view->testAttribute(Qt::WA_WState_ExplicitShowHide) && view->testAttribute(Qt::WA_WState_Hidden);
    view->setParent(this);
    view->setVisible(!hiddenOnPurpose);
    // The view's own frame has not changed, so setFrame would do nothing; its pixels still have to
    // be worked out from the new parent's mapping.
    view->place();
}

void CocoaView::removeFromSuperview()
{
    // The view ends up without a parent, and so without an owner to delete it.
    if (parentWidget())
        setParent(nullptr);
}

void CocoaView::childEvent(QChildEvent* event)
{
    if (event->removed()) {
        // Removal is also reported while a subview is being destroyed, when a cast to CocoaView
        // would fail, so addresses are compared instead.
        auto it = std::find_if(m_subviews.begin(), m_subviews.end(),
            [&](CocoaView* view) { return static_cast<QObject*>(view) == event->child(); });
        if (it != m_subviews.end())
            m_subviews.erase(it);
    } else if (event->added()) {
        // Views made with this view as parent registered themselves; this
        // catches views moved here later, which are whole by then.
        if (auto* view = qobject_cast<CocoaView*>(event->child());
            view && std::find(m_subviews.begin(), m_subviews.end(), view) == m_subviews.end())
            m_subviews.push_back(view);
    }
    QWidget::childEvent(event);
}

void CocoaView::place()
{
    Mapping parent;
    if (const CocoaView* super = superview())
        parent = super->m_toWidget;
    const Rect frame = m_frame.standardized();
    const Point topLeft = parent.map(frame.origin);
    const Point bottomRight = parent.map({ frame.maxX(), frame.maxY() });
    // Rounds outwards so that the widget covers the whole frame; QRect's corner is inclusive,
    // hence the minus one. Edges at 10.3 and 20.6 give pixels 10 to 20.
    const QRect geometry(QPoint(int(std::floor(topLeft.x)), int(std::floor(topLeft.y))),
        QPoint(int(std::ceil(bottomRight.x)) - 1, int(std::ceil(bottomRight.y)) - 1));
    Mapping mapping;
    // Scales multiply down the tree: 1.5 inside a superview at 2 gives 3.
    mapping.sx = parent.sx * scaleOf(m_frame.size.width, m_bounds.size.width);
    mapping.sy = parent.sy * scaleOf(m_frame.size.height, m_bounds.size.height);
    // Carries the fraction lost to rounding and the scroll offset. With a left edge at 10.3,
    // bounds origin 5 and scale 2, dx is 0.3 - 10 = -9.7, so bounds x 5 lands on pixel 0.3.
    mapping.dx = topLeft.x - geometry.x() - m_bounds.origin.x * mapping.sx;
    mapping.dy = topLeft.y - geometry.y() - m_bounds.origin.y * mapping.sy;
    if (geometry != this->geometry()) {
        // setGeometry can deliver move and resize events at once; the flag stops
        // adoptWidgetGeometry from replacing a fractional frame with the rounded rectangle.
        m_placing = true;
        setGeometry(geometry);
        m_placing = false;
    }
    // Subviews sit in this widget's pixels: they move only when the mapping
    // does, so scrolling by whole pixels moves one widget.
    if (mapping != m_toWidget) {
        // Stored before the subviews are placed, since each reads its superview's mapping.
        m_toWidget = mapping;
        update();
        for (CocoaView* view : m_subviews)
            view->place();
    }
}

void CocoaView::adoptWidgetGeometry()
{
    // Only a view whose parent is a plain widget (or none) is placed by Qt:
    // a layout or the window system. Its frame follows the widget.
    if (m_placing || superview())
        return;
    const QRect g = geometry();
    const Rect frame(g.x(), g.y(), g.width(), g.height());
    // Compared in whole pixels, so a fractional frame that already matches the widget keeps its
    // fraction.
    if (frame == m_frame.standardized().integral())
        return;
    setFrame(frame);
}

void CocoaView::resizeEvent(QResizeEvent* event)
{
    adoptWidgetGeometry();
    QWidget::resizeEvent(event);
}

void CocoaView::moveEvent(QMoveEvent* event)
{
    adoptWidgetGeometry();
    QWidget::moveEvent(event);
}

Point CocoaView::toWindow(Point point) const
{
    const QPointF offset = mapTo(window(), QPointF(0, 0));
    return m_toWidget.map(point) + Point::from(offset);
}

Point CocoaView::fromWindow(Point point) const
{
    const QPointF offset = mapTo(window(), QPointF(0, 0));
    return m_toWidget.unmap(point - Point::from(offset));
}

Point CocoaView::convertTo(Point point, const CocoaView* view) const
{
    if (!view)
        return toWindow(point);
    // Views in one window meet in that window's coordinates; views in different windows have to go
    // through the screen.
    if (view->window() == window())
        return view->fromWindow(toWindow(point));
    return view->convertFromScreen(convertToScreen(point));
}

Point CocoaView::convertFrom(Point point, const CocoaView* view) const
{
    if (!view)
        return fromWindow(point);
    return view->convertTo(point, this);
}

Rect CocoaView::convertTo(const Rect& rect, const CocoaView* view) const
{
    if (rect.isNull())
        return rect;
    const Rect r = rect.standardized();
    // Two opposite corners are enough because the mapping scales and shifts but does not rotate.
    const Point a = convertTo(r.origin, view);
    const Point b = convertTo(Point { r.maxX(), r.maxY() }, view);
    return Rect(a, Size { b.x - a.x, b.y - a.y }).standardized();
}

Rect CocoaView::convertFrom(const Rect& rect, const CocoaView* view) const
{
    if (rect.isNull())
        return rect;
    const Rect r = rect.standardized();
    const Point a = convertFrom(r.origin, view);
    const Point b = convertFrom(Point { r.maxX(), r.maxY() }, view);
    return Rect(a, Size { b.x - a.x, b.y - a.y }).standardized();
}

Point CocoaView::convertToScreen(Point point) const
{
    return Point::from(mapToGlobal(m_toWidget.map(point).toQPointF()));
}

Point CocoaView::convertFromScreen(Point point) const
{
    return m_toWidget.unmap(Point::from(mapFromGlobal(point.toQPointF())));
}

CocoaView* CocoaView::hitTest(Point pointInSuperview)
{
    // The point is in the superview's bounds coordinates. Subviews are tried only after this
    // check, so a part of a subview outside this frame is not hit.
    if (isHidden() || !m_frame.standardized().contains(pointInSuperview))
        return nullptr;
    const Rect frame = m_frame.standardized();
    // Worked out from frame and bounds, free of pixel rounding: with the frame at x 10, scale 2
    // and bounds origin 5, a point at 50 becomes 5 + 40 / 2 = 25.
    const Point local { m_bounds.origin.x
            + (pointInSuperview.x - frame.origin.x) / scaleOf(m_frame.size.width, m_bounds.size.width),
        m_bounds.origin.y
            + (pointInSuperview.y - frame.origin.y) / scaleOf(m_frame.size.height, m_bounds.size.height) };
    const QList<CocoaView*> views = subviews();
    // Walked backwards so that the topmost subview wins where several overlap.
    for (auto it = views.crbegin(); it != views.crend(); ++it)
        if (CocoaView* hit = (*it)->hitTest(local))
            return hit;
    return this;
}

QTransform CocoaView::boundsToWidget() const
{
    return QTransform(m_toWidget.sx, 0, 0, m_toWidget.sy, m_toWidget.dx, m_toWidget.dy);
}

int CocoaView::depth() const
{
    int depth = 0;
    for (const QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        ++depth;
    return depth;
}

void CocoaView::setNeedsLayout(bool needsLayout)
{
    // Flagging a view twice queues it once. Clearing the flag leaves the view in the queue, where
    // the run passes over it.
    if (needsLayout == m_needsLayout)
        return;
    m_needsLayout = needsLayout;
    if (needsLayout)
        LayoutScheduler::schedule(this);
}

void CocoaView::layoutSubtreeIfNeeded()
{
    if (m_needsLayout) {
        m_needsLayout = false;
        layoutView();
    }
    // Walks a copy because a layout may add or remove subviews. It descends even when this view
    // needed nothing, since a subview may be flagged by itself.
    for (CocoaView* view : std::vector<CocoaView*>(m_subviews))
        view->layoutSubtreeIfNeeded();
}

void CocoaView::setNeedsDisplay()
{
    update();
}

void CocoaView::setNeedsDisplayInRect(const Rect& rect)
{
    if (rect.isEmpty())
        return;
    const QRectF mapped = boundsToWidget().mapRect(rect.standardized().toQRectF());
    // Rounded outwards so that pixels partly covered by the rectangle are repainted too.
    update(mapped.toAlignedRect());
}

void CocoaView::draw(QPainter&, const Rect&)
{
}

void CocoaView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QTransform transform = boundsToWidget();
    painter.setTransform(transform);
    // The event's rectangle is in widget pixels, while draw works in bounds units under the
    // painter's transform, so it is mapped back.
    const QRectF dirty = transform.inverted().mapRect(QRectF(event->rect()));
    draw(painter, Rect::from(dirty));
}

} // namespace vellumark
