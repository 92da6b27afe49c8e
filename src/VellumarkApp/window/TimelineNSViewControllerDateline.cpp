/*
 * Shows a needle and a date tip under the pointer while the dateline is switched on. The commands
 * change datelineMode and then call datelineModeChanged, which has the hover worked out again.
 * updateDateline turns the mode, the pointer, the Control key and nearby event edges into a
 * DatelineState. setDatelineState stores it, and updateDatelineTip compares it with the one before
 * to draw, move or hide the needle and tip.
 */
#include "VellumarkApp/panels/FloatingPanelController.h"
#include "VellumarkApp/timeline/MouseHit.h"
#include "VellumarkApp/timeline/NeedleView.h"
#include "VellumarkApp/timeline/TimelineBodyNSView.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/TimelineNSViewController.h"
#include "VellumarkApp/window/WindowNotifications.h"

#include <VellumarkCoreUI/controls/DateTipView.h>
#include <VellumarkCoreUI/controls/DateTipViewModel.h>
#include <VellumarkCoreUI/controls/ViewControlStrip.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/HighlightActions.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/hittest/HitTestMetrics.h>

#include <ReZerere/graphics/SemanticColors.h>

#include <Platform/notifications/NotificationCenter.h>

#include <QApplication>
#include <QCursor>

