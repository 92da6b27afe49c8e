#include "VellumarkCore/trackmap/TrackPlacements.h"

#include "VellumarkCore/filter/EventFilter.h"
#include "VellumarkCore/trackmap/TrackMap.h"

#include <algorithm>
#include <functional>
#include <iterator>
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

std::vector<std::int64_t> keptOrFilledNumbers(
    const std::vector<std::int64_t>& preferred, const std::vector<std::int64_t>& fresh)
{
    const std::size_t count = preferred.size();
    // The longest strictly increasing run of preferred numbers (patience
    // sorting), each step noting the kept item before it.
    std::vector<std::size_t> tails;
    std::vector<std::ptrdiff_t> before(count, -1);
    for (std::size_t i = 0; i < count; ++i) {
        if (preferred[i] == unstoredRow || preferred[i] < 0)
            continue;
        const auto at = std::lower_bound(tails.cbegin(), tails.cend(), preferred[i],
            [&](std::size_t tail, std::int64_t sought) { return preferred[tail] < sought; });
        const std::size_t position = std::size_t(at - tails.cbegin());
        if (position > 0)
            before[i] = std::ptrdiff_t(tails[position - 1]);
        if (position == tails.size())
            tails.push_back(i);
        else
            tails[position] = i;
    }
    std::vector<bool> kept(count, false);
    for (std::ptrdiff_t i = tails.empty() ? -1 : std::ptrdiff_t(tails.back()); i >= 0;
         i = before[std::size_t(i)])
        kept[std::size_t(i)] = true;

    // The others fill the gaps: each at its fresh number where that lies in
    // the gap and leaves room for the rest, else as low as it can. A gap too
    // small for its run takes in the kept number that closes it.
    std::vector<std::int64_t> numbers(count, 0);
    std::int64_t previous = -1;
    std::vector<std::size_t> run;
    const auto place = [&](std::optional<std::int64_t> upper) {
        const std::int64_t size = std::int64_t(run.size());
        for (std::int64_t j = 0; j < size; ++j) {
            const std::size_t at = run[std::size_t(j)];
            std::int64_t number = std::max(previous + 1, fresh[at]);
            if (upper)
                number = std::min(number, *upper - (size - j));
            numbers[at] = number;
            previous = number;
        }
        run.clear();
    };
    for (std::size_t i = 0; i < count; ++i) {
        if (kept[i] && preferred[i] - previous - 1 >= std::int64_t(run.size())) {
            place(preferred[i]);
            numbers[i] = preferred[i];
            previous = preferred[i];
        } else {
            run.push_back(i);
        }
    }
    place(std::nullopt);
    return numbers;
}

namespace {

using SectionID = DocumentElementID<Section>;

// One event as the numbering pass meets it.
struct EventPlacementRef {
    const PositionableEvent* event;
    // Null for the root of a document without sections.
    const SectionID* section;
    std::int64_t number;
    // The copy's version, once looked up (null: the copy lacks it).
    const Event* stored = nullptr;
    bool lookedUp = false;
};

bool sameSection(const std::optional<SectionID>& stored, const SectionID* placed)
{
    return placed ? stored == *placed : !stored.has_value();
}

bool sameSection(const SectionID* a, const SectionID* b)
{
    return a && b ? *a == *b : a == b;
}

const SectionID* leafIDOf(const TrackGroupEntry& group)
{
    return group.section ? &group.section->id : nullptr;
}

std::optional<SectionID> optionalID(const SectionID* id)
{
    return id ? std::optional(*id) : std::nullopt;
}

// A row of the tree being written.
struct TreeRow {
    const TrackEntry* track = nullptr;
    // Its number in the pass from 0.
    std::int64_t fresh = 0;
    // The number the copy stores all its events under, if one.
    std::int64_t preferred = unstoredRow;
    // Where the source stores it, when it is a row of the stored tree (its
    // leaf's section, null for the root).
    bool stored = false;
    const SectionID* storedLeaf = nullptr;
    // Its events' copies, where looked up: [firstLookedUp, + size).
    std::size_t firstLookedUp = 0;
    bool lookedUp = false;
};

struct TreeLeaf {
    const SectionID* id = nullptr;
    std::vector<TreeRow> rows;
};

struct TreeSection {
    const SectionID* id = nullptr;
    std::optional<SectionID> parent;
    std::int64_t fresh = 0;
};

// The tree's sections (in walk order) and leaves, each row and section with
// its number in the pass from 0.
struct TreeNumbering {
    std::vector<TreeSection> sections;
    std::vector<TreeLeaf> leaves;

