#include "VellumarkCore/trackmap/TrackMap.h"

#include <ReZerere/collections/AddressTable.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vellumark {

using EventID = DocumentElementID<Event>;
using EventIDPair = DocumentElementIDPair<Event>;

TrackEntry TrackEntry::withEvents(QList<PositionableEvent> events, bool visible)
{
    TrackEntry track;
    track.assignedEvents = events;
    if (visible)
        track.visibleEvents = std::move(events);
    return track;
}

namespace {

template <class Contains>
QList<PositionableEvent> extractEventsWhere(TrackEntry& track, const Contains& contains)
{
    QList<PositionableEvent> extracted;
    for (const PositionableEvent& event : std::as_const(track.visibleEvents)) {
        if (contains(event.id))
            extracted.append(event);
    }
    const auto removed = [&](const PositionableEvent& event) { return contains(event.id); };
    track.assignedEvents.removeIf(removed);
    track.visibleEvents.removeIf(removed);
    return extracted;
}

void appendEvents(TrackEntry& track, const QList<PositionableEvent>& events)
{
    track.assignedEvents.append(events);
    track.visibleEvents.append(events);
}

// Tracks emptied by an edit go unless a drag keeps them.
void removeEmptyUnkeptTracks(TrackList& tracks)
{
    tracks.removeIf([](const TrackEntry& t) { return !t.keepEvenIfEmpty && t.assignedEvents.isEmpty(); });
}

// Where a track holds changed events: positions in its assigned and in its
// visible events, each ascending.
struct ChangedPositions {
    QList<qsizetype> assigned;
    QList<qsizetype> visible;
    // The changed versions of the visible events at those positions, in the
    // changes: found by the look-up that found the positions.
    QList<const PositionableEvent*> visibleChanges;
};

// Positions of the events whose identifiers the changes hold. Most events
// of a track are not changed, and each look-up misses the cache on the
// identifier's characters: those are fetched some events ahead, so that
// the misses overlap.
// The changed version a map of changes holds, by value or by reference.
const PositionableEvent* changedVersion(const PositionableEvent& value)
{
    return &value;
}

const PositionableEvent* changedVersion(const PositionableEvent* value)
{
    return value;
}

// With `values`, also the changed version of each event found.
template <class Changes>
QList<qsizetype> positionsOfChanged(const QList<PositionableEvent>& events, const Changes& changes,
    QList<const PositionableEvent*>* values = nullptr)
{
    constexpr qsizetype ahead = 8;
    QList<qsizetype> positions;
    const qsizetype count = events.size();
    for (qsizetype k = 0; k < count; ++k) {
        if (k + ahead < count)
            __builtin_prefetch(events.at(k + ahead).id.rawValue().constData());
        const auto changed = changes.constFind(events.at(k).id);
        if (changed == changes.cend())
            continue;
        positions.append(k);
        if (values)
            values->append(changedVersion(changed.value()));
    }
    return positions;
}

template <class Changes> ChangedPositions changedPositions(const TrackEntry& track, const Changes& changes)
{
    ChangedPositions found;
    const QList<PositionableEvent>& visible = track.visibleEvents;
    found.visible = positionsOfChanged(visible, changes, &found.visibleChanges);
    // Visible events are a subsequence of the assigned ones: with every event
    // visible the two lists are the same, and one look-up per event serves both.
    const QList<PositionableEvent>& assigned = track.assignedEvents;
    if (assigned.size() == visible.size()) {
        found.assigned = found.visible;
        return found;
    }
    found.assigned = positionsOfChanged(assigned, changes);
    return found;
}

QList<PositionableEvent> withoutPositions(
    const QList<PositionableEvent>& events, const QList<qsizetype>& positions)
{
    // A row left empty takes the events that come back as they are.
    if (positions.size() == events.size())
        return {};
    // Room for the events to come back without growing the list.
    QList<PositionableEvent> kept;
    kept.reserve(events.size());
    qsizetype next = 0;
    for (qsizetype k = 0; k < events.size(); ++k) {
        if (next < positions.size() && positions.at(next) == k)
            ++next;
        else
            kept.append(events.at(k));
    }
    return kept;
}

// Takes the events at the positions out. A list no other holds is closed
// up in place, by moves; a shared one is copied without them.
void removeAtPositions(QList<PositionableEvent>& events, const QList<qsizetype>& positions)
{
    if (positions.isEmpty())
        return;
    if (!events.isDetached()) {
        events = withoutPositions(events, positions);
        return;
    }
    PositionableEvent* data = events.data();
    const qsizetype count = events.size();
    qsizetype write = positions.first();
    qsizetype next = 0;
    for (qsizetype k = write; k < count; ++k) {
        if (next < positions.size() && positions.at(next) == k)
            ++next;
        else
            data[write++] = std::move(data[k]);
    }
    events.resize(write);
}

void removePositions(TrackEntry& track, const ChangedPositions& changed)
{
    if (track.assignedEvents.size() == track.visibleEvents.size()) {
        // One list for both: let go of the second reference first, so that
        // the list is changed in place when no other tree holds it.
        track.visibleEvents = {};
        removeAtPositions(track.assignedEvents, changed.assigned);
        track.visibleEvents = track.assignedEvents;
        return;
    }
    removeAtPositions(track.assignedEvents, changed.assigned);
    removeAtPositions(track.visibleEvents, changed.visible);
}

// The rows a clipping's events were taken from, by the address of their
// lists: most rows of a map gave no event, and the table's filter tells
// most of those so without a look-up. Without rows, every row may hold
// changed events.
class TakenRows {
public:
    explicit TakenRows(const DraggedRowLists* rows)
    {
        if (!rows)
            return;
        m_rows.emplace(rows->size());
        for (const PositionableEvent* list : *rows)
            m_rows->insert(list);
    }

