#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

namespace vellumark {

// Writes a new timeline file made from a template into a folder and answers
// the file; opens nothing. Offers the template library's names.
AutomationActionHandler newDocumentIntentHandler(const IntentHandling& handling);

} // namespace vellumark
