#include "VellumarkCore/layout/dragging/TrackWriteBack.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/trackmap/TrackMap.h>
#include <VellumarkCore/trackmap/TrackPlacements.h>

namespace vellumark {

void writeTrackNumbers(const TrackMap& trackMap, TimelineDocument& workingCopy)
{
    const TimelineDocument::Mutation mutation(workingCopy);
    storeTrackPlacements(trackMap.rootTrackGroup, mutation);
}

} // namespace vellumark
