/*
 * Wraps a body that works on a list of events in an automation handler. The handler reads the list
 * parameter and gives withShortcutEvents two ways to answer: the body, or a success message for an
 * empty list. A separate helper turns an event's stored end into its last day.
 */
#include "VellumarkApp/automation/EventListAction.h"

#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/time/TimeContext.h>

namespace vellumark {

AutomationActionHandler eventListAction(const IntentHandling& handling, const QString& listParameter,
    bool forEditing, EventListBody body, const QString& undoneIfEmpty, QVariantMap outputsIfEmpty)
{
    AutomationActionHandler handler;
    // `handling` is held by reference and must outlive the handler; the other captures are the
    // handler's own copies.
    handler.perform = [&handling, listParameter, forEditing, body = std::move(body), undoneIfEmpty,
                          outputsIfEmpty = std::move(outputsIfEmpty)](
                          const ShortcutParameters& parameters, IntentHandling::Completion completion) {
        handling.withShortcutEvents(
            parameters.events(listParameter), forEditing,
            [body, parameters](const std::shared_ptr<TimelineNSDocument>& document,
                const QList<DocumentElementID<Event>>& ids) { return body(parameters, document, ids); },
            [outputsIfEmpty,
                message = parameters.absenceText(listParameter) + QStringLiteral(": ") + undoneIfEmpty] {
                return ShortcutResponse::successWithMessage(message, outputsIfEmpty);
            },
            std::move(completion));
    };
    return handler;
}

DateValue shortcutLastDay(const Event& event, const TimeContext& timeContext)
{
    // A span's stored end is the day after its last one: an end of 11 May gives 10 May.
    return event.isSpan() ? timeContext.add(-1, TimeUnit::day, event.end) : event.end;
}

} // namespace vellumark
