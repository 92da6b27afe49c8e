#pragma once

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/trackmap/TrackGroupEntry.h"

#include <QHash>

#include <vector>

namespace vellumark {

// The numbering pass's callbacks that write each placement into a working
// copy, where it differs: a section's parent and number, an event's section
// and number. Identifiers the copy does not hold are passed over.
TrackGroupEntry::SectionPlacement storeSectionPlacement(const TimelineDocument::Mutation& mutation);
TrackGroupEntry::EventPlacement storeEventPlacement(const TimelineDocument::Mutation& mutation);

// What a write-back met: the events of the group (each time it holds one)
// and those of them the copy does not hold; and the numbers it gave each
// leaf's rows (`unstoredRow` for a row without events) and each section.
struct StoredTrackPlacements {
    qsizetype events = 0;
    qsizetype missing = 0;
    StoredRowNumbers rowNumbers;
    QHash<DocumentElementID<Section>, std::int64_t> sectionNumbers;
};

// Numbers for a list of items in order, increasing: the longest increasing
// run of the items' preferred numbers (`unstoredRow`: none) keeps them; the
// others fill the gaps between, each at its fresh number where that fits,
// else as low as the gap allows; a gap too small for its items takes in the
// kept item that closes it, and so on until one is large enough.
std::vector<std::int64_t> keptOrFilledNumbers(
    const std::vector<std::int64_t>& preferred, const std::vector<std::int64_t>& fresh);

// The numbering of a group written into a working copy, in one bulk write
// for the events. A build orders a leaf's rows by their events' numbers and
// sibling sections by theirs, and reads nothing else of them: so a row keeps
// the number its events share where the rows' numbers still increase along
// the leaf, and a section its number where the sections' still increase
// along the walk; the rest take numbers in the gaps (see
// keptOrFilledNumbers, fresh numbers being those of the pass from 0). A
// document without stored numbers gets the pass from 0; an edit rewrites
// only what it moved and what no gap could take.
//
// With `known`, rows the copy's source stores as they are are passed over
// without looking their events up: those the group shares with `tree` (the
// same list) under the number and in the leaf the source stores them under,
// the number of the row in `numbers` where given, else its number in the
// tree's numbering pass from 0. Unless an event the copy's edits touched or
// one of a row looked up may be among them: every row is then looked up,
// with the same result.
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
