#pragma once

namespace vellumark {

class TimelineDocument;
class TrackMap;

// The numbering pass over the map's root group from 0, writing each
// section's parent and number and each event's section and number into the
// working copy where they differ.
void writeTrackNumbers(const TrackMap& trackMap, TimelineDocument& workingCopy);

} // namespace vellumark
