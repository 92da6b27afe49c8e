#include "VellumarkApp/window/TimelineNSViewController.h"

#include "VellumarkApp/timeline/LeftPanelView.h"
#include "VellumarkApp/timeline/TimelineBodyNSView.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/AnimatedTimeScaleChange.h"
#include "VellumarkApp/window/MagnificationGestureRecognizer.h"

#include <QvAppKitExtensions/menus/PopUpButtons.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/TimeIndexActions.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <ReZerere/logging/Log.h>

#include <Platform/events/CurrentEvent.h>
#include <Platform/responders/MenuItemProperties.h>

#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QPointer>

#include <cmath>

namespace vellumark {

namespace {

const QString timeZoomInSel = QStringLiteral("timeZoomIn:");
const QString timeZoomOutSel = QStringLiteral("timeZoomOut:");
const QString fitIndexRowsSel = QStringLiteral("qv_increaseTimeScaleToFitAllIndexRows:");
const QString timeZoomToFitSel = QStringLiteral("timeZoomToFit:");
const QString timeZoomToDefaultSel = QStringLiteral("timeZoomToDefault:");
const QString magnificationGestureSel = QStringLiteral("magnificationGesture:");
const QString zoomInSel = QStringLiteral("zoomIn:");
const QString zoomOutSel = QStringLiteral("zoomOut:");
const QString setZoomSel = QStringLiteral("tl_setZoom:");
const QString setTimeIndexConfigSel = QStringLiteral("qv_setTimeIndexConfig:");

// The largest scale asked of the layout; its own range clamps further.
constexpr double largestRequestedTimeScale = 1024;
// A fit-all-events range is at least this many days long.
constexpr int shortestFitDays = 5;

} // namespace

const QList<QString>& TimelineNSViewController::zoomCommands()
{
    static const QList<QString> commands { timeZoomInSel, timeZoomOutSel, fitIndexRowsSel, timeZoomToFitSel,
        timeZoomToDefaultSel, magnificationGestureSel, zoomInSel, zoomOutSel, setZoomSel,
        setTimeIndexConfigSel };
    return commands;
}

void TimelineNSViewController::setUpZoomGestures()
{
    CurrentEvent::install();
    const QPointer<TimelineNSViewController> self(this);
    m_magnificationGesture
        = new MagnificationGestureRecognizer(m_timelineView, [self](MagnificationGestureRecognizer& gesture) {
              if (self)
                  self->perform(magnificationGestureSel, &gesture);
          });
}

void TimelineNSViewController::performZoomCommand(const ActionSelector& action, QObject* sender)
{
    if (action == timeZoomInSel) {
        timeZoom(false);
    } else if (action == timeZoomOutSel) {
        timeZoom(true);
    } else if (action == fitIndexRowsSel) {
        fitAllIndexRows();
    } else if (action == timeZoomToFitSel) {
        zoomToFitAllEvents();
    } else if (action == timeZoomToDefaultSel) {
        animateTimeScale(TimeLayout::zoomUnitPoints, timeScaleAnimationMilliseconds, false);
    } else if (action == magnificationGestureSel) {
        if (const auto* gesture = qobject_cast<MagnificationGestureRecognizer*>(sender))
            handleMagnificationGesture(*gesture);
    } else if (action == zoomInSel) {
        setZoom(m_timelineView->magnification() + magnificationStep, true);
    } else if (action == zoomOutSel) {
        setZoom(m_timelineView->magnification() - magnificationStep, true);
    } else if (action == setZoomSel) {
        setZoomFromSender(sender);
    } else if (action == setTimeIndexConfigSel) {
        setTimeIndexConfig(sender);
    }
}

AnimatedTimeScaleChange* TimelineNSViewController::animatedTimeScaleChange() const
{
    return m_animatedTimeScaleChange;
}

void TimelineNSViewController::clearPlayheadAndDateline()
{
    m_timelineView->setPlayheadX(std::nullopt);
    const DatelineState previous = datelineState;
    datelineState = DatelineState::off();
    updateDatelineTip(previous);
}

void TimelineNSViewController::stopTimeScaleAnimation()
{
    if (m_animatedTimeScaleChange && m_animatedTimeScaleChange->state() != QAbstractAnimation::Stopped)
        m_animatedTimeScaleChange->stop();
}

void TimelineNSViewController::setTimeScale(double scale)
{
    applyTimeScale(scale, false);
}

void TimelineNSViewController::setAnimatedTimeScale(double scale)
{
    applyTimeScale(scale, true);
}

void TimelineNSViewController::finishAnimatedTimeScale()
{
    if (m_animatedTimeScaleChange && m_animatedTimeScaleChange->state() == QAbstractAnimation::Running)
        return;
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    // Whatever else is pending first; the rows the frames left at earlier
    // scales then in slices that leave input and drawing free.
    if (layout->layoutInvalidations().rawValue != 0)
        layout->performLayout();
    if (!layout->hasDeferredRows())
        return;
    if (m_timelineView->layoutStatus().kind == TimelineView::LayoutStatus::Kind::fullyOperational)
        m_timelineView->scheduleDeferredRows();
    else
        layout->performLayout();
}

void TimelineNSViewController::applyTimeScale(double scale, bool visibleRowsFirst)
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    TimelineView& view = *m_timelineView;
    const double magnification = view.magnification();
    const double centre = view.targetPosition().x + view.bounds().width() / (2 * magnification);
    const double old = layout->time().timeScalePoints();
    // Not a number counts as not above 0.
    const double target = !(scale > 0) ? 0 : std::min(scale, largestRequestedTimeScale);
    layout->modifyTime([&](TimeLayout& time) { time.setTimeScalePoints(target); });
    // The view takes the new extent before it is scrolled within it. A
    // frame lays out what can be seen and a little more (the scale leaves
    // the vertical position as it is). So does a scale set at once (the
    // scale control, reduced motion, scripting) in a window at work: the
    // other rows follow in slices, as after an animation's last frame.
    const bool operational = view.layoutStatus().kind == TimelineView::LayoutStatus::Kind::fullyOperational;
    if (visibleRowsFirst || operational) {
        const Rect visible = view.visibleBodyRect();
        const double margin = visible.height() / 4;
        layout->performVisibleLayout({ visible.minY() - margin, visible.maxY() + margin });
        if (!visibleRowsFirst && layout->hasDeferredRows())
            view.scheduleDeferredRows();
    } else {
        layout->performLayout();
    }
    // Positions on the axis are proportional to the scale: the centre day
    // comes back to the centre. The view's safe area is its bounds.
    const double now = layout->time().timeScalePoints();
    const double safeWidth = view.bounds().width();
    view.scrollTo(now * (centre / old) - safeWidth / (2 * magnification), view.targetPosition().y, false);
    invalidateRestorableState();
}

