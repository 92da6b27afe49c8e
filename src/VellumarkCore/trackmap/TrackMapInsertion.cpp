#include "VellumarkCore/trackmap/TrackMap.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/trackmap/EventGroupOverlaps.h"
#include "VellumarkCore/trackmap/PositionedRowWalk.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellumark {

using EventID = DocumentElementID<Event>;
using EventIDPair = DocumentElementIDPair<Event>;
using EventGroup = TrackMapInsertions::EventGroup;
using IntoTrack = TrackMapInsertions::IntoTrack;
using IntoNewTrack = TrackMapInsertions::IntoNewTrack;
using Insertion = TrackMapInsertions::Insertion;

const TrackMapInsertions TrackMapInsertions::empty = {};

// The rows each leaf shows, by path in walk order. A count serves while the
// leaf still holds the list it was made of and no write since
// (TrackMap::leavesWrittenSince) names the leaf.
struct LeafShownRowCounts {
    struct Leaf {
        TreeIndexPath path;
        const TrackEntry* tracks = nullptr;
        qsizetype size = 0;
        qsizetype shown = 0;
        bool known = false;
    };
    // The count of writes (TrackGroupContents::writesOnThisThread) the
    // counts are as of.
    std::uint64_t writes = 0;
    std::vector<Leaf> leaves;

    // The leaf at the path, looked for from `at` on (paths come in walk
    // order); null when none is kept. Leaves `at` at the first leaf not
    // before the path.
    Leaf* find(const TreeIndexPath& path, std::size_t& at)
    {
        while (at < leaves.size() && leaves[at].path < path)
            ++at;
        return at < leaves.size() && leaves[at].path == path ? &leaves[at] : nullptr;
    }
};

void TrackMapInsertions::addNewTrack(const EventGroup& group, qsizetype before)
{
    // At most one records new tracks before an index; groups colliding one
    // after another add to the last one recorded, so the look goes backwards.
    for (auto it = insertions.rbegin(); it != insertions.rend(); ++it) {
        if (auto* newTrack = std::get_if<IntoNewTrack>(&*it); newTrack && newTrack->before == before) {
            newTrack->groups.append(group);
            return;
        }
    }
    insertions.append(IntoNewTrack { before, { group } });
}

namespace {

using SectionID = DocumentElementID<Section>;

std::optional<SectionID> sectionIDOf(const std::optional<Section>& section)
{
    return section ? std::optional(section->id) : std::nullopt;
}

bool isCollapsed(const std::optional<Section>& section)
{
    return section && section->state == Section::State::collapsed;
}

bool isLeaf(NestingStatus status)
{
    return status == NestingStatus::emptyLeaf || status == NestingStatus::populatedLeaf;
}

// Whether the group's section is the one named (none: the root).
bool isSection(const std::optional<SectionID>& id, const std::optional<Section>& section)
{
    return id ? section && section->id == *id : !section;
}

// The list of subgroups the root holds; none for a root that is a leaf.
TrackGroupContents::SharedGroupList rootListOf(const TrackGroupEntry& root)
{
    const auto* list = std::get_if<TrackGroupContents::SharedGroupList>(&root.contents.value);
    return list ? *list : nullptr;
}

// Groups handed over as lists.
class GroupLists {
public:
    explicit GroupLists(const QList<EventGroup>& groups)
        : m_groups(groups)
    {
    }
    qsizetype size() const { return m_groups.size(); }
    bool isEmptyAt(qsizetype i) const { return m_groups.at(i).isEmpty(); }
    // The first group from i on that is not empty; size() when none is.
    qsizetype nonEmptyFrom(qsizetype i) const
    {
        while (i < size() && isEmptyAt(i))
            ++i;
        return i;
    }
    EventGroup at(qsizetype i) const { return m_groups.at(i); }
    template <class Visit>
    void forEachEvent(const Visit& visit) const
    {
        for (const EventGroup& group : m_groups) {
            for (const PositionableEvent& event : group)
                visit(event);
        }
    }

private:
    const QList<EventGroup>& m_groups;
};

// The rows of a drag as groups, each made when the walk comes to it: most
// rows of a drag are empty and need no list. Neither the walk nor a visit
// of the events goes through the empty ones: the rows holding events are
// known (the clipping's filledRows).
class DraggedGroups {
public:
    DraggedGroups(const DragClipping& clipping, const std::vector<qsizetype>* filledRows)
        : m_rows(clipping.eventsByTrack)
        , m_own(filledRows ? std::vector<qsizetype>() : clipping.filledRows())
        , m_filled(filledRows ? *filledRows : m_own)
    {
    }
    // m_filled may refer to m_own: a copy would refer to the original's.
    DraggedGroups(const DraggedGroups&) = delete;
    DraggedGroups& operator=(const DraggedGroups&) = delete;
    qsizetype size() const { return m_rows.size(); }
    bool isEmptyAt(qsizetype i) const { return m_rows.at(i).isEmpty(); }
    qsizetype nonEmptyFrom(qsizetype i) const
    {
        const auto at = std::lower_bound(m_filled.cbegin(), m_filled.cend(), i);
        return at == m_filled.cend() ? size() : *at;
    }
    EventGroup at(qsizetype i) const
    {
        const QList<DragClipping::DraggingEvent>& row = m_rows.at(i);
        EventGroup group;
        if (row.isEmpty())
            return group;
        group.reserve(row.size());
        for (const DragClipping::DraggingEvent& event : row)
            group.append(event.pe);
        return group;
    }
    template <class Visit>
    void forEachEvent(const Visit& visit) const
    {
        for (const qsizetype i : m_filled) {
            for (const DragClipping::DraggingEvent& event : m_rows.at(i))
                visit(event.pe);
        }
    }

private:
    const QList<QList<DragClipping::DraggingEvent>>& m_rows;
    std::vector<qsizetype> m_own;
    // The indexes of the rows holding events, ascending.
    const std::vector<qsizetype>& m_filled;
};

// The working state of one insertion: the groups still to place, where the
// walk stands relative to the requested place, and what it has recorded.
template <class Groups>
class EventInsertion {
public:
    // `insertedIDs`: those of the groups' events.
    EventInsertion(const Groups& groups, QSet<EventID> insertedIDs, const NewEventVerticalPlacement& placement,
        bool keepInSection, EventInjectionTrackPolicy policy, const QSet<EventIDPair>& allowedOverlaps,
        const PositionedWalkMetrics& metrics, LeafShownRowCounts* counts)
        : m_groups(groups)
        , m_placement(placement)
        , m_keepInSection(keepInSection)
        , m_policy(policy)
        , m_allowedOverlaps(allowedOverlaps)
        , m_insertedIDs(std::move(insertedIDs))
        , m_rowHeight(metrics.rowHeight)
        , m_gap(metrics.gap)
        , m_counts(counts)
    {
        m_below = belowEvent();
        m_exactSteps = isExactStep(metrics.rowHeight) && isExactStep(metrics.gap)
            && isExactStep(metrics.headerHeight) && isExactStep(metrics.gap * 0.5) && metrics.rowHeight + metrics.gap > 0;
        if (const auto* at = std::get_if<NewEventVerticalPlacement::AtAbsoluteY>(&m_placement.value))
            m_atY = &at->y;
    }