    std::int64_t collect(const TrackGroupEntry& group, std::int64_t number)
    {
        if (const TrackGroupList* subgroups = group.contents.subgroupList()) {
            for (const TrackGroupEntry& subgroup : *subgroups) {
                if (subgroup.section)
                    sections.push_back({ &subgroup.section->id,
                        group.section ? std::optional(group.section->id) : std::nullopt, number });
                number = collect(subgroup, number + 1);
            }
            return number;
        }
        TreeLeaf leaf { leafIDOf(group), {} };
        const TrackList& tracks = *group.contents.trackList();
        leaf.rows.reserve(std::size_t(tracks.size()));
        for (const TrackEntry& track : tracks)
            leaf.rows.push_back({ &track, number++ });
        leaves.push_back(std::move(leaf));
        return number;
    }
};

// Where the source stores a row of the stored tree, found by the address of
// its list of events.
struct StoredRowPlace {
    const PositionableEvent* events = nullptr;
    // The leaf's section in the stored tree; null for the root.
    const SectionID* leaf = nullptr;
    std::int64_t number = 0;
    qsizetype size = 0;
};

// One sorted list rather than a hash: a write-back after a paste into an
// unnumbered document indexes every row, and a hash's node storage grown
// row by row cost as much as the rest of the write-back.
class StoredRowIndex {
public:
    void reserve(std::size_t rows) { m_places.reserve(rows); }
    void add(const StoredRowPlace& place) { m_places.push_back(place); }
    // Once every row is added. A list met twice keeps its last place.
    void sort()
    {
        std::stable_sort(m_places.begin(), m_places.end(),
            [](const StoredRowPlace& a, const StoredRowPlace& b) { return std::less<>()(a.events, b.events); });
    }
    bool isEmpty() const { return m_places.empty(); }
    const StoredRowPlace* find(const PositionableEvent* events) const
    {
        const auto after = std::upper_bound(m_places.cbegin(), m_places.cend(), events,
            [](const PositionableEvent* sought, const StoredRowPlace& place) {
                return std::less<>()(sought, place.events);
            });
        if (after == m_places.cbegin() || std::prev(after)->events != events)
            return nullptr;
        return &*std::prev(after);
    }

private:
    std::vector<StoredRowPlace> m_places;
};

void indexStoredRows(const TrackGroupEntry& group, const StoredRowNumbers& numbers, StoredRowIndex& index)
{
    if (const TrackGroupList* subgroups = group.contents.subgroupList()) {
        for (const TrackGroupEntry& subgroup : *subgroups)
            indexStoredRows(subgroup, numbers, index);
        return;
    }
    const auto found = numbers.constFind(group.section ? std::optional(group.section->id) : std::nullopt);
    const TrackList& tracks = *group.contents.trackList();
    if (found == numbers.cend() || qsizetype(found->size()) != tracks.size())
        return;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const QList<PositionableEvent>& events = tracks.at(i).assignedEvents;
        const std::int64_t number = (*found)[std::size_t(i)];
        if (!events.isEmpty() && number != unstoredRow)
            index.add({ events.constData(), leafIDOf(group), number, events.size() });
    }
}

// The numbers of a tree's pass from 0, by leaf: what a tree adopted without
// recorded numbers stores.
void freshRowNumbers(const TrackGroupEntry& group, std::int64_t& number, StoredRowNumbers& numbers)
{
    if (const TrackGroupList* subgroups = group.contents.subgroupList()) {
        for (const TrackGroupEntry& subgroup : *subgroups) {
            ++number;
            freshRowNumbers(subgroup, number, numbers);
        }
        return;
    }
    std::vector<std::int64_t>& rows
        = numbers[group.section ? std::optional(group.section->id) : std::nullopt];
    for (qsizetype i = 0; i < group.contents.trackList()->size(); ++i)
        rows.push_back(number++);
}

// The rows passed over as stored, by leaf: their numbers, ascending.
using PassedOverRows = QHash<std::optional<SectionID>, std::vector<std::int64_t>>;

bool inPassedOverRow(const Event& held, const PassedOverRows& passed)
{
    if (!held.track)
        return false;
    const auto leaf = passed.constFind(held.sectionID);
    return leaf != passed.cend() && std::binary_search(leaf->cbegin(), leaf->cend(), *held.track);
}

// Whether no event the copy's edits touched is held by the source in a row
// passed over. (The copy holds every other event as the source does: the
// events of the rows looked up are checked as the copy holds them.)
bool touchedOutsidePassedOverRows(const PassedOverRows& passed, const StoredRowsOfSource& known)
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
            if (outside && held && inPassedOverRow(*held, passed))
                outside = false;
        });
    return outside;
}