void TimelineNSViewController::animateTimeScale(double target, int milliseconds, bool linear)
{
    clearPlayheadAndDateline();
    if (Preferences::shared().reduceMotion()) {
        setTimeScale(target);
        return;
    }
    // The newer change goes on from the scale reached so far.
    stopTimeScaleAnimation();
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const TimeLayout& time = layout->time();
    auto* animation = new AnimatedTimeScaleChange(
        this, time.timeScalePoints(), time.clampedTimeScalePoints(target), milliseconds, linear);
    m_animatedTimeScaleChange = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool TimelineNSViewController::currentEventIsKeyRepeat() const
{
    return CurrentEvent::isKeyRepeat();
}

void TimelineNSViewController::timeZoom(bool out)
{
    const bool repeating = currentEventIsKeyRepeat();
    const double factor
        = CurrentEvent::modifiers().testFlag(Qt::AltModifier) ? fineTimeZoomFactor : timeZoomFactor;
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const TimeLayout& time = layout->time();
    const double current = time.timeScalePoints();
    const double target = time.clampedTimeScalePoints(out ? current / factor : current * factor);
    // A held key moves the scale evenly; a single press eases in and out.
    if (target != current)
        animateTimeScale(target, timeScaleAnimationMilliseconds, repeating);
}

void TimelineNSViewController::fitAllIndexRows()
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    const double smallest = layout->time().minimumTimeScalePoints(false);
    if (smallest != layout->time().timeScalePoints())
        animateTimeScale(smallest, timeScaleAnimationMilliseconds, false);
}

