#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/geometry/EventLayoutContext.h>
#include <VellumarkCore/layout/labels/KnownLabelInputs.h>
#include <VellumarkCore/layout/labels/TextExclusion.h>
#include <VellumarkCore/layout/records/PositionedEvent.h>
#include <VellumarkCore/layout/text/Framesetter.h>

#include <Platform/geometry/Rect.h>

#include <QList>

#include <memory>
#include <vector>

namespace vellumark {

// The labels of one track row: the framesetter of each event, in the row's
// order (null for an event without a label), and the bands the row's
// graphics and labels take.
struct TrackLabels {
    QList<std::shared_ptr<Framesetter>> framesetters;
    QList<TextExclusion> exclusions;
};

// Places the labels of a row's events, given in the row's order (left edge,
// right edge, identifier), so that they keep out of each other and out of
// the other events' graphics. With `known`, what each event of the row
// gives its label, in the row's order.
TrackLabels placeTrackLabels(EventLayoutContext& context, const QList<PositionedEvent>& row,
    const std::vector<KnownLabelInputs>* known = nullptr);

// A label for the event set within minX ... maxX (either may be infinite),
// clear of the other events' bands; none for a hidden title.
std::shared_ptr<Framesetter> makeLabelFramesetter(EventLayoutContext& context, double minX, double maxX,
    const PositionedEvent& event, const QList<TextExclusion>& exclusions);

// Gives each open label of earlier rows the free room of this row around
// its anchor, and finishes those that this row leaves no room for or that
// it cannot reach.
void continuePendingLabels(
    QList<std::shared_ptr<Framesetter>>& pending, const QList<TextExclusion>& exclusions, double rowBottom);

// Moves the frames of the finished labels into their events, widening the
// content by them, and drops the finished framesetters.
void applyFinishedLabelFrames(
    PositionedEventMap& positionedEvents, QList<std::shared_ptr<Framesetter>>& pending, Rect& contentUnion);
// The same for one finished label and its event at hand.
void applyFinishedLabelFrame(PositionedEvent& event, const Framesetter& framesetter, Rect& contentUnion);

} // namespace vellumark
