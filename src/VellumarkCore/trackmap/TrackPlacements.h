#pragma once

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/trackmap/TrackGroupEntry.h"

namespace vellumark {

// The numbering pass's callbacks that write each placement into a working
// copy, where it differs: a section's parent and number, an event's section
// and number. Identifiers the copy does not hold are passed over.
TrackGroupEntry::SectionPlacement storeSectionPlacement(const TimelineDocument::Mutation& mutation);
TrackGroupEntry::EventPlacement storeEventPlacement(const TimelineDocument::Mutation& mutation);

// What a write-back met: the events of the group (each time it holds one)
// and those of them the copy does not hold.
struct StoredTrackPlacements {
    qsizetype events = 0;
    qsizetype missing = 0;
};

// The numbering pass from 0 over a group, written into a working copy as
// the two callbacks above would write it, the events gathered and stored
// in one bulk write: a write-back in a document without stored numbers
// changes every event.
//
// With `known`, rows the copy's source stores as they are are passed over:
// those the group shares with `tree` (the same list, in the leaf of the same
// section) under the number the source stores them under. That is the
// number of the row in `numbers` where given, else its number in the tree's
// numbering pass from 0. Unless an event the copy's edits touched or one of
// a row looked up may be among them: the copy is then left as the full
// write-back leaves it. A tree of another shape tells nothing, and every row
// is looked up.
struct StoredRowsOfSource {
    const TrackGroupEntry& tree;
    const StoredRowNumbers* numbers;
    const QSet<DocumentElementID<Event>>& touched;
    const DocumentElementCollection<Event>& sourceEvents;
};
StoredTrackPlacements storeTrackPlacements(const TrackGroupEntry& root,
    const TimelineDocument::Mutation& mutation, const StoredRowsOfSource* known = nullptr);

// Reports every placement of the numbering pass from 0 of a track map built
// from the sections and the events' stored numbers (no filter, unnumbered
// events each in a track of their own), without building the map: each
// section with its parent, each placed event with its section. Events the
// map cannot place (in a missing section or one with subsections, or without
// a section while sections exist) are not reported. For the document check,
// which writes them back.
void visitTrackPlacements(const DocumentElementCollection<Event>& events,
    const DocumentElementCollection<Section>& sections,
    const TrackGroupEntry::SectionPlacement& sectionPlaced,
    const TrackGroupEntry::EventPlacement& eventPlaced);

// The same walk reporting each placed event as the collection holds it, so
// that the caller compares and copies it without looking it up.
using StoredEventPlacement = std::function<void(
    const Event& stored, const std::optional<DocumentElementID<Section>>& section, std::int64_t number)>;
void visitTrackPlacements(const DocumentElementCollection<Event>& events,
    const DocumentElementCollection<Section>& sections,
    const TrackGroupEntry::SectionPlacement& sectionPlaced, const StoredEventPlacement& eventPlaced);

} // namespace vellumark