    // Once every group is placed, the rest of the walk changes nothing.
    bool hasRemaining() const { return m_next < m_groups.size(); }
    // Taken by the leaves' pass, which moves the recorded events into the rows.
    QHash<TreeIndexPath, TrackMapInsertions>& recorded()
    {
        m_lastRecorded = nullptr;
        return m_recorded;
    }
    // Room for the records of about this many leaves, made before the walk.
    void expectLeaves(qsizetype count) { m_recorded.reserve(count); }

    // The visitor of the positioned walk (walkPositionedRows): false once
    // every group is placed, which ends the walk.
    bool groupTop(const TrackGroupEntry& group, const TreeIndexPath& path, double top, double trackTop)
    {
        const NestingStatus status = group.nestingStatus();
        if (!hasRemaining() || isCollapsed(group.section) || m_resolved)
            return hasRemaining();
        if (m_atY) {
            // The pointer is in the header band above a leaf's rows.
            if (isLeaf(status) && top <= *m_atY && *m_atY < trackTop) {
                resolve(0, sectionIDOf(group.section));
                const EventGroup g = takeNext();
                if (!g.isEmpty())
                    recordNewTrack(g, 0, path);
            }
        } else if (const auto* offset
            = std::get_if<NewEventVerticalPlacement::AtOffset>(&m_placement.value)) {
            if (sectionIDOf(group.section) == offset->ofSection)
                resolve(std::max(offset->offset, 0), sectionIDOf(group.section));
        }
        return hasRemaining();
    }

    bool track(HalfOpenRange<double> yrange, const QList<PositionableEvent>& events, qsizetype index,
        const TreeIndexPath& groupPath, bool isPlaceholder, const std::optional<Section>& groupSection)
    {
        if (!hasRemaining())
            return false;
        bool lowerHalf = false;
        if (m_resolved) {
            if (m_skip >= 1) {
                --m_skip;
                return true;
            }
            m_skip = 0;
        } else if (m_below) {
            if (std::any_of(events.cbegin(), events.cend(),
                    [&](const PositionableEvent& e) { return e.id == *m_below; }))
                resolve(0, sectionIDOf(groupSection));
            return true;
        } else if (m_atY) {
            if (yrange.upperBound < *m_atY)
                return true;
            resolve(0, sectionIDOf(groupSection));
            lowerHalf = (yrange.lowerBound + yrange.upperBound) * 0.5 < *m_atY;
        } else {
            return true;
        }

        // Most rows of a drag take no events: their groups need no list.
        if (m_groups.isEmptyAt(m_next)) {
            ++m_next;
            return hasRemaining();
        }
        EventGroup g = takeNext();
        if (isPlaceholder) {
            recordNewTrack(g, index, groupPath);
            return hasRemaining();
        }
        const bool overlap = overlaps(g, events);
        if (overlap && m_policy == EventInjectionTrackPolicy::pushDownOneRowToAvoidSpanOverlap) {
            // Try the next shown row; a second collision makes a new row.
            putBack();
            m_policy = EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap;
            return hasRemaining();
        }

        switch (m_policy) {
        case EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap: {
            if (!overlap) {
                recordIntoTrack(g, index, groupPath);
                break;
            }
            const qsizetype before = lowerHalf ? index + 1 : index;
            // Consecutive colliding groups become consecutive new rows here.
            while (true) {
                recordNewTrack(g, before, groupPath);
                if (!hasRemaining() || !overlaps(peekNext(), events))
                    break;
                g = takeNext();
            }
            break;
        }
        case EventInjectionTrackPolicy::pushDownOneRowToAvoidSpanOverlap:
        case EventInjectionTrackPolicy::useExistingTrack:
            recordIntoTrack(g, index, groupPath);
            break;
        case EventInjectionTrackPolicy::createNewTrackAlways:
            if (std::all_of(events.cbegin(), events.cend(),
                    [&](const PositionableEvent& e) { return m_insertedIDs.contains(e.id); }))
                recordIntoTrack(g, index, groupPath);
            else
                recordNewTrack(g, index, groupPath);
            break;
        }
        return hasRemaining();
    }

    // The rows of an open leaf (walkPositionedRows): rows the insertion
    // takes nothing from and only counts are passed over without being
    // read, their y worked out as the walk works it out.
    bool leafRows(const TrackGroupEntry& group, const TreeIndexPath& path, double& y, const TrackList& tracks)
    {
        const qsizetype shown = shownRowsOf(path, tracks);
        m_lastLeaf = &group;
        m_lastLeafShown = shown;
        if (shown == 0)
            return true;
        if (!hasRemaining())
            return false;
        // A leaf whose every track shows has row r at track r; in another,
        // rows are found by a look at each track.
        if (shown != tracks.size()) {
            if (passableRows(y, shown) == shown)
                return passRows(y, shown);
            return positionedwalk::leafTrackRows(group, path, tracks, y, m_rowHeight, m_gap, *this);
        }
        for (qsizetype row = 0; row < shown;) {
            if (const qsizetype passed = passableRows(y, shown - row); passed > 0) {
                if (!passRows(y, passed))
                    return false;
                row += passed;
                continue;
            }
            const double bottom = y + m_rowHeight;
            if (!track(HalfOpenRange<double> { y, bottom }, tracks[row].visibleEvents, row, path, false,
                    group.section))
                return false;
            y = bottom + m_gap;
            ++row;
        }
        return true;
    }

    bool leafShowsARow(const TrackGroupEntry& leaf, const TrackList& tracks) const
    {
        if (&leaf == m_lastLeaf)
            return m_lastLeafShown > 0;
        return std::any_of(tracks.cbegin(), tracks.cend(), [](const TrackEntry& t) { return t.isShown(); });
    }

    bool groupBottom(const TrackGroupEntry& group, const TreeIndexPath& path, double, double)
    {
        const NestingStatus status = group.nestingStatus();
        if (isCollapsed(group.section))
            return true;
        if (isLeaf(status)) {
            // Copied into the record's own list: the walk's path stays unshared.
            QList<qsizetype>& last = m_lastLeafPath.indexes;
            last.resize(path.count());
            std::copy(path.indexes.cbegin(), path.indexes.cend(), last.begin());
            m_lastLeafEndTrackIndex = group.trackCount();
        }
        if (!hasRemaining())
            return true;
        if (m_resolved) {
            if (isSection(m_resolvedSection, group.section))
                recordRemainingAtLastLeaf();
        } else if (const auto* atEnd = std::get_if<NewEventVerticalPlacement::NewAtEnd>(&m_placement.value)) {
            if (isSection(atEnd->section, group.section)) {
                m_resolved = true;
                m_skip = 0;
                m_resolvedSection = sectionIDOf(group.section);
                recordRemainingAtLastLeaf();
            }
        }
        return true;
    }

