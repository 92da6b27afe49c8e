#include "VellumarkCore/trackmap/TrackMap.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/filter/EventFilter.h"
#include "VellumarkCore/filter/EventFilterEvaluation.h"
#include "VellumarkCore/filter/FilteringOptions.h"
#include "VellumarkCore/filter/TextSearchKeyCache.h"
#include "VellumarkCore/trackmap/PositionedRowWalk.h"

#include <ReZerere/logging/Log.h>

#include <QMap>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellumark {

namespace {

// What the build order reads of an event, held beside the reference so that
// the sort compares contiguous keys and reads an event only on a tie.
struct BuildOrderKey {
    std::int64_t track = 0;
    DateValue date;
    DateValue end;
    const Event* event = nullptr;
    // The collection position: equal numbers keep the collection order.
    qsizetype position = 0;
    bool numbered = false;
};

// Numbered events first, by number; then the others by start, end and
// identifier.
bool buildsBefore(const BuildOrderKey& a, const BuildOrderKey& b)
{
    if (a.numbered != b.numbered)
        return a.numbered;
    if (a.numbered) {
        if (a.track != b.track)
            return a.track < b.track;
        return a.position < b.position;
    }
    if (a.date != b.date)
        return a.date < b.date;
    if (a.end != b.end)
        return a.end < b.end;
    if (const auto order = a.event->id <=> b.event->id; order != 0)
        return order < 0;
    return a.position < b.position;
}

} // namespace

EventReferencesBySection sortedEventReferencesBySection(const DocumentElementCollection<Event>& collection)
{
    // Split by section first (in collection order), then each section's
    // events sorted on their own: smaller sorts over keys, not events.
    std::vector<const Event*> events;
    events.reserve(std::size_t(collection.count()));
    for (const Event& event : collection)
        events.push_back(&event);
    QHash<std::optional<DocumentElementID<Section>>, qsizetype> bucketOf;
    std::vector<std::vector<BuildOrderKey>> buckets;
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Each event sits apart in the heap: fetching the fields, and the
        // section identifier's characters that the lookup hashes, some
        // events ahead lets those misses overlap.
        if (i + 16 < events.size()) {
            __builtin_prefetch(&events[i + 16]->sectionID);
            __builtin_prefetch(&events[i + 16]->date);
        }
        if (i + 8 < events.size() && events[i + 8]->sectionID)
            __builtin_prefetch(events[i + 8]->sectionID->rawValue().constData());
        const Event& event = *events[i];
        auto found = bucketOf.constFind(event.sectionID);
        if (found == bucketOf.cend()) {
            found = bucketOf.insert(event.sectionID, qsizetype(buckets.size()));
            buckets.emplace_back();
        }
        buckets[std::size_t(*found)].push_back({ event.track.value_or(0), event.date, event.end, &event,
            qsizetype(i), event.track.has_value() });
    }
    EventReferencesBySection bySection;
    bySection.reserve(bucketOf.size());
    for (auto it = bucketOf.cbegin(); it != bucketOf.cend(); ++it) {
        std::vector<BuildOrderKey>& keys = buckets[std::size_t(it.value())];
        std::sort(keys.begin(), keys.end(), buildsBefore);
        std::vector<const Event*>& list = bySection[it.key()];
        list.reserve(keys.size());
        for (const BuildOrderKey& key : keys)
            list.push_back(key.event);
    }
    return bySection;
}

EventsBySection sortedEventsBySection(const DocumentElementCollection<Event>& collection)
{
    // The plain form of the order above, on copies: one stable sort of the
    // whole collection.
    QList<Event> events(collection.begin(), collection.end());
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.track.has_value() != b.track.has_value())
            return a.track.has_value();
        if (a.track)
            return *a.track < *b.track;
        if (a.date != b.date)
            return a.date < b.date;
        if (a.end != b.end)
            return a.end < b.end;
        return a.id < b.id;
    });
    EventsBySection bySection;
    for (const Event& event : events)
        bySection[event.sectionID].append(event);
    return bySection;
}

