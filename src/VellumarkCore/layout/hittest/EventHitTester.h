#pragma once

#include <VellumarkCore/editing/Selection.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/hittest/HitTestMetrics.h>
#include <VellumarkCore/layout/records/LayoutEdge.h>
#include <VellumarkCore/layout/records/PositionedEventMap.h>

#include <Platform/geometry/Point.h>

#include <optional>
#include <variant>

namespace vellumark {

struct Event;

// Which event, or which resize zone at one end of a span event, lies under a
// point of the layout. Selected spans' zones win over everything else.
// Reads the placed events, which must outlive the tester.
struct EventHitTester {
    struct EventHit {
        DocumentElementID<Event> eventID;
        bool operator==(const EventHit&) const = default;
    };
    struct ResizeZoneHit {
        DocumentElementID<Event> eventID;
        LayoutEdge edge = LayoutEdge::start;
        bool operator==(const ResizeZoneHit&) const = default;
    };
    using Hit = std::variant<EventHit, ResizeZoneHit>;

    HitTestMetrics metrics;
    const PositionedEventMap& positionedEvents;

    std::optional<Hit> hit(Point at, const Selection& selection, bool isFinger) const;
    // The event of the hit, whichever kind.
    std::optional<DocumentElementID<Event>> hitEventID(
        Point at, const Selection& selection, bool isFinger) const;
};

} // namespace vellumark