    // What the walk could not place goes after the last leaf it passed.
    void finish() { recordRemainingAtLastLeaf(); }

private:
    const Groups& m_groups;
    qsizetype m_next = 0;
    NewEventVerticalPlacement m_placement;
    bool m_keepInSection;
    EventInjectionTrackPolicy m_policy;
    const QSet<EventIDPair>& m_allowedOverlaps;
    QSet<EventID> m_insertedIDs;
    // The cursor: pending (the placement) until the walk reaches the place.
    bool m_resolved = false;
    int m_skip = 0;
    std::optional<SectionID> m_resolvedSection;
    QHash<TreeIndexPath, TrackMapInsertions> m_recorded;
    TreeIndexPath m_lastRecordedPath;
    TrackMapInsertions* m_lastRecorded = nullptr;
    // Every identifier some allowed pair names, made at the first collision
    // that asks.
    std::optional<QSet<EventID>> m_allowedIDs;
    TreeIndexPath m_lastLeafPath;
    qsizetype m_lastLeafEndTrackIndex = 0;

    // The placement's kind, looked at for every row the walk passes.
    const EventID* m_below = nullptr;
    const double* m_atY = nullptr;

    double m_rowHeight;
    double m_gap;
    // Whether the walk's sums of heights are exact, so that passing n rows
    // at once gives the y that adding row after row gives.
    bool m_exactSteps = false;
    LeafShownRowCounts* m_counts;
    // Where the walk stands among the counts.
    std::size_t m_countAt = 0;
    const TrackGroupEntry* m_lastLeaf = nullptr;
    qsizetype m_lastLeafShown = 0;
    // The first group from m_emptyFrom on that is not empty.
    qsizetype m_emptyFrom = -1;
    qsizetype m_nonEmpty = -1;

    // Below 2^32 and in steps of 2^-20, sums of such values are exact.
    static bool isExactStep(double v)
    {
        const double scaled = std::ldexp(v, 20);
        return std::abs(v) < 0x1p30 && scaled == std::trunc(scaled);
    }

    static qsizetype countShown(const TrackList& tracks)
    {
        return std::count_if(tracks.cbegin(), tracks.cend(), [](const TrackEntry& t) { return t.isShown(); });
    }

    qsizetype shownRowsOf(const TreeIndexPath& path, const TrackList& tracks)
    {
        if (!m_counts)
            return countShown(tracks);
        if (LeafShownRowCounts::Leaf* leaf = m_counts->find(path, m_countAt)) {
            if (!leaf->known || leaf->tracks != tracks.constData() || leaf->size != tracks.size())
                *leaf = { leaf->path, tracks.constData(), tracks.size(), countShown(tracks), true };
            return leaf->shown;
        }
        const qsizetype shown = countShown(tracks);
        // Past the last leaf counted: the counts grow in walk order.
        if (m_countAt == m_counts->leaves.size()) {
            m_counts->leaves.push_back({ path, tracks.constData(), tracks.size(), shown, true });
            m_countAt = m_counts->leaves.size();
        }
        return shown;
    }

    // Groups from m_next on that are empty, up to `limit`.
    qsizetype emptyGroupsAhead(qsizetype limit)
    {
        if (m_emptyFrom < 0 || m_next < m_emptyFrom || m_next > m_nonEmpty) {
            m_emptyFrom = m_next;
            m_nonEmpty = m_groups.nonEmptyFrom(m_next);
        }
        return std::min(limit, m_nonEmpty - m_next);
    }

    // y after n more rows, as the walk adds them.
    double yAfterRows(double y, qsizetype n) const
    {
        const double step = m_rowHeight + m_gap;
        if (m_exactSteps && isExactStep(y) && std::abs(y) + double(n) * std::abs(step) < 0x1p31)
            return y + double(n) * step;
        for (qsizetype k = 0; k < n; ++k)
            y = (y + m_rowHeight) + m_gap;
        return y;
    }

    // How many of the next rows (at most `limit`, the first at y) track()
    // would only count or pass, as things stand.
    qsizetype passableRows(double y, qsizetype limit)
    {
        if (m_resolved)
            return m_skip >= 1 ? std::min<qsizetype>(m_skip, limit) : emptyGroupsAhead(limit);
        if (m_below)
            return 0;
        if (!m_atY)
            return limit;
        // Rows ending above the pointer.
        if (m_exactSteps && isExactStep(y) && std::abs(y) + double(limit) * (m_rowHeight + m_gap) < 0x1p31) {
            const double step = m_rowHeight + m_gap;
            const auto above = [&](qsizetype k) { return y + double(k) * step + m_rowHeight < *m_atY; };
            qsizetype k = qsizetype(std::ceil(std::clamp((*m_atY - m_rowHeight - y) / step, 0.0, double(limit))));
            while (k > 0 && !above(k - 1))
                --k;
            while (k < limit && above(k))
                ++k;
            return k;
        }
        qsizetype k = 0;
        for (; k < limit && y + m_rowHeight < *m_atY; ++k)
            y = (y + m_rowHeight) + m_gap;
        return k;
    }

    // Passes n rows passableRows allowed: what track() would have done with
    // each. False when the last group is used up, which ends the walk.
    bool passRows(double& y, qsizetype n)
    {
        if (m_resolved) {
            if (m_skip >= 1) {
                m_skip -= int(n);
            } else {
                m_skip = 0;
                m_next += n;
                if (!hasRemaining())
                    return false;
            }
        }
        y = yAfterRows(y, n);
        return true;
    }

    EventGroup takeNext() { return hasRemaining() ? m_groups.at(m_next++) : EventGroup(); }

    // As eventGroupOverlaps with the inserted events ignored and the allowed
    // overlaps allowed; a colliding pair is looked up among those only when
    // both of its identifiers are named by one.
    bool overlaps(const EventGroup& group, const QList<PositionableEvent>& events)
    {
        return eventGroupOverlapsUnless(group, events, m_insertedIDs,
            [this](const EventID& a, const EventID& b) { return isAllowedOverlap(a, b); });
    }