namespace {

// Every leaf below the group becomes a parent of one new subsection per
// track; a leaf without tracks gets one empty subsection.
TrackGroupEntry dividingLeaves(
    const TrackGroupEntry& group, const TrackMap::MakeSection& makeSection, bool hideIfEmpty)
{
    TrackGroupEntry result = group;
    TrackGroupList divided;
    // The root of a document without sections divides into top-level
    // sections; the factory is then handed an empty section.
    const Section divides = group.section.value_or(Section());
    if (const TrackGroupList* subgroups = group.contents.subgroupList()) {
        for (const TrackGroupEntry& subgroup : *subgroups)
            divided.push_back(dividingLeaves(subgroup, makeSection, hideIfEmpty));
    } else if (const TrackList& tracks = *group.contents.trackList(); tracks.isEmpty()) {
        divided.push_back({ makeSection(divides), hideIfEmpty, true, TrackGroupContents::tracks() });
    } else {
        for (const TrackEntry& track : tracks)
            divided.push_back(
                { makeSection(divides), hideIfEmpty, true, TrackGroupContents::tracks({ track }) });
    }
    result.contents = TrackGroupContents::subgroups(std::move(divided));
    return result;
}

} // namespace

// Named outside an anonymous namespace: the map's reuse record holds them.
namespace trackmapbuild {

// A leaf's rows as the build made them: the section chain a filter reads,
// and each track's events by reference, in track order.
struct LeafEvents {
    std::optional<QList<Section>> chain;
    // The tracks' events one after another: track t holds those from
    // starts[t] up to starts[t + 1]. One block for the leaf, as most tracks
    // of a document without track numbers hold one event.
    std::vector<const Event*> events;
    std::vector<std::uint32_t> starts;
    // Where the leaf's events start among a refilter's answers, which hold
    // them in track order; set once with the match order below.
    mutable std::size_t firstAnswer = 0;

    LeafEvents() = default;
    LeafEvents(std::optional<QList<Section>> chain, const std::vector<std::vector<const Event*>>& tracks)
        : chain(std::move(chain))
    {
        std::size_t count = 0;
        for (const std::vector<const Event*>& track : tracks)
            count += track.size();
        events.reserve(count);
        starts.reserve(tracks.size() + 1);
        for (const std::vector<const Event*>& track : tracks) {
            starts.push_back(std::uint32_t(events.size()));
            events.insert(events.end(), track.cbegin(), track.cend());
        }
        starts.push_back(std::uint32_t(events.size()));
    }

    std::size_t trackSize(std::size_t track) const { return starts[track + 1] - starts[track]; }
};
using LeafEventsBySection = QHash<std::optional<DocumentElementID<Section>>, LeafEvents>;

// The build's events in the order they lie in memory, each with the leaf
// whose section chain it is matched with and the place of its answer. A
// refilter reads the events in this order: read by rows they are scattered,
// and waiting for memory was most of a refilter.
struct MatchOrder {
    struct Entry {
        const Event* event = nullptr;
        std::uint32_t leaf = 0;
        std::uint32_t answer = 0;
    };
    std::vector<Entry> entries;
    std::vector<const std::optional<QList<Section>>*> chains; // by leaf
};

} // namespace trackmapbuild

using trackmapbuild::LeafEventsBySection;

