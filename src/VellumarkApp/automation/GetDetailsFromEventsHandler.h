#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

namespace vellumark {

// One text per listed event: its title, description, tags, section or whether it is a span.
AutomationActionHandler getDetailsFromEventsHandler(const IntentHandling& handling);

} // namespace vellumark