    bool isAllowedOverlap(const EventID& a, const EventID& b)
    {
        if (m_allowedOverlaps.isEmpty())
            return false;
        if (!m_allowedIDs) {
            QSet<EventID>& ids = m_allowedIDs.emplace();
            ids.reserve(m_allowedOverlaps.size() * 2);
            for (const EventIDPair& pair : m_allowedOverlaps) {
                ids.insert(pair.a);
                ids.insert(pair.b);
            }
        }
        return m_allowedIDs->contains(a) && m_allowedIDs->contains(b) && m_allowedOverlaps.contains({ a, b });
    }
    EventGroup peekNext() const { return m_groups.at(m_next); }
    void putBack() { m_next = std::max<qsizetype>(m_next - 1, 0); }

    void resolve(int skip, const std::optional<SectionID>& section)
    {
        m_resolved = true;
        m_skip = skip;
        m_resolvedSection = m_keepInSection ? section : std::nullopt;
    }

    const EventID* belowEvent() const
    {
        if (const auto* below
            = std::get_if<NewEventVerticalPlacement::BelowTrackContaining>(&m_placement.value))
            return &below->event;
        if (const auto* below
            = std::get_if<NewEventVerticalPlacement::BelowTrackContainingButInSameSectionAs>(
                &m_placement.value))
            return &below->event;
        return nullptr;
    }

    void recordIntoTrack(const EventGroup& g, qsizetype index, const TreeIndexPath& path)
    {
        if (!g.isEmpty())
            recordAt(path).insertions.append(IntoTrack { index, g });
    }

    void recordNewTrack(const EventGroup& g, qsizetype before, const TreeIndexPath& path)
    {
        recordAt(path).addNewTrack(g, before);
    }

    // The record of a leaf. Groups in a row often go to one leaf: its
    // record is kept at hand (no other record is made meanwhile, so the
    // table does not move it).
    TrackMapInsertions& recordAt(const TreeIndexPath& path)
    {
        if (m_lastRecorded && m_lastRecordedPath == path)
            return *m_lastRecorded;
        TrackMapInsertions& record = m_recorded[path];
        // Most leaves take one or two groups: room for two at once.
        if (record.insertions.isEmpty())
            record.insertions.reserve(2);
        // Copied into a list of its own: the walk's path stays unshared.
        QList<qsizetype>& last = m_lastRecordedPath.indexes;
        last.resize(path.count());
        std::copy(path.indexes.cbegin(), path.indexes.cend(), last.begin());
        m_lastRecorded = &record;
        return record;
    }

    void recordRemainingAtLastLeaf()
    {
        while (hasRemaining()) {
            const EventGroup g = takeNext();
            if (!g.isEmpty())
                recordNewTrack(g, m_lastLeafEndTrackIndex, m_lastLeafPath);
        }
    }
};

qsizetype insertionIndex(const Insertion& insertion)
{
    if (const auto* into = std::get_if<IntoTrack>(&insertion))
        return into->index;
    return std::get<IntoNewTrack>(insertion).before;
}

// Insertions that would add a row above or below a row kept empty by a drag
// fill that row instead. `isKeptEmpty(i)`: whether row i is such a row (any
// index); asked only about the rows next to new ones, so a leaf of many rows
// is not searched for them.
template <class IsKeptEmpty>
void reuseKeptEmptyRows(QList<Insertion>& insertions, const IsKeptEmpty& isKeptEmpty)
{
    // Every insertion into track i becomes a new track just below it.
    const auto pushIntoTracksBelow = [&](qsizetype i, qsizetype before) {
        for (Insertion& insertion : insertions) {
            if (const auto* into = std::get_if<IntoTrack>(&insertion); into && into->index == i)
                insertion = IntoNewTrack { before, { into->events } };
        }
    };
    const auto findNewTrack = [&](const auto& matches) -> qsizetype {
        for (qsizetype n = 0; n < insertions.size(); ++n) {
            if (const auto* newTrack = std::get_if<IntoNewTrack>(&insertions[n]);
                newTrack && matches(*newTrack))
                return n;
        }
        return -1;
    };

    // A single new row above a kept empty row goes into that row.
    for (qsizetype n; (n = findNewTrack([&](const IntoNewTrack& t) {
             return t.groups.size() == 1 && isKeptEmpty(t.before);
         }))
         >= 0;) {
        const IntoNewTrack found = std::get<IntoNewTrack>(insertions[n]);
        pushIntoTracksBelow(found.before, found.before + 1);
        insertions[n] = IntoTrack { found.before, found.groups.first() };
    }
    // New rows just below a kept empty row: the first fills it.
    for (qsizetype n;
         (n = findNewTrack([&](const IntoNewTrack& t) { return isKeptEmpty(t.before - 1); })) >= 0;) {
        const IntoNewTrack found = std::get<IntoNewTrack>(insertions[n]);
        const qsizetype i = found.before - 1;
        pushIntoTracksBelow(i, i);
        insertions[n] = IntoTrack { i, found.groups.first() };
        if (found.groups.size() > 1)
            insertions.append(IntoNewTrack { found.before, found.groups.mid(1) });
    }
}

} // namespace

// Applies the recorded insertions to a tree in place, leaf by leaf; with
// `next`, records where this one leaves the events. With the last
// insertion's record, only the leaves it names and those the insertions go
// to are visited, and in a leaf unchanged since, only the tracks it names.
// The last record is used up: each leaf's list is let go once compared, so
// the leaf is written in place rather than copied.
class TrackMap::LeafInsertions {
public:
    // The insertions are used up: each leaf takes its own.
    // `counts`: the shown rows of the leaves as they are before, kept up
    // to date for the leaves written.
    LeafInsertions(const QSet<EventID>& ids, QHash<TreeIndexPath, Insertions>& insertions,
        LastInsertion* last, LastInsertion* next, LeafShownRowCounts* counts = nullptr)
        : m_ids(ids)
        , m_insertions(insertions)
        , m_last(last)
        , m_next(next)
        , m_counts(counts)
    {
    }

    // Every leaf of the group, every track searched.
    void apply(TrackGroupEntry& group, TreeIndexPath& path);
    // The leaves the last record names and those the insertions go to;
    // false, and nothing written, when the record is not of this tree.
    bool applyToKnownLeaves(TrackGroupEntry& root);
    // The leaves applyToKnownLeaves visited, in walk order, when none of
    // them began or ceased to show; none otherwise.
    std::optional<std::vector<TreeIndexPath>> takeVisitedLeaves()
    {
        if (m_visibilityChanged)
            return std::nullopt;
        return std::move(m_visited);
    }

private:
    // Answers the tracks that hold inserted events afterwards; `search`:
    // the tracks that may hold them before (none: any).
    // `atRowEnds`: the inserted events a searched track holds are its last
    // ones, in both of its lists.
    std::vector<qsizetype> applyToLeaf(TrackList& tracks, const TreeIndexPath& path,
        const std::vector<qsizetype>* search, bool atRowEnds = false);
    void noteLeaf(const TreeIndexPath& path, const TrackList& tracks, std::vector<qsizetype> holding);