namespace {

// The number the document stores each row's events under: a build puts the
// events of one number, and only those, in one row, so the first event tells.
std::vector<std::int64_t> storedRowNumbers(const std::vector<std::vector<const Event*>>& trackEvents)
{
    std::vector<std::int64_t> numbers;
    numbers.reserve(trackEvents.size());
    for (const std::vector<const Event*>& events : trackEvents)
        numbers.push_back(!events.empty() && events.front()->track ? *events.front()->track : unstoredRow);
    return numbers;
}

template <class Events>
TrackGroupEntry buildGroupTree(const DocumentElementCollection<Section>& sections,
    const std::optional<Section>& section, qsizetype& maximumDepth, bool hideIfEmpty,
    const Events& eventsBySection, const EventFilter& filter, bool packUntrackedEvents,
    LeafEventsBySection* leaves = nullptr, StoredRowNumbers* rowNumbers = nullptr)
{
    return sections.mapHierarchy<TrackGroupEntry>(section,
        [&](const std::optional<Section>& node, const ElementPath<Section>& path,
            QList<TrackGroupEntry>&& children) {
            // Taken, not copied: a copy per level is quadratic in a deep chain.
            TrackGroupList subgroups(
                std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
            if constexpr (std::is_same_v<Events, EventReferencesBySection>) {
                if (leaves && subgroups.empty()) {
                    std::vector<std::vector<const Event*>> trackEvents;
                    TrackGroupEntry group = TrackGroupEntry::buildTracks(node, path, {}, maximumDepth,
                        hideIfEmpty, eventsBySection, filter, packUntrackedEvents, &trackEvents);
                    if (!trackEvents.empty()) {
                        const std::optional<DocumentElementID<Section>> leafID
                            = node ? std::optional(node->id) : std::nullopt;
                        if (rowNumbers && !packUntrackedEvents)
                            rowNumbers->insert(leafID, storedRowNumbers(trackEvents));
                        leaves->emplace(leafID, path.elements(), trackEvents);
                    }
                    return group;
                }
            }
            return TrackGroupEntry::buildTracks(node, path, std::move(subgroups), maximumDepth, hideIfEmpty,
                eventsBySection, filter, packUntrackedEvents);
        });
}

// Whether each of the build's events matches, by the places the match order
// gives them; none when every event matches.
using Answers = std::vector<std::uint8_t>;

// A leaf as a build under another filter would give it, from one built on
// the same document contents: the same rows, each with the events that match
// now (its assigned list itself when all do).

TrackGroupEntry refilteredLeaf(
    const TrackGroupEntry& built, const LeafEventsBySection& leaves, const Answers* answers, bool hideIfEmpty)
{
    const bool matchesAll = answers == nullptr;
    TrackGroupEntry group { built.section, hideIfEmpty, false, TrackGroupContents::tracks() };
    const TrackList& tracks = *built.contents.trackList();
    if (tracks.isEmpty())
        return group;
    const auto leaf = leaves.constFind(built.section ? std::optional(built.section->id) : std::nullopt);
    // Read through references, not the hash's iterator, in the loop below.
    const trackmapbuild::LeafEvents* leafEvents = leaf == leaves.cend() ? nullptr : &leaf.value();
    // A leaf whose events all match, built showing them all, is the built
    // leaf: its rows are shared, not copied into new memory.
    if (!matchesAll) {
        const std::size_t count = leafEvents->events.size();
        const auto first = answers->cbegin() + std::ptrdiff_t(leafEvents->firstAnswer);
        const bool allMatch
            = std::all_of(first, first + std::ptrdiff_t(count), [](std::uint8_t a) { return a != 0; });
        if (allMatch && std::ranges::all_of(tracks, [](const TrackEntry& track) {
                return track.visibleEvents.size() == track.assignedEvents.size()
                    && track.visibleEvents.constData() == track.assignedEvents.constData();
            })) {
            group.contents = built.contents;
            return group;
        }
    }
    TrackList list;
    list.reserve(tracks.size());
    std::size_t answer = matchesAll ? 0 : leafEvents->firstAnswer;
    for (qsizetype t = 0; t < tracks.size(); ++t) {
        // Copying a row's list writes its count, which lies elsewhere, just
        // before its elements.
        if (t + 4 < tracks.size())
            __builtin_prefetch(reinterpret_cast<const void*>(
                                   reinterpret_cast<std::uintptr_t>(tracks[t + 4].assignedEvents.constData())
                                   - sizeof(QArrayData)),
                1);
        TrackEntry track;
        track.assignedEvents = tracks[t].assignedEvents;
        if (matchesAll) {
            track.visibleEvents = track.assignedEvents;
            list.append(std::move(track));
            continue;
        }
        const std::size_t count = leafEvents->trackSize(std::size_t(t));
        const QList<PositionableEvent>& assigned = track.assignedEvents;
        // The visible list stays unwritten while every event matches.
        bool allVisible = true;
        for (std::size_t i = 0; i < count; ++i) {
            const bool visible = (*answers)[answer++] != 0;
            if (allVisible && !visible) {
                allVisible = false;
                // Reserved only when something goes in: most rows hold one
                // event, and a row that shows none then allocates nothing.
                if (i > 0) {
                    track.visibleEvents.reserve(assigned.size() - 1);
                    for (qsizetype k = 0; k < qsizetype(i); ++k)
                        track.visibleEvents.append(assigned[k]);
                }
            } else if (!allVisible && visible) {
                if (track.visibleEvents.capacity() == 0)
                    track.visibleEvents.reserve(assigned.size() - qsizetype(i));
                track.visibleEvents.append(assigned[qsizetype(i)]);
            }
        }
        if (allVisible)
            track.visibleEvents = assigned;
        list.append(std::move(track));
    }
    group.contents = TrackGroupContents::tracks(std::move(list));
    return group;
}

// The tree as a build under another filter would give it, a level at a time.
TrackGroupEntry refiltered(
    const TrackGroupEntry& built, const LeafEventsBySection& leaves, const Answers* answers, bool hideIfEmpty)
{
    if (built.contents.holdsTracks())
        return refilteredLeaf(built, leaves, answers, hideIfEmpty);
    struct Refilter {
        const TrackGroupEntry* from;
        TrackGroupEntry* to;
    };
    TrackGroupEntry root { built.section, hideIfEmpty, false, TrackGroupContents::tracks() };
    std::vector<Refilter> pending { { &built, &root } };
    while (!pending.empty()) {
        const Refilter step = pending.back();
        pending.pop_back();
        const TrackGroupList& subgroups = *step.from->contents.subgroupList();
        TrackGroupList& list = step.to->contents.emplaceSubgroups();
        // Reserved in full: the pending steps point into the list.
        list.reserve(subgroups.size());
        for (const TrackGroupEntry& subgroup : subgroups) {
            if (subgroup.contents.holdsTracks()) {
                list.push_back(refilteredLeaf(subgroup, leaves, answers, hideIfEmpty));
            } else {
                list.push_back({ subgroup.section, hideIfEmpty, false, TrackGroupContents::tracks() });
                pending.push_back({ &subgroup, &list.back() });
            }
        }
    }
    return root;
}

trackmapbuild::MatchOrder makeMatchOrder(const LeafEventsBySection& leaves)
{
    trackmapbuild::MatchOrder order;
    std::size_t count = 0;
    for (const trackmapbuild::LeafEvents& leaf : leaves)
        count += leaf.events.size();
    order.entries.reserve(count);
    order.chains.reserve(std::size_t(leaves.size()));
    std::size_t answers = 0;
    for (auto leaf = leaves.cbegin(); leaf != leaves.cend(); ++leaf) {
        const auto leafIndex = std::uint32_t(order.chains.size());
        order.chains.push_back(&leaf->chain);
        leaf->firstAnswer = answers;
        for (const Event* event : leaf->events)
            order.entries.push_back({ event, leafIndex, std::uint32_t(answers++) });
    }
    std::sort(order.entries.begin(), order.entries.end(),
        [](const auto& a, const auto& b) { return std::less<const Event*>()(a.event, b.event); });
    return order;
}

// The signatures of the texts of the events in match order, made so far
// (the first ones), and what made them.
struct TextBitsMade {
    const std::vector<std::uint64_t>* bits = nullptr;
    const LocalizedWeightBits* madeBy = nullptr;
};

Answers matchInMemoryOrder(
    const trackmapbuild::MatchOrder& order, const EventFilter& filter, const TextBitsMade& textBits)
{
    const std::vector<trackmapbuild::MatchOrder::Entry>& entries = order.entries;
    Answers answers(entries.size(), 0);
    // Events their signatures rule out are not read, nor fetched ahead.
    std::vector<std::uint8_t> out(textBits.madeBy ? textBits.bits->size() : 0);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = eventCannotMatch(filter, { (*textBits.bits)[i], textBits.madeBy }) ? 1 : 0;
    const auto ruledOut = [&](std::size_t i) { return i < out.size() && out[i] != 0; };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The texts a filter reads lie beyond the event's first lines: their
        // places are fetched some events ahead, their characters fewer.
        if (i + 8 < entries.size() && !ruledOut(i + 8)) {
            const Event* ahead = entries[i + 8].event;
            __builtin_prefetch(&ahead->title);
            __builtin_prefetch(&ahead->description);
            __builtin_prefetch(&ahead->tags);
        }
        if (i + 4 < entries.size() && !ruledOut(i + 4))
            __builtin_prefetch(entries[i + 4].event->title.string().constData());
        const trackmapbuild::MatchOrder::Entry& entry = entries[i];
        answers[entry.answer]
            = !ruledOut(i) && eventMatches(*entry.event, filter, *order.chains[entry.leaf]) ? 1 : 0;
    }
    return answers;
}

// The signature of what a text filter reads of an event.
std::uint64_t eventTextBits(const Event& event, const LocalizedWeightBits& bits)
{
    std::uint64_t made = bits.of(event.title.string()) | bits.of(event.description.string());
    for (const QString& tag : event.tags)
        made |= bits.of(tag);
    return made;
}

} // namespace