namespace vellumark {

namespace {

const QString markDateRangeText = QStringLiteral("Mark Date Range");

// Whether the needle shows over what the pointer hit.
bool datelineShowsOver(const MouseHit& hit)
{
    return hit.is<MouseHit::Event>() || hit.is<MouseHit::EventResizeZone>()
        || hit.is<MouseHit::EmbeddedObject>() || hit.is<MouseHit::EmbeddedObjectResizeHandle>()
        || hit.is<MouseHit::DocumentBodyBackground>() || hit.is<MouseHit::TimeIndexBackground>();
}

} // namespace

std::shared_ptr<DateTipViewModel> TimelineNSViewController::makeDatelineTipViewModel()
{
    return std::make_shared<DateTipViewModel>(QString());
}

// Asks the system for the keys held right now, not for those known from the last event Qt handled.
Qt::KeyboardModifiers TimelineNSViewController::queryModifierFlags()
{
    return QGuiApplication::queryKeyboardModifiers();
}

QWidget* TimelineNSViewController::shownWindow() const
{
    return isVisible() ? window() : nullptr;
}

void TimelineNSViewController::setDatelineState(DatelineState state)
{
    // The member already holds the new state when updateDatelineTip runs, so the old one is passed
    // along for the comparison.
    const DatelineState previous = std::exchange(datelineState, std::move(state));
    updateDatelineTip(previous);
}

// The pointer may not have moved when a command changes the mode, so the hover is updated here by
// hand. For a hidden view the notification carries a null window.
void TimelineNSViewController::datelineModeChanged()
{
    QWidget* shown = shownWindow();
    NotificationCenter::defaultCenter().post(WindowNotifications::toolbarUpdate(), std::any(shown));
    if (shown)
        updateHover(currentPointerInWindow());
}

// Only normal mode is switched off here; from off or from readyToHighlightRange the result is
// normal.
void TimelineNSViewController::toggleDateline()
{
    if (datelineMode == DatelineMode::normal)
        datelineMode.reset();
    else
        datelineMode = DatelineMode::normal;
    datelineModeChanged();
}

void TimelineNSViewController::startHighlightRanging()
{
    // Cancelling comes before the state test below, so a second call leaves the mode whatever the
    // timeline is doing.
    if (datelineMode == DatelineMode::readyToHighlightRange) {
        datelineMode.reset();
        datelineModeChanged();
        return;
    }
    // Not in the middle of a drag, an edit or a playback.
    if (!m_state.is<TimelineVCState::Normal>())
        return;
    HighlightActions(m_ec, host()).clearDateRangeHighlight();
    datelineMode = DatelineMode::readyToHighlightRange;
    datelineModeChanged();
}

void TimelineNSViewController::toggleRangeHighlightVisibility()
{
    // Ends the wait for a range before the highlight is toggled, so the two are not active
    // together.
    if (datelineMode == DatelineMode::readyToHighlightRange) {
        datelineMode.reset();
        datelineModeChanged();
    }
    HighlightActions(m_ec, host()).toggleDateRangeHighlight();
}

// Without a hit from the caller, the point under the pointer is tested here.
void TimelineNSViewController::updateDateline(const std::optional<MouseHit>& hit)
{
    if (!datelineMode) {
        setDatelineState(DatelineState::off());
        return;
    }
    QWidget* shown = shownWindow();
    // The tip panel is meant never to take the activation; where the
    // platform gives it anyway, the window still counts as the key one.
    const QWidget* active = QApplication::activeWindow();
    const bool isKey = shown
        && (active == shown
            || (m_datelineTipController && active && active == m_datelineTipController->panel()));
    if (QGuiApplication::applicationState() != Qt::ApplicationActive || !isKey) {
        setDatelineState(DatelineState::off());
        return;
    }
    const Point p = currentPointerInWindow();
    const std::optional<MouseHit> h = hit ? hit : std::optional(hitTest(p));
    if (!h || !datelineShowsOver(*h)) {
        setDatelineState(DatelineState::off());
        return;
    }
    // The pointer is in window coordinates, while the needle and the event anchors use the x of
    // the body view.
    double x = m_timelineView->bodyView()->convertFrom(p, nullptr).x;
    std::optional<DateValue> snappedDay;
    // Holding Control turns snapping off, leaving the needle exactly at the pointer.
    if (!(currentModifierFlags() & Qt::ControlModifier)) {
        if (const std::shared_ptr<Layout> layout = m_ec->wholeLayout()) {
            const QList<Layout::EventAnchor> edges
                = layout->eventAnchors(x, HitTestMetrics::standard().resizeHandleRadius);
            if (!edges.isEmpty()) {
                const Layout::EventAnchor& nearest = edges.first();
                // With the pointer at 203 and the first anchor at 200, the needle goes to 200. If
                // the event lookup then fails, x stays snapped and the tip takes its date from x.
                x = nearest.anchorX;
                if (const std::optional<Event> event = m_ec->doc().events().lookup(nearest.event))
                    snappedDay = nearest.edge == LayoutEdge::end ? event->end : event->date;
            }
        }
    }
    setDatelineState(DatelineState { DatelineState::On { x, p, *datelineMode, snappedDay } });
}

void TimelineNSViewController::hideDateline()
{
    m_timelineView->setPlayheadX(std::nullopt);
    if (m_datelineTipController)
        m_datelineTipController->close();
}

void TimelineNSViewController::updateDatelineTip(const DatelineState& previous)
{
    if (!shownWindow())
        return;
    if (!datelineState.isOn()) {
        // Going from off to off must not touch the needle, because the read-aloud player moves the
        // same one through setPlayheadX.
        if (previous.isOn())
            hideDateline();
        return;
    }
    if (previous == datelineState)
        return;
    const DatelineState::On& on = *datelineState.on;
    const TimeLayout& time = m_ec->layout().time();
    const HalfOpenRange<double>& extent = time.absoluteXRange();
    // The upper bound is outside: with a range of 0 to 500, x = 0 shows the needle and x = 500
    // hides it.
    if (!(extent.lowerBound <= on.x && on.x < extent.upperBound)) {
        hideDateline();
        return;
    }
    m_timelineView->setPlayheadX(on.x);

    QColor color;
    if (on.mode == DatelineMode::normal)
        color = qv_controlAccentColor().resolved(QApplication::palette());
    else
        color = m_ec->doc().theme().documentStyle.adhocHighlightColor.cgColor().toQColor();
    color.setAlphaF(0.5);
    NeedleView* needle = m_timelineView->playhead();
    needle->color = color;
    needle->setNeedsUpdateLayer();

    // A snapped edge shows the event's own date; otherwise the date is worked out from x as a day.
    m_datelineTipViewModel->dateStr = time.datelineDVF().string(
        on.snappedDay.value_or(time.dateForX(on.x, TimeUnit::day, DateValueRole::pointInTime)),
        DateValueRole::pointInTime);
    if (!m_datelineTipController)
        m_datelineTipController
            = std::make_unique<FloatingPanelController>(new DateTipView(m_datelineTipViewModel));
    // Both texts first: the panel takes the size of its content as it shows.
    m_datelineTipViewModel->datelineModeStr
        = on.mode == DatelineMode::normal ? std::nullopt : std::optional<QString>(markDateRangeText);
    m_datelineTipController->show(window(), false, on.winpoint.toQPointF().toPoint());
}

} // namespace vellumark
