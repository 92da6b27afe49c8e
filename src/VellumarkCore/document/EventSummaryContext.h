#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>

#include <functional>
#include <optional>

namespace vellumark {

class TimeLayout;
class TimelineDocument;

// What the event and date summaries read of an editing context: its live
// document and, of its layout, the time axis and the top of each laid-out
// event's track. Borrowed for the making of one summary only.
struct EventSummaryContext {
    const TimelineDocument& doc;
    const TimeLayout& time;
    // Nothing for an event the layout does not place.
    std::function<std::optional<double>(const DocumentElementID<Event>&)> trackTopY;
};

} // namespace vellumark
