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

bool groupNeedsKeepMarks(const TrackGroupEntry& group, const KeptEventIDs& ids)
{
    if (group.section && !group.isVisible())
        return false;
    if (const TrackGroupList* subgroups = group.contents.subgroupList())
        return std::any_of(subgroups->cbegin(), subgroups->cend(),
            [&](const TrackGroupEntry& subgroup) { return groupNeedsKeepMarks(subgroup, ids); });
    const TrackList* tracks = group.contents.trackList();
    return tracks && std::any_of(tracks->cbegin(), tracks->cend(), [&](const TrackEntry& track) {
        return trackNeedsKeepMark(track, ids);
    });
}

// Writes only into the lists that change, so that the rest of the tree
// stays shared with the last built one.
void setKeepMarks(TrackGroupEntry& group, const KeptEventIDs& ids)
{
    if (std::as_const(group.contents).subgroupList()) {
        TrackGroupList& subgroups = *group.contents.subgroupList();
        for (TrackGroupEntry& subgroup : subgroups) {
            if (groupNeedsKeepMarks(subgroup, ids))
                setKeepMarks(subgroup, ids);
        }
    } else if (std::as_const(group.contents).trackList()) {
        for (TrackEntry& track : *group.contents.trackList()) {
            if (trackNeedsKeepMark(track, ids))
                track.keepEvenIfEmpty = true;
        }
    }
}

} // namespace

void TrackMap::keepTracksHoldingEvents(const QList<EventID>& ids)
{
    const KeptEventIDs kept(ids.cbegin(), ids.cend());
    if (groupNeedsKeepMarks(rootTrackGroup, kept))
        setKeepMarks(rootTrackGroup, kept);
}

} // namespace vellumark
