/*
 * Binds the steps of a layout pass, written as free functions, to the layout's own members.
 * Placing a row, an event or a label goes through a context built anew for that call from the
 * document, the time layout, the cache and the output lists. Applying finished labels and placing
 * images need less and take the positioned events directly. The pass's running state stays with
 * the caller and is handed through.
 */
#include "VellumarkCore/layout/Layout.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/geometry/EventGeometry.h>
#include <VellumarkCore/layout/images/ImagePlacement.h>
#include <VellumarkCore/layout/labels/EventLabelPlacement.h>

namespace vellumark {

EventLayoutContext Layout::eventLayoutContext()
{
    // The theme changes only with an edit of the document, which counts
    // one more edit generation.
    return EventLayoutContext { *m_document, m_time, *m_eventDateLabeler, cachedEventLayoutInfo,
        positionedTrackDividers, positionedEvents, passGeneration() + 1 };
}

void Layout::layoutTrackRow(
    const PositionedTrack& track, const std::optional<SectionID>& sectionID, TrackRowPassState& state)
{
    EventLayoutContext context = eventLayoutContext();
    // The qualifier is needed: inside the member, the bare name finds the member itself and hides
    // the free function.
    vellumark::layoutTrackRow(context, state, track, sectionID);
}

PositionedEvent Layout::makePositionedEvent(double trackTopY, const PositionableEvent& event,
    const EventStyle& style, const std::optional<SectionID>& sectionID)
{
    EventLayoutContext context = eventLayoutContext();
    return vellumark::makePositionedEvent(context, trackTopY, event, style, sectionID);
}

std::shared_ptr<Framesetter> Layout::makeLabelFramesetter(
    double minX, double maxX, const PositionedEvent& event, const QList<TextExclusion>& exclusions)
{
    EventLayoutContext context = eventLayoutContext();
    return vellumark::makeLabelFramesetter(context, minX, maxX, event, exclusions);
}

void Layout::applyFinishedLabelFrames(PendingFramesetters& pending, Rect& contentUnion)
{
    vellumark::applyFinishedLabelFrames(positionedEvents, pending, contentUnion);
}

std::optional<PositionedImage> Layout::placeImage(const EmbeddedObject& object) const
{
    return vellumark::placeImage(object, m_document->theme(), positionedEvents);
}

} // namespace vellumark
