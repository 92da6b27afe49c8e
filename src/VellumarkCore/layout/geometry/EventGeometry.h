#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/geometry/EventLayoutContext.h>
#include <VellumarkCore/layout/geometry/TrackRowPassState.h>
#include <VellumarkCore/layout/records/PositionableEvent.h>
#include <VellumarkCore/layout/records/PositionedEvent.h>
#include <VellumarkCore/styles/EventStyle.h>
#include <VellumarkCore/trackmap/PositionedTrack.h>

#include <optional>

namespace vellumark {

struct Section;

// Places one event on its track row: its graphic from the time axis and its
// style, the gaps its label keeps from the graphic, and the label's baseline.
// Reads and fills the context's per-event cache.
// With knownInsets, the insets of point icons are looked up there first
// and kept there.
PositionedEvent makePositionedEvent(EventLayoutContext& context, double trackTopY,
    const PositionableEvent& event, const EventStyle& style,
    const std::optional<DocumentElementID<Section>>& sectionID,
    std::vector<std::pair<PointIconID, std::optional<double>>>* knownInsets = nullptr);

// The track callback of the layout pass: the row's divider, its events from
// left to right with their labels, and the labels of earlier rows that go on
// into this one.
void layoutTrackRow(EventLayoutContext& context, TrackRowPassState& pass, const PositionedTrack& track,
    const std::optional<DocumentElementID<Section>>& sectionID);

} // namespace vellumark
