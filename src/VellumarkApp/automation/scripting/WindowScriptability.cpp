/*
 * Reads and changes the scripting-visible state of one window, such as zoom, centre date,
 * selection and time index settings. The public functions take a plain QWidget and first narrow it
 * to a document window, most of them going on to its timeline view controller. Readers then take
 * their answer from the live view, layout or selection, so nothing is cached here. Writers either
 * drive the view directly or run an editing action on the window's editing context. A widget that
 * is no document window gives a neutral value, a silent return or a reported script error,
 * depending on the property.
 */
#include "VellumarkApp/automation/scripting/WindowScriptability.h"

#include "VellumarkApp/automation/scripting/ScriptCommand.h"
#include "VellumarkApp/automation/scripting/ScriptDates.h"
#include "VellumarkApp/automation/scripting/ScriptingActionHost.h"
#include "VellumarkApp/document/TimelineNSDocument.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/TimelineNSViewController.h"
#include "VellumarkApp/window/TimelineNSWindowController.h"
#include "VellumarkApp/window/inputbars/FilterEventsInputBarViewController.h"
#include "VellumarkApp/window/inputbars/QuickAddInputBarViewController.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/HighlightActions.h>
#include <VellumarkCore/editing/actions/TimeIndexActions.h>
#include <VellumarkCore/elements/TimeScale.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <Platform/errors/Error.h>

#include <ReZerere/text/TextExtensions.h>

#include <QPointer>
#include <QTimer>

#include <unicode/ucal.h>

#include <array>
#include <utility>