struct TrackMap::BuildReuse {
    std::uint64_t generation = 0;
    bool packUntrackedEvents = false;
    // Keeps the events referred to alive, should the document change anyway.
    DocumentElementCollection<Event> events;
    TrackGroupEntry tree;
    qsizetype maximumDepth = 0;
    LeafEventsBySection leaves;
    StoredRowNumbers rowNumbers;
    // Built under no filter: the tree is the one every filter matching all
    // events gives.
    bool builtUnfiltered = false;
    // Made by the first refilter that matches events.
    mutable std::once_flag matchOrderMade;
    mutable trackmapbuild::MatchOrder matchOrder;

    const trackmapbuild::MatchOrder& matchOrderForRefilters() const
    {
        std::call_once(matchOrderMade, [this] { matchOrder = makeMatchOrder(leaves); });
        return matchOrder;
    }

    // The signatures of the events' texts in match order, the first ones
    // when made a piece at a time, and what made them; only the thread that
    // refilters makes and reads them.
    mutable std::vector<std::uint64_t> textBits;
    mutable std::optional<LocalizedWeightBits> textBitsMadeBy;
    // The events in match order whose texts have their search keys.
    mutable std::size_t keysMade = 0;

    // Makes signatures until the deadline, in the locale of the cache, then
    // the search keys of the texts that need one; true once every event has
    // both.
    bool makeTextBits(TextSearchKeyCache& cache, std::chrono::steady_clock::time_point deadline) const
    {
        const trackmapbuild::MatchOrder& order = matchOrderForRefilters();
        const LocalizedWeightBits& bits = cache.weightBits();
        if (textBitsMadeBy != bits) {
            textBits.clear();
            keysMade = 0;
            textBitsMadeBy = bits;
        }
        textBits.reserve(order.entries.size());
        constexpr std::size_t piece = 256;
        while (textBits.size() < order.entries.size()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            const std::size_t end = std::min(order.entries.size(), textBits.size() + piece);
            for (std::size_t i = textBits.size(); i < end; ++i)
                textBits.push_back(eventTextBits(*order.entries[i].event, bits));
        }
        // Then the keys of the texts the table does not weigh (their events
        // have every bit); those made before, for texts an edit left alone,
        // are found in the cache.
        while (keysMade < textBits.size()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            const std::size_t end = std::min(textBits.size(), keysMade + piece);
            for (; keysMade < end; ++keysMade) {
                if (textBits[keysMade] != LocalizedWeightBits::everyBit)
                    continue;
                const Event& event = *order.entries[keysMade].event;
                cache.prepareKey(event.title.string());
                cache.prepareKey(event.description.string());
                for (const QString& tag : event.tags)
                    cache.prepareKey(tag);
            }
        }
        return true;
    }

