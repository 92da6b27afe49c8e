#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

namespace vellumark {

// Answers the first open timeline's file; opens, registers and changes nothing.
AutomationActionHandler getTopmostOpenTimelineHandler(const IntentHandling& handling);

} // namespace vellumark
