#include "VellumarkCore/trackmap/TrackPlacements.h"

#include "VellumarkCore/filter/EventFilter.h"
#include "VellumarkCore/trackmap/TrackMap.h"

#include <algorithm>
#include <tuple>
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

// A run of rows passed over as stored: numbers [first, end) of one leaf
// (null for the root).
struct StoredRun {
    std::int64_t first = 0;
    std::int64_t end = 0;
    const DocumentElementID<Section>* leaf = nullptr;
};

// The events of the rows to look up, and the rows passed over as stored.
struct GatheredRows {
    std::vector<EventPlacementRef> placements;
    qsizetype storedEvents = 0;
    // The passed-over rows by number: the pass meets the rows in that
    // order, so a list that grows at its end serves as the map of them.
    std::vector<StoredRun> storedRuns;

    void lookUp(const TrackEntry& track, const DocumentElementID<Section>* leaf, std::int64_t number)
    {
        for (const PositionableEvent& event : track.assignedEvents)
            placements.push_back({ &event, leaf, number });
    }

    void passOver(const TrackEntry& track, const DocumentElementID<Section>* leaf, std::int64_t number)
    {
        storedEvents += track.assignedEvents.size();
        if (!storedRuns.empty() && storedRuns.back().end == number && storedRuns.back().leaf == leaf)
            ++storedRuns.back().end;
        else
            storedRuns.push_back({ number, number + 1, leaf });
    }
};

const DocumentElementID<Section>* leafIDOf(const TrackGroupEntry& group)
{
    return group.section ? &group.section->id : nullptr;
}

// The numbering pass over a group (TrackGroupEntry::visitTrackRows), each
// row handed to `row` with its leaf's identifier, without a call through
// std::function per row.
template <class Row>
std::int64_t visitRows(const TrackGroupEntry& group, std::int64_t number,
    const TrackGroupEntry::SectionPlacement& sectionPlaced, const Row& row)
{
    if (const TrackGroupList* subgroups = group.contents.subgroupList()) {
        const std::optional<DocumentElementID<Section>> ownID
            = group.section ? std::optional(group.section->id) : std::nullopt;
        for (const TrackGroupEntry& subgroup : *subgroups) {
            if (subgroup.section)
                sectionPlaced(subgroup.section->id, ownID, number);
            number = visitRows(subgroup, number + 1, sectionPlaced, row);
        }
        return number;
    }
    const DocumentElementID<Section>* leaf = leafIDOf(group);
    for (const TrackEntry& track : *group.contents.trackList())
        row(track, leaf, number++);
    return number;
}

bool sameSectionOf(const TrackGroupEntry& a, const TrackGroupEntry& b)
{
    return a.section ? b.section && a.section->id == b.section->id : !b.section;
}

// The numbering pass over a group beside the group of the stored tree in
// its place, from the numbers each starts at: a row whose list the stored
// leaf holds, as large and under the same number, is passed over, every
// other row is looked up. Rows keep their lists through the edits that
// leave them alone, and a leaf whose track list no edit wrote is passed over
// whole. None when the trees differ in shape: the stored one then tells
// nothing.
class StoredRowsWalk {
public:
    StoredRowsWalk(const TrackGroupEntry::SectionPlacement& sectionPlaced, const StoredRowNumbers* numbers,
        GatheredRows& gathered)
        : m_sectionPlaced(sectionPlaced)
        , m_numbers(numbers)
        , m_gathered(gathered)
    {
    }

    // The next free numbers of the group and of the stored one.
    std::optional<std::pair<std::int64_t, std::int64_t>> group(const TrackGroupEntry& group,
        const TrackGroupEntry& stored, std::int64_t number, std::int64_t storedNumber)
    {
        if (!sameSectionOf(group, stored) || group.contents.holdsTracks() != stored.contents.holdsTracks())
            return std::nullopt;
        if (const TrackGroupList* subgroups = group.contents.subgroupList()) {
            const TrackGroupList& storedSubgroups = *stored.contents.subgroupList();
            if (subgroups->size() != storedSubgroups.size())
                return std::nullopt;
            const std::optional<DocumentElementID<Section>> ownID
                = group.section ? std::optional(group.section->id) : std::nullopt;
            for (std::size_t i = 0; i < subgroups->size(); ++i) {
                const TrackGroupEntry& subgroup = (*subgroups)[i];
                if (subgroup.section)
                    m_sectionPlaced(subgroup.section->id, ownID, number);
                const auto next = this->group(subgroup, storedSubgroups[i], number + 1, storedNumber + 1);
                if (!next)
                    return std::nullopt;
                std::tie(number, storedNumber) = *next;
            }
            return std::pair(number, storedNumber);
        }
        const TrackList& tracks = *group.contents.trackList();
        const TrackList& storedTracks = *stored.contents.trackList();
        leaf(tracks, storedTracks, leafIDOf(group), number, storedNumber);
        return std::pair(number + tracks.size(), storedNumber + storedTracks.size());
    }

private:
    const TrackGroupEntry::SectionPlacement& m_sectionPlaced;
    const StoredRowNumbers* m_numbers;
    GatheredRows& m_gathered;
    // The stored leaf's rows by the address of their lists, sorted; one
    // buffer serves every leaf.
    std::vector<std::pair<const PositionableEvent*, qsizetype>> m_storedLists;