// Looks up the placements' events in the copy where not yet done.
void lookUpPlacements(
    std::vector<EventPlacementRef>& placements, const ShardedIndex<DocumentElementID<Event>, Event>& index)
{
    std::vector<std::size_t> pending;
    for (std::size_t i = 0; i < placements.size(); ++i)
        if (!placements[i].lookedUp)
            pending.push_back(i);
    // Each look-up misses the cache on the index's slot and on the stored
    // event, and where the identifiers do not share their text, on its
    // characters: the bulk look-up fetches the first two some events
    // ahead, the characters are fetched further ahead still, so that the
    // misses overlap.
    constexpr std::size_t charactersAhead = 16;
    const std::size_t count = pending.size();
    for (std::size_t i = 0; i < std::min(count, charactersAhead); ++i)
        __builtin_prefetch(placements[pending[i]].event->id.rawValue().constData());
    index.findEach(
        qsizetype(count),
        [&](qsizetype i) -> const DocumentElementID<Event>& {
            return placements[pending[std::size_t(i)]].event->id;
        },
        [&](qsizetype i, const Event* stored) {
            const std::size_t at = std::size_t(i);
            if (at + charactersAhead < count)
                __builtin_prefetch(
                    placements[pending[at + charactersAhead]].event->id.rawValue().constData());
            EventPlacementRef& placement = placements[pending[at]];
            placement.stored = stored;
            placement.lookedUp = true;
        });
}

// The placements still to be written, compared as the per-event writes
// would compare them: against an earlier placement of the same event in
// this pass, else against the stored event; then written in one bulk write.
// None, and nothing written, when rows were passed over and the copy holds
// an event of a row looked up in one of them.
std::optional<StoredTrackPlacements> writePlacements(std::vector<EventPlacementRef>& placements,
    qsizetype passedOverEvents, const PassedOverRows& passed, const TimelineDocument::Mutation& mutation)
{
    StoredTrackPlacements met;
    met.events = qsizetype(placements.size()) + passedOverEvents;
    lookUpPlacements(placements, mutation.doc().events().byKey());

    // Gathered as references and copied once into a list sized at the end:
    // a growing list of whole events would copy each again at every growth.
    struct Pending {
        const Event* stored;
        const SectionID* sectionID;
        std::int64_t track;
    };
    std::vector<Pending> pending;
    QHash<DocumentElementID<Event>, std::size_t> pendingByID;
    for (const EventPlacementRef& placement : placements) {
        const DocumentElementID<Event>& id = placement.event->id;
        const auto earlier = pendingByID.isEmpty() ? pendingByID.cend() : pendingByID.constFind(id);
        if (earlier != pendingByID.cend()) {
            Pending& placed = pending[*earlier];
            placed.sectionID = placement.section;
            placed.track = placement.number;
            continue;
        }
        const Event* stored = placement.stored;
        if (!stored) {
            ++met.missing;
            continue;
        }
        if (!passed.isEmpty() && inPassedOverRow(*stored, passed))
            return std::nullopt;
        if (sameSection(stored->sectionID, placement.section) && stored->track == placement.number)
            continue;
        pendingByID.insert(id, pending.size());
        pending.push_back({ stored, placement.section, placement.number });
    }
    // Each copy goes straight into the handle the collection keeps: a list
    // of whole events between would be as much fresh memory again (every
    // event, the first time an unnumbered document is numbered).
    DocumentElementCollection<Event>::List placed;
    placed.reserve(qsizetype(pending.size()));
    for (const Pending& each : pending) {
        Event event = *each.stored;
        event.sectionID = optionalID(each.sectionID);
        event.track = each.track;
        placed.append(std::move(event));
    }
    mutation.addOrReplace(placed);
    return met;
}