void TimelineNSViewController::zoomToFitAllEvents()
{
    const DateRange& range = m_ec->doc().summary().document.dateRange;
    if (range.isNone())
        return;
    // A running animation would take the scale away from the fit.
    stopTimeScaleAnimation();
    const DateValue start = *range.start();
    const DateValue atLeast = m_ec->doc().timeContext().add(shortestFitDays, TimeUnit::day, start);
    const DateValue end = std::max(*range.end(), atLeast);
    m_timelineView->zoomToFit(start, end);
    fitDrawnEvents(start, end);
    // The rows are stacked anew for the new scale under the kept scroll position.
    m_timelineView->uncoverTopRow();
    invalidateRestorableState();
}

void TimelineNSViewController::zoomToFitAllEventsOnceLaidOut()
{
    // The window may wait a while for its first size from the window system.
    m_timelineView->layoutSubtreeIfNeeded();
    m_timelineView->whenFirstLaidOut(this, [this] { zoomToFitAllEvents(); });
}

void TimelineNSViewController::zoomToFitAllEventsOnceLaidOutUnlessAnyShows()
{
    m_timelineView->layoutSubtreeIfNeeded();
    m_timelineView->whenFirstLaidOut(this, [this] {
        const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
        if (!layout)
            return;
        // Any event drawn across the visible dates, whichever row it is in.
        const Rect visible = m_timelineView->visibleBodyRect();
        const Rect content = layout->contentRect();
        if (layout->positionedEventsIntersecting({ visible.minX(), content.minY(), visible.width(), content.height() })
                .isEmpty())
            zoomToFitAllEvents();
    });
}

// The dates alone leave half of the first and last icons, and the titles
// beside them, outside the view: the scale is narrowed until what is drawn
// fits within the reveal margins. Titles keep their width at any scale, so
// a few passes settle it.
void TimelineNSViewController::fitDrawnEvents(DateValue start, DateValue end)
{
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout || m_timelineView->layoutStatus().kind != TimelineView::LayoutStatus::Kind::fullyOperational)
        return;
    const auto drawnExtent = [&]() -> std::optional<Rect> {
        std::optional<Rect> extent;
        for (const PositionedEvent& event : layout->allPositionedEvents()) {
            if (event.intersectionBounds().isNull())
                continue;
            extent = extent ? extent->unionWith(event.intersectionBounds()) : event.intersectionBounds();
        }
        return extent;
    };
    const EdgeInsets margins = m_timelineView->revealMargins(false);
    const double visibleWidth = m_timelineView->visibleBodyRect().width();
    const QList<TimeIndexStyle> styles = m_ec->doc().theme().timeIndexStyles.inOrder().toList();
    std::optional<Rect> drawn = drawnExtent();
    constexpr int passes = 4;
    for (int pass = 0; drawn && pass < passes; ++pass) {
        const TimeLayout& time = layout->time();
        const double span = time.xForDate(end) - time.xForDate(start);
        const double overhangs = std::max(0.0, time.xForDate(start) - drawn->minX())
            + std::max(0.0, drawn->maxX() - time.xForDate(end));
        const double room = visibleWidth - overhangs - margins.left - margins.right;
        // Titles wider than the view: the dates' fit stands.
        if (span <= 0 || room <= 0)
            break;
        const double factor = room / span;
        if (std::abs(factor - 1) < 0.001)
            break;
        const double before = time.timeScalePoints();
        layout->modifyTime([&](TimeLayout& changed) { changed.fitDateRange(factor, true, styles); });
        layout->performLayout();
        drawn = drawnExtent();
        // At a bound of the scale's range nothing more changes.
        if (layout->time().timeScalePoints() == before)
            break;
    }
    if (!drawn)
        return;
    const double panel = m_timelineView->leftSectionHeadersView()->leftPanelColumnLayout.totalWidth();
    m_timelineView->scrollTo(drawn->minX() - margins.left - panel, m_timelineView->targetPosition().y, false);
}