    const QSet<EventID>& m_ids;
    QHash<TreeIndexPath, Insertions>& m_insertions;
    LastInsertion* m_last;
    LastInsertion* m_next;
    // Whether the last record's leaves are as an insertion left them (not
    // as a drag's start found them): such a leaf holds no row to drop.
    bool m_lastLeftByInsertion = false;
    // Whether, besides, that insertion put in these very events: in a row
    // of such a leaf unchanged since, they are the last ones (it appended
    // them after taking out their old copies).
    bool m_lastLeftTheseAtRowEnds = false;
    std::vector<TreeIndexPath> m_visited;
    bool m_visibilityChanged = false;
    LeafShownRowCounts* m_counts;
    std::size_t m_countAt = 0;
    // How many more rows the leaf applyToLeaf wrote shows than before.
    qsizetype m_shownChange = 0;
    // Lists of track indexes done with, whose storage the next serve.
    std::vector<std::vector<qsizetype>> m_spareIndexes;
    std::vector<qsizetype> spareIndexes()
    {
        if (m_spareIndexes.empty())
            return {};
        std::vector<qsizetype> spare = std::move(m_spareIndexes.back());
        m_spareIndexes.pop_back();
        spare.clear();
        return spare;
    }
};

template <class Groups>
void TrackMap::insertGroups(const Groups& groups, const NewEventVerticalPlacement& placement,
    bool keepInSection, EventInjectionTrackPolicy trackPolicy, const QSet<EventIDPair>& allowedOverlaps)
{
    const std::uint64_t writesBefore = TrackGroupContents::writesOnThisThread();
    // Taken out of the map, so that no list of the tree stays shared with it.
    std::optional<LastInsertion> last = std::exchange(m_lastInsertion, std::nullopt);
    LastInsertion next;
    // Each step of a drag inserts the same events in the same order: the
    // identifiers of the last insertion serve again when they are those.
    qsizetype count = 0;
    bool sameOrder = last.has_value();
    groups.forEachEvent([&](const PositionableEvent& event) {
        sameOrder = sameOrder && count < last->order.size() && last->order.at(count) == event.id;
        ++count;
    });
    bool knownPlaces = false;
    if (sameOrder && count > 0 && count == last->order.size()) {
        next.ids = last->ids;
        next.order = last->order;
        knownPlaces = true;
    } else {
        next.ids.reserve(count);
        next.order.reserve(count);
        groups.forEachEvent([&](const PositionableEvent& event) {
            next.ids.insert(event.id);
            next.order.append(event.id);
        });
        // The last insertion's leaves tell where these events are only when
        // it put in all of them.
        knownPlaces = last && std::all_of(next.ids.cbegin(), next.ids.cend(), [&](const EventID& id) {
            return last->ids.contains(id);
        });
    }
    if (!knownPlaces)
        last.reset();
    // A drag's steps hold their events in about as many leaves each.
    if (last)
        next.leaves.reserve(last->leaves.size() + last->leaves.size() / 4);

    if (!m_shownRows.counts)
        m_shownRows.counts = std::make_shared<LeafShownRowCounts>();
    LeafShownRowCounts& counts = *m_shownRows.counts;
    if (const auto written = leavesWrittenSince(counts.writes)) {
        std::size_t at = 0;
        for (const TreeIndexPath& path : *written) {
            if (LeafShownRowCounts::Leaf* leaf = counts.find(path, at))
                leaf->known = false;
        }
    } else {
        counts.leaves.clear();
    }

    const PositionedWalkMetrics metrics = positionedWalkMetrics(*this);
    EventInsertion<Groups> insertion(
        groups, next.ids, placement, keepInSection, trackPolicy, allowedOverlaps, metrics, &counts);
    // A drag's step puts its events into about as many leaves as the last.
    if (last)
        insertion.expectLeaves(qsizetype(last->leaves.size() + last->leaves.size() / 4));
    // A walk that ends early has placed every group.
    if (walkPositionedRows(rootTrackGroup, metrics, insertion))
        insertion.finish();

    const QSet<EventID> ids = next.ids;
    LeafInsertions leaves(ids, insertion.recorded(), last ? &*last : nullptr, &next, &counts);
    std::optional<std::vector<TreeIndexPath>> visited;
    if (leaves.applyToKnownLeaves(rootTrackGroup)) {
        visited = leaves.takeVisitedLeaves();
    } else {
        TreeIndexPath path;
        leaves.apply(rootTrackGroup, path);
    }
    if (visited) {
        noteLeavesWritten(writesBefore, *std::move(visited));
        counts.writes = TrackGroupContents::writesOnThisThread();
    } else {
        m_writtenLeaves.clear();
        counts.leaves.clear();
    }
    next.root = rootListOf(rootTrackGroup);
    m_lastInsertion = std::move(next);
}

void TrackMap::noteLeavesWritten(std::uint64_t from, std::vector<TreeIndexPath> leaves)
{
    if (!m_writtenLeaves.empty() && m_writtenLeaves.back().to != from)
        m_writtenLeaves.clear();
    // A reader a few insertions behind is rare: it walks the map instead.
    constexpr std::size_t kept = 4;
    if (m_writtenLeaves.size() == kept)
        m_writtenLeaves.erase(m_writtenLeaves.begin());
    m_writtenLeaves.push_back({ from, TrackGroupContents::writesOnThisThread(), std::move(leaves) });
}

std::optional<std::vector<TreeIndexPath>> TrackMap::leavesWrittenSince(std::uint64_t writes) const
{
    const std::uint64_t now = TrackGroupContents::writesOnThisThread();
    if (writes == now)
        return std::vector<TreeIndexPath>();
    if (m_writtenLeaves.empty() || m_writtenLeaves.back().to != now || m_writtenLeaves.front().from > writes)
        return std::nullopt;
    std::vector<TreeIndexPath> leaves;
    for (const WrittenLeaves& each : m_writtenLeaves) {
        if (each.to > writes)
            leaves.insert(leaves.end(), each.leaves.cbegin(), each.leaves.cend());
    }
    std::sort(leaves.begin(), leaves.end());
    leaves.erase(std::unique(leaves.begin(), leaves.end()), leaves.end());
    return leaves;
}

void TrackMap::insertEvents(const QList<EventGroup>& eventGroups, const NewEventVerticalPlacement& placement,
    bool keepInSection, EventInjectionTrackPolicy trackPolicy, const QSet<EventIDPair>& allowedOverlaps)
{
    if (eventGroups.isEmpty())
        return;
    insertGroups(GroupLists(eventGroups), placement, keepInSection, trackPolicy, allowedOverlaps);
}