// The write-back beside the stored tree where given; none, and nothing
// written, when what the source stores may not hold for the copy.
std::optional<StoredTrackPlacements> writeNumbering(
    const TrackGroupEntry& root, const TimelineDocument::Mutation& mutation, const StoredRowsOfSource* known)
{
    TreeNumbering tree;
    tree.collect(root, 0);

    StoredRowIndex storedRows;
    if (known) {
        // The stored tree has about the rows of the tree written.
        std::size_t rows = 0;
        for (const TreeLeaf& leaf : tree.leaves)
            rows += leaf.rows.size();
        storedRows.reserve(rows);
        if (known->numbers) {
            indexStoredRows(known->tree, *known->numbers, storedRows);
        } else {
            StoredRowNumbers fresh;
            std::int64_t number = 0;
            freshRowNumbers(known->tree, number, fresh);
            indexStoredRows(known->tree, fresh, storedRows);
        }
        storedRows.sort();
    }

    // Each row's preferred number: where the source stores it, for a row of
    // the stored tree; else the number its events share in the copy.
    std::vector<EventPlacementRef> lookedUp;
    for (TreeLeaf& leaf : tree.leaves) {
        for (TreeRow& row : leaf.rows) {
            const QList<PositionableEvent>& events = row.track->assignedEvents;
            if (events.isEmpty())
                continue;
            if (!storedRows.isEmpty()) {
                const StoredRowPlace* found = storedRows.find(events.constData());
                if (found && found->size == events.size()) {
                    row.preferred = found->number;
                    row.stored = true;
                    row.storedLeaf = found->leaf;
                    continue;
                }
            }
            row.lookedUp = true;
            row.firstLookedUp = lookedUp.size();
            for (const PositionableEvent& event : events)
                lookedUp.push_back({ &event, leaf.id, 0 });
        }
    }
    lookUpPlacements(lookedUp, mutation.doc().events().byKey());

    StoredTrackPlacements numbering;
    std::vector<EventPlacementRef> placements;
    PassedOverRows passed;
    qsizetype passedOverEvents = 0;
    std::vector<std::int64_t> preferred;
    std::vector<std::int64_t> fresh;
    for (TreeLeaf& leaf : tree.leaves) {
        preferred.clear();
        fresh.clear();
        for (TreeRow& row : leaf.rows) {
            if (row.lookedUp) {
                const qsizetype size = row.track->assignedEvents.size();
                std::optional<std::int64_t> shared;
                for (qsizetype i = 0; i < size; ++i) {
                    const Event* stored = lookedUp[row.firstLookedUp + std::size_t(i)].stored;
                    if (!stored || !stored->track || (i > 0 && shared != stored->track)) {
                        shared.reset();
                        break;
                    }
                    shared = stored->track;
                }
                row.preferred = shared.value_or(unstoredRow);
            }
            // Rows without events store nothing: they take no number.
            if (!row.track->assignedEvents.isEmpty()) {
                preferred.push_back(row.preferred);
                fresh.push_back(row.fresh);
            }
        }
        const std::vector<std::int64_t> numbers = keptOrFilledNumbers(preferred, fresh);
        std::vector<std::int64_t>& recorded = numbering.rowNumbers[optionalID(leaf.id)];
        recorded.reserve(leaf.rows.size());
        std::size_t next = 0;
        for (TreeRow& row : leaf.rows) {
            const QList<PositionableEvent>& events = row.track->assignedEvents;
            if (events.isEmpty()) {
                recorded.push_back(unstoredRow);
                continue;
            }
            const std::int64_t number = numbers[next++];
            recorded.push_back(number);
            if (row.stored && row.preferred == number && sameSection(row.storedLeaf, leaf.id)) {
                passed[optionalID(leaf.id)].push_back(number);
                passedOverEvents += events.size();
                continue;
            }
            if (row.lookedUp) {
                for (qsizetype i = 0; i < events.size(); ++i) {
                    EventPlacementRef placement = lookedUp[row.firstLookedUp + std::size_t(i)];
                    placement.number = number;
                    placements.push_back(placement);
                }
            } else {
                for (const PositionableEvent& event : events)
                    placements.push_back({ &event, leaf.id, number });
            }
        }
    }
    if (!passed.isEmpty() && !touchedOutsidePassedOverRows(passed, *known))
        return std::nullopt;
    std::optional<StoredTrackPlacements> met
        = writePlacements(placements, passedOverEvents, passed, mutation);
    if (!met)
        return std::nullopt;

    // Sections: ordered among their siblings by number, so numbered in walk
    // order, each keeping its number where it can.
    const DocumentElementCollection<Section>& sections = mutation.doc().sections();
    preferred.clear();
    fresh.clear();
    for (const TreeSection& section : tree.sections) {
        const Section* stored = sections.byKey().find(*section.id);
        preferred.push_back(stored && stored->track ? *stored->track : unstoredRow);
        fresh.push_back(section.fresh);
    }
    const std::vector<std::int64_t> sectionNumbers = keptOrFilledNumbers(preferred, fresh);
    const TrackGroupEntry::SectionPlacement sectionPlaced = storeSectionPlacement(mutation);
    for (std::size_t i = 0; i < tree.sections.size(); ++i) {
        const TreeSection& section = tree.sections[i];
        sectionPlaced(*section.id, section.parent, sectionNumbers[i]);
        met->sectionNumbers.insert(*section.id, sectionNumbers[i]);
    }
    met->rowNumbers = std::move(numbering.rowNumbers);
    return met;
}

} // namespace

StoredTrackPlacements storeTrackPlacements(
    const TrackGroupEntry& root, const TimelineDocument::Mutation& mutation, const StoredRowsOfSource* known)
{
    if (known) {
        if (std::optional<StoredTrackPlacements> met = writeNumbering(root, mutation, known))
            return *met;
    }
    return *writeNumbering(root, mutation, nullptr);
}

namespace {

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