    bool mayHold(const PositionableEvent* list) const { return !m_rows || m_rows->contains(list); }

private:
    std::optional<AddressTable<PositionableEvent>> m_rows;
};

// TrackGroupEntry::rebuildTracks of one leaf over a map of the changed
// versions by value or by reference.
template <class Changes>
void rebuildLeafTracks(TrackGroupEntry& group, const Changes& changes, EventInjectionTrackPolicy policy,
    const QSet<EventIDPair>& allowedOverlaps, const TakenRows& rows)
{
    // Read before written: a track list or track without changed events
    // stays shared with the trees it is shared with.
    TrackList& tracks = *group.contents.trackList();
    const TrackList& readTracks = tracks;
    // From the last track up, so a track inserted above is never met again.
    for (qsizetype i = readTracks.size() - 1; i >= 0; --i) {
        if (!readTracks[i].isShown())
            continue;
        // A row the changed events were not taken from holds none of them:
        // its events need no look-up.
        if (!rows.mayHold(readTracks[i].visibleEvents.constData()))
            continue;
        const ChangedPositions changed = changedPositions(readTracks[i], changes);
        if (changed.assigned.isEmpty() && changed.visible.isEmpty())
            continue;
        TrackEntry& track = tracks[i];
        QList<PositionableEvent> updated;
        updated.reserve(changed.visibleChanges.size());
        for (const PositionableEvent* event : changed.visibleChanges)
            updated.append(*event);
        removePositions(track, changed);
        if (updated.isEmpty())
            continue;

        bool conflict = false;
        switch (policy) {
        case EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap:
        case EventInjectionTrackPolicy::pushDownOneRowToAvoidSpanOverlap:
            conflict = eventGroupOverlaps(updated, tracks[i].visibleEvents, {}, allowedOverlaps);
            break;
        case EventInjectionTrackPolicy::createNewTrackAlways:
            conflict = !tracks[i].visibleEvents.isEmpty();
            break;
        case EventInjectionTrackPolicy::useExistingTrack:
            break;
        }
        if (conflict) {
            tracks.insert(i, TrackEntry::withEvents(std::move(updated), true));
        } else {
            TrackEntry& kept = tracks[i];
            // One list for both when all events are visible: let go of the
            // second reference first, so that the append grows in place.
            // The changed versions are moved in, not copied again.
            if (kept.visibleEvents.isSharedWith(kept.assignedEvents)) {
                kept.visibleEvents = {};
                if (kept.assignedEvents.isEmpty())
                    kept.assignedEvents = std::move(updated);
                else
                    kept.assignedEvents.append(std::move(updated));
                kept.visibleEvents = kept.assignedEvents;
            } else {
                kept.assignedEvents.append(updated);
                kept.visibleEvents.append(std::move(updated));
            }
        }
    }
    removeEmptyUnkeptTracks(tracks);
}

template <class Changes>
void rebuildGroupTracks(TrackGroupEntry& group, const Changes& changes, EventInjectionTrackPolicy policy,
    const QSet<EventIDPair>& allowedOverlaps, const TakenRows& rows)
{
    TreeIndexPath path;
    forEachLeafGroup(
        group, path, [](const TrackGroupEntry&) { return false; },
        [&](TrackGroupEntry& leaf, const TreeIndexPath&) {
            rebuildLeafTracks(leaf, changes, policy, allowedOverlaps, rows);
        });
}

} // namespace