void TrackMap::insertDraggedEvents(const DragClipping& clipping, const NewEventVerticalPlacement& placement,
    bool keepInSection, const std::vector<qsizetype>* filledRows)
{
    if (clipping.eventsByTrack.isEmpty())
        return;
    insertGroups(DraggedGroups(clipping, filledRows), placement, keepInSection, clipping.policy.trackPolicy,
        clipping.initialOverlaps);
}

namespace {

// Notes the leaves holding one of the noted events, in the order an
// insertion meets them: their paths, their tracks and which of them hold
// one. mark(leaf, i) is called for each such track before the leaf's tracks
// are noted (with the leaf's path). Sections may nest as deep as a file
// makes them: the walk keeps its own stack.
template <class Noted, class Mark> void noteLeafPlaces(TrackGroupEntry& root, Noted& noted, const Mark& mark)
{
    TreeIndexPath path;
    forEachLeafGroup(
        root, path, [](const TrackGroupEntry&) { return false; },
        [&](TrackGroupEntry& leaf, const TreeIndexPath& leafPath) {
            const TrackList& tracks = *std::as_const(leaf.contents).trackList();
            std::vector<qsizetype> holding;
            for (qsizetype i = 0; i < tracks.size(); ++i) {
                const QList<PositionableEvent>& events = tracks.at(i).assignedEvents;
                if (std::none_of(events.cbegin(), events.cend(),
                        [&](const PositionableEvent& e) { return noted.ids.contains(e.id); }))
                    continue;
                holding.push_back(i);
                mark(leaf, leafPath, i);
            }
            if (!holding.empty())
                noted.leaves.push_back({ leafPath, tracks, std::move(holding) });
        });
    noted.root = rootListOf(root);
}

} // namespace

void TrackMap::notePlacesOfEvents(const QList<EventID>& ids)
{
    LastInsertion noted;
    noted.ids = QSet<EventID>(ids.cbegin(), ids.cend());
    noteLeafPlaces(rootTrackGroup, noted, [](TrackGroupEntry&, const TreeIndexPath&, qsizetype) {});
    m_lastInsertion = std::move(noted);
}

void TrackMap::keepAndNotePlacesOfEvents(const QList<EventID>& ids)
{
    const std::uint64_t writesBefore = TrackGroupContents::writesOnThisThread();
    LastInsertion noted;
    noted.ids = QSet<EventID>(ids.cbegin(), ids.cend());
    // One look at each track serves both: every leaf is noted; the shown
    // tracks of visible leaves that hold an event are marked first. A
    // leaf's list is written only for a new mark.
    QSet<const TrackGroupEntry*> visibleLeaves;
    forEachVisibleLeafGroup(rootTrackGroup, [&](TrackGroupEntry& leaf) { visibleLeaves.insert(&leaf); });
    // The walks only take lists of subgroups for writing, which leaves what
    // they hold as it was: the leaves given a mark are all a reader of the
    // tree has to look at again. A mark leaves a shown row shown and a
    // visible leaf visible.
    std::vector<TreeIndexPath> marked;
    noteLeafPlaces(rootTrackGroup, noted, [&](TrackGroupEntry& leaf, const TreeIndexPath& path, qsizetype i) {
        const TrackEntry& track = std::as_const(leaf.contents).trackList()->at(i);
        if (!visibleLeaves.contains(&leaf) || track.keepEvenIfEmpty || !track.isShown())
            return;
        (*leaf.contents.trackList())[i].keepEvenIfEmpty = true;
        if (marked.empty() || marked.back() != path)
            marked.push_back(path);
    });
    m_lastInsertion = std::move(noted);
    noteLeavesWritten(writesBefore, std::move(marked));
}

TrackGroupEntry TrackMap::applyInsertions(const TrackGroupEntry& group, const TreeIndexPath& path,
    const QSet<EventID>& insertedIDs, const QHash<TreeIndexPath, Insertions>& insertions)
{
    TrackGroupEntry result = group;
    TreeIndexPath at = path;
    QHash<TreeIndexPath, Insertions> used = insertions;
    LeafInsertions(insertedIDs, used, nullptr, nullptr).apply(result, at);
    return result;
}

void TrackMap::LeafInsertions::apply(TrackGroupEntry& group, TreeIndexPath& path)
{
    forEachLeafGroup(
        group, path, [](const TrackGroupEntry&) { return false; },
        [this](TrackGroupEntry& leafGroup, const TreeIndexPath& leafPath) {
            TrackList& tracks = *leafGroup.contents.trackList();
            noteLeaf(leafPath, tracks, applyToLeaf(tracks, leafPath, nullptr));
        });
}

namespace {

// The group at the path below root; null past a leaf or out of range.
// Writable, each list on the way made the tree's own.
template <class Group> Group* groupAt(Group& root, const TreeIndexPath& path)
{
    Group* group = &root;
    for (const qsizetype index : path.indexes) {
        auto* subgroups = group->contents.subgroupList();
        if (!subgroups || index < 0 || std::size_t(index) >= subgroups->size())
            return nullptr;
        group = &(*subgroups)[std::size_t(index)];
    }
    return group;
}

} // namespace

