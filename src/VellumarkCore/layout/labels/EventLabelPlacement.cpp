#include "VellumarkCore/layout/labels/EventLabelPlacement.h"

namespace vellumark {

TrackLabels placeTrackLabels(EventLayoutContext&, const QList<PositionedEvent>& row)
{
    TrackLabels labels;
    labels.framesetters.resize(row.size());
    return labels;
}

std::shared_ptr<Framesetter> makeLabelFramesetter(
    EventLayoutContext&, double, double, const PositionedEvent&, const QList<TextExclusion>&)
{
    return nullptr;
}

void continuePendingLabels(QList<std::shared_ptr<Framesetter>>&, const QList<TextExclusion>&, double)
{
}

void applyFinishedLabelFrames(PositionedEventMap&, QList<std::shared_ptr<Framesetter>>&, Rect&)
{
}

} // namespace vellumark