    // What a refilter in the cache's locale can use of the signatures.
    TextBitsMade textBitsFor(TextSearchKeyCache& cache) const
    {
        if (!textBitsMadeBy || *textBitsMadeBy != cache.weightBits())
            return {};
        return { &textBits, &*textBitsMadeBy };
    }
};

TrackGroupEntry buildSectionGroupTree(const DocumentElementCollection<Section>& sections,
    const std::optional<Section>& section, qsizetype& maximumDepth, bool hideIfEmpty,
    const EventsBySection& eventsBySection, const EventFilter& filter, bool packUntrackedEvents)
{
    return buildGroupTree(
        sections, section, maximumDepth, hideIfEmpty, eventsBySection, filter, packUntrackedEvents);
}

TrackGroupEntry buildSectionGroupTree(const DocumentElementCollection<Section>& sections,
    const std::optional<Section>& section, qsizetype& maximumDepth, bool hideIfEmpty,
    const EventReferencesBySection& eventsBySection, const EventFilter& filter, bool packUntrackedEvents)
{
    return buildGroupTree(
        sections, section, maximumDepth, hideIfEmpty, eventsBySection, filter, packUntrackedEvents);
}

TrackMap::TrackMap(const TimelineDocument& document)
    : m_document(&document)
{
}

void TrackMap::rebuildTrackMap(const EventFilter& filter, FilteringOptions options, bool packUntrackedEvents)
{
    // Events may go to other leaves: the next insertion looks in every one.
    m_lastInsertion.reset();
    toplevelSectionsHaveHeadersOnTop = m_document->theme().documentStyle.toplevelSectionHeaderStyle
        == ToplevelSectionHeaderStyle::headerAbove;
    const bool matchesAll = filter == EventFilter::any();
    const bool hideIfEmpty = options.contains(FilteringOptions::hideSectionsWithoutMatches) && !matchesAll;
    const TextSearchKeyCache::Pass searches(TextSearchKeyCache::forThisThread());
    if (m_reuse && m_reuse->generation == m_document->editGeneration()
        && m_reuse->packUntrackedEvents == packUntrackedEvents) {
        // Only the filter changed: which track each event goes to does not
        // depend on it.
        maximumGroupDepth = m_reuse->maximumDepth;
        if (matchesAll && m_reuse->builtUnfiltered)
            rootTrackGroup = m_reuse->tree;
        else if (matchesAll)
            rootTrackGroup = refiltered(m_reuse->tree, m_reuse->leaves, nullptr, hideIfEmpty);
        else {
            const Answers answers = matchInMemoryOrder(m_reuse->matchOrderForRefilters(), filter,
                m_reuse->textBitsFor(TextSearchKeyCache::forThisThread()));
            rootTrackGroup = refiltered(m_reuse->tree, m_reuse->leaves, &answers, hideIfEmpty);
        }
    } else {
        m_reuse.reset();
        auto reuse = std::make_shared<BuildReuse>();
        reuse->generation = m_document->editGeneration();
        reuse->packUntrackedEvents = packUntrackedEvents;
        reuse->events = m_document->events();
        const EventReferencesBySection eventsBySection = sortedEventReferencesBySection(reuse->events);
        maximumGroupDepth = 0;
        rootTrackGroup = buildGroupTree(m_document->sections(), std::nullopt, maximumGroupDepth, hideIfEmpty,
            eventsBySection, filter, packUntrackedEvents, &reuse->leaves, &reuse->rowNumbers);
        reuse->tree = rootTrackGroup;
        reuse->maximumDepth = maximumGroupDepth;
        reuse->builtUnfiltered = matchesAll;
        m_reuse = std::move(reuse);
    }
    m_lastBuilt = rootTrackGroup;
    m_lastBuildUnfiltered = filter == EventFilter::any() && !packUntrackedEvents;
    // Only an unfiltered tree is edited in place; a filtered one may hide groups.
    if (matchesAll)
        noteLeafPaths();
    ++m_buildCount;
    m_storedNumbers.reset();
}

