/*
 * Builds the handler that deletes the events named by the "events" parameter, giving
 * eventListAction the step to run on the ids found.
 */
#include "VellumarkApp/automation/DeleteEventHandler.h"

#include "VellumarkApp/automation/EventListAction.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/automation/ShortcutActions.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

namespace vellumark {

AutomationActionHandler deleteEventHandler(const IntentHandling& handling)
{
    return eventListAction(
        handling, QStringLiteral("events"), true,
        [](const ShortcutParameters&, const std::shared_ptr<TimelineNSDocument>& document,
            const QList<DocumentElementID<Event>>& ids) {
            // With no ids the update is skipped, so an empty list makes no edit under the undo
            // name; the answer is code 4 either way.
            if (!ids.isEmpty()) {
                document->ec().doc().update(shortcutsUndoName(u"DeleteEventIntent"),
                    [&ids](TimelineDocument::Mutation& m) { m.deleteEvents(ids); });
            }
            return ShortcutResponse { 4, {} };
        },
        QStringLiteral("nothing was deleted"));
}

} // namespace vellumark
