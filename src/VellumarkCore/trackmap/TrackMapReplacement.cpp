#include "VellumarkCore/trackmap/TrackMap.h"

#include "VellumarkCore/document/TimelineDocument.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vellumark {

namespace {

using EventID = DocumentElementID<Event>;
using SectionID = DocumentElementID<Section>;

// What decides where a build puts an event.
// The order of unnumbered one-event tracks in a leaf: start, end, identifier.
template <class Placed, class Sought> bool placedBefore(const Placed& placed, const Sought& sought)
{
    if (placed.date != sought.date)
        return placed.date < sought.date;
    if (placed.end != sought.end)
        return placed.end < sought.end;
    return placed.id < sought.id;
}

bool samePlacement(const Event& a, const Event& b)
{
    return a.sectionID == b.sectionID && a.track == b.track && a.date == b.date && a.end == b.end;
}

using LeafSections = QSet<std::optional<SectionID>>;
using LeafPaths = TrackMap::LeafPaths;

// Whether the path leads from the root to the leaf of the section.
bool leadsToLeaf(const TrackGroupEntry& root, const std::vector<std::size_t>& path,
    const std::optional<SectionID>& section)
{
    const TrackGroupEntry* group = &root;
    for (const std::size_t i : path) {
        const TrackGroupList* subgroups = group->contents.subgroupList();
        if (!subgroups || i >= subgroups->size())
            return false;
        group = &(*subgroups)[i];
    }
    if (group->contents.holdsSubgroups())
        return false;
    return section ? group->section && group->section->id == *section : !group->section;
}

// The path to every leaf of the tree, by section (none: the root of a
// document without sections).
LeafPaths leafPathsOf(const TrackGroupEntry& root)
{
    struct Level {
        const TrackGroupEntry* group;
        std::size_t next = 0;
    };
    LeafPaths paths;
    std::vector<Level> levels { { &root } };
    std::vector<std::size_t> path;
    while (!levels.empty()) {
        Level& level = levels.back();
        const TrackGroupList* subgroups = level.group->contents.subgroupList();
        if (!subgroups) {
            paths.insert(level.group->section ? std::optional(level.group->section->id) : std::nullopt, path);
        } else if (level.next < subgroups->size()) {
            const std::size_t i = level.next++;
            path.push_back(i);
            levels.push_back({ &(*subgroups)[i] });
            continue;
        }
        levels.pop_back();
        if (!path.empty())
            path.pop_back();
    }
    return paths;
}

// The leaf groups of the given sections, got for writing. `known` holds
// the paths to the leaves as a walk of the tree found them; each is checked
// on the way down, and the tree is walked again only when one no longer
// leads to its leaf. Only the lists of subgroups on the paths are written,
// so a tree that shares the others (an earlier tree a record holds) keeps
// sharing them rather than having every level copied. Events of any other
// section are in no track.
QHash<std::optional<SectionID>, TrackGroupEntry*> leafGroups(
    TrackGroupEntry& root, const LeafSections& sections, LeafPaths& known)
{
    const bool allKnown = std::all_of(sections.cbegin(), sections.cend(), [&](const auto& section) {
        const auto path = known.constFind(section);
        return path != known.cend() && leadsToLeaf(root, *path, section);
    });
    if (!allKnown)
        known = leafPathsOf(root);
    // Written from the root down: a level written once is this tree's own,
    // so writing it again for the next path neither copies it nor moves the
    // groups already handed out.
    QHash<std::optional<SectionID>, TrackGroupEntry*> leaves;
    for (const std::optional<SectionID>& section : sections) {
        const auto path = known.constFind(section);
        if (path == known.cend())
            continue;
        TrackGroupEntry* group = &root;
        for (const std::size_t i : *path)
            group = &(*group->contents.subgroupList())[i];
        leaves.insert(section, group);
    }
    return leaves;
}

} // namespace

void TrackMap::noteLeafPaths()
{
    m_leafPaths = leafPathsOf(m_lastBuilt);
}