QList<PositionableEvent> TrackEntry::extractEvents(const QSet<EventID>& ids)
{
    return extractEventsWhere(*this, [&](const EventID& id) { return ids.contains(id); });
}

TrackGroupEntry TrackGroupEntry::rebuildingTracks(const QHash<EventID, PositionableEvent>& changes,
    EventInjectionTrackPolicy policy, const QSet<EventIDPair>& allowedOverlaps,
    const DraggedRowLists* rows) const
{
    TrackGroupEntry result = *this;
    result.rebuildTracks(changes, policy, allowedOverlaps, rows);
    return result;
}

void TrackGroupEntry::rebuildTracks(const QHash<EventID, PositionableEvent>& changes,
    EventInjectionTrackPolicy policy, const QSet<EventIDPair>& allowedOverlaps, const DraggedRowLists* rows)
{
    rebuildGroupTracks(*this, changes, policy, allowedOverlaps, TakenRows(rows));
}

void TrackGroupEntry::rebuildTracks(const QHash<EventID, const PositionableEvent*>& changes,
    EventInjectionTrackPolicy policy, const QSet<EventIDPair>& allowedOverlaps, const DraggedRowLists* rows)
{
    rebuildGroupTracks(*this, changes, policy, allowedOverlaps, TakenRows(rows));
}

namespace {

// The rows of the positioned walk (TrackMap::walkPositionedInPlace) in its
// order, each as its shown events: every shown track of a visible, open
// group, and the empty row of a leaf that shows no track (none for a
// collapsed one, or a top-level one under a header across the top). Walked
// directly: a drag's clipping looks at every row.
template <class Row>
void visitShownRows(const TrackGroupEntry& root, qsizetype depth, bool headersOnTop, const Row& row)
{
    // Sections may nest as deep as a document makes them: the levels are
    // kept on a list, and which groups show is found once for the tree.
    const GroupVisibility visibility(root);
    if (root.section && !visibility.isVisible(root))
        return;
    struct Level {
        const TrackGroupEntry* group;
        qsizetype depth = 0;
        std::size_t next = 0;
    };
    std::vector<Level> levels;
    const auto open = [&](const TrackGroupEntry& group, qsizetype groupDepth) {
        levels.push_back({ &group, groupDepth });
        const TrackList* tracks = group.contents.trackList();
        if (!group.isOpen() || !tracks)
            return;
        // Each row's events are a block of their own, and a row holds
        // few: those of rows some tracks ahead are fetched meanwhile.
        constexpr qsizetype ahead = 4;
        const qsizetype count = tracks->size();
        for (qsizetype i = 0; i < count; ++i) {
            if (i + ahead < count)
                __builtin_prefetch((*tracks)[i + ahead].visibleEvents.constData());
            const TrackEntry& track = (*tracks)[i];
            if (track.isShown())
                row(track.visibleEvents);
        }
    };
    open(root, depth);
    while (!levels.empty()) {
        Level& level = levels.back();
        const TrackGroupList* subgroups = level.group->isOpen() ? level.group->contents.subgroupList() : nullptr;
        if (subgroups && level.next < subgroups->size()) {
            const TrackGroupEntry& child = (*subgroups)[level.next++];
            if (!child.section || visibility.isVisible(child))
                open(child, level.depth + 1);
            continue;
        }
        const TrackGroupEntry& group = *level.group;
        const qsizetype groupDepth = level.depth;
        levels.pop_back();
        const bool headerAcrossTop = groupDepth == 1 && headersOnTop;
        if (groupDepth == 0 || headerAcrossTop
            || (group.section && group.section->state == Section::State::collapsed))
            continue;
        const TrackList* tracks = group.contents.trackList();
        if (tracks
            && std::none_of(tracks->cbegin(), tracks->cend(), [](const TrackEntry& t) { return t.isShown(); })) {
            static const QList<PositionableEvent> none;
            row(none);
        }
    }
}

// The identifiers a clipping gathers, found by the hash each identifier
// carries: most events of the map are not among them and are turned away by
// one bit of a filter that stays in the cache, without a look at a table
// entry or the identifier's text. The identifiers are not copied: the list
// they come from outlives the table. Each is gathered from the first row that
// shows it, and no further row.
class SoughtEventIDs {
public:
    explicit SoughtEventIDs(const QList<EventID>& ids)
    {
        int slotBits = 4;
        while ((qsizetype(1) << slotBits) < 2 * ids.size())
            ++slotBits;
        m_slotShift = 64 - slotBits;
        // Eight filter bits per slot: about one miss in sixteen passes the filter.
        m_filterShift = m_slotShift - 3;
        m_slots.resize(std::size_t(1) << slotBits);
        m_filter.resize((std::size_t(1) << (slotBits + 3)) / 64);
        for (const EventID& id : ids) {
            std::size_t at = slotOf(id);
            for (; m_slots[at].id; at = (at + 1) & mask()) {
                if (*m_slots[at].id == id)
                    break;
            }
            if (m_slots[at].id)
                continue;
            m_slots[at] = { id.canonicalTextHash(), &id, false };
            const std::size_t bit = filterBitOf(id);
            m_filter[bit / 64] |= std::uint64_t(1) << (bit % 64);
            ++m_remaining;
        }
    }

