// Stand-in bodies for the pass steps that place events, labels and images,
// so that the layout links and lays out sections and dividers before those
// steps exist. The real definitions replace this file.
#include "VellumarkCore/layout/Layout.h"

namespace vellumark {

void Layout::layoutTrackRow(
    const PositionedTrack& track, const std::optional<SectionID>&, LayoutPassState& state)
{
    state.trackCount += 1;
    positionedTrackDividers.append(
        PositionedTrackDivider { track.yrange.upperBound + state.halfGap, std::nullopt });
}

PositionedEvent Layout::makePositionedEvent(double trackTopY, const PositionableEvent& event,
    const EventStyle&, const std::optional<SectionID>& sectionID)
{
    PositionedEvent positioned;
    positioned.positionableEvent = event;
    positioned.sectionID = sectionID;
    positioned.trackTopY = trackTopY;
    return positioned;
}

std::optional<Framesetter> Layout::makeLabelFramesetter(
    double, double, const PositionedEvent&, const QList<TextExclusion>&)
{
    return std::nullopt;
}

void Layout::applyFinishedLabelFrames(PendingFramesetters& pending, Rect& contentUnion)
{
    std::erase_if(pending, [&](const std::shared_ptr<Framesetter>& framesetter) {
        if (!framesetter->complete())
            return false;
        if (const std::optional<TextFrame>& frame = framesetter->textFrame()) {
            contentUnion = contentUnion.unionWith(frame->frame);
            if (framesetter->eventID()) {
                if (PositionedEvent* event = positionedEvents.find(*framesetter->eventID()))
                    event->textFrame = frame;
            }
        }
        return true;
    });
}

std::optional<PositionedImage> Layout::placeImage(const EmbeddedObject&) const
{
    return std::nullopt;
}

} // namespace vellumark
