#include "VellumarkCore/trackmap/TrackPlacements.h"

#include "VellumarkCore/filter/EventFilter.h"
#include "VellumarkCore/trackmap/TrackMap.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace vellumark {

TrackGroupEntry::SectionPlacement storeSectionPlacement(const TimelineDocument::Mutation& mutation)
{
    return [&mutation](const DocumentElementID<Section>& id,
               const std::optional<DocumentElementID<Section>>& parent, std::int64_t number) {
        const Section* stored = mutation.doc().sections().byKey().find(id);
        if (!stored || (stored->track == number && stored->parentID == parent))
            return;
        Section section = *stored;
        section.parentID = parent;
        section.track = number;
        mutation.addOrReplace(std::move(section));
    };
}

TrackGroupEntry::EventPlacement storeEventPlacement(const TimelineDocument::Mutation& mutation)
{
    return [&mutation](const DocumentElementID<Event>& id,
               const std::optional<DocumentElementID<Section>>& sectionID, std::int64_t number) {
        // Read in place: most events keep their placement, and copying every
        // one to find that out costs more than the writes.
        const Event* stored = mutation.doc().events().byKey().find(id);
        if (!stored || (stored->sectionID == sectionID && stored->track == number))
            return;
        Event event = *stored;
        event.sectionID = sectionID;
        event.track = number;
        mutation.addOrReplace(std::move(event));
    };
}

namespace {

// One event as the numbering pass meets it.
struct EventPlacementRef {
    const PositionableEvent* event;
    // Null for the root of a document without sections.
    const DocumentElementID<Section>* section;
    std::int64_t number;
};

bool sameSection(
    const std::optional<DocumentElementID<Section>>& stored, const DocumentElementID<Section>* placed)
{
    return placed ? stored == *placed : !stored.has_value();
}

// The events of the rows to look up, and the rows passed over as stored.
struct GatheredRows {
    std::vector<EventPlacementRef> placements;
    qsizetype storedEvents = 0;
    // Each passed-over row's number and leaf (null for the root), by
    // number: the pass meets the rows in that order, so a list sorted as it
    // grows serves as the map of them.
    std::vector<std::pair<std::int64_t, const DocumentElementID<Section>*>> storedRows;
};

GatheredRows gatherRows(
    const TrackGroupEntry& root, const TimelineDocument::Mutation& mutation, const StoredTrackRows* stored)
{
    GatheredRows gathered;
    root.visitTrackRows(0, storeSectionPlacement(mutation),
        [&](const TrackEntry& track, const std::optional<Section>& leaf, std::int64_t number) {
            const DocumentElementID<Section>* leafID = leaf ? &leaf->id : nullptr;
            if (stored && !track.assignedEvents.isEmpty()) {
                const auto row = stored->constFind(track.assignedEvents.constData());
                if (row != stored->cend() && row->size == track.assignedEvents.size()
                    && row->number == number && sameSection(row->leaf, leafID)) {
                    gathered.storedEvents += row->size;
                    gathered.storedRows.emplace_back(number, leafID);
                    return;
                }
            }
            for (const PositionableEvent& event : track.assignedEvents)
                gathered.placements.push_back({ &event, leafID, number });
        });
    return gathered;
}

// Whether the source may hold the event in a row passed over: an event
// written elsewhere too, or one the edit touched, whose copy's placement
// the passed-over row does not tell.
bool mayBeInStoredRow(const DocumentElementID<Event>& id, const GatheredRows& gathered,
    const DocumentElementCollection<Event>& sourceEvents)
{
    const Event* held = sourceEvents.byKey().find(id);
    if (!held || !held->track)
        return false;
    const std::int64_t number = *held->track;
    const auto row = std::lower_bound(gathered.storedRows.cbegin(), gathered.storedRows.cend(), number,
        [](const auto& stored, std::int64_t sought) { return stored.first < sought; });
    return row != gathered.storedRows.cend() && row->first == number && sameSection(held->sectionID, row->second);
}

// Whether the rows passed over are as the copy holds them and no row
// looked up shares an event with them: else every row is looked up.
bool storedRowsHold(const GatheredRows& gathered, const StoredRowsOfSource& known)
{
    for (const DocumentElementID<Event>& id : known.touched) {
        if (mayBeInStoredRow(id, gathered, known.sourceEvents))
            return false;
    }
    for (const EventPlacementRef& placement : gathered.placements) {
        if (mayBeInStoredRow(placement.event->id, gathered, known.sourceEvents))
            return false;
    }
    return true;
}

} // namespace

