#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/records/LayoutEdge.h>

#include <optional>

namespace vellumark {

struct Event;

// An edge of an event at a horizontal position, with its distance from the
// position asked about.
struct LayoutEventAnchor {
    DocumentElementID<Event> event = {};
    // None: the event as a whole (a point event).
    std::optional<LayoutEdge> edge = std::nullopt;
    double anchorX = 0;
    double distanceFromTarget = 0;

    bool operator==(const LayoutEventAnchor&) const = default;
};

} // namespace vellumark
