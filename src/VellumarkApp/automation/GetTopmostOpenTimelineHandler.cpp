/*
 * Passes the response of getTopmostOpenTimeline straight to the completion, without queueing a
 * call or running a body on the document.
 */
#include "VellumarkApp/automation/GetTopmostOpenTimelineHandler.h"

namespace vellumark {

AutomationActionHandler getTopmostOpenTimelineHandler(const IntentHandling& handling)
{
    AutomationActionHandler handler;
    handler.perform = [&handling](const ShortcutParameters&, IntentHandling::Completion completion) {
        completion(getTopmostOpenTimeline(handling.controller()));
    };
    return handler;
}

} // namespace vellumark