bool TrackMap::prepareRefilters(std::chrono::steady_clock::time_point deadline) const
{
    if (!m_reuse || m_reuse->generation != m_document->editGeneration())
        return true;
    return m_reuse->makeTextBits(TextSearchKeyCache::forThisThread(), deadline);
}

std::optional<TrackMap::StoredRows> TrackMap::storedRows() const
{
    if (m_storedNumbers && m_storedNumbers->generation == m_document->editGeneration())
        return StoredRows { m_storedNumbers->tree, &m_storedNumbers->numbers };
    // The build's record, while the document is as it found it.
    if (m_reuse && m_reuse->generation == m_document->editGeneration() && !m_reuse->packUntrackedEvents)
        return StoredRows { m_reuse->tree, &m_reuse->rowNumbers };
    return std::nullopt;
}

void TrackMap::releaseStaleBuildTree()
{
    // The build made the record writable; another map copied from this one
    // may still share it, and then keeps it whole.
    if (m_reuse && m_reuse->generation != m_document->editGeneration() && m_reuse.use_count() == 1)
        const_cast<BuildReuse&>(*m_reuse).tree = TrackGroupEntry();
}

void TrackMap::walkPositioned(const PositionedGroupCallback& groupTop, const PositionedTrackCallback& track,
    const PositionedBottomCallback& groupBottom) const
{
    if (!track) {
        walkPositionedInPlace(groupTop, nullptr, groupBottom);
        return;
    }
    // One record serves every row: the rows of a leaf share its path, which
    // is copied once per leaf rather than once per row.
    PositionedTrack record;
    walkPositionedInPlace(
        groupTop,
        [&](const PositionedTrackRef& row, const std::optional<Section>& section) {
            record.yrange = row.yrange;
            record.events = row.events;
            record.index = row.index;
            // The record holds the path it has: no other can be stored where it is.
            if (record.groupPath.indexes.constData() != row.groupPath.indexes.constData()
                || record.groupPath.count() != row.groupPath.count())
                record.groupPath = row.groupPath;
            record.isPlaceholder = row.isPlaceholder;
            track(record, section);
        },
        groupBottom);
}

