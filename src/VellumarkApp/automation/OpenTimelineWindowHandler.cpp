#include "VellumarkApp/automation/OpenTimelineWindowHandler.h"

#include "VellumarkApp/document/TimelineDocumentController.h"
#include "VellumarkApp/document/TimelineNSDocument.h"
#include "VellumarkApp/timeline/TimelineView.h"
#include "VellumarkApp/window/TimelineNSViewController.h"
#include "VellumarkApp/window/TimelineNSWindowController.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/editing/actions/TimeIndexActions.h>
#include <VellumarkCore/layout/Layout.h>

#include <ReZerere/logging/Log.h>

#include <QPointer>
#include <QTimer>

namespace vellumark {

namespace {

// The settings need the window's first layout: its width and the view it opened at.
void applyWhenLaidOut(QPointer<TimelineNSWindowController> window, ShortcutParameters parameters)
{
    if (!window)
        return;
    TimelineNSViewController* controller = window->docViewController();
    if (!controller || !controller->timelineView()) {
        applyOpenTimelineWindowParameters(*window, parameters);
        return;
    }
    controller->timelineView()->whenFirstLaidOut(window, [window, parameters] {
        if (window)
            applyOpenTimelineWindowParameters(*window, parameters);
    });
}

} // namespace

std::optional<TimeUnit> timeUnitOfShortcutTimeUnit(ShortcutTimeUnit unit)
{
    switch (unit) {
    case ShortcutTimeUnit::unknown:
        return std::nullopt;
    case ShortcutTimeUnit::year:
        return TimeUnit::year;
    case ShortcutTimeUnit::quarter:
        return TimeUnit::quarter;
    case ShortcutTimeUnit::month:
        return TimeUnit::month;
    case ShortcutTimeUnit::week:
        return TimeUnit::week;
    case ShortcutTimeUnit::day:
        return TimeUnit::day;
    }
    return std::nullopt;
}

void applyOpenTimelineWindowParameters(TimelineNSWindowController& window, const ShortcutParameters& parameters)
{
    TimelineNSViewController* controller = window.docViewController();
    TimelineView* view = controller ? controller->timelineView() : nullptr;
    if (!view)
        return;
    // The inspector takes its room first and at once: a range fitted to the
    // body before it narrows (or while the inspector slides in) would spill
    // past the body's right edge.
    window.setInspectorVisible(
        parameters.boolean(QStringLiteral("isInspectorVisible")).value_or(false), false);
    view->layoutSubtreeIfNeeded();
    if (const std::optional<DateValue> start = parameters.date(QStringLiteral("visibleTimeRangeStart")))
        view->zoomToFit(*start, parameters.date(QStringLiteral("visibleTimeRangeEnd")));

    const auto unit = timeUnitOfShortcutTimeUnit(
        parameters.enumeration<ShortcutTimeUnit>(QStringLiteral("timeUnit")));
    if (unit)
        TimeIndexActions(controller->editingContext(), controller->host()).setBuiltInTimeIndexConfig(*unit);

    // Vertical targets are body positions; the row lands just below the time index.
    const double indexHeight = view->effectiveTimeIndexHeight();
    std::optional<double> y;
    switch (parameters.enumeration<ShortcutVerticalScroll>(QStringLiteral("verticalScrollPosition"))) {
    case ShortcutVerticalScroll::unknown:
    case ShortcutVerticalScroll::top:
        y = 0 - indexHeight;
        break;
    case ShortcutVerticalScroll::section:
        if (const std::optional<QString> name = parameters.string(QStringLiteral("sectionName"))) {
            const EditingContext& ec = *controller->editingContext();
            const std::shared_ptr<Layout> layout = ec.wholeLayout();
            if (const std::optional<Section> section = ec.doc().sectionNamed(*name); section && layout) {
                if (const std::optional<PositionedSection> positioned = layout->positionedSection(section->id))
                    y = positioned->top - indexHeight;
            }
        }
        break;
    case ShortcutVerticalScroll::absolutePosition:
        if (const std::optional<double> position = parameters.floatingPoint(QStringLiteral("absolutePosition")))
            y = *position - indexHeight;
        break;
    }
    if (y)
        view->scrollTo(view->targetPosition().x, *y, false);

    window.raise();
    window.activateWindow();
}

AutomationActionHandler openTimelineWindowHandler(const IntentHandling& handling)
{
    AutomationActionHandler handler;
    handler.perform = [&handling](const ShortcutParameters& parameters, IntentHandling::Completion completion) {
        const QString documentKey = QStringLiteral("document");
        handling.withDocument(parameters.filePath(documentKey), false,
            [&handling, parameters, documentKey](const std::shared_ptr<TimelineNSDocument>& document) {
                // The dates are applied after the answer: one that makes no day is refused now.
                (void)parameters.date(QStringLiteral("visibleTimeRangeStart"));
                (void)parameters.date(QStringLiteral("visibleTimeRangeEnd"));
                handling.controller().showDocument(document);
                TimelineNSWindowController* window = document->window();
                if (!window) {
                    logSNO(QStringLiteral("shouldn't I have a window controller here?"));
                    return ShortcutResponse::failureWithMessage(
                        5, QStringLiteral("No window could be made for the \"document\""));
                }
                // The settings follow the answer, in a later turn of the loop.
                QPointer<TimelineNSWindowController> guarded(window);
                QTimer::singleShot(0, window,
                    [guarded, parameters] { applyWhenLaidOut(guarded, parameters); });
                return ShortcutResponse { 4, { { documentKey, parameters.values().value(documentKey) } } };
            },
            std::move(completion));
    };
    handler.resolve = [](const QString& parameter, const ShortcutParameters& parameters)
        -> std::optional<ShortcutResolution> {
        if (parameter != u"document")
            return std::nullopt;
        if (!parameters.filePath(parameter))
            return ShortcutResolution::needsValue();
        return ShortcutResolution::success(parameters.values().value(parameter));
    };
    return handler;
}

} // namespace vellumark
