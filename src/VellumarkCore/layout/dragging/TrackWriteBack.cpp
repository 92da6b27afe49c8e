#include "VellumarkCore/layout/dragging/TrackWriteBack.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/trackmap/TrackMap.h>
#include <VellumarkCore/trackmap/TrackPlacements.h>

namespace vellumark {

void writeTrackNumbers(TrackMap& trackMap, TimelineDocument& workingCopy)
{
    const TimelineDocument::Mutation mutation(workingCopy);
    // Rows the document stores as the map numbers them need no look-up
    // while the copy's other events are the document's.
    const QSet<DocumentElementID<Event>>* touched = mutation.eventsTouchedSinceCopyOf(trackMap.document());
    const std::optional<TrackMap::StoredRows> stored = touched ? trackMap.storedRows() : std::nullopt;
    std::optional<StoredRowsOfSource> known;
    if (stored)
        known.emplace(
            StoredRowsOfSource { stored->tree, stored->numbers, *touched, trackMap.document().events() });
    StoredTrackPlacements met
        = storeTrackPlacements(trackMap.rootTrackGroup, mutation, known ? &*known : nullptr);
    // A copy with events the map does not place (or a map with events the
    // copy lacks) is left to a build.
    if (met.missing == 0 && met.events == workingCopy.events().count())
        trackMap.noteNumbersWritten(met.events, std::move(met.rowNumbers), std::move(met.sectionNumbers));
    else
        trackMap.forgetWrittenNumbers();
}

} // namespace vellumark
