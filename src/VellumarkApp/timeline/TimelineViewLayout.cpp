#include "VellumarkApp/timeline/TimelineView.h"

#include "VellumarkApp/timeline/AcrossTopSectionHeadersOverlay.h"
#include "VellumarkApp/timeline/CollapsedHeaderRowIndicator.h"
#include "VellumarkApp/timeline/LeftPanelView.h"
#include "VellumarkApp/timeline/NeedleView.h"
#include "VellumarkApp/timeline/TimelineBodyNSView.h"
#include "VellumarkApp/timeline/UpperLeftCornerView.h"

#include <VellumarkCoreUI/overlays/RubberBandView.h>
#include <VellumarkCoreUI/overlays/SelectionView.h>
#include <VellumarkCoreUI/timeline/TimelineIndexView.h>

#include <VellumarkCore/editing/EditingContext.h>

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vellumark {

namespace {

// Sets a flag for the life of a scope.
struct LayoutPassScope {
    bool& flag;
    explicit LayoutPassScope(bool& flag)
        : flag(flag)
    {
        flag = true;
    }
    ~LayoutPassScope() { flag = false; }
};

// Runs `call` in the event loop's turn after the next: the next one draws
// what the change before it laid out, and work sharing it would lengthen it.
template <class Call> void afterNextTurn(QObject* context, Call call)
{
    QTimer::singleShot(
        0, context, [context, call = std::move(call)] { QTimer::singleShot(0, context, call); });
}

} // namespace

double TimelineView::effectiveTimeIndexHeight() const
{
    const double fitHeight = m_ec->layout().time().fitHeight();
    if (m_indexViewTransitionProgress)
        return *m_indexViewTransitionProgress * fitHeight;
    return m_showTimeIndex ? fitHeight : 0;
}

TimelineView::XExtent TimelineView::bodyXExtent() const
{
    const double w = std::max(safeAreaWidth(), 100.0) / m_magnification;
    const HalfOpenRange<double>& axis = m_ec->layout().time().absoluteXRange();
    const double minX = std::max(m_targetPosition.x - 2 * w, axis.lowerBound - w / 2);
    const double maxX = std::min(axis.upperBound + w / 2, m_targetPosition.x + 3 * w);
    return { minX, maxX - minX };
}

Rect TimelineView::visibleClipRectInBody() const
{
    ClipView* clip = m_mainScrollView->contentView();
    return clip->convertTo(clip->bounds(), m_bodyView);
}

Rect TimelineView::visibleBodyRect() const
{
    const Rect r = visibleClipRectInBody();
    const double m = m_bodyView->bounds().minY();
    return { r.minX(), r.minY() - m, r.width(), r.height() + m };
}

HalfOpenRange<double> TimelineView::bandAroundView() const
{
    const Rect visible = visibleBodyRect();
    return { visible.minY() - visible.height(), visible.maxY() + visible.height() };
}

void TimelineView::performDocumentLayoutIfNeeded()
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout || layout->layoutInvalidations().rawValue == 0)
        return;
    // A change that makes the pass lay out every row (a filter keystroke, a
    // paste, a drag's commit): the rows in view and a view's height around
    // them first, the rest in slices of the event loop's turns.
    if (layout->laysOutVisibleRowsFirst() && m_layoutStatus.kind == LayoutStatus::Kind::fullyOperational) {
        layout->performLayoutVisibleFirst(bandAroundView());
        if (layout->hasDeferredRows())
            scheduleDeferredRows();
        return;
    }
    // A step of an event drag: its changed rows around the view now, the
    // others when the drag ends. Any other edit lays out what it changed.
    if (m_eventDragUnderway && m_layoutStatus.kind == LayoutStatus::Kind::fullyOperational) {
        layout->performLayoutAround(bandAroundView());
        return;
    }
    layout->performLayout();
}

void TimelineView::setEventDragUnderway(bool underway)
{
    if (std::exchange(m_eventDragUnderway, underway) == underway || underway)
        return;
    // A drag let go of without an edit that lays out every row (a lock, a
    // resize) leaves its pending rows to the idle turns.
    if (const std::shared_ptr<Layout> layout = m_ec->wholeLayout(); layout && layout->hasPendingRows())
        scheduleDeferredRows();
}

