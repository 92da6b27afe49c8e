#include "VellumarkCore/layout/geometry/EventGeometry.h"

namespace vellumark {

PositionedEvent makePositionedEvent(EventLayoutContext&, double trackTopY, const PositionableEvent& event,
    const EventStyle&, const std::optional<DocumentElementID<Section>>& sectionID)
{
    PositionedEvent positioned;
    positioned.positionableEvent = event;
    positioned.sectionID = sectionID;
    positioned.trackTopY = trackTopY;
    return positioned;
}

void layoutTrackRow(EventLayoutContext&, TrackRowPassState&, const PositionedTrack&,
    const std::optional<DocumentElementID<Section>>&)
{
}

} // namespace vellumark
