/*
 * Builds the handler by calling the shared tag action with false.
 */
#pragma once

#include "VellumarkApp/automation/EventTagAction.h"

namespace vellumark {

inline AutomationActionHandler removeTagFromEventsHandler(const IntentHandling& handling)
{
    return eventTagAction(handling, false);
}

} // namespace vellumark
