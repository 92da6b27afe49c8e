/*
 * Folds the listed events into a single date, either the earliest first day or the latest last
 * day. The shared eventListAction supplies the ids, and the callback looks each one up in the
 * document.
 */
#include "VellumarkApp/automation/GetDateFromEventsHandler.h"

#include "VellumarkApp/automation/EventListAction.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

namespace vellumark {

AutomationActionHandler getDateFromEventsHandler(const IntentHandling& handling)
{
    return eventListAction(
        handling, QStringLiteral("events"), false,
        [](const ShortcutParameters& parameters, const std::shared_ptr<TimelineNSDocument>& document,
            const QList<DocumentElementID<Event>>& ids) {
            const TimelineDocument& doc = document->ec().doc();
            const TimeContext timeContext = doc.timeContext();
            // Any choice other than endDate, also an unknown one, asks for the earliest first day.
            const bool latestEnd
                = parameters.enumeration<ShortcutWhichDate>(QStringLiteral("whichDate")) == ShortcutWhichDate::endDate;
            std::optional<DateValue> kept;
            for (const DocumentElementID<Event>& id : ids) {
                const std::optional<Event> event = doc.events().lookup(id);
                if (!event)
                    continue;
                const DateValue candidate = latestEnd ? shortcutLastDay(*event, timeContext) : event->date;
                // For events on 3 to 5 May and 1 to 9 May, endDate keeps 9 May and the other
                // choice 1 May.
                if (!kept || (latestEnd ? candidate >= *kept : candidate <= *kept))
                    kept = candidate;
            }
            // When no id was found the answer has no "date" output.
            ShortcutResponse response { 4, {} };
            if (kept)
                response.outputs.insert(QStringLiteral("date"), shortcutDateValue(*kept));
            return response;
        },
        QStringLiteral("there is no date to answer"));
}

} // namespace vellumark
