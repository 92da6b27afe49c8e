#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

namespace vellumark {

// Gives the target events the style of the source event, through a private
// style pasteboard (the window's copied style stays as it is).
AutomationActionHandler copyEventStyleHandler(const IntentHandling& handling);

} // namespace vellumark
