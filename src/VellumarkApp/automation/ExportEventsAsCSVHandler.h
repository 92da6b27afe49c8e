#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

namespace vellumark {

// Answers the listed events as the CSV text of the default export
// specification, a file "events.csv"; an empty list answers an empty file.
AutomationActionHandler exportEventsAsCSVHandler(const IntentHandling& handling);

} // namespace vellumark
