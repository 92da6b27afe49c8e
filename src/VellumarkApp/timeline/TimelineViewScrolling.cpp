/*
 * Moves the timeline and restores its place when a document opens. The shared state is
 * m_targetPosition, the view's top left corner in body coordinates; scrollTo limits and sets it,
 * then either moves the clip view directly or asks for a layout when the body does not reach far
 * enough. Animated scrolls come back through scrollTo step by step. A state given before the first
 * layout waits in m_layoutStatus; applyRestorableState lays out first and then derives zoom and
 * position from it, and restorableState writes the same values back out.
 */
#include "VellumarkApp/timeline/TimelineView.h"

#include "VellumarkApp/timeline/LeftPanelView.h"
#include "VellumarkApp/timeline/TimelineBodyNSView.h"
#include "VellumarkApp/timeline/TimelineViewAnimations.h"

#include <VellumarkCore/document/RestorableStateKeys.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/EditingNotifications.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <ReZerere/logging/Log.h>

#include <QEasingCurve>
#include <QScreen>

#include <cmath>

namespace vellumark {

namespace {

// A double's usual text: every digit it needs, at least one after the point
// (12.0, 1.25, 100000.0).
QString metricText(double value)
{
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // Infinity and NaN have no point either, and must not become "inf.0".
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString pointText(Point p)
{
    return QStringLiteral("(%1, %2)").arg(metricText(p.x), metricText(p.y));
}

} // namespace

// Rounds to whole device pixels: at a scale of 2, 10.3 becomes 20.6, then 21, then 10.5.
Point TimelineView::backingAligned(Point point) const
{
    const double scale = devicePixelRatioF();
    return { std::round(point.x * scale) / scale, std::round(point.y * scale) / scale };
}

void TimelineView::scrollTo(double x, double y, bool animated)
{
    if (!isFullyOperational()) {
        logSNO(QStringLiteral("I should not be here"));
        return;
    }
    // The width is taken as at least 100 points, so that the limits below keep some room in a very
    // narrow view.
    const double W = std::max(safeAreaWidth(), 100.0) / m_magnification;
    const HalfOpenRange<double>& axis = m_ec->layout().time().absoluteXRange();
    // Half a view may show beyond either end of the axis. With W 800 and an axis from 0 to 5000, x
    // stays between -400 and 4600. Limiting before the animation starts makes it end at a
    // reachable place; y is limited later, in clampedScrollPoint.
    if (x < axis.lowerBound - W / 2)
        x = axis.lowerBound - W / 2;
    else if (axis.upperBound + W / 2 < x + W)
        x = axis.upperBound + W / 2 - W;
    if (animated && isAnimationAllowed()) {
        animateScroll({ x, y });
        return;
    }
    m_targetPosition = { x, y };
    const double V = safeAreaWidth() / m_magnification;
    const Rect body = m_bodyView->bounds();
    // The body must reach one view width past the visible part on both sides for a plain scroll.
    // With V 800 and x 1000 it has to cover 200 to 2600; otherwise a layout is needed.
    if (body.minX() <= m_targetPosition.x - V && body.maxX() >= m_targetPosition.x + 2 * V) {
        applyTargetPosition();
        return;
    }
    setNeedsLayout();
    invalidateRestorableState();
}

void TimelineView::animateScroll(Point to)
{
    if (m_currentAnimatedScroll)
        m_currentAnimatedScroll->stop();
    // Starts from m_targetPosition as the stopped scroll left it, so the movement goes on without
    // a jump.
    auto* animation = new AnimatedScroll(this, m_targetPosition, to);
    m_currentAnimatedScroll = animation;
    animation->setDuration(animationMilliseconds);
    animation->setEasingCurve(QEasingCurve::Linear);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

TimelineView::AnimatedScroll::AnimatedScroll(TimelineView* view, Point start, Point end)
    : QVariantAnimation(view)
    , timelineView(view)
    , startTargetPosition(start)
    , endTargetPosition(end)
{
}

void TimelineView::AnimatedScroll::updateCurrentValue(const QVariant& value)
{
    if (!timelineView)
        return;
    const double v = value.toDouble();
    // The false keeps a step from starting another animation. Going through scrollTo lets a long
    // scroll ask for layouts on its way.
    timelineView->scrollTo(startTargetPosition.x + (endTargetPosition.x - startTargetPosition.x) * v,
        startTargetPosition.y + (endTargetPosition.y - startTargetPosition.y) * v, false);
}

void TimelineView::applyTargetPosition()
{
    const double L = m_leftSectionHeadersView->leftPanelColumnLayout.totalWidth();
    const Rect body = m_bodyView->bounds();
    // Turns body coordinates into clip coordinates: relative to the body's origin, then scaled.
    // The panel width is added because the position lies under the panel. With x 200, a panel of
    // 100, the body starting at -500 and a magnification of 2, this gives 800 * 2 = 1600.
    Point p { (m_targetPosition.x + L - body.minX()) * m_magnification,
        (m_targetPosition.y - body.minY()) * m_magnification };
    // Aligned last, so that a value set by the limit ends on a device pixel too.
    p = backingAligned(clampedScrollPoint(p));
    m_mainScrollView->contentView()->scrollToPoint(p);
}

// Limits y only. With the body ending at 900 and a view 600 high, 500 becomes 300; a body shorter
// than the view gives 0.
Point TimelineView::clampedScrollPoint(Point point) const
{
    if (point.y < 0)
        return { point.x, 0 };
    const double h = m_mainScrollView->contentView()->bounds().height();
    const double b = m_bodyView->frame().maxY();
    if (b >= point.y + h)
        return point;
    return { point.x, std::max(b - h, 0.0) };
}

double TimelineView::centreOfVisibleBodyX() const
{
    // targetPosition is the view's left edge, which the header column covers.
    const double headers = m_leftSectionHeadersView->leftPanelColumnLayout.totalWidth();
    return m_targetPosition.x + (headers + safeAreaWidth() / m_magnification) / 2;
}

void TimelineView::centerOnDate(DateValue date, std::optional<double> topY, bool animated)
{
    // The distance from the position to the visible centre does not change by scrolling, so it can
    // be taken now and subtracted: a date at 2000 with a distance of 450 gives x 1550.
    const double x = m_ec->layout().time().xForDate(date) - (centreOfVisibleBodyX() - m_targetPosition.x);
    // A given topY is to appear just below the time index, so the position lies one index height
    // above it.
    const double y = topY ? *topY - effectiveTimeIndexHeight() : m_targetPosition.y;
    scrollTo(x, y, animated);
}

void TimelineView::zoomToFit(DateValue start, std::optional<DateValue> end)
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const Rect visible = visibleBodyRect();
    // Without an end after the start the scale stays, and the view just moves to the start.
    if (end && visible.width() > 0 && start < *end) {
        const double span = layout->time().xForDate(*end) - layout->time().xForDate(start);
        // Two days the axis cannot tell apart give no factor to fit by.
        if (span > 0) {
            // Says how many times wider the range must become: 350 across in a visible width of
            // 700 gives 2. It goes into the time layout's scale; m_magnification is not touched.
            const double f = visible.width() / span;
            const QList<TimeIndexStyle> styles = m_ec->doc().theme().timeIndexStyles.inOrder().toList();
            layout->modifyTime([&](TimeLayout& time) { time.fitDateRange(f, true, styles); });
            // The new scale places the start where the next pass will.
            layout->performLayout();
        }
    }
    // Puts the start right beside the left panel. It has to be read after the layout above, since
    // the new scale moves every date.
    m_targetPosition.x
        = layout->time().xForDate(start) - m_leftSectionHeadersView->leftPanelColumnLayout.totalWidth();
    const double V = safeAreaWidth() / m_magnification;
    const Rect body = m_bodyView->bounds();
    if (body.minX() <= m_targetPosition.x - V && body.maxX() >= m_targetPosition.x + 2 * V)
        applyTargetPosition();
    else
        setNeedsLayout();
}

void TimelineView::autoscroll(Point locationInWindow, AutoscrollAxis axis)
{
    const Rect R = m_mainScrollView->convertTo(m_mainScrollView->bounds(), nullptr);
    if (R.contains(locationInWindow))
        return;
    ClipView* clip = m_mainScrollView->contentView();
    // Aligning comes first, as the distances below are measured from the clip's bounds and would
    // otherwise include the fraction.
    const Point aligned = backingAligned(clip->bounds().origin);
    if (aligned != clip->bounds().origin)
        clip->scrollToPoint(aligned);
    Point location = locationInWindow;
    // The middle of the locked axis is inside the view, so no distance arises there.
    if (axis == AutoscrollAxis::horizontalOnly)
        location.y = R.midY();
    else if (axis == AutoscrollAxis::verticalOnly)
        location.x = R.midX();
    // Scrolls the visible area towards the pointer, by the distance it lies outside.
    const Rect visible = clip->bounds();
    const Point inClip = clip->convertFrom(location, nullptr);
    Point origin = visible.origin;
    // With 0 to 800 visible, a pointer at 830 moves the origin to 30 and one at -20 moves it to
    // -20. This scrolls the clip view itself and leaves m_targetPosition alone.
    if (inClip.x < visible.minX())
        origin.x = inClip.x;
    else if (inClip.x > visible.maxX())
        origin.x += inClip.x - visible.maxX();
    if (inClip.y < visible.minY())
        origin.y = inClip.y;
    else if (inClip.y > visible.maxY())
        origin.y += inClip.y - visible.maxY();
    if (origin != visible.origin)
        clip->scrollToPoint(origin);
}

void TimelineView::windowWasDragged()
{
    // With the screen forgotten, the next keepPositionAcrossScreenChange records the new frame as
    // its starting point and does not scroll.
    m_lastScreen = nullptr;
    m_lastScreenFrame.reset();
    m_bodyView->updateAccessibilityChildren(visibleBodyRect());
}

// Keeps dates at their place on the screen when the view's left edge moves in a resize. A first
// call, a new screen or a forgotten frame only records the frame to compare with next time.
void TimelineView::keepPositionAcrossScreenChange()
{
    QScreen* screen = isVisible() ? this->screen() : nullptr;
    if (!screen) {
        m_lastScreen = nullptr;
        m_lastScreenFrame.reset();
        return;
    }
    const Rect b = bounds();
    const Point topLeft = convertToScreen(b.origin);
    const Rect F(topLeft, b.size);
    if (screen != m_lastScreen) {
        m_lastScreen = screen;
        m_lastScreenFrame = F;
        return;
    }
    if (!m_lastScreenFrame) {
        m_lastScreenFrame = F;
        return;
    }
    if (F.width() != m_lastScreenFrame->width()) {
        // Where the old left edge lies in the view now. If the edge moved 100 to the left, this is
        // x 100, and at a magnification of 2 the position goes back by 50. A resize at the right
        // edge gives no difference.
        const Point oldOrigin = convertFromScreen(m_lastScreenFrame->origin);
        // scrollTo refuses to work before the view is fully operational, so it is not called then.
        if (oldOrigin.x != b.minX() && isFullyOperational())
            scrollTo(
                m_targetPosition.x + (b.minX() - oldOrigin.x) / m_magnification, m_targetPosition.y, false);
    }
    m_lastScreenFrame = F;
}

void TimelineView::dumpMetrics() const
{
    logMessage(QStringLiteral("targetPosition ") + pointText(m_targetPosition));
    logMessage(QStringLiteral("currentIndexHeight ") + metricText(effectiveTimeIndexHeight()));
    logMessage(QStringLiteral("magnification ") + metricText(m_magnification));
    logMessage(QStringLiteral("main content view origin ")
        + pointText(m_mainScrollView->contentView()->bounds().origin));
}

void TimelineView::setPendingRestorableState(const RestorableState& state)
{
    using Kind = LayoutStatus::Kind;
    // A state can be set, or replaced by a later one, until the first layout is done; after that
    // it is refused and logged.
    if (m_layoutStatus.kind == Kind::internalLayoutDone || m_layoutStatus.kind == Kind::fullyOperational) {
        logSNO(QStringLiteral("I should not be here"));
        return;
    }
    m_layoutStatus = { Kind::pending, state };
    setNeedsLayout();
}

void TimelineView::performFirstLayout(const RestorableState& state)
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout || !layout->laysOutVisibleRowsFirst()) {
        m_ec->layout().performLayout();
        return;
    }
    // A document just opened or reverted: the rows the kept position shows,
    // and a view's height around them, before the first drawing; the rest
    // in slices after it.
    const double magnification
        = clampedMagnification(state.value(MagnificationRestorableStateKey {}).value_or(1.0));
    const double height = std::max(bounds().height(), 1.0) / magnification;
    const double top = state.isFromTemplate && !state.value(CenterDateRestorableStateKey {})
        ? 0.0
        : state.value(VerticalScrollRestorableStateKey {}).value_or(0.0);
    // Three view heights: with top 1000 and a height of 600, the rows from 400 to 2200 come first.
    layout->performLayoutVisibleFirst({ top - height, top + 2 * height });
    if (layout->hasDeferredRows())
        scheduleDeferredRows();
}

