#pragma once

#include <VellumarkCore/document/check/TrackPlacements.h>

namespace vellumark {

class DocumentCheckProblemHandling;
class TimelineDocument;

// The steps of TimelineDocument::checkAndFixup that work on the document's
// insides, in the order the check runs them.
class DocumentCheck {
public:
    static void checkReferences(TimelineDocument& doc, DocumentCheckProblemHandling& problemHandler);
    // Next-day ends flattened and every date computed; an end before its
    // start becomes the start (a warning). False when a formula cannot be
    // computed; the events are then as they were.
    static bool computeDates(TimelineDocument& doc, DocumentCheckProblemHandling& problemHandler);
    // Stores where the track map puts the sections and events, where that
    // differs from the document.
    static void placeTracks(TimelineDocument& doc);
    // Stores the given placements that differ from the document; those of
    // identifiers it does not hold are passed over.
    static void writeBackTrackPlacements(TimelineDocument& doc, const TrackPlacements& placements);
    // Only the icons the styles use, sorted by title; nothing is added.
    static void pruneDocumentIconSet(TimelineDocument& doc);
    static void repairLegacyGridlines(TimelineDocument& doc);
    static void checkCustomProperties(TimelineDocument& doc, DocumentCheckProblemHandling& problemHandler);
    // The derived values the check's changes touch: summary, bookmarks,
    // formula events.
    static void refreshDerivedValues(TimelineDocument& doc);
};

} // namespace vellumark