namespace {

// Whether two trees hold one and the same root list.
bool sharesRootList(const TrackGroupEntry& a, const TrackGroupEntry& b)
{
    if (a.contents.holdsSubgroups())
        return a.contents.sharesSubgroupsWith(b.contents);
    const TrackList* other = b.contents.trackList();
    return other && a.contents.trackList()->isSharedWith(*other);
}

// One event of a leaf to edit: the version the tree holds and the new one
// that takes its place, none when it leaves.
struct EditedEvent {
    const Event* held = nullptr;
    const Event* replacement = nullptr;
};

// The events of one leaf to edit: new versions of those that stay where
// they are, and those that leave. `days` holds the start day of each, as
// the tree has it: a track whose events start on none of them is passed
// over without hashing an identifier.
struct LeafEdits {
    QHash<EventID, const Event*> replacing;
    QSet<EventID> leaving;
    std::vector<DateValue> days;
};

LeafEdits leafEditsOf(const std::vector<EditedEvent>& events)
{
    LeafEdits edits;
    for (const EditedEvent& event : events) {
        if (event.replacement)
            edits.replacing.insert(event.held->id, event.replacement);
        else
            edits.leaving.insert(event.held->id);
        edits.days.push_back(event.held->date);
    }
    return edits;
}

// The tracks of a leaf that hold an event to edit, by index. Reading the
// start day first can only miss an event whose day in the tree is not the
// one the change names; the count tells, and the leaf is then read again
// by identifier alone.
QList<qsizetype> tracksToEdit(const TrackList& tracks, const LeafEdits& edits)
{
    const auto edited = [&](const PositionableEvent& event) {
        return (!edits.leaving.isEmpty() && edits.leaving.contains(event.id))
            || (!edits.replacing.isEmpty() && edits.replacing.contains(event.id));
    };
    const auto find = [&](bool byDayFirst) {
        QList<qsizetype> found;
        qsizetype hits = 0;
        for (qsizetype i = 0; i < tracks.size(); ++i) {
            qsizetype here = 0;
            for (const PositionableEvent& event : tracks.at(i).assignedEvents) {
                if (byDayFirst && !std::binary_search(edits.days.cbegin(), edits.days.cend(), event.date))
                    continue;
                if (edited(event))
                    ++here;
            }
            if (here > 0)
                found.append(i);
            hits += here;
        }
        return std::pair(found, hits);
    };
    const qsizetype expected = edits.leaving.size() + edits.replacing.size();
    auto [found, hits] = find(true);
    if (hits != expected)
        found = find(false).first;
    return found;
}

// Rewrites a leaf's tracks: events with a new version take it where they
// stand, leaving events are taken out, and when a track is left without
// events every empty track of the leaf goes. A track with nothing to change
// is not written, so it stays shared with the tree it was copied from.
void editLeafTracksByScan(TrackGroupEntry& leaf, LeafEdits edits)
{
    std::sort(edits.days.begin(), edits.days.end());
    const auto rewritten = [&](const QList<PositionableEvent>& events) {
        QList<PositionableEvent> result;
        result.reserve(events.size());
        for (const PositionableEvent& event : events) {
            if (edits.leaving.contains(event.id))
                continue;
            const auto newer = edits.replacing.constFind(event.id);
            result.append(newer == edits.replacing.cend() ? event : PositionableEvent(**newer));
        }
        return result;
    };
    const QList<qsizetype> indexes = tracksToEdit(*std::as_const(leaf).contents.trackList(), edits);
    bool emptied = false;
    for (const qsizetype i : indexes) {
        TrackEntry& track = (*leaf.contents.trackList())[i];
        track.assignedEvents = rewritten(std::as_const(track).assignedEvents);
        track.visibleEvents = rewritten(std::as_const(track).visibleEvents);
        emptied = emptied || track.assignedEvents.isEmpty();
    }
    if (emptied)
        leaf.contents.trackList()->removeIf(
            [](const TrackEntry& track) { return track.assignedEvents.isEmpty(); });
}

// Where an edited event stands in a leaf: its track and its position among
// the track's events.
struct Spot {
    qsizetype track = 0;
    qsizetype position = 0;
    const Event* replacement = nullptr;
};

// Finds events in a leaf's tracks by search, as a build lays them out:
// numbered tracks first, by number (one track per number), then tracks of
// one unnumbered event each, by start, end and identifier; within a track,
// events by day. A track's number is that of its last event, in the version
// the tree holds. Answers nothing for an event that is not where that order
// puts it (a tree edited otherwise, or a change naming another day than the
// tree's).
class TrackSearch {
public:
    using HeldVersion = std::function<const Event*(const EventID&)>;