    bool isEmpty() const { return m_remaining == 0; }

    // The slot of an identifier not yet gathered, or -1.
    qsizetype find(const EventID& id) const
    {
        const std::size_t bit = filterBitOf(id);
        if (!(m_filter[bit / 64] & (std::uint64_t(1) << (bit % 64))))
            return -1;
        for (std::size_t at = slotOf(id); m_slots[at].id; at = (at + 1) & mask()) {
            const Slot& slot = m_slots[at];
            if (slot.hash == id.canonicalTextHash() && *slot.id == id)
                return slot.gathered ? -1 : qsizetype(at);
        }
        return -1;
    }

    void markGathered(qsizetype at)
    {
        Slot& slot = m_slots[std::size_t(at)];
        if (!slot.gathered) {
            slot.gathered = true;
            --m_remaining;
        }
    }

private:
    struct Slot {
        std::size_t hash = 0;
        const EventID* id = nullptr;
        bool gathered = false;
    };

    // Fibonacci hashing spreads whatever bits the text hash varies in.
    static std::uint64_t mixed(const EventID& id)
    {
        return std::uint64_t(id.canonicalTextHash()) * 0x9E3779B97F4A7C15ULL;
    }
    std::size_t mask() const { return m_slots.size() - 1; }
    std::size_t slotOf(const EventID& id) const { return std::size_t(mixed(id) >> m_slotShift); }
    std::size_t filterBitOf(const EventID& id) const
    {
        // Bits below the slot's, so that ids sharing a slot rarely share a bit.
        return std::size_t((mixed(id) << (64 - m_slotShift)) >> m_filterShift) & (m_filter.size() * 64 - 1);
    }

    std::vector<Slot> m_slots;
    std::vector<std::uint64_t> m_filter;
    int m_slotShift = 0;
    int m_filterShift = 0;
    qsizetype m_remaining = 0;
};

} // namespace

