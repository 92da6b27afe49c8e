#pragma once

namespace vellumark {

class TimelineDocument;
class TrackMap;

// The numbering of the map's root group (storeTrackPlacements: stored
// numbers kept where they still order the rows and sections), writing each
// section's parent and number and each event's section and number into the
// working copy where they differ. When the copy holds just the map's events,
// the map notes that its tree wrote the numbers, so that the layout can take
// the tree as it is once the copy is committed.
void writeTrackNumbers(TrackMap& trackMap, TimelineDocument& workingCopy);

} // namespace vellumark