StoredTrackPlacements storeTrackPlacements(
    const TrackGroupEntry& root, const TimelineDocument::Mutation& mutation, const StoredRowsOfSource* known)
{
    StoredTrackPlacements met;
    GatheredRows gathered = gatherRows(root, mutation, known ? &known->rows : nullptr);
    if (!gathered.storedRows.empty() && !storedRowsHold(gathered, *known))
        gathered = gatherRows(root, mutation, nullptr);
    const std::vector<EventPlacementRef>& placements = gathered.placements;
    met.events = qsizetype(placements.size()) + gathered.storedEvents;

    // The placements still to be written, compared as the per-event writes
    // would compare them: against an earlier placement of the same event
    // in this pass, else against the stored event. Gathered as references
    // and copied once into a list sized at the end: a growing list of whole
    // events would copy each again at every growth.
    struct Pending {
        const Event* stored;
        const DocumentElementID<Section>* sectionID;
        std::int64_t track;
    };
    std::vector<Pending> pending;
    QHash<DocumentElementID<Event>, std::size_t> pendingByID;
    const ShardedIndex<DocumentElementID<Event>, Event>& index = mutation.doc().events().byKey();
    // Most events keep their placement, and each look-up misses the cache
    // twice: on the identifier's characters and on the stored event. Both
    // are fetched some events ahead, so that the misses overlap.
    constexpr std::size_t charactersAhead = 16;
    constexpr std::size_t eventsAhead = 8;
    // Looked-up events waiting to be compared: one slot more than the
    // look-ahead, so that a look-up never overwrites the one compared next.
    std::array<const Event*, eventsAhead + 1> found {};
    const std::size_t count = placements.size();
    for (std::size_t i = 0; i < count + eventsAhead; ++i) {
        if (i + charactersAhead < count)
            __builtin_prefetch(placements[i + charactersAhead].event->id.rawValue().constData());
        if (i < count) {
            const Event* stored = index.find(placements[i].event->id);
            if (stored) {
                __builtin_prefetch(&stored->sectionID);
                __builtin_prefetch(&stored->track);
            }
            found[i % found.size()] = stored;
        }
        if (i < eventsAhead)
            continue;
        const std::size_t at = i - eventsAhead;
        const EventPlacementRef& placement = placements[at];
        const DocumentElementID<Event>& id = placement.event->id;
        const auto earlier = pendingByID.isEmpty() ? pendingByID.cend() : pendingByID.constFind(id);
        if (earlier != pendingByID.cend()) {
            Pending& placed = pending[*earlier];
            placed.sectionID = placement.section;
            placed.track = placement.number;
            continue;
        }
        const Event* stored = found[at % found.size()];
        if (!stored) {
            ++met.missing;
            continue;
        }
        if (sameSection(stored->sectionID, placement.section) && stored->track == placement.number)
            continue;
        pendingByID.insert(id, pending.size());
        pending.push_back({ stored, placement.section, placement.number });
    }
    QList<Event> placed;
    placed.reserve(qsizetype(pending.size()));
    for (const Pending& each : pending) {
        Event event = *each.stored;
        event.sectionID = each.sectionID ? std::optional(*each.sectionID) : std::nullopt;
        event.track = each.track;
        placed.append(std::move(event));
    }
    mutation.addOrReplace(std::move(placed));
    return met;
}

namespace {

using SectionID = DocumentElementID<Section>;
using EventReferences = QHash<std::optional<SectionID>, std::vector<const Event*>>;

// Numbers the events of a leaf group: numbered events share the track of
// their number (they come sorted by it), every other event has a track of
// its own.
std::int64_t visitLeaf(const std::optional<SectionID>& section, std::int64_t number,
    const EventReferences& events, const StoredEventPlacement& eventPlaced)
{
    const auto found = events.constFind(section);
    if (found == events.cend())
        return number;
    std::optional<std::int64_t> lastStoredNumber;
    for (const Event* event : found.value()) {
        if (!event->track || event->track != lastStoredNumber)
            ++number;
        lastStoredNumber = event->track;
        if (eventPlaced)
            eventPlaced(*event, section, number - 1);
    }
    return number;
}

} // namespace

void visitTrackPlacements(const DocumentElementCollection<Event>& events,
    const DocumentElementCollection<Section>& sections,
    const TrackGroupEntry::SectionPlacement& sectionPlaced,
    const TrackGroupEntry::EventPlacement& eventPlaced)
{
    StoredEventPlacement placed;
    if (eventPlaced) {
        placed = [&eventPlaced](const Event& event, const std::optional<SectionID>& section,
                     std::int64_t number) { eventPlaced(event.id, section, number); };
    }
    visitTrackPlacements(events, sections, sectionPlaced, placed);
}

void visitTrackPlacements(const DocumentElementCollection<Event>& events,
    const DocumentElementCollection<Section>& sections,
    const TrackGroupEntry::SectionPlacement& sectionPlaced, const StoredEventPlacement& eventPlaced)
{
    // TrackGroupEntry::visitTracks over the tree a build without filter or
    // packing makes, walked without building it: a section with children
    // numbers them in collection order, each just before its contents; a
    // section without children is a leaf holding its events. Walked with an
    // explicit stack, so that deep nesting costs no recursion, and each
    // section is met once, from its parent; a section on a parent cycle is
    // never reached from the top.
    // The events are sorted by reference and never copied: a document check
    // places every event of a document being opened.
    const EventReferences sortedEvents = sortedEventReferencesBySection(events);
    const DocumentElementCollection<Section>::ChildrenMap children = sections.childrenMap();
    struct Frame {
        std::optional<SectionID> section;
        const QList<Section>* children;
        qsizetype next = 0;
    };
    const QList<Section>* top = &children.topLevel;
    if (top->isEmpty()) {
        visitLeaf(std::nullopt, 0, sortedEvents, eventPlaced);
        return;
    }
    std::int64_t number = 0;
    std::vector<Frame> stack { { std::nullopt, top } };
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.children->size()) {
            stack.pop_back();
            continue;
        }
        const Section& child = frame.children->at(frame.next++);
        if (sectionPlaced)
            sectionPlaced(child.id, frame.section, number);
        ++number;
        const auto below = children.byParent.constFind(child.id);
        if (below != children.byParent.cend() && !below->isEmpty())
            stack.push_back({ child.id, &below.value() });
        else
            number = visitLeaf(child.id, number, sortedEvents, eventPlaced);
    }
}

} // namespace vellumark
