#pragma once

#include "VellumarkCore/layout/dragging/EventInjectionTrackPolicy.h"

#include <ReZerere/values/SharedEnumerations.h>

#include <optional>

namespace vellumark {

// The rules of one drag of events.
struct DragPolicy {
    EventInjectionTrackPolicy trackPolicy = EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap;
    // Points; 0 switches snapping off.
    double snapRadius = 0.0;
    // horizontal: the pointer's y is ignored; vertical: its x is.
    std::optional<HorizontalOrVertical> dragDirectionConstraint = std::nullopt;

    bool isSnapping() const { return snapRadius > 0.0; }

    bool operator==(const DragPolicy&) const = default;
};

} // namespace vellumark
