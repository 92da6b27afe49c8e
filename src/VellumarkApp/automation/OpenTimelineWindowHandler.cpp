/*
 * Shows a timeline's window and then sets its inspector, visible dates, time index and vertical
 * position from the action's parameters. The work is split in two: inside the document's body the
 * settings are checked, the window is shown and the answer is returned; a timer then applies the
 * settings in a later turn, once the view has its first layout. What goes wrong while applying can
 * therefore no longer reach the caller. For that reason the checks made before the answer and the
 * conditions used when applying must be kept in step.
 */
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
    // The window may have been closed between the answer and this call; the pointer is then null
    // and there is nothing left to set up.
    if (!window)
        return;
    TimelineNSViewController* controller = window->docViewController();
    if (!controller || !controller->timelineView()) {
        applyOpenTimelineWindowParameters(*window, parameters);
        return;
    }
    // The layout may come much later than this call, so the callback holds the guarded pointer and
    // its own copy of the parameters, and tests the window once more.
    controller->timelineView()->whenFirstLaidOut(window, [window, parameters] {
        if (window)
            applyOpenTimelineWindowParameters(*window, parameters);
    });
}

// What the answer says of the settings the window will not take as asked;
// they are applied after the answer, so they are checked against the
// document now.
void sayWhatTheSettingsLeaveOut(
    ShortcutResponse& response, const ShortcutParameters& parameters, const TimelineDocument& doc)
{
    const QString startKey = QStringLiteral("visibleTimeRangeStart");
    const QString endKey = QStringLiteral("visibleTimeRangeEnd");
    const std::optional<DateValue> start = parameters.date(startKey);
    const std::optional<DateValue> end = parameters.date(endKey);
    // An end alone is reported because the zoom is done only when there is a start. A start alone
    // is accepted and brings no message. Equal dates count as not after each other: a start and
    // end both on 1 May give the second message.
    if (!start && end) {
        response.addMessage(parameters.absenceText(startKey)
            + QStringLiteral(": \"%1\" was not used and the visible dates were left unchanged").arg(endKey));
    } else if (start && end && !(*start < *end)) {
        response.addMessage(
            QStringLiteral("\"%1\" is not after \"%2\": the zoom was left unchanged").arg(endKey, startKey));
    }

    const QString sectionKey = QStringLiteral("sectionName");
    const QString positionKey = QStringLiteral("absolutePosition");
    const QString unchanged = QStringLiteral("the vertical position was left unchanged");
    const std::optional<QString> sectionName = parameters.string(sectionKey);
    const bool hasSectionName = sectionName && !sectionName->isEmpty();
    const bool hasPosition = parameters.floatingPoint(positionKey).has_value();
    switch (parameters.enumeration<ShortcutVerticalScroll>(QStringLiteral("verticalScrollPosition"))) {
    // Without a scroll choice neither the section name nor the position is read when the settings
    // are applied, and the view goes to the top. If both were given, the answer gets one message
    // for each.
    case ShortcutVerticalScroll::unknown:
        for (const auto& [given, key] :
            { std::pair(hasSectionName, sectionKey), std::pair(hasPosition, positionKey) }) {
            if (given) {
                response.addMessage(parameters.absenceText(QStringLiteral("verticalScrollPosition"))
                    + QStringLiteral(": \"%1\" was not used and the timeline was scrolled to the top")
                          .arg(key));
            }
        }
        break;
    case ShortcutVerticalScroll::top:
        break;
    case ShortcutVerticalScroll::section:
        // An empty name is treated like a missing one, so its message speaks of the absent
        // parameter rather than of a section that was not found.
        if (!hasSectionName) {
            response.addMessage(parameters.absenceText(sectionKey) + QStringLiteral(": ") + unchanged);
        } else if (!doc.sectionNamed(*sectionName)) {
            response.addMessage(QStringLiteral("\"sectionName\" names no section of the timeline: “%1”; %2")
                                    .arg(*sectionName, unchanged));
        }
        break;
    // Only the absence of a position is reported; its value is not compared with the height of the
    // timeline.
    case ShortcutVerticalScroll::absolutePosition:
        if (!hasPosition)
            response.addMessage(parameters.absenceText(positionKey) + QStringLiteral(": ") + unchanged);
        break;
    }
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
    // The switch has no default, so a compiler can warn about a unit added later; this line covers
    // a value outside the enumeration.
    return std::nullopt;
}

