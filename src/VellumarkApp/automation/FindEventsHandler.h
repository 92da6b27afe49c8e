#pragma once

#include "VellumarkApp/automation/AutomationActionHandler.h"

#include <VellumarkCore/filter/EventFilter.h>

namespace vellumark {

class TimelineNSDocument;
struct TimeContext;

// Finds the events matching text, section, tag and date tests.
AutomationActionHandler findEventsHandler(const IntentHandling& handling);

// The filter the action's parameters describe, in the document's time context.
EventFilter findEventsFilter(const ShortcutParameters& parameters, const TimeContext& timeContext);

// The matches as event references, in the document's section-tree order:
// "events" holds an AutomationEventStructList (toList gives the plain maps).
ShortcutResponse foundEventsResponse(const TimelineNSDocument& document, const EventFilter& filter);

} // namespace vellumark
