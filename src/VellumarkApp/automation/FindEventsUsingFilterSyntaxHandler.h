#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

namespace vellumark {

// Finds the events matching a text in the filter bar's syntax.
AutomationActionHandler findEventsUsingFilterSyntaxHandler(const IntentHandling& handling);

} // namespace vellumark