PositionedWalkMetrics positionedWalkMetrics(const TrackMap& map)
{
    const DocumentStyle& style = map.document().theme().documentStyle;
    return { style.sectionHeaderHeight, style.eventSpanHeight, style.pointsBetweenTracks,
        map.toplevelSectionsHaveHeadersOnTop };
}

void TrackMap::walkPositionedInPlace(const PositionedGroupCallback& groupTop,
    const PositionedTrackRefCallback& track, const PositionedBottomCallback& groupBottom) const
{
    walkPositionedRecords(rootTrackGroup, positionedWalkMetrics(*this), groupTop, track, groupBottom);
}

std::optional<TrackMap::SectionID> TrackMap::previousSectionID(const TreeIndexPath& path) const
{
    TreeIndexPath q = path;
    int climbed = 0;
    while (!q.isEmpty() && q.last() == 0) {
        q = q.droppingLast();
        ++climbed;
    }
    if (q.isEmpty())
        return std::nullopt;
    q.indexes.last() -= 1;
    for (int step = 0; step < climbed; ++step) {
        const std::optional<TrackGroupEntry> group = rootTrackGroup.groupAtPath(q);
        if (!group || !group->contents.holdsSubgroups())
            break;
        q = q.appending(qsizetype(group->contents.subgroupList()->size()) - 1);
    }
    const std::optional<TrackGroupEntry> group = rootTrackGroup.groupAtPath(q);
    if (!group || !group->section)
        return std::nullopt;
    return group->section->id;
}

std::optional<TrackMap::SectionID> TrackMap::nextSectionID(const TreeIndexPath& path) const
{
    TreeIndexPath q = path;
    int climbed = 0;
    while (!q.isEmpty()) {
        const std::optional<TrackGroupEntry> parent = rootTrackGroup.groupAtPath(q.droppingLast());
        if (!parent || !parent->contents.holdsSubgroups()
            || q.last() != qsizetype(parent->contents.subgroupList()->size()) - 1)
            break;
        q = q.droppingLast();
        ++climbed;
    }
    if (q.isEmpty())
        return std::nullopt;
    q.indexes.last() += 1;
    for (int step = 0; step < climbed; ++step) {
        const std::optional<TrackGroupEntry> group = rootTrackGroup.groupAtPath(q);
        if (!group || !group->contents.holdsSubgroups())
            break;
        q = q.appending(0);
    }
    const std::optional<TrackGroupEntry> group = rootTrackGroup.groupAtPath(q);
    if (!group || !group->section)
        return std::nullopt;
    return group->section->id;
}

bool TrackMap::insertSection(const Section& section, const TreeIndexPath& path)
{
    // Events may go to other leaves: the next insertion looks in every one.
    m_lastInsertion.reset();
    if (path.isEmpty()) {
        logError(QStringLiteral("can't insert section above root"));
        return false;
    }
    const TrackGroupEntry group { section, rootTrackGroup.hideIfEmpty, true, TrackGroupContents::tracks() };
    std::optional<TrackGroupEntry> root = rootTrackGroup.insertGroup(group, path);
    if (!root)
        return false;
    rootTrackGroup = std::move(*root);
    return true;
}

