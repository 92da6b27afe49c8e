#pragma once

#include "VellumarkCore/layout/records/PositionableEvent.h"
#include "VellumarkCore/trackmap/TreeIndexPath.h"

#include <ReZerere/numbers/Ranges.h>

#include <QList>

namespace vellumark {

// One row handed out by the positioned walk of the track map.
struct PositionedTrack {
    // Top included, bottom excluded; y grows downward.
    HalfOpenRange<double> yrange;
    // The track's visible events; none for a placeholder.
    QList<PositionableEvent> events;
    // The track's index in its group (hidden tracks counted); for a
    // placeholder, the group's number of tracks.
    qsizetype index = 0;
    TreeIndexPath groupPath;
    // The empty row of a leaf group that shows no track.
    bool isPlaceholder = false;

    bool operator==(const PositionedTrack&) const = default;
};

// A row as the walk meets it, read in place from the map: valid only while
// the callback runs. A walk that copies nothing per row serves the readers
// that look at most rows only in passing.
struct PositionedTrackRef {
    HalfOpenRange<double> yrange;
    const QList<PositionableEvent>& events;
    qsizetype index = 0;
    const TreeIndexPath& groupPath;
    bool isPlaceholder = false;

    PositionedTrack copy() const { return { yrange, events, index, groupPath, isPlaceholder }; }
};

} // namespace vellumark
