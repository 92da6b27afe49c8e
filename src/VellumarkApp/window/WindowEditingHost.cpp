/*
 * Turns requests for zoom, time scale and position into calls on a timeline view, and hands
 * alerts, renaming and template choice to HostPrompts. The view arrives through setTimelineView()
 * after construction and is held in a QPointer, so it is null before that call and again once the
 * view is destroyed; the methods that use it check for this first. Centring moves share one sum:
 * the wanted x, less half the visible width, less the left panel's width, is what scrollTo()
 * receives.
 */
#include "VellumarkApp/window/WindowEditingHost.h"

#include "VellumarkApp/sheets/HostPrompts.h"
#include "VellumarkApp/timeline/LeftPanelView.h"
#include "VellumarkApp/timeline/TimelineView.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/preferences/Preferences.h>

namespace vellumark {

void WindowEditingHost::setTimelineView(TimelineView* view)
{
    m_view = view;
}

std::optional<Rect> WindowEditingHost::documentViewport() const
{
    return m_view ? std::optional(m_view->visibleBodyRect()) : std::nullopt;
}

// Reads the date under the horizontal middle of the visible body, to the day, as a point in time.
std::optional<DateValue> WindowEditingHost::centerDate() const
{
    if (!m_view)
        return std::nullopt;
    return m_view->ec()->layout().time().dateForX(
        m_view->visibleBodyRect().midX(), TimeUnit::day, DateValueRole::pointInTime);
}

// Without a view the zoom counts as 1, that is, unmagnified.
double WindowEditingHost::currentZoom() const
{
    return m_view ? m_view->magnification() : 1;
}

void WindowEditingHost::zoom(double magnification, bool animated)
{
    if (!m_view)
        return;
    Preferences& preferences = Preferences::shared();
    // Animation needs all three: the caller asks for it, the zoom preference allows it and reduced
    // motion is off.
    m_view->setMagnification(
        magnification, animated && preferences.animateZoom() && !preferences.reduceMotion());
    m_view->updatePlayheadPosition();
}

// Fitting all events leaves the scale to zoomToFit(); the other targets go through changeScale(),
// which lays out again and scrolls.
void WindowEditingHost::setTimeScale(const TimeScaleRequest& request)
{
    if (!m_view)
        return;
    const std::shared_ptr<Layout> layout = m_view->ec()->wholeLayout();
    if (!layout)
        return;
    TimelineView& view = *m_view;
    // Keeps the date in the middle of the view in the middle.
    const auto changeScale = [&](double scale) {
        const Rect visible = view.visibleBodyRect();
        const double middle = visible.midX();
        // The old scale has to be read before modifyTime() replaces it, since the new middle is
        // worked out from the ratio of the two.
        const double oldScale = layout->time().timeScalePoints();
        layout->modifyTime([&](TimeLayout& time) { time.setTimeScalePoints(scale); });
        layout->performLayout();
        // The new scale is read back from the layout, so the sum follows the value really in
        // force. With a middle of 1000, going from 20 to 30 points gives 1000 * 30 / 20 = 1500;
        // with a visible width of 800 and a panel of 100, scrollTo() gets 1500 - 400 - 100 = 1000.
        const double newMiddle = middle * layout->time().timeScalePoints() / oldScale;
        const double panel = view.leftSectionHeadersView()->leftPanelColumnLayout.totalWidth();
        view.scrollTo(newMiddle - visible.width() / 2 - panel, view.targetPosition().y, false);
    };
    std::visit(
        [&](const auto& target) {
            using T = std::decay_t<decltype(target)>;
            if constexpr (std::is_same_v<T, TimeScaleRequest::Scale>) {
                changeScale(target.scale);
            } else if constexpr (std::is_same_v<T, TimeScaleRequest::FitAllEvents>) {
                const TimelineDocument& doc = view.ec()->doc();
                std::optional<DateValue> start;
                std::optional<DateValue> end;
                for (const Event& event : doc.events().inOrder()) {
                    if (!start || event.date < *start)
                        start = event.date;
                    // An event whose end lies before its date still counts up to its date.
                    const DateValue last = std::max(event.date, event.end);
                    if (!end || *end < last)
                        end = last;
                }
                // No events, so there is no range to fit and the scale stays as it is.
                if (!start)
                    return;
                // The range spans at least five days, so a lone event on 1 May is fitted as 1 to 6
                // May and never as a range of no length.
                const DateValue atLeast = doc.timeContext().add(5, TimeUnit::day, *start);
                view.zoomToFit(*start, std::max(*end, atLeast));
            } else if constexpr (std::is_same_v<T, TimeScaleRequest::FitAllIndexRows>) {
                const double smallest = layout->time().minimumTimeScalePoints(false);
                // At the smallest scale already, a new layout pass and a scroll would change
                // nothing.
                if (layout->time().timeScalePoints() != smallest)
                    changeScale(smallest);
            } else {
                changeScale(TimeLayout::zoomUnitPoints);
            }
        },
        request.target);
}

void WindowEditingHost::scroll(const ScrollRequest& request)
{
    if (!m_view)
        return;
    TimelineView& view = *m_view;
    const TimeLayout& time = view.ec()->layout().time();
    const Rect visible = view.visibleBodyRect();
    const double panel = view.leftSectionHeadersView()->leftPanelColumnLayout.totalWidth();
    // A requested top is meant to appear below the time index, so the index's height comes off:
    // 300 with an index of 40 scrolls to 260. Without a request the vertical target is kept.
    const double y = request.topY ? *request.topY - view.effectiveTimeIndexHeight() : view.targetPosition().y;
    const auto centreOn
        = [&](double x) { view.scrollTo(x - visible.width() / 2 - panel, y, request.animated); };
    std::visit(
        [&](const auto& destination) {
            using T = std::decay_t<decltype(destination)>;
            if constexpr (std::is_same_v<T, ScrollRequest::XPlusOffset>) {
                centreOn(visible.midX() + destination.offset);
            } else if constexpr (std::is_same_v<T, ScrollRequest::XToCenter>) {
                centreOn(destination.x);
            } else if constexpr (std::is_same_v<T, ScrollRequest::DateToCenter>) {
                centreOn(time.xForDate(destination.date));
            } else if constexpr (std::is_same_v<T, ScrollRequest::DateToVisible>) {
                const double x = time.xForDate(destination.date);
                // A date exactly on either edge counts as visible and causes no scroll.
                if (x < visible.minX() || x > visible.maxX())
                    centreOn(x);
            } else if constexpr (std::is_same_v<T, ScrollRequest::DateToLeadingEdge>) {
                view.scrollTo(time.xForDate(destination.date) - panel, y, request.animated);
            }
            // Revealing the selection comes with revealing elements.
        },
        request.destination);
}

void WindowEditingHost::presentAlert(const QString& message, const std::optional<QString>& informativeText,
    const QList<AlertChoice>& choices, const std::function<void()>& onCancel)
{
    HostPrompts::showAlert(m_window, message, informativeText, choices, onCancel);
}

// The kind of item is left unnamed because the prompt does not use it; the yes-or-no test is
// wrapped into the checker form that promptRename() takes.
void WindowEditingHost::promptForNewName(const QString&, const QString& currentName,
    const std::function<bool(const QString&)>& isAcceptable,
    const std::function<void(const QString&)>& rename)
{
    HostPrompts::promptRename(
        m_window, currentName, HostPrompts::checkerFromAcceptance(isAcceptable), rename);
}

void WindowEditingHost::chooseDocumentTemplate(
    const QString& actionTitle, const std::function<void(const DocumentTemplate&)>& completion)
{
    HostPrompts::chooseTemplate(m_window, actionTitle, completion);
}

} // namespace vellumark
