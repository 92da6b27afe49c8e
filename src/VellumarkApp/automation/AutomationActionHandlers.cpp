/*
 * Builds the table through which the automation service finds the code that runs an action. The
 * service fills its handlers from it in its constructor and looks them up by name for each call,
 * whether it performs, resolves or offers choices. A name absent here is refused as unknown even
 * when the action table defines it.
 */
#include "VellumarkApp/automation/AutomationActionHandler.h"

#include "VellumarkApp/automation/AddEventHandler.h"
#include "VellumarkApp/automation/AddTagToEventsHandler.h"
#include "VellumarkApp/automation/CopyEventStyleHandler.h"
#include "VellumarkApp/automation/DeleteEventHandler.h"
#include "VellumarkApp/automation/EditEventsHandler.h"
#include "VellumarkApp/automation/ExportEventsAsCSVHandler.h"
#include "VellumarkApp/automation/ExportToPDFHandler.h"
#include "VellumarkApp/automation/FindEventsHandler.h"
#include "VellumarkApp/automation/FindEventsUsingFilterSyntaxHandler.h"
#include "VellumarkApp/automation/GetDateFromEventsHandler.h"
#include "VellumarkApp/automation/GetDetailsFromEventsHandler.h"
#include "VellumarkApp/automation/GetTopmostOpenTimelineHandler.h"
#include "VellumarkApp/automation/ImportEventsFromCSVHandler.h"
#include "VellumarkApp/automation/NewDocumentIntentHandler.h"
#include "VellumarkApp/automation/RemoveTagFromEventsHandler.h"
#include "VellumarkApp/automation/OpenTimelineWindowHandler.h"

namespace vellumark {

// The factories all receive the same handling object, and addEventHandler() for one keeps a
// reference to it, so handling must outlive the returned table and any copy of a handler taken
// from it.
QHash<QString, AutomationActionHandler> makeAutomationActionHandlers(const IntentHandling& handling)
{
    // The keys must match the names shortcutActionNamed() knows letter for letter, since the
    // service looks up the same string in both. Of two entries with one key QHash would keep only
    // the later.
    return {
        { QStringLiteral("AddEvent"), addEventHandler(handling) },
        { QStringLiteral("DeleteEvent"), deleteEventHandler(handling) },
        { QStringLiteral("FindEvents"), findEventsHandler(handling) },
        { QStringLiteral("EditEvents"), editEventsHandler(handling) },
        { QStringLiteral("CopyEventStyle"), copyEventStyleHandler(handling) },
        { QStringLiteral("FindEventsUsingFilterSyntax"), findEventsUsingFilterSyntaxHandler(handling) },
        { QStringLiteral("AddTagToEvents"), addTagToEventsHandler(handling) },
        { QStringLiteral("RemoveTagFromEvents"), removeTagFromEventsHandler(handling) },
        { QStringLiteral("GetDateFromEvents"), getDateFromEventsHandler(handling) },
        { QStringLiteral("GetDetailsFromEvents"), getDetailsFromEventsHandler(handling) },
        { QStringLiteral("GetTopmostOpenTimeline"), getTopmostOpenTimelineHandler(handling) },
        { QStringLiteral("OpenTimelineWindow"), openTimelineWindowHandler(handling) },
        { QStringLiteral("NewDocument"), newDocumentIntentHandler(handling) },
        { QStringLiteral("ImportEventsFromCSV"), importEventsFromCSVHandler(handling) },
        { QStringLiteral("ExportEventsAsCSV"), exportEventsAsCSVHandler(handling) },
        { QStringLiteral("ExportToPDF"), exportToPDFHandler(handling) },
    };
}

} // namespace vellumark
