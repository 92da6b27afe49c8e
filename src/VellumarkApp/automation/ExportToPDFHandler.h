#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

namespace vellumark {

// Answers a one-page PDF of the whole timeline or of a date range, named
// after the document's file; 101 for a range without two dates in order.
AutomationActionHandler exportToPDFHandler(const IntentHandling& handling);

} // namespace vellumark
