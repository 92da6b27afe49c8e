#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

#include <VellumarkCore/automation/ShortcutEnumerations.h>
#include <VellumarkCore/time/TimeUnit.h>

#include <memory>
#include <optional>

namespace vellumark {

class TimelineNSWindowController;

// Shows a timeline in a window and sets up its visible range, time index,
// vertical position and inspector. Changes no document content.
AutomationActionHandler openTimelineWindowHandler(const IntentHandling& handling);

// The built-in time index of the unit; nothing for `unknown`.
std::optional<TimeUnit> timeUnitOfShortcutTimeUnit(ShortcutTimeUnit unit);

// Applies the action's settings to the window, once its view is laid out.
void applyOpenTimelineWindowParameters(TimelineNSWindowController& window, const ShortcutParameters& parameters);

} // namespace vellumark