    TrackSearch(const TrackList& tracks, HeldVersion held)
        : m_tracks(tracks)
        , m_held(std::move(held))
        , m_numbers(std::size_t(tracks.size()))
    {
    }

    // The spots of the events, in the order given; none when one is missed.
    // Numbered events are searched in the order of their numbers, each
    // from the track of the one before: tracks with consecutive numbers are
    // then found at the first look, each number read costing a look-up.
    std::optional<std::vector<Spot>> find(const std::vector<EditedEvent>& events)
    {
        std::vector<Spot> spots(events.size());
        std::vector<std::size_t> numbered;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Event& event = *events[i].held;
            if (event.track) {
                numbered.push_back(i);
                continue;
            }
            if (!findUnnumbered(event, spots[i]))
                return std::nullopt;
        }
        std::stable_sort(numbered.begin(), numbered.end(),
            [&](std::size_t a, std::size_t b) { return *events[a].held->track < *events[b].held->track; });
        qsizetype low = 0;
        std::optional<std::int64_t> lowNumber;
        for (const std::size_t i : numbered) {
            const Event& event = *events[i].held;
            if (!findNumbered(event, low, lowNumber, spots[i]))
                return std::nullopt;
            low = spots[i].track;
            lowNumber = event.track;
        }
        for (std::size_t i = 0; i < events.size(); ++i)
            spots[i].replacement = events[i].replacement;
        return spots;
    }

private:
    bool findUnnumbered(const Event& event, Spot& spot)
    {
        if (!numberedEnd())
            return false;
        const auto before = [&](const TrackEntry& entry) {
            return !entry.assignedEvents.isEmpty() && placedBefore(entry.assignedEvents.constFirst(), event);
        };
        const qsizetype track
            = std::partition_point(m_tracks.cbegin() + *numberedEnd(), m_tracks.cend(), before)
            - m_tracks.cbegin();
        return track < m_tracks.size() && findInTrack(event, track, spot);
    }

    // Searches from `low`, the track of a smaller or equal number: numbers
    // grow by at least one a track, so the track lies no further on than
    // the difference of the numbers.
    bool findNumbered(const Event& event, qsizetype low, std::optional<std::int64_t> lowNumber, Spot& spot)
    {
        const std::optional<qsizetype> end = numberedEnd();
        if (!end || low >= *end)
            return false;
        const std::int64_t wanted = *event.track;
        if (!lowNumber) {
            lowNumber = numberOf(low, event);
            if (!lowNumber)
                return false;
        }
        if (wanted < *lowNumber)
            return false;
        qsizetype high = *end;
        if (wanted - *lowNumber < high - low)
            high = low + qsizetype(wanted - *lowNumber) + 1;
        // The last candidate first: where the numbers run on without a gap,
        // the one it is.
        const std::optional<std::int64_t> last = numberOf(high - 1, event);
        if (last == wanted)
            return findInTrack(event, high - 1, spot);
        if (!last || *last < wanted)
            return false;
        --high;
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            const std::optional<std::int64_t> number = numberOf(middle, event);
            if (!number)
                return false;
            if (*number < wanted)
                low = middle + 1;
            else
                high = middle;
        }
        return low < *end && numberOf(low, event) == wanted && findInTrack(event, low, spot);
    }

    bool findInTrack(const Event& event, qsizetype track, Spot& spot) const
    {
        const QList<PositionableEvent>& events = m_tracks.at(track).assignedEvents;
        auto at = std::partition_point(events.cbegin(), events.cend(),
            [&](const PositionableEvent& placed) { return placed.date < event.date; });
        for (; at != events.cend() && at->date == event.date; ++at) {
            if (at->id == event.id) {
                spot.track = track;
                spot.position = at - events.cbegin();
                return true;
            }
        }
        return false;
    }

    // The end of the numbered tracks; none when a number cannot be read.
    std::optional<qsizetype> numberedEnd()
    {
        if (m_numberedEnd || m_unreadable)
            return m_numberedEnd;
        qsizetype low = 0;
        qsizetype high = m_tracks.size();
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            if (!readNumber(middle, nullptr)) {
                m_unreadable = true;
                return std::nullopt;
            }
            if (*m_numbers[std::size_t(middle)])
                low = middle + 1;
            else
                high = middle;
        }
        m_numberedEnd = low;
        return m_numberedEnd;
    }

    // Reads the number of a track once. `sought` is the event being looked
    // for: a track whose last event it is has its number without a look-up.
    bool readNumber(qsizetype track, const Event* sought)
    {
        std::optional<std::optional<std::int64_t>>& number = m_numbers[std::size_t(track)];
        if (number)
            return true;
        const QList<PositionableEvent>& events = m_tracks.at(track).assignedEvents;
        if (events.isEmpty())
            return false;
        const EventID& last = events.constLast().id;
        const Event* held = sought && sought->id == last ? sought : m_held(last);
        if (!held)
            return false;
        number = held->track;
        return true;
    }

    // None for a track without a number or one whose number is unknown.
    std::optional<std::int64_t> numberOf(qsizetype track, const Event& sought)
    {
        if (!readNumber(track, &sought))
            return std::nullopt;
        return *m_numbers[std::size_t(track)];
    }

    const TrackList& m_tracks;
    HeldVersion m_held;
    std::vector<std::optional<std::optional<std::int64_t>>> m_numbers;
    std::optional<qsizetype> m_numberedEnd;
    bool m_unreadable = false;
};