DragClipping TrackMap::dragClipping(const QList<EventID>& ids, EventInjectionTrackPolicy trackPolicy,
    std::optional<HorizontalOrVertical> dragDirectionConstraint, Point anchor, double anchorYOffset,
    double snapRadius, DraggedRows* rows) const
{
    SoughtEventIDs remaining(ids);
    DragClipping clipping;
    if (rows) {
        rows->lists.clear();
        // No more rows give events than there are events: the set never grows.
        rows->lists.reserve(ids.size());
    }
    // Per event found: its position in the row and its slot among the sought.
    std::vector<std::pair<qsizetype, qsizetype>> found;
    visitShownRows(
        rootTrackGroup, 0, toplevelSectionsHaveHeadersOnTop, [&](const QList<PositionableEvent>& events) {
            if (remaining.isEmpty())
                return;
            found.clear();
            const qsizetype count = events.size();
            for (qsizetype k = 0; k < count; ++k) {
                const qsizetype slot = remaining.find(events.at(k).id);
                if (slot >= 0)
                    found.emplace_back(k, slot);
            }
            // Rows before the first dragged event are not part of the drag;
            // rows between dragged events are, even empty.
            if (found.empty() && clipping.eventsByTrack.isEmpty())
                return;
            QList<DragClipping::DraggingEvent> row;
            if (!found.empty())
                row.reserve(qsizetype(found.size()));
            for (const auto& [k, slot] : found) {
                const PositionableEvent& event = events.at(k);
                row.append({ event, event.date, event.end });
                for (const PositionableEvent& other : events) {
                    // Dates first: they are at hand, identifiers are not.
                    if (overlapsWhenDragBegins(event, other) && other.id != event.id)
                        clipping.initialOverlaps.insert({ event.id, other.id });
                }
            }
            for (const auto& [k, slot] : found)
                remaining.markGathered(slot);
            if (rows && !row.isEmpty())
                rows->lists.insert(events.constData());
            clipping.eventsByTrack.append(std::move(row));
        });
    // Identifiers that are not shown keep the walk collecting rows to the
    // end of the map; the drag ends at the last row holding a dragged event.
    while (!clipping.eventsByTrack.isEmpty() && clipping.eventsByTrack.last().isEmpty())
        clipping.eventsByTrack.removeLast();
    clipping.initialAnchorLocation = anchor;
    clipping.anchorYOffset = anchorYOffset;
    clipping.policy = { trackPolicy, snapRadius, dragDirectionConstraint };
    return clipping;
}

namespace {

// Marks the shown tracks of the visible groups that hold one of the events.
// Read before written: a leaf whose tracks need no new mark keeps its list,
// shared with the build and with what the layout pass last saw.
void markKeptTracks(TrackGroupEntry& group, const QSet<EventID>& kept)
{
    const TrackList& tracks = *std::as_const(group.contents).trackList();
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const TrackEntry& track = tracks.at(i);
        if (track.keepEvenIfEmpty || !track.isShown())
            continue;
        if (std::any_of(track.assignedEvents.cbegin(), track.assignedEvents.cend(),
                [&](const PositionableEvent& e) { return kept.contains(e.id); }))
            (*group.contents.trackList())[i].keepEvenIfEmpty = true;
    }
}

} // namespace

void TrackMap::keepTracksOfEvents(const QList<EventID>& ids)
{
    const QSet<EventID> kept(ids.cbegin(), ids.cend());
    forEachVisibleLeafGroup(rootTrackGroup, [&](TrackGroupEntry& leaf) { markKeptTracks(leaf, kept); });
}

namespace {

// A shown track goes when it holds no event, and loses its keep mark; a
// track that is not shown stays as it is. Writes only the track lists that
// change.
void tidyGroup(TrackGroupEntry& group)
{
    // A kept track is always shown, so the marks to clear are all marks.
    const TrackList& tracks = *std::as_const(group.contents).trackList();
    const auto untidy = [](const TrackEntry& track) {
        return track.keepEvenIfEmpty || (track.isShown() && track.assignedEvents.isEmpty());
    };
    if (std::none_of(tracks.cbegin(), tracks.cend(), untidy))
        return;
    TrackList& written = *group.contents.trackList();
    written.removeIf(
        [](const TrackEntry& track) { return track.isShown() && track.assignedEvents.isEmpty(); });
    for (TrackEntry& track : written)
        track.keepEvenIfEmpty = false;
}

} // namespace

void TrackMap::tidyGroups()
{
    // An edit ends here: the next insertion starts from a scan of every leaf.
    m_lastInsertion.reset();
    forEachVisibleLeafGroup(rootTrackGroup, [](TrackGroupEntry& leaf) { tidyGroup(leaf); });
}

namespace {

// Moving events one row down (or up, on reversed lists): events leaving the
// far end of a group are carried to the near end of the next group.
class VerticalMove {
public:
    VerticalMove(QSet<EventID> ids, UpOrDown direction, EventInjectionTrackPolicy policy)
        : m_ids(std::move(ids))
        , m_up(direction == UpOrDown::up)
        , m_policy(policy)
    {
    }

    TrackGroupEntry moving(const TrackGroupEntry& root)
    {
        TrackGroupEntry result = root;
        processGroup(result);
        if (!m_carried.isEmpty())
            placeCarried(result);
        return result;
    }

private:
    QSet<EventID> m_ids;
    bool m_up;
    EventInjectionTrackPolicy m_policy;
    TrackList m_carried;

