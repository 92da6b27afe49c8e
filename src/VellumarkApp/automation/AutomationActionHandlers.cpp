#include "VellumarkApp/automation/AutomationActionHandler.h"

#include "VellumarkApp/automation/GetTopmostOpenTimelineHandler.h"
#include "VellumarkApp/automation/OpenTimelineWindowHandler.h"

namespace vellumark {

QHash<QString, AutomationActionHandler> makeAutomationActionHandlers(const IntentHandling& handling)
{
    return {
        { QStringLiteral("GetTopmostOpenTimeline"), getTopmostOpenTimelineHandler(handling) },
        { QStringLiteral("OpenTimelineWindow"), openTimelineWindowHandler(handling) },
    };
}

} // namespace vellumark