    void leaf(const TrackList& tracks, const TrackList& stored, const DocumentElementID<Section>* leafID,
        std::int64_t number, std::int64_t storedNumber)
    {
        // The number the source stores the stored leaf's row at an index under.
        const std::vector<std::int64_t>* numbers = nullptr;
        if (m_numbers) {
            const auto found = m_numbers->constFind(leafID ? std::optional(*leafID) : std::nullopt);
            if (found == m_numbers->cend() || qsizetype(found->size()) != stored.size()) {
                for (const TrackEntry& track : tracks)
                    m_gathered.lookUp(track, leafID, number++);
                return;
            }
            numbers = &found.value();
        }
        const auto storedUnder = [&](qsizetype index) {
            return numbers ? (*numbers)[std::size_t(index)] : storedNumber + index;
        };
        if (tracks.isSharedWith(stored)) {
            for (qsizetype i = 0; i < tracks.size(); ++i, ++number) {
                const TrackEntry& track = tracks.at(i);
                if (track.assignedEvents.isEmpty())
                    continue;
                if (storedUnder(i) == number)
                    m_gathered.passOver(track, leafID, number);
                else
                    m_gathered.lookUp(track, leafID, number);
            }
            return;
        }
        bool sorted = false;
        // Rows keep their order through an edit: the stored row after the
        // last one found is tried first. A row not found is taken as one
        // rewritten in place of the one expected, as a nudge rewrites rows.
        qsizetype expected = 0;
        for (const TrackEntry& track : tracks) {
            const QList<PositionableEvent>& events = track.assignedEvents;
            if (events.isEmpty()) {
                ++number;
                continue;
            }
            std::optional<qsizetype> at;
            if (expected < stored.size()
                && stored.at(expected).assignedEvents.constData() == events.constData()) {
                at = expected;
            } else {
                if (!sorted) {
                    sortStoredLists(stored);
                    sorted = true;
                }
                at = storedIndexOf(events.constData());
            }
            expected = at ? *at + 1 : expected + 1;
            if (at && stored.at(*at).assignedEvents.size() == events.size() && storedUnder(*at) == number)
                m_gathered.passOver(track, leafID, number);
            else
                m_gathered.lookUp(track, leafID, number);
            ++number;
        }
    }

    void sortStoredLists(const TrackList& stored)
    {
        m_storedLists.clear();
        for (qsizetype i = 0; i < stored.size(); ++i) {
            if (!stored.at(i).assignedEvents.isEmpty())
                m_storedLists.emplace_back(stored.at(i).assignedEvents.constData(), i);
        }
        std::sort(m_storedLists.begin(), m_storedLists.end());
    }

    std::optional<qsizetype> storedIndexOf(const PositionableEvent* list) const
    {
        const auto found = std::lower_bound(m_storedLists.cbegin(), m_storedLists.cend(), list,
            [](const auto& stored, const PositionableEvent* sought) { return stored.first < sought; });
        if (found == m_storedLists.cend() || found->first != list)
            return std::nullopt;
        return found->second;
    }
};

GatheredRows gatherRows(
    const TrackGroupEntry& root, const TimelineDocument::Mutation& mutation, const StoredRowsOfSource* stored)
{
    const TrackGroupEntry::SectionPlacement sectionPlaced = storeSectionPlacement(mutation);
    if (stored) {
        GatheredRows gathered;
        if (StoredRowsWalk(sectionPlaced, stored->numbers, gathered).group(root, stored->tree, 0, 0))
            return gathered;
    }
    // Every row looked up; sections placed again where a walk beside the
    // stored tree stopped part-way (the placements are written where they
    // differ, so a second write changes nothing).
    GatheredRows gathered;
    visitRows(root, 0, sectionPlaced,
        [&gathered](const TrackEntry& track, const DocumentElementID<Section>* leaf, std::int64_t number) {
            gathered.lookUp(track, leaf, number);
        });
    return gathered;
}