void TrackMap::moveSection(const SectionID& id, const TreeIndexPath& destination)
{
    // Events may go to other leaves: the next insertion looks in every one.
    m_lastInsertion.reset();
    if (destination.isEmpty()) {
        logError(QStringLiteral("can't insert section above root"));
        return;
    }
    auto found = rootTrackGroup.findSection(id);
    if (!found) {
        logError(QStringLiteral("can't find section %1 to move").arg(id.rawValue()));
        return;
    }
    auto& [group, rest, old] = *found;
    if (destination.startsWith(old))
        return;
    // The destination counts places before the removal: a later sibling of
    // the old place, or anything inside one, moved up by one.
    TreeIndexPath adjusted = destination;
    const qsizetype k = old.count() - 1;
    if (k < adjusted.count() && adjusted.indexes.first(k) == old.indexes.first(k) && old[k] < adjusted[k])
        adjusted.indexes[k] -= 1;
    group.placedSinceLastBuild = true;
    std::optional<TrackGroupEntry> root = rest.insertGroup(group, adjusted);
    if (!root) {
        logError(QStringLiteral("can't reinsert section at %1").arg(adjusted.description()));
        return;
    }
    rootTrackGroup = std::move(*root);
}

bool TrackMap::updateGroupsAtPaths(const QList<TreeIndexPath>& paths)
{
    // Events may go to other leaves: the next insertion looks in every one.
    m_lastInsertion.reset();
    if (std::any_of(paths.cbegin(), paths.cend(), [](const TreeIndexPath& p) { return p.isEmpty(); }))
        return false;
    QMap<TreeIndexPath, QList<TreeIndexPath>> byParent;
    for (const TreeIndexPath& path : paths)
        byParent[path.droppingLast()].append(path);
    // Deeper and later parents first, so that no path still to be used shifts.
    for (auto it = byParent.cend(); it != byParent.cbegin();) {
        --it;
        const QList<TreeIndexPath> children = it.value();
        rootTrackGroup = rootTrackGroup.update(
            it.key(), [&](const TrackGroupEntry& parent) { return parent.mergingSubgroups(children); });
    }
    return true;
}

TrackGroupEntry::UpdateStep TrackMap::dividingGroup(const MakeSection& makeSection) const
{
    return [makeSection, hideIfEmpty = rootTrackGroup.hideIfEmpty](
               const TrackGroupEntry& group) { return dividingLeaves(group, makeSection, hideIfEmpty); };
}

QString TrackMap::debugDescription() const
{
    QString text;
    const auto separate = [&text] {
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(' ')) && !text.endsWith(QLatin1Char('{')))
            text.append(QLatin1Char(' '));
    };
    rootTrackGroup.walkTrackMap(
        TreeIndexPath(),
        [&](const TrackGroupEntry& group, const TreeIndexPath&) {
            separate();
            text.append(group.section ? group.section->id.rawValue() : QStringLiteral("-"));
            text.append(QStringLiteral(" {"));
        },
        [&](const TrackEntry& track, qsizetype, const TreeIndexPath&, const std::optional<Section>&) {
            separate();
            text.append(track.debugDescription());
        },
        [&](const TrackGroupEntry&, const TreeIndexPath&) { text.append(QLatin1Char('}')); });
    return text;
}

TrackMap::PositionedGroupCallback splitPointAtGroupTop(
    std::optional<SplitPoint>& point, const TreeIndexPath& sectionPath, double y)
{
    return [&point, sectionPath, y](const PositionedTrackGroup& group) {
        if (!point && !group.path.isEmpty() && group.path.droppingLast() == sectionPath && y <= group.top)
            point = SplitPoint::beforeSubgroup(group.path.last());
    };
}

TrackMap::PositionedTrackCallback splitPointAtTrack(
    std::optional<SplitPoint>& point, const TreeIndexPath& sectionPath, double y)
{
    return [&point, sectionPath, y](const PositionedTrack& track, const std::optional<Section>&) {
        if (!point && track.groupPath == sectionPath && y < track.yrange.midpoint())
            point = SplitPoint::beforeTrack(track.index);
    };
}

} // namespace vellumark