// Rewrites a leaf's tracks as editLeafTracksByScan does, finding the edited
// events by search: the work grows with their number, not with the leaf's.
// Reads every event of the leaf when one is not found by search, or when a
// track to edit shows only some of its events.
void editLeafTracks(TrackGroupEntry& leaf, const std::vector<EditedEvent>& events,
    const TrackSearch::HeldVersion& heldVersion)
{
    const TrackList& tracks = *std::as_const(leaf).contents.trackList();
    std::optional<std::vector<Spot>> found = TrackSearch(tracks, heldVersion).find(events);
    if (!found) {
        editLeafTracksByScan(leaf, leafEditsOf(events));
        return;
    }
    std::vector<Spot>& spots = *found;
    std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) {
        return a.track != b.track ? a.track < b.track : a.position < b.position;
    });
    // An event named twice among the old versions leaves once.
    spots.erase(
        std::unique(spots.begin(), spots.end(),
            [](const Spot& a, const Spot& b) { return a.track == b.track && a.position == b.position; }),
        spots.end());
    for (const Spot& spot : spots) {
        const TrackEntry& track = tracks.at(spot.track);
        if (track.visibleEvents.size() != track.assignedEvents.size()) {
            editLeafTracksByScan(leaf, leafEditsOf(events));
            return;
        }
    }

    TrackList& writable = *leaf.contents.trackList();
    bool emptied = false;
    for (auto first = spots.cbegin(); first != spots.cend();) {
        const auto last
            = std::find_if(first, spots.cend(), [&](const Spot& spot) { return spot.track != first->track; });
        TrackEntry& track = writable[first->track];
        const QList<PositionableEvent>& before = std::as_const(track).assignedEvents;
        const qsizetype leavingCount
            = std::count_if(first, last, [](const Spot& s) { return !s.replacement; });
        QList<PositionableEvent> after;
        if (before.size() > leavingCount) {
            after.reserve(before.size() - leavingCount);
            qsizetype copied = 0;
            for (auto spot = first; spot != last; ++spot) {
                after.append(before.cbegin() + copied, before.cbegin() + spot->position);
                if (spot->replacement)
                    after.append(PositionableEvent(*spot->replacement));
                copied = spot->position + 1;
            }
            after.append(before.cbegin() + copied, before.cend());
        }
        emptied = emptied || after.isEmpty();
        // Every event of the track is visible, as in a build without a filter.
        track.assignedEvents = std::move(after);
        track.visibleEvents = track.assignedEvents;
        first = last;
    }
    if (emptied)
        writable.removeIf([](const TrackEntry& track) { return track.assignedEvents.isEmpty(); });
}

