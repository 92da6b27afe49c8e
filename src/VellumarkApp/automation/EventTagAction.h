#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

namespace vellumark {

// Adds or removes the tag `tagName` on the listed events, in one edit. A
// name that makes no tag answers code 100 naming the parameter, before the
// list is looked at, and changes nothing.
AutomationActionHandler eventTagAction(const IntentHandling& handling, bool adding);

} // namespace vellumark