void TimelineView::scheduleDeferredRows()
{
    const quint64 ticket = ++m_deferredRowsTicket;
    afterNextTurn(this, [this, ticket] { continueDeferredRows(ticket); });
}

void TimelineView::continueDeferredRows(quint64 ticket)
{
    if (ticket != m_deferredRowsTicket)
        return;
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    // A move of the visible range keeps the rows; any other change lays
    // out what it needs and schedules its own.
    if (layout->layoutInvalidations().rawValue == Layout::LayoutInvalidations::timeLayout)
        layout->performLayout();
    bool again = false;
    // While a drag is under way, the rows it left pending wait for its end:
    // the same rows change again at its next step.
    if (layout->layoutInvalidations().rawValue == 0 && layout->hasPendingRows() && !m_eventDragUnderway) {
        // Only rows left pending are laid out, a slice a turn, so that a
        // person moving the mouse meanwhile waits no longer than a frame.
        again = layout->finishPendingRowsSlice(deferredRowsSliceBudget) || layout->hasDeferredRows()
            || layout->hasPendingRelease();
    } else if (layout->layoutInvalidations().rawValue == 0 && layout->hasDeferredRows()) {
        layout->finishDeferredRowsSlice(deferredRowsSliceBudget);
        // Once taken over, what the finished pass replaced is freed in the
        // turns after, whatever changes meanwhile.
        again = true;
    } else {
        again = layout->releaseSlice(deferredRowsSliceBudget);
    }
    if (again)
        QTimer::singleShot(0, this, [this, ticket] { continueDeferredRows(ticket); });
}

void TimelineView::layoutView()
{
    layoutPass();
    if (m_layoutStatus.kind == LayoutStatus::Kind::internalLayoutDone) {
        m_layoutStatus = { LayoutStatus::Kind::fullyOperational, {} };
        Q_EMIT firstLayoutDone();
    }
}

void TimelineView::uncoverTopRow()
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout || !isFullyOperational())
        return;
    layoutSubtreeIfNeeded();
    const SectionHeaderView* pinned = m_aboveSectionHeadersView->pinnedHeader();
    if (pinned->isHidden())
        return;
    // The header is pinned just below the time index; its bounds are in layout units.
    const double pinY = visibleClipRectInBody().minY() + m_indexView->frame().height() / m_magnification;
    const double headerBottom = pinY + pinned->bounds().height();
    const double rowTop = Layout::trackRowTop(layout->trackRows(), headerBottom);
    if (rowTop >= headerBottom)
        return;
    scrollTo(m_targetPosition.x, m_targetPosition.y - (headerBottom - rowTop), false);
    layoutSubtreeIfNeeded();
}