bool TrackMap::LeafInsertions::applyToKnownLeaves(TrackGroupEntry& root)
{
    if (!m_last)
        return false;
    // A record of another tree: its lists are let go before every leaf is
    // written, so that none is copied.
    if (m_last->root.expired() || m_last->root.lock() != rootListOf(root)) {
        m_last->leaves.clear();
        return false;
    }
    m_lastLeftByInsertion = !m_last->order.isEmpty();
    // Equal sets of one drag's steps share their storage: compared at once.
    m_lastLeftTheseAtRowEnds = m_lastLeftByInsertion && m_ids == m_last->ids;
    // The leaves to visit in walk order: the record's, which is in that
    // order, and those the insertions go to.
    std::vector<TreeIndexPath> targets;
    targets.reserve(std::size_t(m_insertions.size()));
    for (auto each = m_insertions.cbegin(); each != m_insertions.cend(); ++each)
        targets.push_back(each.key());
    std::sort(targets.begin(), targets.end());
    std::vector<LastInsertion::Leaf>& held = m_last->leaves;
    // Every place must be a leaf before any is written.
    const auto isLeaf = [&](const TreeIndexPath& path) {
        const TrackGroupEntry* group = groupAt(std::as_const(root), path);
        return group && group->contents.holdsTracks();
    };
    const auto holdsLeaf = [&](const LastInsertion::Leaf& leaf) { return isLeaf(leaf.path); };
    if (!std::all_of(held.cbegin(), held.cend(), holdsLeaf) || !std::all_of(targets.cbegin(), targets.cend(), isLeaf)) {
        held.clear();
        return false;
    }
    m_visited.reserve(held.size() + targets.size());
    // A leaf the record does not name holds none of the events.
    static const std::vector<qsizetype> none;
    const auto visit = [&](const TreeIndexPath& path, LastInsertion::Leaf* last) {
        TrackList& tracks = *groupAt(root, path)->contents.trackList();
        const std::vector<qsizetype>* search = last ? nullptr : &none;
        // Compared while the record still holds the list (so its storage
        // cannot have been reused), then let go before the leaf is written:
        // a list still stored where the record has it is unchanged since.
        if (last && tracks.constData() == last->tracks.constData() && tracks.size() == last->tracks.size())
            search = &last->holding;
        if (last)
            last->tracks = TrackList();
        const TrackGroupEntry& leaf = *groupAt(std::as_const(root), path);
        const bool showed = leaf.isVisible();
        LeafShownRowCounts::Leaf* counted = m_counts ? m_counts->find(path, m_countAt) : nullptr;
        if (counted
            && !(counted->known && counted->tracks == tracks.constData() && counted->size == tracks.size())) {
            counted->known = false;
            counted = nullptr;
        }
        m_shownChange = 0;
        const bool atRowEnds = m_lastLeftTheseAtRowEnds && last && search == &last->holding;
        noteLeaf(path, tracks, applyToLeaf(tracks, path, search, atRowEnds));
        // The record's list of the leaf's tracks serves this one's.
        if (last && last->holding.capacity() > 0)
            m_spareIndexes.push_back(std::move(last->holding));
        if (counted) {
            counted->shown += m_shownChange;
            counted->tracks = tracks.constData();
            counted->size = tracks.size();
        }
        m_visibilityChanged = m_visibilityChanged || leaf.isVisible() != showed;
        m_visited.push_back(path);
    };
    auto h = held.begin();
    auto t = targets.cbegin();
    while (h != held.end() || t != targets.cend()) {
        if (t == targets.cend() || (h != held.end() && h->path < *t)) {
            visit(h->path, &*h);
            ++h;
        } else if (h != held.end() && h->path == *t) {
            visit(h->path, &*h);
            ++h;
            ++t;
        } else {
            visit(*t, nullptr);
            ++t;
        }
    }
    return true;
}

void TrackMap::LeafInsertions::noteLeaf(
    const TreeIndexPath& path, const TrackList& tracks, std::vector<qsizetype> holding)
{
    if (m_next && !holding.empty())
        m_next->leaves.push_back({ path, tracks, std::move(holding) });
}