// Puts events into the tracks of a leaf where a build of the document would
// put them: numbered events into the track of their number (by day, then
// identifier, within it), tracks ordered by number; each other event into a
// track of its own after the numbered ones, ordered by start, end and
// identifier. Reads the numbers of the tracks already there from the
// document, whose events the tracks hold.
class LeafPlacement {
public:
    explicit LeafPlacement(const DocumentElementCollection<Event>& events)
        : m_events(events)
    {
    }

    void place(TrackList& tracks, const Event& event) const
    {
        const PositionableEvent positionable(event);
        const TrackList& read = tracks;
        const auto numberedEnd = std::partition_point(
            read.begin(), read.end(), [&](const TrackEntry& track) { return number(track).has_value(); });
        if (!event.track) {
            const auto before = std::lower_bound(numberedEnd, read.end(), positionable,
                [](const TrackEntry& track, const PositionableEvent& e) {
                    return placedBefore(track.assignedEvents.constFirst(), e);
                });
            tracks.insert(before - read.begin(), TrackEntry::withEvents({ positionable }, true));
            return;
        }
        const std::int64_t wanted = *event.track;
        const auto at = std::lower_bound(read.begin(), numberedEnd, wanted,
            [&](const TrackEntry& track, std::int64_t n) { return *number(track) < n; });
        const qsizetype index = at - read.begin();
        if (at == numberedEnd || *number(*at) != wanted) {
            tracks.insert(index, TrackEntry::withEvents({ positionable }, true));
            return;
        }
        TrackEntry& track = tracks[index];
        insertInOrder(track.assignedEvents, positionable);
        insertInOrder(track.visibleEvents, positionable);
    }

private:
    const DocumentElementCollection<Event>& m_events;

    std::optional<std::int64_t> number(const TrackEntry& track) const
    {
        const Event* stored = m_events.byKey().find(track.assignedEvents.constFirst().id);
        return stored ? stored->track : std::nullopt;
    }

    // The collection's order within one number: by day, then identifier.
    static void insertInOrder(QList<PositionableEvent>& events, const PositionableEvent& event)
    {
        const QList<PositionableEvent>& read = events;
        const auto at = std::find_if(read.begin(), read.end(), [&](const PositionableEvent& placed) {
            return event.date < placed.date || (event.date == placed.date && event.id < placed.id);
        });
        events.insert(at - read.begin(), event);
    }
};

} // namespace

bool TrackMap::replaceEventsInPlace(const QList<Event>& oldEvents, const QList<Event>& newEvents)
{
    return replaceEventsInPlaceOf(oldEvents, newEvents);
}

bool TrackMap::replaceEventsInPlace(const DocumentElementCollection<Event>::List& oldEvents,
    const DocumentElementCollection<Event>::List& newEvents)
{
    return replaceEventsInPlaceOf(oldEvents, newEvents);
}

