#include "VellumarkCore/layout/dragging/TrackWriteBack.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/trackmap/TrackMap.h>
#include <VellumarkCore/trackmap/TrackPlacements.h>

namespace vellumark {

void writeTrackNumbers(TrackMap& trackMap, TimelineDocument& workingCopy)
{
    const TimelineDocument::Mutation mutation(workingCopy);
    const StoredTrackPlacements met = storeTrackPlacements(trackMap.rootTrackGroup, mutation);
    // A copy with events the map does not place (or a map with events the
    // copy lacks) is left to a build.
    if (met.missing == 0 && met.events == workingCopy.events().count())
        trackMap.noteNumbersWritten(met.events);
    else
        trackMap.forgetWrittenNumbers();
}

} // namespace vellumark
