#include "VellumarkCore/trackmap/TrackMap.h"

#include <algorithm>

namespace vellumark {

namespace {

using KeptEventIDs = QSet<DocumentElementID<Event>>;

bool trackNeedsKeepMark(const TrackEntry& track, const KeptEventIDs& ids)
{
    return !track.keepEvenIfEmpty
        && std::any_of(track.assignedEvents.cbegin(), track.assignedEvents.cend(),
            [&](const PositionableEvent& event) { return ids.contains(event.id); });
}

// Marks a leaf's tracks that hold one of the events. Its track list is
// written only when a track gets a mark, so that the rest of the tree stays
// shared with the last built one.
void setKeepMarks(TrackGroupEntry& group, const KeptEventIDs& ids)
{
    const TrackList& tracks = *std::as_const(group.contents).trackList();
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (trackNeedsKeepMark(tracks.at(i), ids))
            (*group.contents.trackList())[i].keepEvenIfEmpty = true;
    }
}

} // namespace

void TrackMap::keepTracksHoldingEvents(const QList<EventID>& ids)
{
    const KeptEventIDs kept(ids.cbegin(), ids.cend());
    forEachVisibleLeafGroup(rootTrackGroup, [&](TrackGroupEntry& leaf) { setKeepMarks(leaf, kept); });
}

} // namespace vellumark