namespace vellumark::WindowScriptability {

namespace {

// Null for a null pointer as well as for a window of another kind, such as the welcome window, so
// callers need one check only.
TimelineNSWindowController* documentWindow(QWidget* window)
{
    return qobject_cast<TimelineNSWindowController*>(window);
}

// One table serves both directions: timeUnit looks up the code for a unit, setTimeUnit the unit
// for a code. A unit added here becomes readable and settable at once.
const std::array<std::pair<TimeUnit, const char16_t*>, 5>& timeUnitCodes()
{
    static const std::array<std::pair<TimeUnit, const char16_t*>, 5> codes { {
        { TimeUnit::day, u"TuDa" },
        { TimeUnit::month, u"TuMo" },
        { TimeUnit::week, u"TuWk" },
        { TimeUnit::quarter, u"TuQu" },
        { TimeUnit::year, u"TuYr" },
    } };
    return codes;
}

} // namespace

TimelineNSViewController* scriptingTimelineViewController(QWidget* window)
{
    TimelineNSWindowController* controller = documentWindow(window);
    return controller ? controller->docViewController() : nullptr;
}

// Shares ownership with whoever already holds the document, so the result stays valid if the
// window closes meanwhile. shared_from_this needs the document to be owned by a shared_ptr
// already.
std::shared_ptr<TimelineNSDocument> document(QWidget* window)
{
    TimelineNSWindowController* controller = documentWindow(window);
    if (!controller)
        return nullptr;
    // A document window's document is always one of the application's documents.
    auto* document = dynamic_cast<TimelineNSDocument*>(&controller->document());
    return document ? document->shared_from_this() : nullptr;
}

// True only when the window has an inspector and it is not collapsed; a window without one reads
// as false, and setting the property there does nothing.
bool isInspectorVisible(QWidget* window)
{
    TimelineNSWindowController* controller = documentWindow(window);
    return controller && controller->inspectorViewController() && !controller->isInspectorCollapsed();
}

void setInspectorVisible(QWidget* window, bool visible)
{
    if (TimelineNSWindowController* controller = documentWindow(window);
        controller && controller->inspectorViewController())
        controller->setInspectorVisible(visible);
}

QString eventFilterString(QWidget* window)
{
    TimelineNSViewController* controller = scriptingTimelineViewController(window);
    if (!controller)
        return {};
    // The command bar slot can hold different kinds of bar, so the cast tells whether the filter
    // bar is the one showing. With another bar, or none, the filter reads as empty.
    const auto* bar
        = qobject_cast<FilterEventsInputBarViewController*>(controller->commandBarViewController());
    return bar ? bar->text() : QString();
}

void setEventFilterString(QWidget* window, const QString& text)
{
    TimelineNSViewController* controller = scriptingTimelineViewController(window);
    if (!controller)
        return;
    // A failure to apply the filter arrives as an exception; it is turned into a script error here
    // so that it does not travel on into the code that dispatches the call.
    try {
        controller->setFilterText(text);
    } catch (const std::exception& error) {
        reportScriptError(ScriptErrorNumber::cannotSet, localizedDescriptionOf(error));
    }
}

bool isQuickAddVisible(QWidget* window)
{
    TimelineNSViewController* controller = scriptingTimelineViewController(window);
    return controller
        && qobject_cast<QuickAddInputBarViewController*>(controller->commandBarViewController());
}

void setQuickAddVisible(QWidget* window, bool visible)
{
    TimelineNSViewController* controller = scriptingTimelineViewController(window);
    if (!controller)
        return;
    // Only the quick add bar counts as shown. Asking to hide it while the filter bar is up
    // therefore leaves the filter bar alone, and asking for the state already in force does
    // nothing.
    const bool shown = qobject_cast<QuickAddInputBarViewController*>(controller->commandBarViewController());
    if (visible && !shown) {
        controller->showQuickAddBar();
    } else if (!visible && shown) {
        // Hiding waits for the next turn of the event loop, so isQuickAddVisible still answers
        // true if read before then. The controller may be destroyed in between: as the timer's
        // context object it cancels the call, and the guarded pointer checks again.
        QTimer::singleShot(0, controller, [guarded = QPointer<TimelineNSViewController>(controller)] {
            if (guarded)
                guarded->transitionInputBar(nullptr, true);
        });
    }
}

// Magnification 1.5 reads as 150; without a timeline view the answer is 100, the unscaled size.
double percentZoom(QWidget* window)
{
    TimelineNSViewController* controller = scriptingTimelineViewController(window);
    if (!controller || !controller->timelineView())
        return 100;
    return controller->timelineView()->magnification() * 100;
}

void setPercentZoom(QWidget* window, double percent)
{
    TimelineNSViewController* controller = scriptingTimelineViewController(window);
    if (!controller || !controller->timelineView())
        return;
    TimelineView& view = *controller->timelineView();
    // The playhead and the dateline are cleared before the magnification changes. The old dateline
    // state is kept first because updateDatelineTip needs it to compare with the new one.
    view.setPlayheadX(std::nullopt);
    view.updatePlayheadPosition();
    const DatelineState previous = controller->datelineState;
    controller->datelineState = DatelineState::off();
    controller->updateDatelineTip(previous);
    view.setMagnification(percent / 100, false);
}

QString centerDate(QWidget* window)
{
    TimelineNSViewController* controller = scriptingTimelineViewController(window);
    if (!controller || !controller->timelineView()) {
        reportScriptError(ScriptErrorNumber::badTarget, notADocumentWindow);
        return {};
    }
    const TimelineView& view = *controller->timelineView();
    // The view's width is in screen units, so it is divided by the magnification to get layout
    // units. With the left edge at 100, a width of 800 and magnification 2, the centre is 100 +
    // 800 / 4 = 300.
    const double x = view.targetPosition().x + view.bounds().width() / (2 * view.magnification());
    const DateValue day
        = controller->ec().layout().time().dateForX(x, TimeUnit::day, DateValueRole::pointInTime);
    // No text means that the day can't be expressed as a script date, which is reported instead of
    // answering a wrong date.
    const std::optional<QString> text = scriptDateText(day);
    if (!text) {
        reportScriptError(ScriptErrorNumber::dateOutOfRange,
            QStringLiteral("The center date of the given window is out of range for an AppleScript date"));
        return {};
    }
    return *text;
}

void setCenterDate(QWidget* window, DateValue day)
{
    TimelineNSViewController* controller = scriptingTimelineViewController(window);
    if (!controller || !controller->timelineView())
        return;
    TimelineView& view = *controller->timelineView();
    const double x = controller->ec().layout().time().xForDate(day);
    // The inverse of the sum in centerDate: for a day at x 300, width 800 and magnification 2, the
    // left edge goes to 300 - 200 = 100. The vertical position is kept.
    view.scrollTo(x - view.bounds().width() / (2 * view.magnification()), view.targetPosition().y, false);
}

bool todayLine(QWidget* window)
{
    TimelineNSViewController* controller = scriptingTimelineViewController(window);
    // A missing controller and a missing layout both end as a null pointer, so one check reports
    // either. Holding the shared pointer keeps the layout alive while it is read.
    const std::shared_ptr<Layout> layout = controller ? controller->ec().wholeLayout() : nullptr;
    if (!layout) {
        reportScriptError(ScriptErrorNumber::badTarget, notADocumentWindow);
        return false;
    }
    return layout->isTodayHighlighted();
}

void setTodayLine(QWidget* window, bool highlighted)
{
    if (TimelineNSViewController* controller = scriptingTimelineViewController(window))
        HighlightActions(controller->editingContext(), controller->host()).setHighlightToday(highlighted);
}

QList<QString> selectedEventIDs(QWidget* window)
{
    TimelineNSWindowController* controller = documentWindow(window);
    if (!controller) {
        reportScriptError(ScriptErrorNumber::badTarget, notADocumentWindow);
        return {};
    }
    const EditingContext& ec = controller->editingContext();
    QList<QString> ids;
    for (const Selection::EventID& id : ec.sel().selectedEventIDs()) {
        // The selection can name events the document does not contain; these are left out, so a
        // script gets only identifiers it can resolve.
        if (ec.doc().events().contains(id))
            ids.append(id.rawValue());
    }
    return ids;
}

void setSelectedEventIDs(QWidget* window, const QList<QString>& ids)
{
    TimelineNSWindowController* controller = documentWindow(window);
    if (!controller) {
        reportScriptError(ScriptErrorNumber::badTarget, notADocumentWindow);
        return;
    }
    QList<Selection::SelectedItem> items;
    items.reserve(ids.size());
    for (const QString& id : ids)
        items.append(Selection::SelectedItem::event(Selection::EventID(id)));
    // Starts from an empty selection, so the given events replace the old selection instead of
    // adding to it, and an empty list clears it.
    Selection selection;
    selection.selectContentsOf(items);
    controller->editingContext().setSel(selection);
}

double timeScale(QWidget* window)
{
    TimelineNSViewController* controller = scriptingTimelineViewController(window);
    // Without a timeline the reader falls back to the default time scale, whereas setTimeScale
    // reports an error.
    if (!controller)
        return TimeScale().points;
    return controller->ec().layout().time().timeScalePoints();
}

void setTimeScale(QWidget* window, double pointsPerDay)
{
    TimelineNSViewController* controller = scriptingTimelineViewController(window);
    if (!controller) {
        reportScriptError(ScriptErrorNumber::badTarget, notADocumentWindow);
        return;
    }
    TimeIndexActions(controller->editingContext(), controller->host()).setTimeScale(pointsPerDay);
}

std::uint32_t timeUnit(QWidget* window)
{
    TimelineNSViewController* controller = scriptingTimelineViewController(window);
    // The unit is derived from the finest unit of the current time index configuration, not stored
    // as a setting of its own.
    const TimeUnit unit = controller ? controller->ec().layout().time().config().finestUnit() : TimeUnit::day;
    for (const auto& [candidate, code] : timeUnitCodes()) {
        if (candidate == unit)
            return fourCharCode(code);
    }
    // Reached when the finest unit is not in the table; the answer is then the code for day.
    return fourCharCode(u"TuDa");
}

void setTimeUnit(QWidget* window, std::uint32_t code)
{
    TimelineNSViewController* controller = scriptingTimelineViewController(window);
    for (const auto& [unit, candidate] : timeUnitCodes()) {
        // Testing the controller inside the loop lets a wrong window and an unknown code fall
        // through to the same error below. The code for u"TuWk", for example, matches the week
        // entry and applies the built-in week style.
        if (controller && fourCharCode(candidate) == code) {
            TimeIndexActions(controller->editingContext(), ScriptingActionHost::make(window))
                .setTimeIndexConfig(TimeIndexStyle::builtInID(unit));
            return;
        }
    }
    reportScriptError(ScriptErrorNumber::cannotSet);
}

QString timeIndexConfig(QWidget* window)
{
    TimelineNSViewController* controller = scriptingTimelineViewController(window);
    return controller ? controller->ec().layout().time().config().title : QString();
}

void setTimeIndexConfig(QWidget* window, const QString& title)
{
    if (TimelineNSViewController* controller = scriptingTimelineViewController(window)) {
        for (const TimeIndexStyle& style : controller->ec().doc().theme().timeIndexStyles.inOrder()) {
            // Titles must match exactly, including case. If two styles share a title, the first in
            // the theme's order is applied.
            if (style.title == title) {
                TimeIndexActions(controller->editingContext(), ScriptingActionHost::make(window))
                    .setTimeIndexConfig(style.id);
                return;
            }
        }
    }
    reportScriptError(ScriptErrorNumber::cannotSet,
        QStringLiteral("The given string doesn't name a timeline mode in this document"));
}

} // namespace vellumark::WindowScriptability