std::vector<qsizetype> TrackMap::LeafInsertions::applyToLeaf(
    TrackList& tracks, const TreeIndexPath& path, const std::vector<qsizetype>* search, bool atRowEnds)
{
    // The old copies of the events being inserted leave every leaf.
    const auto inserted = [&](const PositionableEvent& e) { return m_ids.contains(e.id); };
    const auto endingRun = [&](const QList<PositionableEvent>& events) {
        qsizetype run = 0;
        while (run < events.size() && inserted(events[events.size() - 1 - run]))
            ++run;
        return run;
    };
    // Events at the end of a row leave without a look at the others. A list
    // that nothing else holds is cut short in place, so that the events
    // appended next fit in its storage; a shared one is copied without them.
    const auto cutEnd = [](QList<PositionableEvent>& events, qsizetype count) {
        if (events.isDetached())
            events.remove(events.size() - count, count);
        else
            events = events.first(events.size() - count);
    };
    const auto leaveEnd = [&](qsizetype i) {
        const qsizetype count = endingRun(std::as_const(tracks)[i].assignedEvents);
        if (count == 0)
            return;
        const bool wasShown = std::as_const(tracks)[i].isShown();
        TrackEntry& track = tracks[i];
        const bool allShown = track.visibleEvents.isSharedWith(track.assignedEvents)
            || (track.visibleEvents.size() == track.assignedEvents.size()
                && std::equal(track.visibleEvents.cbegin(), track.visibleEvents.cend(),
                    track.assignedEvents.cbegin(),
                    [](const PositionableEvent& a, const PositionableEvent& b) { return a.id == b.id; }));
        if (allShown) {
            track.visibleEvents = {};
            cutEnd(track.assignedEvents, count);
            track.visibleEvents = track.assignedEvents;
        } else {
            cutEnd(track.assignedEvents, count);
            cutEnd(track.visibleEvents, endingRun(std::as_const(track).visibleEvents));
        }
        m_shownChange += qsizetype(track.isShown()) - qsizetype(wasShown);
    };
    // Each event is looked up once: the shown events are most often all the
    // assigned ones (a subsequence of the same length), which then leave alike.
    QVarLengthArray<bool, 8> leaving;
    const auto leave = [&](qsizetype i) {
        // Read first: a leaf without moved events keeps sharing its tracks.
        const QList<PositionableEvent>& assigned = std::as_const(tracks)[i].assignedEvents;
        leaving.resize(assigned.size());
        qsizetype count = 0;
        for (qsizetype k = 0; k < assigned.size(); ++k) {
            leaving[k] = inserted(assigned[k]);
            count += leaving[k] ? 1 : 0;
        }
        if (count == 0)
            return;
        const bool wasShown = std::as_const(tracks)[i].isShown();
        TrackEntry& track = tracks[i];
        const QList<PositionableEvent>& visible = track.visibleEvents;
        const bool allShown = visible.isSharedWith(track.assignedEvents)
            || (visible.size() == track.assignedEvents.size()
                && std::equal(visible.cbegin(), visible.cend(), track.assignedEvents.cbegin(),
                    [](const PositionableEvent& a, const PositionableEvent& b) { return a.id == b.id; }));
        QList<PositionableEvent> staying;
        staying.reserve(track.assignedEvents.size() - count);
        for (qsizetype k = 0; k < track.assignedEvents.size(); ++k) {
            if (!leaving[k])
                staying.append(std::as_const(track.assignedEvents)[k]);
        }
        track.assignedEvents = std::move(staying);
        if (allShown)
            track.visibleEvents = track.assignedEvents;
        else
            track.visibleEvents.removeIf(inserted);
        m_shownChange += qsizetype(track.isShown()) - qsizetype(wasShown);
    };
    if (search && atRowEnds) {
        for (const qsizetype i : *search)
            leaveEnd(i);
    } else if (search) {
        for (const qsizetype i : *search)
            leave(i);
    } else {
        for (qsizetype i = 0; i < tracks.size(); ++i)
            leave(i);
    }
    const auto entry = m_insertions.find(path);
    if (entry == m_insertions.end())
        return {};

    // Taken, not shared: the recorded groups then move into the rows.
    Insertions recorded = std::move(*entry);
    const qsizetype n = tracks.size();
    for (qsizetype k = recorded.insertions.size() - 1; k >= 0; --k) {
        if (const auto* into = std::get_if<IntoTrack>(&recorded.insertions[k]); into && into->index >= n) {
            const EventGroup events = into->events;
            recorded.insertions.removeAt(k);
            recorded.addNewTrack(events, n);
        }
    }
    reuseKeptEmptyRows(recorded.insertions, [&tracks, n](qsizetype i) {
        if (i < 0 || i >= n)
            return false;
        const TrackEntry& track = std::as_const(tracks)[i];
        return track.keepEvenIfEmpty && track.assignedEvents.isEmpty();
    });

    // From the highest index down, so no index still to be used shifts.
    // Most leaves take one or two groups, already in order: the sort's
    // buffer is not worth making for them.
    const auto before = [](const Insertion& a, const Insertion& b) {
        if (insertionIndex(a) != insertionIndex(b))
            return insertionIndex(a) > insertionIndex(b);
        return a.index() < b.index();
    };
    if (!std::is_sorted(recorded.insertions.cbegin(), recorded.insertions.cend(), before))
        std::stable_sort(recorded.insertions.begin(), recorded.insertions.end(), before);
    const auto madeTracks = [](const IntoNewTrack& newTrack) {
        TrackList made;
        for (const EventGroup& g : newTrack.groups) {
            if (!g.isEmpty())
                made.append(TrackEntry::withEvents(g, true));
        }
        return made;
    };
    const bool allWithinLeaf = std::all_of(recorded.insertions.cbegin(), recorded.insertions.cend(),
        [n](const Insertion& insertion) { return insertionIndex(insertion) <= n; });
    // Moving a group's events into a row relies on moves that cannot throw
    // (a list copies otherwise).
    static_assert(std::is_nothrow_move_constructible_v<PositionableEvent>);
    // The tracks given inserted events, as their insertions come.
    std::vector<qsizetype> filled = spareIndexes();
    filled.reserve(std::size_t(recorded.insertions.size()));
    const auto addToTrack = [this, &tracks, &filled](IntoTrack& into) {
        TrackEntry& track = tracks[into.index];
        filled.push_back(into.index);
        const bool wasShown = track.isShown();
        const auto noteShown = [&] { m_shownChange += qsizetype(track.isShown()) - qsizetype(wasShown); };
        // An empty row (one a drag keeps) takes the group's list itself when
        // nothing else holds it: rows are told apart by their lists.
        if (track.assignedEvents.isEmpty() && into.events.isDetached()) {
            track.assignedEvents = std::move(into.events);
            track.visibleEvents = track.assignedEvents;
            noteShown();
            return;
        }
        // One list for both when all events are shown: let go of the second
        // reference first, so that the append grows the list in place and
        // the two stay one list. The group's events move when it alone
        // holds them.
        if (track.visibleEvents.isSharedWith(track.assignedEvents)) {
            track.visibleEvents = {};
            track.assignedEvents.append(std::move(into.events));
            track.visibleEvents = track.assignedEvents;
        } else {
            track.assignedEvents.append(into.events);
            track.visibleEvents.append(std::move(into.events));
        }
        noteShown();
    };
    const auto goes = [](const TrackEntry& t) { return !t.keepEvenIfEmpty && t.assignedEvents.isEmpty(); };
    // Whether a row is left empty and unkept. An insertion leaves none in a
    // leaf it writes: in a leaf unchanged since the last one, only the rows
    // the events just left can be (a row given events is not).
    const auto anyGoes = [&] {
        const TrackList& read = tracks;
        if (search && !search->empty() && m_lastLeftByInsertion)
            return std::any_of(search->cbegin(), search->cend(), [&](qsizetype i) { return goes(read[i]); });
        return std::any_of(read.cbegin(), read.cend(), goes);
    };
    if (allWithinLeaf) {
        // One merge instead of an insert per new row (each shifting every
        // row after it): the rows made before track i, in the order the
        // inserts from the last row up would leave them. The same pass drops
        // the rows left empty and notes the rows holding inserted events.
        // The insertions come from the highest index down, so the rows made
        // do too; read from the back, they go from the first track on, and
        // a later insert before a track comes before (above) an earlier one.
        QVarLengthArray<std::pair<qsizetype, TrackList>, 4> made;
        qsizetype madeCount = 0;
        for (Insertion& insertion : recorded.insertions) {
            if (auto* into = std::get_if<IntoTrack>(&insertion)) {
                addToTrack(*into);
                continue;
            }
            const auto& newTrack = std::get<IntoNewTrack>(insertion);
            made.append({ newTrack.before, madeTracks(newTrack) });
            madeCount += made.last().second.size();
            m_shownChange += made.last().second.size();
        }
        // The insertions come from the highest index down.
        std::reverse(filled.begin(), filled.end());
        filled.erase(std::unique(filled.begin(), filled.end()), filled.end());
        if (madeCount == 0 && !anyGoes())
            return filled;
        std::vector<qsizetype> holding = spareIndexes();
        const TrackList& read = tracks;
        TrackList merged;
        merged.reserve(n + madeCount);
        qsizetype next = made.size() - 1;
        auto nextFilled = filled.cbegin();
        for (qsizetype i = 0; i <= n; ++i) {
            for (; next >= 0 && made[next].first == i; --next) {
                TrackList& rows = made[next].second;
                // Made rows hold events: none of them goes.
                for (qsizetype k = 0; k < rows.size(); ++k)
                    holding.push_back(merged.size() + k);
                merged.append(std::move(rows));
            }
            const bool holds = nextFilled != filled.cend() && *nextFilled == i;
            if (holds)
                ++nextFilled;
            if (i < n && !goes(read[i])) {
                if (holds)
                    holding.push_back(merged.size());
                merged.append(std::move(tracks[i]));
            }
        }
        tracks = std::move(merged);
        m_spareIndexes.push_back(std::move(filled));
        return holding;
    }
    // Which tracks hold inserted events, track by track.
    std::vector<bool> holds(std::size_t(n), false);
    for (Insertion& insertion : recorded.insertions) {
        if (auto* into = std::get_if<IntoTrack>(&insertion)) {
            addToTrack(*into);
            holds[std::size_t(into->index)] = true;
            continue;
        }
        const auto& newTrack = std::get<IntoNewTrack>(insertion);
        const TrackList made = madeTracks(newTrack);
        m_shownChange += made.size();
        const qsizetype at = std::min(newTrack.before, tracks.size());
        for (qsizetype k = 0; k < made.size(); ++k)
            tracks.insert(at + k, made[k]);
        holds.insert(holds.begin() + at, std::size_t(made.size()), true);
    }
    std::vector<qsizetype> holding = spareIndexes();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        if (goes(std::as_const(tracks)[i]))
            continue;
        if (holds[std::size_t(i)])
            holding.push_back(kept);
        ++kept;
    }
    tracks.removeIf(goes);
    return holding;
}

} // namespace vellumark