    bool overlaps(const QList<PositionableEvent>& moved, const TrackEntry& track) const
    {
        return eventGroupOverlaps(moved, track.visibleEvents, {}, {});
    }

    // The visible leaves in the direction of the move. A leaf is written
    // only when it is processed, after every group above it was asked.
    void processGroup(TrackGroupEntry& root)
    {
        std::vector<TrackGroupEntry*> leaves;
        forEachVisibleLeafGroup(root, [&](TrackGroupEntry& leaf) { leaves.push_back(&leaf); });
        if (m_up)
            std::reverse(leaves.begin(), leaves.end());
        for (TrackGroupEntry* leaf : leaves)
            processLeaf(*leaf);
    }

    void processLeaf(TrackGroupEntry& group)
    {
        TrackList& tracks = *group.contents.trackList();
        if (m_up)
            std::reverse(tracks.begin(), tracks.end());
        processTracks(tracks);
        if (m_up)
            std::reverse(tracks.begin(), tracks.end());
        removeEmptyUnkeptTracks(tracks);
    }

    // Tracks in processing order: "next" is the next track in the direction of the move.
    void processTracks(TrackList& tracks)
    {
        if (m_policy == EventInjectionTrackPolicy::useExistingTrack) {
            qsizetype carriedIndex = 0;
            for (TrackEntry& track : tracks) {
                if (carriedIndex == m_carried.size())
                    break;
                if (track.isShown())
                    appendEvents(track, m_carried[carriedIndex++].assignedEvents);
            }
            tracks.append(m_carried.mid(carriedIndex));
        } else {
            tracks = m_carried + tracks;
        }
        m_carried.clear();

        QList<qsizetype> shown;
        for (qsizetype i = 0; i < tracks.size(); ++i) {
            if (tracks[i].isShown())
                shown.append(i);
        }
        for (qsizetype k = shown.size() - 1; k >= 0; --k) {
            const qsizetype index = shown[k];
            const QList<PositionableEvent> moved = tracks[index].extractEvents(m_ids);
            if (moved.isEmpty())
                continue;
            for (const PositionableEvent& event : moved)
                m_ids.remove(event.id);

            if (k + 1 < shown.size()) {
                const qsizetype next = shown[k + 1];
                switch (m_policy) {
                case EventInjectionTrackPolicy::createNewTrackAlways:
                    tracks.insert(next + 1, TrackEntry::withEvents(moved, true));
                    break;
                case EventInjectionTrackPolicy::useExistingTrack:
                    appendEvents(tracks[next], moved);
                    break;
                case EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap:
                case EventInjectionTrackPolicy::pushDownOneRowToAvoidSpanOverlap:
                    if (!overlaps(moved, tracks[next]))
                        appendEvents(tracks[next], moved);
                    else if (k + 2 < shown.size() && !overlaps(moved, tracks[shown[k + 2]]))
                        appendEvents(tracks[shown[k + 2]], moved);
                    else
                        tracks.insert(next + 1, TrackEntry::withEvents(moved, true));
                    break;
                }
            } else {
                TrackEntry track = TrackEntry::withEvents(moved, true);
                if (!tracks[index].visibleEvents.isEmpty()
                    && m_policy != EventInjectionTrackPolicy::useExistingTrack)
                    tracks.insert(index + 1, std::move(track));
                else
                    m_carried.append(std::move(track));
            }
        }
    }

    // Events carried past the far end of the map come back at the far end of
    // the last visible leaf group (the first, moving up).
    // Into the first visible leaf going up, the last going down, as the
    // tree stands after the move.
    void placeCarried(TrackGroupEntry& root)
    {
        TrackList* target = nullptr;
        forEachVisibleLeafGroup(root, [&](TrackGroupEntry& leaf) {
            if (!m_up || !target)
                target = leaf.contents.trackList();
        });
        if (!target)
            return;
        if (m_up)
            *target = m_carried + *target;
        else
            target->append(m_carried);
        m_carried.clear();
    }
};

} // namespace

void TrackMap::moveEventsVertically(
    QSet<EventID> ids, UpOrDown direction, EventInjectionTrackPolicy trackPolicy)
{
    // Events may go to other leaves: the next insertion looks in every one.
    m_lastInsertion.reset();
    rootTrackGroup = VerticalMove(std::move(ids), direction, trackPolicy).moving(rootTrackGroup);
}

} // namespace vellumark