// The order of steps matters: the inspector settles the width, the dates are fitted to that width,
// the time index is set before its height is read, and the vertical scroll comes last because it
// uses that height.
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
    // Lays the view out at once, so that the zoom below works with the width left beside the
    // inspector and not with the one before it.
    view->layoutSubtreeIfNeeded();
    if (const std::optional<DateValue> start = parameters.date(QStringLiteral("visibleTimeRangeStart")))
        view->zoomToFit(*start, parameters.date(QStringLiteral("visibleTimeRangeEnd")));

    // An unknown unit leaves the document's time index as it is.
    const auto unit = timeUnitOfShortcutTimeUnit(
        parameters.enumeration<ShortcutTimeUnit>(QStringLiteral("timeUnit")));
    if (unit)
        TimeIndexActions(controller->editingContext(), controller->host()).setBuiltInTimeIndexConfig(*unit);

    // Vertical targets are body positions; the row lands just below the time index.
    const double indexHeight = view->effectiveTimeIndexHeight();
    // Stays empty when no vertical target can be worked out, and then the view is not scrolled.
    // With an index height of 40, the top gives -40 and a section whose top is at 300 gives 260.
    std::optional<double> y;
    switch (parameters.enumeration<ShortcutVerticalScroll>(QStringLiteral("verticalScrollPosition"))) {
    case ShortcutVerticalScroll::unknown:
    case ShortcutVerticalScroll::top:
        y = 0 - indexHeight;
        break;
    case ShortcutVerticalScroll::section:
        // The name leads to the section's identifier in the document, and the identifier to its
        // place in the layout. If the name, the section, the layout or the place is missing, y
        // stays empty and the vertical position does not change.
        if (const std::optional<QString> name = parameters.string(QStringLiteral("sectionName"))) {
            const EditingContext& ec = *controller->editingContext();
            const std::shared_ptr<Layout> layout = ec.wholeLayout();
            if (const std::optional<Section> section = ec.doc().sectionNamed(*name); section && layout) {
                if (const std::optional<PositionedSection> positioned = layout->positionedSection(section->id))
                    y = positioned->top - indexHeight;
            }
        }
        break;
    // The index height is taken off here too: position 120 with an index height of 40 scrolls to
    // 80.
    case ShortcutVerticalScroll::absolutePosition:
        if (const std::optional<double> position = parameters.floatingPoint(QStringLiteral("absolutePosition")))
            y = *position - indexHeight;
        break;
    }
    // The horizontal value is the view's own target, so the dates fitted above stay where they are
    // and only the vertical position moves.
    if (y)
        view->scrollTo(view->targetPosition().x, *y, false);

    // Done whatever settings were given, so the window comes to the front even when the parameters
    // ask for nothing else.
    window.raise();
    window.activateWindow();
}

AutomationActionHandler openTimelineWindowHandler(const IntentHandling& handling)
{
    AutomationActionHandler handler;
    // The document is taken for reading, not editing, so a read-only document or one that another
    // instance has open is not turned away as it would be for an editing action.
    handler.perform = [&handling](const ShortcutParameters& parameters, IntentHandling::Completion completion) {
        const QString documentKey = QStringLiteral("document");
        handling.withDocument(
            parameters.filePath(documentKey), false,
            [&handling, parameters, documentKey](const std::shared_ptr<TimelineNSDocument>& document) {
                // The settings are applied after the answer: a date that makes no day is refused now, and
                // what will be left unchanged is said now.
                ShortcutResponse response { 4, { { documentKey, parameters.values().value(documentKey) } } };
                // Needs the document's sections, so it runs inside the body, and before the
                // response is returned, since messages can no longer be added afterwards.
                sayWhatTheSettingsLeaveOut(response, parameters, document->ec().doc());
                // Must come before the window is asked for, as showing the document is what is
                // expected to provide it.
                handling.controller().showDocument(document);
                TimelineNSWindowController* window = document->window();
                // This answer replaces the one built above, so the messages gathered about the
                // settings are dropped with it.
                if (!window) {
                    logSNO(QStringLiteral("shouldn't I have a window controller here?"));
                    return ShortcutResponse::failureWithMessage(
                        5, QStringLiteral("No window could be made for the \"document\""));
                }
                // The settings follow the answer, in a later turn of the loop.
                QPointer<TimelineNSWindowController> guarded(window);
                // The window is the timer's context, so the call is dropped if the window is
                // destroyed first. The parameters are captured by value because the caller's
                // reference may be gone by the time the timer fires.
                QTimer::singleShot(0, window,
                    [guarded, parameters] { applyWhenLaidOut(guarded, parameters); });
                return response;
            },
            std::move(completion));
    };
    // Only the document is resolved here. Without a usable file path the caller is asked for a
    // value; otherwise the value is handed back just as it was given, not as the path read from
    // it.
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
