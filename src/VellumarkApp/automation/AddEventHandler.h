#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

namespace vellumark {

// Adds one point or span event to a timeline and answers it as an event
// reference; resolves the type, title, date and end date beforehand.
AutomationActionHandler addEventHandler(const IntentHandling& handling);

} // namespace vellumark
