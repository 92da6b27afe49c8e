/*
 * Forwards to eventTagAction(), passing true for the tag-adding action.
 */
#pragma once

#include "VellumarkApp/automation/EventTagAction.h"

namespace vellumark {

inline AutomationActionHandler addTagToEventsHandler(const IntentHandling& handling)
{
    return eventTagAction(handling, true);
}

} // namespace vellumark