// Whether the event is held in a row passed over: where the source holds
// it so, an event written elsewhere too, or one the edit touched, whose
// copy's placement the passed-over row does not tell.
bool inStoredRow(const Event& held, const GatheredRows& gathered)
{
    if (!held.track)
        return false;
    const std::int64_t number = *held.track;
    auto run = std::upper_bound(gathered.storedRuns.cbegin(), gathered.storedRuns.cend(), number,
        [](std::int64_t sought, const StoredRun& stored) { return sought < stored.first; });
    if (run == gathered.storedRuns.cbegin())
        return false;
    --run;
    return number < run->end && sameSection(held.sectionID, run->leaf);
}

// Whether no event the copy's edits touched is held by the source in a row
// passed over. (The copy holds every other event as the source does: the
// events of the rows looked up are checked as the copy holds them.)
bool touchedOutsideStoredRows(const GatheredRows& gathered, const StoredRowsOfSource& known)
{
    // Looked up together, so that the cache misses of several overlap.
    std::vector<const DocumentElementID<Event>*> ids;
    ids.reserve(std::size_t(known.touched.size()));
    for (const DocumentElementID<Event>& id : known.touched)
        ids.push_back(&id);
    bool outside = true;
    known.sourceEvents.byKey().findEach(
        qsizetype(ids.size()),
        [&](qsizetype i) -> const DocumentElementID<Event>& { return *ids[std::size_t(i)]; },
        [&](qsizetype, const Event* held) {
            if (outside && held && inStoredRow(*held, gathered))
                outside = false;
        });
    return outside;
}

// The placements still to be written, compared as the per-event writes
// would compare them: against an earlier placement of the same event in
// this pass, else against the stored event; then written in one bulk write.
// None, and nothing written, when rows were passed over and the copy holds
// an event of a row looked up in one of them.
std::optional<StoredTrackPlacements> writePlacements(
    const GatheredRows& gathered, const TimelineDocument::Mutation& mutation)
{
    StoredTrackPlacements met;
    const std::vector<EventPlacementRef>& placements = gathered.placements;
    met.events = qsizetype(placements.size()) + gathered.storedEvents;
    const bool passedOver = !gathered.storedRuns.empty();

    // Gathered as references and copied once into a list sized at the end:
    // a growing list of whole events would copy each again at every growth.
    struct Pending {
        const Event* stored;
        const DocumentElementID<Section>* sectionID;
        std::int64_t track;
    };
    std::vector<Pending> pending;
    QHash<DocumentElementID<Event>, std::size_t> pendingByID;
    const ShardedIndex<DocumentElementID<Event>, Event>& index = mutation.doc().events().byKey();
    // Most events keep their placement, and each look-up misses the cache
    // on the index's slot and on the stored event, and where the
    // identifiers do not share their text, on its characters: the bulk
    // look-up fetches the first two some events ahead, the characters are
    // fetched further ahead still, so that the misses overlap.
    constexpr std::size_t charactersAhead = 16;
    const std::size_t count = placements.size();
    for (std::size_t i = 0; i < std::min(count, charactersAhead); ++i)
        __builtin_prefetch(placements[i].event->id.rawValue().constData());
    bool refused = false;
    index.findEach(
        qsizetype(count),
        [&](qsizetype i) -> const DocumentElementID<Event>& { return placements[std::size_t(i)].event->id; },
        [&](qsizetype i, const Event* stored) {
            const std::size_t at = std::size_t(i);
            if (at + charactersAhead < count)
                __builtin_prefetch(placements[at + charactersAhead].event->id.rawValue().constData());
            if (refused)
                return;
            const EventPlacementRef& placement = placements[at];
            const DocumentElementID<Event>& id = placement.event->id;
            const auto earlier = pendingByID.isEmpty() ? pendingByID.cend() : pendingByID.constFind(id);
            if (earlier != pendingByID.cend()) {
                Pending& placed = pending[*earlier];
                placed.sectionID = placement.section;
                placed.track = placement.number;
                return;
            }
            if (!stored) {
                ++met.missing;
                return;
            }
            if (passedOver && inStoredRow(*stored, gathered)) {
                refused = true;
                return;
            }
            if (sameSection(stored->sectionID, placement.section) && stored->track == placement.number)
                return;
            pendingByID.insert(id, pending.size());
            pending.push_back({ stored, placement.section, placement.number });
        });
    if (refused)
        return std::nullopt;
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

} // namespace

StoredTrackPlacements storeTrackPlacements(
    const TrackGroupEntry& root, const TimelineDocument::Mutation& mutation, const StoredRowsOfSource* known)
{
    GatheredRows gathered = gatherRows(root, mutation, known);
    if (!gathered.storedRuns.empty()) {
        if (touchedOutsideStoredRows(gathered, *known)) {
            if (std::optional<StoredTrackPlacements> met = writePlacements(gathered, mutation))
                return *met;
        }
        gathered = gatherRows(root, mutation, nullptr);
    }
    return *writePlacements(gathered, mutation);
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