void TimelineView::applyRestorableState(const RestorableState& state)
{
    // Must come first: the dates' x, the index height and the content rectangle below are read
    // from the layout.
    performFirstLayout(state);
    m_magnification = clampedMagnification(state.value(MagnificationRestorableStateKey {}).value_or(1.0));
    postZoomed();
    const double w = bounds().width() / m_magnification;
    // Without a width there is no centre to place a date at, so the position stays as it was.
    if (w <= 0) {
        logSNO(QStringLiteral("!!!"));
        return;
    }
    const TimeLayout& time = m_ec->layout().time();
    const double h = time.fitHeight();
    const TimelineDocument& doc = m_ec->doc();
    if (!state.isFromTemplate) {
        const double v = state.value(VerticalScrollRestorableStateKey {}).value_or(0.0);
        const bool centerOnToday = Preferences::shared().centerOnTodayWhenOpening();
        const std::optional<DateValue> centerDate = state.value(CenterDateRestorableStateKey {});
        const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
        double x = 0;
        // Today wins if the preference asks for it, then the kept date, then the middle of the
        // content. A document with neither a date nor events opens on today.
        if (!centerOnToday && centerDate)
            x = time.xForDate(*centerDate);
        else if (!centerOnToday && !doc.events().isEmpty() && layout)
            x = layout->contentRect().midX();
        else
            x = time.xForDate(doc.timeContext().today);
        m_targetPosition = { x - w / 2, v - h };
        return;
    }
    // A template opens where it was kept (Save as Template stores the
    // window's centre and scroll), else at the top on its earliest event.
    if (const std::optional<DateValue> kept = state.value(CenterDateRestorableStateKey {})) {
        const double v = state.value(VerticalScrollRestorableStateKey {}).value_or(0.0);
        m_targetPosition = { time.xForDate(*kept) - w / 2, v - h };
        return;
    }
    std::optional<DateValue> centre;
    // Each event is compared, so the result does not depend on the order of the list. Without
    // events today is used.
    for (const Event& event : doc.events().inOrder())
        if (!centre || event.date < *centre)
            centre = event.date;
    m_targetPosition = { time.xForDate(centre.value_or(doc.timeContext().today)) - w / 2, -h };
}