void TimelineNSViewController::applyTimeScaleRequest(const TimeScaleRequest& request)
{
    std::visit(
        [this](const auto& target) {
            using T = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<T, TimeScaleRequest::Scale>) {
                // The asked-for scale wins over one still being animated to.
                stopTimeScaleAnimation();
                setTimeScale(target.scale);
            } else if constexpr (std::is_same_v<T, TimeScaleRequest::FitAllEvents>) {
                zoomToFitAllEvents();
            } else if constexpr (std::is_same_v<T, TimeScaleRequest::FitAllIndexRows>) {
                fitAllIndexRows();
            } else {
                animateTimeScale(TimeLayout::zoomUnitPoints, timeScaleAnimationMilliseconds, false);
            }
        },
        request.target);
}

void TimelineNSViewController::handleMagnificationGesture(const MagnificationGestureRecognizer& gesture)
{
    clearPlayheadAndDateline();
    const std::shared_ptr<Layout> layout = m_ec->wholeLayout();
    if (!layout)
        return;
    TimelineView& view = *m_timelineView;
    const double magnification = view.magnification();
    switch (gesture.state()) {
    case MagnificationGestureRecognizer::State::began: {
        stopTimeScaleAnimation();
        pinchStartScale = layout->time().timeScalePoints();
        const double x = view.bodyView()->convertFrom(Point::from(gesture.locationInWindow()), nullptr).x;
        pinchStartGestureXNormalized = x / pinchStartScale;
        // From the left edge the screen shows, which the pixel grid may hold
        // a fraction of a point away from the target: measured from the
        // target, the day under the fingers would slip by that fraction.
        const double shownLeft = view.convertTo(view.bounds().origin, view.bodyView()).x;
        pinchStartGestureXOffset = x - (shownLeft + view.bounds().width() / (2 * magnification));
        break;
    }
    case MagnificationGestureRecognizer::State::changed: {
        const double factor = 1 + gesture.magnification() / 3;
        if (factor <= 0 || pinchStartScale <= 0)
            return;
        const double scale = layout->time().clampedTimeScalePoints(factor * pinchStartScale);
        layout->modifyTime([&](TimeLayout& time) { time.setTimeScalePoints(scale); });
        layout->performLayout();
        // The day under the fingers stays under them.
        const double safeWidth = view.bounds().width();
        view.scrollTo(pinchStartGestureXNormalized * layout->time().timeScalePoints()
                - pinchStartGestureXOffset - safeWidth / (2 * magnification),
            view.targetPosition().y, false);
        break;
    }
    default:
        break;
    }
}

void TimelineNSViewController::setZoom(double magnification, bool animated)
{
    clearPlayheadAndDateline();
    Preferences& preferences = Preferences::shared();
    m_timelineView->setMagnification(
        magnification, animated && preferences.animateZoom() && !preferences.reduceMotion());
}

void TimelineNSViewController::setZoomFromSender(QObject* sender)
{
    if (const auto* item = qobject_cast<QAction*>(sender)) {
        setZoom(MenuItemProperties::tag(item) / 100.0, true);
        return;
    }
    const auto* slider = qobject_cast<QAbstractSlider*>(sender);
    if (!slider)
        return;
    clearPlayheadAndDateline();
    const int span = slider->maximum() - slider->minimum();
    const double v = span > 0 ? double(slider->value() - slider->minimum()) / span : 0.5;
    m_timelineView->setMagnification(std::exp2((v - 0.5) * 4), false);
}

void TimelineNSViewController::setTimeIndexConfig(QObject* sender)
{
    std::optional<int> tag;
    if (const auto* popUp = qobject_cast<QComboBox*>(sender))
        tag = selectedPopUpTag(popUp);
    else if (const auto* item = qobject_cast<QAction*>(sender))
        tag = MenuItemProperties::tag(item);
    if (!tag) {
        logSNO(QStringLiteral("qv_setTimeIndexConfig from unexpected sender"));
        return;
    }
    const QList<TimeIndexStyle> styles = m_ec->doc().theme().timeIndexStyles.inOrder().toList();
    if (*tag < 0 || *tag >= styles.size()) {
        logSNO(QStringLiteral("unexpected tag index ") + QString::number(*tag));
        return;
    }
    TimeIndexActions(m_ec, host()).setTimeIndexConfig(styles.at(*tag).id);
}

} // namespace vellumark