template <class Events>
bool TrackMap::replaceEventsInPlaceOf(const Events& oldEvents, const Events& newEvents)
{
    // Events may go to other leaves: the next insertion looks in every one.
    m_lastInsertion.reset();
    if (!m_lastBuildUnfiltered)
        return false;
    const DocumentElementCollection<Event>& stored = m_document->events();
    // Only new versions look their old ones up: a deletion alone needs none.
    QHash<EventID, const Event*> oldByID;
    if (!newEvents.isEmpty()) {
        oldByID.reserve(oldEvents.size());
        for (const Event& event : oldEvents)
            oldByID.insert(event.id, &event);
    }

    // The versions are the document's own: a commit may finish an event (a
    // title's font) after the change that lists it was made.
    std::vector<EditedEvent> replaced;
    std::vector<const Event*> leaving;
    std::vector<const Event*> arriving;
    QSet<EventID> listed;
    listed.reserve(newEvents.size());
    for (const Event& event : newEvents) {
        const Event* current = stored.byKey().find(event.id);
        if (!current || listed.contains(event.id))
            return false;
        listed.insert(event.id);
        const Event* old = oldByID.value(event.id);
        if (old && samePlacement(*old, *current)) {
            replaced.push_back({ old, current });
            continue;
        }
        if (old)
            leaving.push_back(old);
        arriving.push_back(current);
    }
    for (const Event& event : oldEvents) {
        if (listed.contains(event.id))
            continue;
        if (stored.contains(event.id))
            return false;
        leaving.push_back(&event);
    }

    // Each event placed in place looks through the tracks of its leaf and
    // shifts those after it, so many arrivals (as a write-back that numbers
    // every later track anew makes) cost more than a build: false, and the
    // caller builds. A bound on the count keeps the in-place work well under
    // a build's in a large leaf. Events that stay put or leave cost a search
    // each in the tracks of their leaf, whatever their number.
    const qsizetype arrivals = qsizetype(arriving.size());
    if (arrivals * 2 > stored.count() || arrivals > std::max<qsizetype>(64, stored.count() / 64))
        return false;

    // From the tree as the last build (and the changes since) made it: a
    // drag or a section move may have edited the map since, and the change
    // being applied is what that edit committed, or makes it moot. The
    // shown tree, replaced by the result, and a stale build record let go of
    // their lists first, so that the writes below find a leaf's list held
    // by this tree alone and change it where it is instead of copying
    // every row of it.
    TrackGroupEntry tree = std::move(m_lastBuilt);
    rootTrackGroup = TrackGroupEntry();
    releaseStaleBuildTree();
    LeafSections sections;
    for (const EditedEvent& event : replaced)
        sections.insert(event.replacement->sectionID);
    for (const Event* event : leaving)
        sections.insert(event->sectionID);
    for (const Event* event : arriving)
        sections.insert(event->sectionID);
    // A record of the numbers the document stores that holds this very
    // tree would have every list on the path to an edited row copied. When
    // no event moves, every row keeps its number and each event its stored
    // number, so the record lets go of the tree before the writes and holds
    // the edited one after them.
    const bool recordHoldsTree = m_storedNumbers && leaving.empty() && arriving.empty()
        && sharesRootList(m_storedNumbers->tree, tree);
    if (recordHoldsTree)
        m_storedNumbers->tree = TrackGroupEntry();
    const QHash<std::optional<SectionID>, TrackGroupEntry*> leaves = leafGroups(tree, sections, m_leafPaths);
    const auto leafOf = [&](const Event& event) { return leaves.value(event.sectionID, nullptr); };

    // Per leaf, the new versions of the events that stay and the events
    // that leave (moving or going); a track left empty goes, as a build
    // without it would not make it.
    QHash<TrackGroupEntry*, std::vector<EditedEvent>> edits;
    for (const EditedEvent& event : replaced) {
        if (TrackGroupEntry* leaf = leafOf(*event.replacement))
            edits[leaf].push_back(event);
    }
    for (const Event* event : leaving) {
        if (TrackGroupEntry* leaf = leafOf(*event))
            edits[leaf].push_back({ event, nullptr });
    }
    // The version the tree holds of an event: the old one where the change
    // names it, else the stored one, which the change left alone.
    std::optional<QHash<EventID, const Event*>> leavingByID;
    const TrackSearch::HeldVersion heldVersion = [&](const EventID& id) -> const Event* {
        if (const Event* current = stored.byKey().find(id))
            return listed.contains(id) ? oldByID.value(id) : current;
        if (!leavingByID) {
            leavingByID.emplace();
            leavingByID->reserve(qsizetype(leaving.size()));
            for (const Event* event : leaving)
                leavingByID->insert(event->id, event);
        }
        return leavingByID->value(id);
    };
    for (auto it = edits.begin(); it != edits.end(); ++it)
        editLeafTracks(*it.key(), *it, heldVersion);

    // Then every event that moved or came is placed as a build places it;
    // the place depends on the event alone, so the order of placing does not matter.
    const LeafPlacement placement(stored);
    for (const Event* event : arriving) {
        if (TrackGroupEntry* leaf = leafOf(*event))
            placement.place(*leaf->contents.trackList(), *event);
    }
    rootTrackGroup = tree;
    if (recordHoldsTree)
        m_storedNumbers->tree = tree;
    m_lastBuilt = std::move(tree);
    m_lastReplacementMoved = !leaving.empty() || !arriving.empty();
    // Every row holding an event the change names was rewritten; the rows
    // still shared hold events the document stores as before.
    if (m_storedNumbers)
        m_storedNumbers->generation = m_document->editGeneration();
    return true;
}

} // namespace vellumark
