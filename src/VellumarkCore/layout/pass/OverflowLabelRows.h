#pragma once

#include <VellumarkCore/layout/text/Framesetter.h>

#include <Platform/geometry/Rect.h>

#include <QList>

#include <functional>
#include <memory>

namespace vellumark {

using PendingLabelFramesetters = QList<std::shared_ptr<Framesetter>>;
// Moves finished labels out of the list and unions their frames into the content.
using ApplyFinishedLabels = std::function<void(PendingLabelFramesetters&, Rect&)>;

// Places the labels that did not fit beside their events in rows below all
// content, one row per cycle, left to right, each label clear of the lines
// the previous one placed in the row. Ends for any metrics: the row height is
// at least 1 and the gap at least 0 (non-finite values count as 1 and 0), and
// once the rows have passed every line the labels could still place, the
// labels left are finished with the lines they have. Returns the cycles run.
int placeOverflowLabelRows(PendingLabelFramesetters& pending, Rect& contentUnion, double eventSpanHeight,
    double pointsBetweenTracks, const ApplyFinishedLabels& applyFinished);

} // namespace vellumark