void TimelineView::restorableState(RestorableState& state) const
{
    using Kind = LayoutStatus::Kind;
    switch (m_layoutStatus.kind) {
    case Kind::internalLayoutDone:
    case Kind::fullyOperational: {
        // Half the full view width, left panel included, just as applyRestorableState subtracts
        // it; the two must agree or the view would shift with each reopening.
        const double centre = m_targetPosition.x + bounds().width() / (2 * m_magnification);
        state.setValue(
            std::optional(m_ec->layout().time().dateForX(centre, TimeUnit::day, DateValueRole::pointInTime)),
            CenterDateRestorableStateKey {});
        const double vertical
            = m_mainScrollView->contentView()->documentVisibleRect().minY() - m_bodyView->bounds().minY();
        state.setValue(std::optional(vertical), VerticalScrollRestorableStateKey {});
        state.setValue(std::optional(m_magnification), MagnificationRestorableStateKey {});
        break;
    }
    case Kind::pending: {
        // Before the first layout the position means nothing yet, so the values waiting are handed
        // on. Those missing are left out, and a save at this time keeps the place.
        const RestorableState& given = m_layoutStatus.state;
        if (const auto date = given.value(CenterDateRestorableStateKey {}))
            state.setValue(date, CenterDateRestorableStateKey {});
        if (const auto vertical = given.value(VerticalScrollRestorableStateKey {}))
            state.setValue(vertical, VerticalScrollRestorableStateKey {});
        if (const auto zoom = given.value(MagnificationRestorableStateKey {}))
            state.setValue(zoom, MagnificationRestorableStateKey {});
        break;
    }
    case Kind::fresh:
        break;
    }
}

} // namespace vellumark
