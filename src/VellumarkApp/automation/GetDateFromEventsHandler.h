#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

namespace vellumark {

// The earliest first day or the latest last day of the listed events.
AutomationActionHandler getDateFromEventsHandler(const IntentHandling& handling);

} // namespace vellumark
