#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

namespace vellumark {

// Deletes the listed events, with their own styles, in one edit.
AutomationActionHandler deleteEventHandler(const IntentHandling& handling);

} // namespace vellumark