void TimelineView::whenFirstLaidOut(QObject* context, std::function<void()> action)
{
    if (isFullyOperational()) {
        action();
        return;
    }
    // The signal comes from within a layout pass: the action, which may
    // change the layout, waits for the pass to end.
    connect(this, &TimelineView::firstLayoutDone, context, std::move(action),
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void TimelineView::layoutPass()
{
    using Kind = LayoutStatus::Kind;
    if (m_layoutStatus.kind == Kind::fresh || m_layoutStatus.kind == Kind::internalLayoutDone)
        return;
    const bool beganOperational = m_layoutStatus.kind == Kind::fullyOperational;
    if (m_layoutStatus.kind == Kind::pending) {
        // Without a width no position can be derived from the state: it
        // stays pending (and is saved as received) until the view has one.
        if (bounds().width() <= 0)
            return;
        const RestorableState state = m_layoutStatus.state;
        applyRestorableState(state);
        m_layoutStatus = { Kind::internalLayoutDone, {} };
    }
    const LayoutPassScope scope(m_inLayoutPass);
    performDocumentLayoutIfNeeded();

    keepPositionAcrossScreenChange();
    m_suppressBoundsChangeProcessing = true;

    const double h = effectiveTimeIndexHeight();
    const double L = m_leftSectionHeadersView->leftPanelColumnLayout.totalWidth();
    const double m = m_magnification;
    const Rect B = bounds();

    if (L < 0.1) {
        m_mainScrollView->setFrame(B);
        m_leftSectionHeadersScrollView->hide();
        m_scrollSync->setActive(false);
        if (m_upperLeftCorner) {
            m_upperLeftCorner->removeFromSuperview();
            m_upperLeftCorner->deleteLater();
            m_upperLeftCorner = nullptr;
        }
    } else {
        const double l = L * m;
        m_mainScrollView->setFrame({ B.minX() + l, B.minY(), B.width() - l, B.height() });
        m_leftSectionHeadersScrollView->show();
        m_scrollSync->setActive(true);
        m_leftSectionHeadersScrollView->setFrame({ B.minX(), B.minY(), l, B.height() });
        if (!m_upperLeftCorner) {
            m_upperLeftCorner = new UpperLeftCornerView(m_ec);
            addSubview(m_upperLeftCorner);
        }
        m_upperLeftCorner->setFrame({ B.minX(), B.minY(), l, h * m });
        m_upperLeftCorner->setBounds({ 0, -h, L, h });
    }

    if (beganOperational && m_indexView->bounds().height() != h)
        m_targetPosition.y += m_indexView->bounds().height() - h;

    const Rect contentRect = m_ec->wholeLayout() ? m_ec->wholeLayout()->contentRect() : Rect();
    // Half a window of room below the last row, so it can be scrolled up to the middle.
    const double c = window()->height();
    const double H = std::max(c / m, c / (2 * m) + h + contentRect.height());

    EdgeInsets insets = m_mainScrollView->scrollerInsets();
    insets.top = h * m;
    m_mainScrollView->setScrollerInsets(insets);

    // The clamp goes before the body's extent is derived from the position:
    // a restored position far outside the axis would otherwise give the body
    // a negative width.
    const double v = std::max(safeAreaWidth(), 100.0) / m;
    const HalfOpenRange<double>& axis = m_ec->layout().time().absoluteXRange();
    if (m_targetPosition.x < axis.lowerBound - v / 2)
        m_targetPosition.x = axis.lowerBound - v / 2;
    else if (m_targetPosition.x + v > axis.upperBound + v / 2)
        m_targetPosition.x = axis.upperBound + v / 2 - v;

    const XExtent extent = bodyXExtent();
    m_bodyView->setFrame({ 0, 0, extent.width * m, H * m });
    m_indexView->setFrame({ 0, 0, extent.width * m, h * m });
    m_bodyView->setBounds({ extent.x, -h, extent.width, H });
    m_indexView->setBounds({ extent.x, -h, extent.width, h });

    applyTargetPosition();

    if (!m_suppressTimeIndexRebuild) {
        const Rect index = m_indexView->bounds();
        if (const std::shared_ptr<Layout> layout = m_ec->wholeLayout())
            layout->modifyTime([&](TimeLayout& time) { time.setTimeIndexRange(index.minX(), index.maxX()); });
        // The index is laid out for its new range before it draws.
        performDocumentLayoutIfNeeded();
    }

    const Rect r = visibleClipRectInBody();
    if (!m_leftSectionHeadersScrollView->isHidden()) {
        m_leftSectionHeadersView->setFrame({ 0, 0, std::max(L * m, 1.0), H * m });
        m_leftSectionHeadersView->setBounds({ 0, -h, L, H });
        // The panel's scroll position was kept within its old size.
        m_scrollSync->sync(m_mainScrollView);
        m_leftSectionHeadersView->updateHeaderViews({ r.minY(), std::max(r.minY(), r.maxY()) });
    }

    ClipView* clip = m_mainScrollView->contentView();
    m_aboveSectionHeadersView->setFrame({ 0, 0, clip->bounds().width(), m_bodyView->frame().height() });
    const Size overlaySize = m_aboveSectionHeadersView->frame().size;
    m_aboveSectionHeadersView->setBounds({ { 0, 0 }, { overlaySize.width / m, overlaySize.height / m } });
    m_aboveSectionHeadersView->updateHeaderViews({ 0, r.minY(), r.width(), r.height() }, h, m);
    m_aboveSectionHeadersView->setBoundsOrigin({ 0, m_bodyView->bounds().minY() });

    m_aboveSectionHeadersView->pinnedHeader()->setFrameOrigin(
        { B.minX(), B.minY() + m_indexView->frame().height() });
    m_pinnedHeaderSelectionHighlight->setFrame(clip->frame());
    m_pinnedHeaderSelectionHighlight->update(QList<CocoaView*> { m_aboveSectionHeadersView->pinnedHeader() });

    m_rubberBandOverlay->setFrame(B);
    m_playhead->setFrame(B);

    m_bodyView->updateAccessibilityChildren(visibleBodyRect());

    updateCollapsedRowIndicators(h);

    m_bodyView->setNeedsLayout();
    m_bodyView->setNeedsDisplay();
    m_indexView->setNeedsLayout();
    m_indexView->setNeedsDisplay();
    m_leftSectionHeadersView->setNeedsDisplay();

    m_suppressBoundsChangeProcessing = false;
    ++m_completedLayoutPasses;
}

void TimelineView::updateCollapsedRowIndicators(double h)
{
    if (h == 0) {
        for (CollapsedHeaderRowIndicator* indicator : m_collapsedHeaderRowIndicators)
            delete indicator;
        m_collapsedHeaderRowIndicators.clear();
        return;
    }
    std::vector<CollapsedHeaderRowIndicator*> old = std::move(m_collapsedHeaderRowIndicators);
    std::vector<CollapsedHeaderRowIndicator*> fresh;
    const double m = m_magnification;
    for (const CollapsedTimeIndexRow& row : m_ec->layout().time().collapsedHeadingRows()) {
        CollapsedHeaderRowIndicator* indicator = nullptr;
        const auto reusable
            = std::find_if(old.begin(), old.end(), [&](const CollapsedHeaderRowIndicator* candidate) {
                  return candidate->collapsedRows() == row.inPlaceOf;
              });
        if (reusable != old.end()) {
            indicator = *reusable;
            old.erase(reusable);
        } else {
            indicator = new CollapsedHeaderRowIndicator(row.inPlaceOf);
            addSubview(indicator);
        }
        const double y = (h + row.bottomY - row.height / 2) * m
            - CollapsedHeaderRowIndicator::intrinsicContentSize.height / 2;
        indicator->setFrameOrigin(m_mainScrollView->convertTo(Point { 0, y }, this));
        indicator->target = nullptr;
        indicator->action = QStringLiteral("qv_increaseTimeScaleToFitAllIndexRows:");
        fresh.push_back(indicator);
    }
    for (CollapsedHeaderRowIndicator* indicator : old)
        delete indicator;
    m_collapsedHeaderRowIndicators = std::move(fresh);
}

void TimelineView::bodyBoundsDidChange()
{
    if (m_suppressBoundsChangeProcessing)
        return;
    invalidateRestorableState();
    const Point p = convertTo(bounds().origin, m_bodyView);
    if (std::abs(p.x - m_targetPosition.x) > 0.4 || std::abs(p.y - m_targetPosition.y) > 0.4)
        m_targetPosition = p;
    if (m_indexViewTransitionProgress)
        return;
    // Scrolled to rows still being finished: they are finished at once.
    // During a drag (an autoscroll), of the rows it left pending only those
    // around the new view are laid out: the drag's next steps change the
    // others again. An edit not yet laid out waits for the view's pass.
    if (const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
        layout && (layout->isFinishingDeferredRows() || layout->hasPendingRows())) {
        const Rect visible = visibleBodyRect();
        if (!layout->rowsAreCurrent(visible.minY(), visible.maxY())) {
            const int edits = layout->layoutInvalidations().rawValue & ~Layout::LayoutInvalidations::timeLayout;
            if (!m_eventDragUnderway || layout->isFinishingDeferredRows() || !isFullyOperational())
                layout->finishDeferredRows();
            else if (edits == 0)
                layout->performLayoutAround(bandAroundView());
        }
    }
    const double w = safeAreaWidth() / m_magnification;
    const Rect body = m_bodyView->bounds();
    if (m_targetPosition.x - w < body.minX() || body.maxX() < m_targetPosition.x + 2 * w) {
        setNeedsLayout();
        return;
    }
    const Rect r = visibleClipRectInBody();
    m_aboveSectionHeadersView->updateHeaderViews({ 0, r.minY(), r.width(), r.height() },
        m_indexView->frame().height() / m_magnification, m_magnification);
    m_leftSectionHeadersView->updateHeaderViews({ r.minY(), std::max(r.minY(), r.maxY()) });
    m_pinnedHeaderSelectionHighlight->update(QList<CocoaView*> { m_aboveSectionHeadersView->pinnedHeader() });
    m_rubberBandOverlay->setFrame(bounds());
    m_playhead->setFrame(bounds());
    m_bodyView->updateAccessibilityChildren(visibleBodyRect());
}

} // namespace vellumark
