#include "VellumarkCore/layout/Layout.h"
#include "VellumarkCore/layout/pass/OverflowLabelRows.h"
#include "VellumarkCore/layout/pass/SlicedRun.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/geometry/EventGeometry.h>
#include <VellumarkCore/styles/DocumentStyle.h>
#include <VellumarkCore/trackmap/PositionedRowWalk.h>

#include <ReZerere/logging/Log.h>

#include <QHash>
#include <QThreadPool>

#include <algorithm>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace vellumark {

namespace {

// Clears the flag however the pass ends.
struct PerformingLayoutScope {
    bool& flag;
    explicit PerformingLayoutScope(bool& flag)
        : flag(flag)
    {
        flag = true;
    }
    ~PerformingLayoutScope() { flag = false; }
};

struct DropUnplacedEvents {
    PositionedEventMap& events;
    ~DropUnplacedEvents() { events.dropUnplaced(); }
};

// The number of left-panel header columns; 0 for a broken section tree.
int leftPanelColumnCount(const TimelineDocument& document)
{
    try {
        return document.sections().maximumNestingDepth();
    } catch (const std::exception&) {
        return 0;
    }
}

// The identifier of a row's section, as a walk of the map or its replay
// hands the section out.
std::optional<DocumentElementID<Section>> sectionIDOf(const std::optional<Section>& section)
{
    return section ? std::optional<DocumentElementID<Section>>(section->id) : std::nullopt;
}

const std::optional<DocumentElementID<Section>>& sectionIDOf(const std::optional<DocumentElementID<Section>>& id)
{
    return id;
}

// How deep a group bottom is, as a walk of the map or its replay hands it out.
qsizetype depthOf(const PositionedTrackGroupBottom& bottom)
{
    return bottom.path.count();
}

template <class Bottom>
auto depthOf(const Bottom& bottom) -> decltype(bottom.depth)
{
    return bottom.depth;
}

// A group top as a replay hands it out: the marks keep no section, so it
// is read from the map's group.
struct ReplayedTop {
    double top = 0;
    double trackTop = 0;
    const std::optional<Section>& section;
    const SharedTreeIndexPath& path;
    bool placedSinceLastBuild = false;
    NestingStatus nestingStatus = NestingStatus::emptyLeaf;
};

// A group bottom as a replay hands it out.
struct ReplayedBottom {
    const std::optional<Section>& section;
    qsizetype depth = 0;
    double bottom = 0;
};

// The subgroup at the last index of a child's path; null past a leaf or
// out of range.
const TrackGroupEntry* childAt(const TrackGroupEntry* parent, const SharedTreeIndexPath& path)
{
    const TrackGroupList* subgroups = parent ? parent->contents.subgroupList() : nullptr;
    if (!subgroups || path.isEmpty() || path.last() < 0 || std::size_t(path.last()) >= subgroups->size())
        return nullptr;
    return &(*subgroups)[std::size_t(path.last())];
}

// Hands out the rows and group marks a walk of the map kept, in the order
// and with the values the walk gave them; each row with its section's
// identifier, each group with its section as the map under root holds it
// (the map the marks were walked or mended from). The marks stay: the
// next pass may mend them rather than walk the map again. Before each row,
// passOver(row, end) may take the rows from there up to the next group
// mark (end) in one go and answer how many it took; none, and the row goes
// to track.
template <class Rows, class GroupTop, class Track, class PassOver, class GroupBottom>
void replayWalk(Rows& walked, const TrackGroupEntry& root, double rowHeight, GroupTop&& groupTop, Track&& track,
    PassOver&& passOver, GroupBottom&& groupBottom)
{
    static const std::optional<Section> noSection;
    static const SharedTreeIndexPath rootPath;
    // The map's groups of the tops still open, outermost first.
    std::vector<const TrackGroupEntry*> open;
    // A leaf's rows follow its top, with its path, made whole only for a
    // row handed on.
    const SharedTreeIndexPath* rowsPath = &rootPath;
    std::optional<TreeIndexPath> wholePath;
    const auto& marks = walked.groups;
    std::size_t next = 0;
    const auto marksBefore = [&](std::size_t row) {
        for (; next < marks.size() && marks[next].row == row; ++next) {
            const auto& mark = marks[next];
            if (mark.isTop) {
                const TrackGroupEntry* group = open.empty() ? (mark.path.isEmpty() ? &root : nullptr)
                                                            : childAt(open.back(), mark.path);
                open.push_back(group);
                rowsPath = &mark.path;
                wholePath.reset();
                groupTop(ReplayedTop { mark.y, mark.trackTop, group ? group->section : noSection, mark.path,
                    mark.placedSinceLastBuild, mark.nestingStatus() });
            } else {
                const TrackGroupEntry* group = open.empty() ? nullptr : open.back();
                if (!open.empty())
                    open.pop_back();
                groupBottom(ReplayedBottom { group ? group->section : noSection, qsizetype(open.size()), mark.y });
            }
        }
    };
    const std::size_t count = walked.rows.size();
    for (std::size_t r = 0; r < count;) {
        marksBefore(r);
        const std::size_t markRow = next < marks.size() ? marks[next].row : count;
        if (const std::size_t passed = passOver(r, std::min(markRow, count))) {
            r += passed;
            continue;
        }
        const auto& row = walked.rows[r];
        if (!wholePath)
            wholePath = rowsPath->path();
        track(PositionedTrackRef { { row.top, row.top + rowHeight }, row.events, row.index, *wholePath,
                  row.isPlaceholder },
            walked.sections[row.section]);
        ++r;
    }
    marksBefore(count);
}

// The positioned walk's steps as a pass that keeps runs records them, as
// the callables take them.
template <class GroupTop, class Track, class GroupBottom>
struct PassWalkVisitor {
    GroupTop& onTop;
    Track& onRow;
    GroupBottom& onBottom;
    // The records' paths share their parents'.
    SharedTreeIndexPathStack paths;

    bool groupTop(const TrackGroupEntry& group, const TreeIndexPath& path, double top, double trackTop)
    {
        onTop(group, paths.enter(path), top, trackTop);
        return true;
    }
    bool track(HalfOpenRange<double> yrange, const QList<PositionableEvent>& events, qsizetype index,
        const TreeIndexPath&, bool isPlaceholder, const std::optional<Section>& section)
    {
        onRow(yrange.lowerBound, events, index, isPlaceholder, section);
        return true;
    }
    bool groupBottom(const TrackGroupEntry&, const TreeIndexPath&, double bottom, double)
    {
        onBottom(bottom);
        return true;
    }
};

// Leaves of the map walked again, as the positioned walk meets them: each
// leaf's top and bottom, its rows added to one list for all.
struct LeafWalk {
    struct Row {
        double top = 0;
        const QList<PositionableEvent>* events = nullptr;
        qsizetype index = 0;
        bool isPlaceholder = false;
    };
    std::vector<Row>& rows;
    double top = 0;
    double trackTop = 0;
    bool placedSinceLastBuild = false;
    NestingStatus nestingStatus = NestingStatus::emptyLeaf;
    double bottom = 0;

    bool groupTop(const TrackGroupEntry& group, const TreeIndexPath&, double groupTop, double rowsTop)
    {
        top = groupTop;
        trackTop = rowsTop;
        placedSinceLastBuild = group.placedSinceLastBuild;
        nestingStatus = group.nestingStatus();
        return true;
    }
    bool track(HalfOpenRange<double> yrange, const QList<PositionableEvent>& events, qsizetype index,
        const TreeIndexPath&, bool isPlaceholder, const std::optional<Section>&)
    {
        rows.push_back({ yrange.lowerBound, &events, index, isPlaceholder });
        return true;
    }
    bool groupBottom(const TrackGroupEntry&, const TreeIndexPath&, double groupBottom, double)
    {
        bottom = groupBottom;
        return true;
    }
};

// The group at the path below root, read without writing; null past a leaf.
const TrackGroupEntry* groupAtPath(const TrackGroupEntry& root, const TreeIndexPath& path)
{
    const TrackGroupEntry* group = &root;
    for (const qsizetype index : path.indexes) {
        const TrackGroupList* subgroups = group->contents.subgroupList();
        if (!subgroups || index < 0 || std::size_t(index) >= subgroups->size())
            return nullptr;
        group = &(*subgroups)[std::size_t(index)];
    }
    return group;
}

// Whether a list holds storage of its own, read from the list alone: a
// view (as a row taken over keeps) has no header, and reading a header is a
// miss per row of a walk. The list is its data pointer and nothing more.
bool holdsStorage(const QList<PositionableEvent>& list)
{
    using Pointer = QArrayDataPointer<PositionableEvent>;
    static_assert(std::is_standard_layout_v<QList<PositionableEvent>>
        && sizeof(QList<PositionableEvent>) == sizeof(Pointer));
    return reinterpret_cast<const Pointer*>(&list)->isMutable();
}

// Whether a row of the last walk still holds, untaken, the list the map
// hands out now: the same storage and length.
template <class Row> bool stillHolds(const Row& held, const QList<PositionableEvent>& events)
{
    return held.data() == events.constData() && held.size() == events.size()
        && (events.isEmpty() || holdsStorage(held.events));
}

// A pass's list that outgrew what was reserved for it (the first pass, or
// many more rows than the pass before) grew by doubling: it is held at its
// size, with the room a pass reserves beyond it, rather than at up to twice
// that.
template <class T> void fitIfGrown(std::vector<T>& list, std::size_t reserved)
{
    constexpr std::size_t room = 64;
    if (list.capacity() <= reserved || list.capacity() <= list.size() + list.size() / 4 + room)
        return;
    std::vector<T> fitted;
    fitted.reserve(list.size() + room);
    std::move(list.begin(), list.end(), std::back_inserter(fitted));
    list.swap(fitted);
}

} // namespace

std::vector<char> Layout::rowRunsHolding(const QSet<EventID>& ids) const
{
    std::vector<char> holding(m_rowRuns.size(), false);
    std::vector<qsizetype> places;
    places.reserve(std::size_t(ids.size()));
    for (const EventID& id : ids) {
        // An event the last pass did not place (in a collapsed or hidden
        // section) gives no row.
        if (const std::optional<qsizetype> index = positionedEvents.placedIndex(id))
            places.push_back(*index);
    }
    // In placing order, each run is searched for from the last one found:
    // a few runs on rather than across all of them.
    std::sort(places.begin(), places.end());
    const auto runsBegin = m_rowRuns.cbegin();
    auto from = runsBegin;
    for (const qsizetype place : places) {
        const auto startsAfter = [place](const RowRun& run) { return place < run.firstEvent; };
        // The first run starting after the place, found by doubling steps.
        std::ptrdiff_t step = 1;
        auto low = from;
        auto high = from;
        while (high != m_rowRuns.cend() && !startsAfter(*high)) {
            low = high;
            high = m_rowRuns.cend() - high > step ? high + step : m_rowRuns.cend();
            step *= 2;
        }
        const auto after
            = std::partition_point(low, high, [&](const RowRun& run) { return !startsAfter(run); });
        if (after != runsBegin)
            holding[std::size_t(after - runsBegin - 1)] = true;
        from = after == runsBegin ? runsBegin : after - 1;
    }
    // Labels left over at the end of the walk went into rows below the
    // content, which depend on every row: the last run is laid out again.
    if (m_walkEndedWithPendingLabels && !holding.empty())
        holding.back() = true;
    return holding;
}

void Layout::PassRows::clear()
{
    rows.clear();
    sections.clear();
    groups.clear();
    m_lastSection = nullptr;
}

void Layout::PassRows::append(
    double top, const QList<PositionableEvent>& events, const std::optional<Section>& section)
{
    append(top, QList<PositionableEvent>(events), section);
}

void Layout::PassRows::append(
    double top, QList<PositionableEvent>&& events, const std::optional<Section>& section)
{
    if (&section != m_lastSection || sections.empty()) {
        m_lastSection = &section;
        sections.push_back(section ? std::optional<SectionID>(section->id) : std::nullopt);
    }
    rows.push_back({ top, std::move(events), std::uint32_t(sections.size() - 1) });
}

QList<PositionableEvent> Layout::PassRow::takeEvents()
{
    // A view: storage without a header, which nothing frees or counts.
    const QList<PositionableEvent> view(QArrayDataPointer<PositionableEvent>(
        nullptr, const_cast<PositionableEvent*>(events.constData()), events.size()));
    return std::exchange(events, view);
}

void Layout::walkMapTakingOverHeldRows(PassRows& walked)
{
    std::vector<PassRow>& heldRows = m_walkedRows.rows;
    walked.clear();
    walked.rows.reserve(heldRows.size() + 64);
    // Marks of the last walk have no use past a walk of the map.
    m_walkedRows.groups.clear();
    // A row the map still hands out in the list the last pass held takes
    // that hold over, rather than sharing the list once more and letting
    // the old hold go: both would touch every row's list. The last pass's
    // row is looked for near the one after the last found, else, once rows
    // keep being missed, by an index of every old row's storage.
    std::size_t cursor = 0;
    int missedInARow = 0;
    std::optional<QHash<const PositionableEvent*, std::size_t>> heldAt;
    const auto stillHeld
        = [&](std::size_t k, const QList<PositionableEvent>& events) { return stillHolds(heldRows[k], events); };
    const auto heldIndex = [&](const QList<PositionableEvent>& events) -> std::optional<std::size_t> {
        constexpr std::size_t nearby = 8;
        const std::size_t from = cursor > nearby ? cursor - nearby : 0;
        const std::size_t to = std::min(heldRows.size(), cursor + nearby + 1);
        for (std::size_t k = cursor; k < to; ++k) {
            if (stillHeld(k, events))
                return k;
        }
        for (std::size_t k = from; k < std::min(cursor, to); ++k) {
            if (stillHeld(k, events))
                return k;
        }
        if (++missedInARow < 16 && !heldAt)
            return std::nullopt;
        if (!heldAt) {
            heldAt.emplace();
            heldAt->reserve(qsizetype(heldRows.size()));
            for (std::size_t k = 0; k < heldRows.size(); ++k) {
                if (heldRows[k].size() > 0)
                    heldAt->insert(heldRows[k].data(), k);
            }
        }
        const auto found = heldAt->constFind(events.constData());
        if (found != heldAt->cend() && stillHeld(*found, events))
            return *found;
        return std::nullopt;
    };
    // The group tops and bottoms are kept too: the pass goes over these
    // rows rather than walking the map again. The walk is inlined: it
    // passes every row of the map on every pass.
    const auto groupTop
        = [&](const TrackGroupEntry& group, const SharedTreeIndexPath& path, double top, double trackTop) {
              walked.groups.push_back(PassGroupMark::top(
                  walked.rows.size(), top, trackTop, path, group.placedSinceLastBuild, group.nestingStatus()));
          };
    const auto track = [&](double top, const QList<PositionableEvent>& events, qsizetype index,
                           bool isPlaceholder, const std::optional<Section>& section) {
        std::optional<std::size_t> k;
        if (!events.isEmpty())
            k = heldIndex(events);
        if (k) {
            missedInARow = 0;
            cursor = *k + 1;
            walked.append(top, heldRows[*k].takeEvents(), section);
        } else {
            ++cursor;
            walked.append(top, events, section);
        }
        PassRow& added = walked.rows.back();
        added.index = std::int32_t(index);
        added.isPlaceholder = isPlaceholder;
    };
    const auto groupBottom
        = [&](double bottom) { walked.groups.push_back(PassGroupMark::bottom(walked.rows.size(), bottom)); };
    PassWalkVisitor<decltype(groupTop), decltype(track), decltype(groupBottom)> visitor { groupTop, track,
        groupBottom, {} };
    walkPositionedRows(trackMap.rootTrackGroup, positionedWalkMetrics(trackMap), visitor);
}

namespace {

// A stretch of the last walk's rows that a mended walk took over one after
// the other, each moved alike: old rows [oldBegin, oldEnd) stand at
// oldBegin + shift on, dy lower. A row in none changed.
struct KeptStretch {
    std::size_t oldBegin = 0;
    std::size_t oldEnd = 0;
    std::ptrdiff_t shift = 0;
    double dy = 0;
};

// The rows and group marks the map hands out now, from those held (their
// lists taken over, or the held rows themselves where every row keeps its
// place) with only the leaves at these paths walked again, and
// the stretches of held rows it took over, in order; false, and nothing
// changed, when the held walk kept no marks or a leaf does not fit its
// place in it.
template <class Rows>
bool mendRows(Rows& held, const TrackGroupEntry& root, const PositionedWalkMetrics& metrics,
    const std::vector<TreeIndexPath>& leaves, Rows& walked, std::vector<KeptStretch>& kept)
{
    using PassRow = typename decltype(held.rows)::value_type;
    using PassGroupMark = typename decltype(held.groups)::value_type;
    std::vector<PassGroupMark>& marks = held.groups;
    if (marks.empty())
        return false;
    // Each leaf's place among the marks (its top, its bottom right after)
    // and its rows now, walked from its old top; all are checked before
    // anything is taken over. A leaf no mark names was not walked (in a
    // closed group) and is not now: no leaf began or ceased to show.
    struct Mend {
        std::size_t mark = 0;
        std::size_t rowsBegin = 0;
        std::size_t rowsEnd = 0;
        double top = 0;
        double trackTop = 0;
        bool placedSinceLastBuild = false;
        NestingStatus nestingStatus = NestingStatus::emptyLeaf;
        double bottom = 0;
    };
    std::vector<Mend> mends;
    std::vector<LeafWalk::Row> leafRows;
    std::size_t t = 0;
    // Most often the leaves a drag step wrote hold most rows.
    if (!leaves.empty())
        leafRows.reserve(held.rows.size() + 64);
    for (std::size_t g = 0; g < marks.size() && t < leaves.size(); ++g) {
        const PassGroupMark& top = marks[g];
        if (!top.isTop)
            continue;
        while (t < leaves.size() && (top.path <=> leaves[t]) > 0)
            ++t;
        if (t == leaves.size() || (top.path <=> leaves[t]) != 0)
            continue;
        const TreeIndexPath& path = leaves[t++];
        const TrackGroupEntry* group = groupAtPath(root, path);
        if (!group || !group->contents.holdsTracks() || g + 1 == marks.size() || marks[g + 1].isTop)
            return false;
        const std::size_t rowsBefore = leafRows.size();
        LeafWalk walk { leafRows };
        double y = top.y;
        positionedwalk::openGroup(*group, path, y, metrics, walk);
        positionedwalk::closeGroup(*group, path, y, metrics, walk);
        // A leaf's rows share its section's entry: a leaf that had no row
        // has none for rows it gains.
        if (marks[g].row == marks[g + 1].row && leafRows.size() > rowsBefore)
            return false;
        mends.push_back({ g, rowsBefore, leafRows.size(), walk.top, walk.trackTop, walk.placedSinceLastBuild,
            walk.nestingStatus, walk.bottom });
        ++g;
    }
    // Most often every leaf written holds as many rows as before (a drag
    // step moves events within and between rows): each row keeps its
    // place, and the held rows are mended where they stand rather than
    // moved, one by one, into a new list.
    const bool rowsStay = std::all_of(mends.cbegin(), mends.cend(), [&](const Mend& each) {
        return each.rowsEnd - each.rowsBegin == marks[each.mark + 1].row - marks[each.mark].row;
    });
    // Both ways, a leaf walked again gives its top mark the walk's values
    // and moves what follows by as much as its bottom moved; the marks of
    // other groups move by dy.
    const auto mendTop = [](PassGroupMark& mark, const Mend& mend, double dy) {
        mark.y = mend.top + dy;
        mark.trackTop = mend.trackTop + dy;
        mark.placedSinceLastBuild = mend.placedSinceLastBuild;
        mark.setNestingStatus(mend.nestingStatus);
    };
    const auto mendBottom = [](PassGroupMark& bottomMark, const Mend& mend, double& dy) {
        dy += mend.bottom - bottomMark.y;
        bottomMark.y += dy;
    };
    const auto shiftMark = [](PassGroupMark& mark, double dy) {
        mark.y += dy;
        if (mark.isTop)
            mark.trackTop += dy;
    };
    if (rowsStay) {
        std::vector<PassRow>& rows = held.rows;
        double dy = 0;
        std::size_t nextRow = 0;
        // Rows [begin, end), each moved by rowDy, stay.
        const auto noteKept = [&](std::size_t begin, std::size_t end, double rowDy) {
            if (!kept.empty() && kept.back().oldEnd == begin && kept.back().dy == rowDy)
                kept.back().oldEnd = end;
            else
                kept.push_back({ begin, end, 0, rowDy });
        };
        const auto keepRowsUpTo = [&](std::size_t end) {
            if (nextRow >= end)
                return;
            if (dy != 0) {
                for (std::size_t r = nextRow; r < end; ++r)
                    rows[r].top += dy;
            }
            noteKept(nextRow, end, dy);
            nextRow = end;
        };
        auto mend = mends.cbegin();
        for (std::size_t g = 0; g < marks.size(); ++g) {
            PassGroupMark& mark = marks[g];
            keepRowsUpTo(mark.row);
            if (mend != mends.cend() && mend->mark == g) {
                mendTop(mark, *mend, dy);
                // A row that still holds the list the map hands out at its
                // place stays; another takes the map's list.
                for (std::size_t leafRow = mend->rowsBegin; leafRow < mend->rowsEnd; ++leafRow, ++nextRow) {
                    const LeafWalk::Row& now = leafRows[leafRow];
                    PassRow& row = rows[nextRow];
                    const double top = now.top + dy;
                    if (!now.events->isEmpty() && stillHolds(row, *now.events))
                        noteKept(nextRow, nextRow + 1, top - row.top);
                    else
                        row.events = *now.events;
                    row.top = top;
                    row.index = std::int32_t(now.index);
                    row.isPlaceholder = now.isPlaceholder;
                }
                mendBottom(marks[g + 1], *mend, dy);
                ++mend;
                ++g;
                continue;
            }
            shiftMark(mark, dy);
        }
        keepRowsUpTo(rows.size());
        walked.clear();
        walked.rows.swap(held.rows);
        walked.sections.swap(held.sections);
        walked.groups.swap(marks);
        return true;
    }

    walked.clear();
    walked.rows.reserve(held.rows.size() + 64);
    walked.sections = held.sections;
    // Rows below a leaf that gained or lost rows move by as much.
    double dy = 0;
    std::size_t nextRow = 0;
    // Old row k, taken over as the next row, moved by rowDy.
    const auto noteKept = [&](std::size_t k, double rowDy) {
        const auto shift = std::ptrdiff_t(walked.rows.size()) - std::ptrdiff_t(k);
        if (!kept.empty() && kept.back().oldEnd == k && kept.back().shift == shift && kept.back().dy == rowDy)
            kept.back().oldEnd = k + 1;
        else
            kept.push_back({ k, k + 1, shift, rowDy });
    };
    const auto takeRowsUpTo = [&](std::size_t end) {
        for (; nextRow < end; ++nextRow) {
            // Its list is taken over, as in the leaves written below.
            PassRow& old = held.rows[nextRow];
            noteKept(nextRow, dy);
            PassRow& added = walked.rows.emplace_back();
            added.top = old.top + dy;
            added.events = old.takeEvents();
            added.section = old.section;
            added.index = old.index;
            added.isPlaceholder = old.isPlaceholder;
        }
    };
    auto mend = mends.begin();
    std::size_t leafRow = 0;
    for (std::size_t g = 0; g < marks.size(); ++g) {
        PassGroupMark& mark = marks[g];
        takeRowsUpTo(mark.row);
        if (mend != mends.end() && mend->mark == g) {
            PassGroupMark& bottomMark = marks[g + 1];
            const std::size_t oldEnd = bottomMark.row;
            const std::uint32_t section = mark.row < oldEnd ? held.rows[mark.row].section : 0;
            mendTop(mark, *mend, dy);
            mark.row = std::uint32_t(walked.rows.size());
            // Most of a leaf's rows still hand out the list the old row
            // holds, in the same order: the old row is taken over rather
            // than the list shared once more (which touches every list).
            for (; leafRow < mend->rowsEnd; ++leafRow) {
                const LeafWalk::Row& row = leafRows[leafRow];
                constexpr std::size_t lookahead = 4;
                std::size_t k = nextRow;
                for (; k < oldEnd && k < nextRow + lookahead; ++k) {
                    if (!row.events->isEmpty() && stillHolds(held.rows[k], *row.events))
                        break;
                }
                const bool taken = k < oldEnd && k < nextRow + lookahead;
                if (taken)
                    noteKept(k, row.top + dy - held.rows[k].top);
                PassRow& added = walked.rows.emplace_back();
                if (taken) {
                    added.events = held.rows[k].takeEvents();
                    nextRow = k + 1;
                } else {
                    added.events = *row.events;
                }
                added.top = row.top + dy;
                added.section = section;
                added.index = std::int32_t(row.index);
                added.isPlaceholder = row.isPlaceholder;
            }
            nextRow = oldEnd;
            mendBottom(bottomMark, *mend, dy);
            bottomMark.row = std::uint32_t(walked.rows.size());
            ++mend;
            ++g;
            continue;
        }
        mark.row = std::uint32_t(walked.rows.size());
        shiftMark(mark, dy);
    }
    takeRowsUpTo(held.rows.size());
    walked.groups.clear();
    walked.groups.swap(marks);
    return true;
}

} // namespace

void Layout::markRunsWithChangedRows(
    std::vector<char>& edited, std::vector<RunPlacement>& placements, PassRows& walked)
{
    std::vector<PassRow>& heldRows = m_walkedRows.rows;
    // A mend may hand the held rows on as they are.
    const std::size_t heldRowCount = heldRows.size();
    m_walkMended = false;
    std::vector<KeptStretch> kept;
    if (m_walkedWrites && m_walkedWrites->metrics == positionedWalkMetrics(trackMap)) {
        if (const auto leaves = trackMap.leavesWrittenSince(m_walkedWrites->writes)) {
            // Read only: a write access would count as a write of the tree.
            m_walkMended = mendRows(m_walkedRows, std::as_const(trackMap).rootTrackGroup,
                positionedWalkMetrics(trackMap), *leaves, walked, kept);
        }
    }
    if (!m_walkMended)
        walkMapTakingOverHeldRows(walked);
    placements.assign(m_rowRuns.size(), RunPlacement {});
    // The old rows of run k: [firstRow, runEnd(k)).
    const auto runEnd = [&](std::size_t k) {
        return k + 1 < m_rowRuns.size() ? std::size_t(m_rowRuns[k + 1].firstRow) : heldRowCount;
    };
    if (m_walkMended) {
        // The mend tells which old rows it took over and where: a run is
        // kept when all its rows are in one stretch, moved alike; no row
        // needs comparing.
        auto stretch = kept.cbegin();
        for (std::size_t k = 0; k < m_rowRuns.size(); ++k) {
            if (edited[k])
                continue;
            const auto first = std::size_t(m_rowRuns[k].firstRow);
            const std::size_t end = runEnd(k);
            while (stretch != kept.cend() && stretch->oldEnd <= first)
                ++stretch;
            if (first >= end || stretch == kept.cend() || stretch->oldBegin > first || stretch->oldEnd < end) {
                edited[k] = true;
                continue;
            }
            placements[k] = { qsizetype(std::ptrdiff_t(first) + stretch->shift), stretch->dy };
        }
        return;
    }
    const std::vector<PassRow>& oldRows = heldRows;
    const std::vector<PassRow>& rows = walked.rows;
    // Rows of one group compare their sections once: the last pair of
    // section indexes found equal.
    std::optional<std::pair<std::size_t, std::size_t>> sameSections;
    const auto sameSection = [&](const PassRow& old, const PassRow& now) {
        const std::pair<std::size_t, std::size_t> indexes(old.section, now.section);
        if (sameSections == indexes)
            return true;
        if (m_walkedRows.sections[old.section] != walked.sections[now.section])
            return false;
        sameSections = indexes;
        return true;
    };
    // A row's list of events is shared by both trees while no edit touched
    // it, so its storage finds where the row went: most often as far on as
    // the run before it went, or a few rows from there (rows opened or
    // closed just above), else, once runs keep being missed, by an index of
    // every row's storage. No two rows share a list that holds events: the
    // first match is the row.
    std::optional<QHash<const PositionableEvent*, qsizetype>> rowHolding;
    qsizetype shift = 0;
    int runsMissedInARow = 0;
    const auto rowHoldingEvents = [&](const PassRow& old, qsizetype oldIndex) -> qsizetype {
        const PositionableEvent* events = old.data();
        const qsizetype guess = oldIndex + shift;
        const auto holds = [&](qsizetype i) {
            return i >= 0 && std::size_t(i) < rows.size() && rows[std::size_t(i)].data() == events;
        };
        constexpr qsizetype nearby = 8;
        for (qsizetype d = 0; d <= nearby; ++d) {
            const qsizetype at = holds(guess + d) ? guess + d : d > 0 && holds(guess - d) ? guess - d : -1;
            if (at >= 0) {
                runsMissedInARow = 0;
                return at;
            }
        }
        // A list that only the last pass's row still holds is in no row of
        // the map (a row an edit rewrote): no index needs to tell.
        if (holdsStorage(old.events) && old.events.isDetached())
            return -1;
        // Nor does a row missed here and there: one an edit rewrote while
        // the map's last build still holds its old list, as the first drag
        // step after a press meets a thousand of; its run is laid out again
        // rather than every row indexed. Runs missed one after the other
        // moved further (a section moved): those the index finds.
        if (++runsMissedInARow < 16 && !rowHolding)
            return -1;
        if (!rowHolding) {
            rowHolding.emplace();
            rowHolding->reserve(qsizetype(rows.size()));
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (rows[i].size() > 0)
                    rowHolding->insert(rows[i].data(), qsizetype(i));
            }
        }
        const auto found = rowHolding->constFind(events);
        return found == rowHolding->cend() ? -1 : *found;
    };
    for (std::size_t k = 0; k < m_rowRuns.size(); ++k) {
        if (edited[k])
            continue;
        const auto first = std::size_t(m_rowRuns[k].firstRow);
        const std::size_t end = runEnd(k);
        if (end > oldRows.size() || first >= end) {
            edited[k] = true;
            continue;
        }
        // Found by its first row with events; a run of empty rows stays where it was.
        qsizetype at = qsizetype(first);
        for (std::size_t i = first; i < end; ++i) {
            if (oldRows[i].size() == 0)
                continue;
            const qsizetype found = rowHoldingEvents(oldRows[i], qsizetype(i));
            if (found >= 0)
                shift = found - qsizetype(i);
            at = found < 0 ? -1 : found - qsizetype(i - first);
            break;
        }
        if (at < 0 || std::size_t(at) + (end - first) > rows.size()) {
            edited[k] = true;
            continue;
        }
        const double dy = rows[std::size_t(at)].top - oldRows[first].top;
        for (std::size_t i = first; i < end && !edited[k]; ++i) {
            const PassRow& row = rows[std::size_t(at) + (i - first)];
            const PassRow& old = oldRows[i];
            edited[k] = row.top != old.top + dy || row.size() != old.size() || row.data() != old.data()
                || !sameSection(old, row);
        }
        placements[k] = { at, dy };
    }
}

void Layout::performLayout()
{
    // Nothing changed since the rest began: it is taken to its end rather
    // than laid out again.
    if (m_finishing && m_layoutInvalidations.rawValue == 0) {
        finishDeferredRows();
        return;
    }
    performPass(std::nullopt);
}

void Layout::performPass(const std::optional<HalfOpenRange<double>>& onlyRows,
    const std::optional<HalfOpenRange<double>>& band,
    const std::optional<std::chrono::steady_clock::time_point>& deadline)
{
    if (m_layoutInvalidations.rawValue == 0 && !m_restDeferred && m_pendingRuns.empty())
        return;
    if (m_performingLayout) {
        logSNO(QStringLiteral("VellumarkCore/Layout: this should never be allowed to occur"));
        return;
    }
    const PerformingLayoutScope scope(m_performingLayout);
    // Noted before the pass walks: a write meanwhile leaves the next pass
    // without a report of the leaves written since.
    const std::uint64_t writesWalked = TrackGroupContents::writesOnThisThread();
    const int pending = std::exchange(m_layoutInvalidations, {}).rawValue;
    m_filterChangeOnly = false;
    const bool reloaded = std::exchange(m_reloadedSinceLastPass, false);

    const int level = m_time.updateTimeLayout();
    m_laidOutTimeScale = m_time.timeScalePoints();
    if (pending == LayoutInvalidations::timeLayout) {
        if (level == 0)
            return;
        if (level == 1) {
            m_changePort.post(Change { true, std::nullopt });
            return;
        }
    }
    // Rows left out by a visible-rows pass are laid out now with the others;
    // a finish under way is of an older layout.
    cancelFinishing();
    // It holds a copy of the document's events, which after an edit (a drag
    // step) it alone holds: freeing them here cost the first step after a
    // settle 2 ms.
    if (m_placedEventsNotInDocument) {
        auto stale = std::make_shared<PlacedEventsNotInDocument>(std::move(*m_placedEventsNotInDocument));
        m_placedEventsNotInDocument.reset();
        QThreadPool::globalInstance()->start([stale = std::move(stale)]() mutable { stale.reset(); });
    }
    m_restDeferred = false;
    m_rowsLaidOut = onlyRows;
    // The walk of the rows in view holds a step per row: freeing it here
    // cost the first drag step after a settle milliseconds.
    if (std::shared_ptr<const VisibleRowsWalk> stale = dropStaleVisibleRowsWalk())
        QThreadPool::globalInstance()->start([stale = std::move(stale)]() mutable { stale.reset(); });
    if (onlyRows) {
        if (!m_rowRuns.empty())
            m_droppedRuns.push_back(std::move(m_rowRuns));
    } else {
        m_droppedRuns.clear();
        m_droppedRows.clear();
        positionedEvents.freeDropped();
    }
    // Only in-place edits since the last pass, on the same time axis: the
    // runs of rows without edited events keep what they gave.
    const std::optional<QSet<EventID>> editedInPlace = std::exchange(m_eventsEditedInPlace, std::nullopt);
    bool keepsRuns = editedInPlace && level == 0 && !m_rowRuns.empty() && !onlyRows;
    const bool rowsMayHaveMoved
        = std::exchange(m_rowsMoved, false) || !m_walkedBuild || *m_walkedBuild != trackMap.buildCount();
    std::vector<char> edited = keepsRuns ? rowRunsHolding(*editedInPlace) : std::vector<char>();
    // Runs left pending hold nothing to keep: they are laid out as changed.
    const std::vector<std::uint32_t> pendingBefore = std::exchange(m_pendingRuns, {});
    for (const std::uint32_t k : pendingBefore) {
        if (k < edited.size())
            edited[k] = true;
    }
    // Keeping costs more than it saves when few runs stay: rows that moved
    // then also move the placed events of every later row.
    const auto fewRunsStay
        = [&] { return std::count(edited.cbegin(), edited.cend(), char(false)) * 4 < qsizetype(edited.size()); };
    if (keepsRuns && fewRunsStay())
        keepsRuns = false;
    // Rows that events left or entered leave their runs to be laid out
    // again; runs whose rows only moved (rows above added or dropped) are
    // moved with them.
    std::vector<RunPlacement> placements = std::exchange(m_sparePlacements, {});
    placements.clear();
    // The rows this pass walks, as the map hands them out; found before the
    // walk when finding where the kept runs went.
    PassRows walkedRows;
    walkedRows.rows = std::exchange(m_spareRows, {});
    walkedRows.groups = std::exchange(m_spareGroups, {});
    bool rowsKnown = false;
    if (keepsRuns && rowsMayHaveMoved) {
        markRunsWithChangedRows(edited, placements, walkedRows);
        rowsKnown = true;
        keepsRuns = !fewRunsStay();
    } else if (keepsRuns) {
        for (const RowRun& each : m_rowRuns)
            placements.push_back({ each.firstRow, 0.0 });
    }
    // Changed runs outside the band are left pending only while the others
    // are kept: a pass laying out every row lays them out.
    const std::optional<HalfOpenRange<double>> pendingBand = keepsRuns ? band : std::nullopt;
    // So are those begun once a budgeted pass has spent its time. The clock
    // is read every few runs laid out, so every such pass lays some out.
    const std::optional<std::chrono::steady_clock::time_point> pendingDeadline
        = keepsRuns ? deadline : std::nullopt;
    constexpr int runsBetweenClockReads = 4;
    int runsLaidOut = 0;
    bool spentBudget = false;
    const auto budgetSpent = [&] {
        if (!pendingDeadline || spentBudget)
            return spentBudget;
        if (runsLaidOut > 0 && runsLaidOut % runsBetweenClockReads == 0)
            spentBudget = std::chrono::steady_clock::now() >= *pendingDeadline;
        return spentBudget;
    };
    // The rows laid out around the band of the step before stay current.
    const std::optional<HalfOpenRange<double>> bandBefore = m_pendingBand;
    std::vector<std::uint32_t> pendingRuns;
    pendingRuns.reserve(pendingBefore.size() + 64);
    // The old run (by index) to take up at a row of this pass; -1: none.
    std::vector<qsizetype> runKeptAt = std::exchange(m_spareRunKeptAt, {});
    runKeptAt.clear();
    if (keepsRuns) {
        std::size_t rowsEnd = 0;
        for (std::size_t k = 0; k < placements.size(); ++k) {
            if (!edited[k])
                rowsEnd = std::max(rowsEnd, std::size_t(placements[k].firstRow) + 1);
        }
        runKeptAt.assign(rowsEnd, -1);
        for (std::size_t k = 0; k < placements.size(); ++k) {
            if (!edited[k])
                runKeptAt[std::size_t(placements[k].firstRow)] = qsizetype(k);
        }
    }
    const qsizetype oldPlacedCount = positionedEvents.size();
    const qsizetype oldRowCount = m_walkedRowCount;
    std::vector<RowRun> oldRuns = std::exchange(m_rowRuns, {});
    if (!keepsRuns)
        oldRuns.clear();
    const QList<std::pair<PositionableEvent, EventStyle>> oldHighlights
        = keepsRuns ? std::exchange(m_passHighlights, {}) : QList<std::pair<PositionableEvent, EventStyle>>();
    m_rowRuns.clear();
    m_passHighlights.clear();

    if (level == 3) {
        cachedEventLayoutInfo = {};
        cachedEventLayoutInfo.reserve(m_document->events().count());
    } else if (cachedEventLayoutInfo.isEmpty()) {
        // The first pass fills the cache: sized once, not grown event by event.
        cachedEventLayoutInfo.reserve(m_document->events().count());
    }

    const TimelineDocument& document = *m_document;
    const DocumentStyle& style = document.theme().documentStyle;
    const double sectionHeaderHeight = style.sectionHeaderHeight;
    const double pointsBetweenTracks = style.pointsBetweenTracks;
    const bool headerAbove = style.toplevelSectionHeaderStyle == ToplevelSectionHeaderStyle::headerAbove;

    const auto expectedPlaced = [this](qsizetype documentEvents) {
        if (m_walkedDocumentEventCount == 0)
            return documentEvents;
        return std::min(documentEvents,
            m_walkedEventCount + std::max<qsizetype>(0, documentEvents - m_walkedDocumentEventCount));
    };
    // The sections stay until the walk writes over them (groupTop).
    positionedTrackDividers.clear();
    positionedImages.clear();
    // Events placed as last pass overwrite their entries; the rest go once
    // the tracks are walked, however the walk ends. Kept runs carry theirs
    // over into the new order.
    if (keepsRuns) {
        positionedEvents.restartCarrying();
    } else {
        positionedEvents.restart();
        // Sized only by a pass that places them all: the rows in view place
        // few, and after an edit that moves rows most of the entries go at
        // the first row placed. For what the last walk met, and the events
        // added since, when known; the list grows should more be placed.
        if (!onlyRows)
            positionedEvents.reserve(expectedPlaced(document.events().count()));
    }
    const DropUnplacedEvents dropUnplaced { positionedEvents };
    positionedTrackDividers.append(
        PositionedTrackDivider { 0.0, document.usesSections() ? std::optional<int>(1) : std::nullopt });

    TrackRowPassState state;
    double maxGroupBottom = 0.0;
    state.halfGap = pointsBetweenTracks * 0.5;

    // A pass finishing deferred rows yields between rows, at each section's
    // top and bottom (a stretch of sections without rows, or the closing of
    // deeply nested ones, holds no row) and between the steps after the walk.
    const auto pause = [this] {
        if (m_passSlices)
            m_passSlices->checkpoint();
    };
    // Indexes of the sections whose groups are open in the walk, innermost last.
    std::vector<qsizetype> openSections;
    // The sections this pass placed so far. Each is written over the last
    // pass's at its place: most often the same section, whose strings and
    // tags it then keeps rather than copying them anew (a copy per group and
    // step, thousands of groups in a deeply nested document).
    qsizetype sectionsPlaced = 0;
    // The top comes as the map hands it out from a walk, as a replay hands it
    // out from the kept marks. The path is shared, as the marks keep it.
    const auto groupTop = [&](const auto& group) {
        pause();
        if (!group.section)
            return;
        const qsizetype at = sectionsPlaced++;
        if (at == positionedSections.size())
            positionedSections.emplaceBack();
        PositionedSection& positioned = positionedSections[at];
        if (!(positioned.section == *group.section))
            positioned.section = *group.section;
        positioned.top = group.top;
        positioned.contentTop = group.trackTop;
        positioned.bottom = group.trackTop;
        positioned.contentBottom = group.trackTop;
        positioned.path = group.path;
        positioned.nestingStatus = group.nestingStatus;
        positioned.isBeingPositioned = group.placedSinceLastBuild;
        if (headerAbove && positioned.path.count() == 1) {
            // Labels left above a header across the top cannot continue below it.
            for (const std::shared_ptr<Framesetter>& framesetter : state.pendingFramesetters) {
                if (!framesetter->complete())
                    framesetter->finishIfPassed(group.top);
            }
            applyFinishedLabelFrames(state.pendingFramesetters, state.contentUnion);
            positioned.headerPos = PositionedSection::AcrossTop { group.top + sectionHeaderHeight };
        } else {
            const int column = int(positioned.path.count()) - 1 - (headerAbove ? 1 : 0);
            positioned.headerPos = PositionedSection::OnLeft { { column, column + 1 }, 0.0, 0.0 };
        }
        openSections.push_back(at);
    };

    // The runs of this pass; the rows before skipUntil belong to a kept run.
    std::vector<RowRun> runs = std::exchange(m_spareRuns, {});
    // A run holds a row at least: sized for the rows the last pass walked
    // (or this one knows already), with room for a few more.
    if (!onlyRows)
        runs.reserve(
            std::max(oldRuns.size(), (rowsKnown ? walkedRows.rows.size() : std::size_t(oldRowCount)) + 64));
    const std::size_t runsReserved = runs.capacity();
    std::optional<RowRun> run;
    qsizetype rowIndex = 0;
    qsizetype eventsSoFar = 0;
    qsizetype skipUntil = 0;
    // What the stored runs add up to, in their order: added as each is
    // stored, a pass from scratch and one that kept runs alike.
    Rect runsUnion = Rect::null();
    std::optional<DateValue> runsStart;
    std::optional<DateValue> runsEnd;
    const auto storeRun = [&](const RowRun& stored) {
        runsUnion = runsUnion.unionWith(stored.contentUnion);
        if (stored.hasEarliestStart && (!runsStart || stored.earliest < *runsStart))
            runsStart = stored.earliest;
        if (stored.hasLatestEnd && (!runsEnd || stored.latest > *runsEnd))
            runsEnd = stored.latest;
        runs.push_back(stored);
    };
    // A run taken up whole holds its totals already; one laid out takes the pass's.
    bool runIsKept = false;
    bool runIsPending = false;
    const auto endRun = [&] {
        if (!run)
            return;
        if (std::exchange(runIsPending, false))
            pendingRuns.push_back(std::uint32_t(runs.size()));
        if (!std::exchange(runIsKept, false)) {
            run->contentUnion = std::exchange(state.contentUnion, Rect::null());
            run->setDates(std::exchange(state.earliestStart, std::nullopt),
                std::exchange(state.latestEnd, std::nullopt));
        }
        storeRun(*run);
        run.reset();
    };
    // What layoutTrackRow counts for a row of a kept run.
    const auto passRow = [&](const PositionedTrackRef& row) {
        state.trackCount += 1;
        positionedTrackDividers.append({ row.yrange.upperBound + state.halfGap, std::nullopt });
        eventsSoFar += row.events.size();
    };
    // Takes up old run k at row i: its rows stand there now, moved alike.
    // The kept runs right after it that stand right after it now, moved by
    // as much, are taken up with it: stored as they were, shifted, rather
    // than each met again at its first row. The last of them stays open.
    const auto keepOldRuns = [&](std::size_t k, qsizetype i) {
        const RowRun& kept = oldRuns[k];
        const double dy = placements[k].dy;
        const auto rowShift = std::int32_t(i - kept.firstRow);
        const std::int32_t eventShift = run->firstEvent - kept.firstEvent;
        const std::int32_t highlightShift = run->firstHighlight - kept.firstHighlight;
        const auto shifted = [&](const RowRun& old) {
            RowRun moved = old;
            moved.firstRow += rowShift;
            moved.firstEvent += eventShift;
            moved.firstHighlight += highlightShift;
            moved.contentUnion = old.contentUnion.offsetBy(0.0, dy);
            return moved;
        };
        // Stored as they are found to follow: each is read once.
        std::size_t last = k;
        while (last + 1 < oldRuns.size() && !edited[last + 1] && placements[last + 1].dy == dy
            && placements[last + 1].firstRow == oldRuns[last + 1].firstRow + rowShift) {
            storeRun(shifted(oldRuns[last]));
            ++last;
        }
        const auto rowsEnd
            = [&](std::size_t j) { return j + 1 == oldRuns.size() ? oldRowCount : oldRuns[j + 1].firstRow; };
        const auto eventsEnd = [&](std::size_t j) {
            return j + 1 == oldRuns.size() ? oldPlacedCount : oldRuns[j + 1].firstEvent;
        };
        const qsizetype highlightsEnd
            = last + 1 == oldRuns.size() ? oldHighlights.size() : oldRuns[last + 1].firstHighlight;
        // Their events are one stretch of the last pass's, carried at once.
        positionedEvents.carry(kept.firstEvent, eventsEnd(last) - kept.firstEvent, dy);
        run = shifted(oldRuns[last]);
        skipUntil = rowsEnd(last) + rowShift;
        state.highlightedEvents.append(
            oldHighlights.sliced(kept.firstHighlight, highlightsEnd - kept.firstHighlight));
    };
    // Rows left out when laying out onlyRows: what a full pass takes from
    // their events without laying them out.
    bool reachedRows = false;
    RowEventStyles styles(document.theme());
    if ((onlyRows || pendingBand || pendingDeadline)
        && (!m_stylesHighlight || m_stylesHighlight->first != document.editGeneration()))
        m_stylesHighlight
            = std::pair(document.editGeneration(), eventStylesHighlightTimeRanges(document.theme()));
    const bool stylesHighlight = m_stylesHighlight && m_stylesHighlight->second;
    const auto passOverRow = [&](const PositionedTrackRef& row) {
        passRow(row);
        for (const PositionableEvent& event : row.events) {
            noteRowEvent(state, event);
            if (!stylesHighlight)
                continue;
            const EventStyle& style = styles.of(event);
            if (style.timeRangeHighlightColor)
                state.highlightedEvents.append({ event, style });
        }
    };
    if (!rowsKnown)
        walkedRows.rows.reserve(m_walkedRows.rows.size() + 64);
    const std::size_t rowsReserved = walkedRows.rows.capacity();
    // Most rows are passed over: only those laid out are copied from the map.
    // The section comes as the map holds it from a walk, as its identifier from a replay.
    const auto track = [&](const PositionedTrackRef& row, const auto& section) {
        pause();
        if constexpr (std::is_same_v<std::decay_t<decltype(section)>, std::optional<Section>>) {
            if (!rowsKnown) {
                walkedRows.append(row.yrange.lowerBound, row.events, section);
                walkedRows.rows.back().index = std::int32_t(row.index);
                walkedRows.rows.back().isPlaceholder = row.isPlaceholder;
            }
        }
        if (onlyRows) {
            ++rowIndex;
            const bool meets = row.yrange.lowerBound < onlyRows->upperBound
                && row.yrange.upperBound > onlyRows->lowerBound;
            // As for a frame of a zoom: the rows in range, then those their labels go on into.
            if (meets || (reachedRows && !state.pendingFramesetters.isEmpty())) {
                reachedRows = true;
                layoutTrackRow(row.copy(), sectionIDOf(section), state);
            } else {
                passOverRow(row);
            }
            return;
        }
        const qsizetype i = rowIndex++;
        if (i < skipUntil) {
            passRow(row);
            return;
        }
        // Every row that no label of the rows above continues into begins a
        // run: an edit then lays out again only its rows and those its
        // labels reach. An old run to take up begins wherever its rows now begin.
        if (state.pendingFramesetters.isEmpty()) {
            endRun();
            run.emplace();
            run->firstRow = std::int32_t(i);
            run->firstEvent = std::int32_t(eventsSoFar);
            run->firstHighlight = std::int32_t(state.highlightedEvents.size());
            if (std::size_t(i) < runKeptAt.size() && runKeptAt[std::size_t(i)] >= 0) {
                keepOldRuns(std::size_t(runKeptAt[std::size_t(i)]), i);
                runIsKept = true;
                passRow(row);
                return;
            }
            // A changed run starting outside the band waits: a run of its
            // own per row, placing nothing, each laid out later from its
            // first row as a run begins there.
            runIsPending = (pendingBand
                               && !(row.yrange.lowerBound < pendingBand->upperBound
                                   && row.yrange.upperBound > pendingBand->lowerBound))
                || budgetSpent();
            if (!runIsPending)
                ++runsLaidOut;
        }
        if (runIsPending) {
            // As a row passed over: what a full pass takes from its events
            // without laying them out, its events counted as not placed.
            const qsizetype placed = eventsSoFar;
            passOverRow(row);
            eventsSoFar = placed;
            return;
        }
        eventsSoFar += row.events.size();
        layoutTrackRow(row.copy(), sectionIDOf(section), state);
    };

    // The rows of kept runs up to `end` in a replay, taken as passRow takes each.
    const double rowHeight = trackMap.document().theme().documentStyle.eventSpanHeight;
    const auto passOver = [&](std::size_t from, std::size_t end) -> std::size_t {
        if (rowIndex >= skipUntil)
            return 0;
        if (m_passSlices)
            m_passSlices->checkpoint();
        end = std::min(end, std::size_t(skipUntil));
        const std::vector<PassRow>& rows = walkedRows.rows;
        const auto passed = qsizetype(end - from);
        const qsizetype dividersAt = positionedTrackDividers.size();
        positionedTrackDividers.resize(dividersAt + passed);
        PositionedTrackDivider* dividers = positionedTrackDividers.data() + dividersAt;
        for (std::size_t r = from; r < end; ++r) {
            dividers[r - from].y = rows[r].top + rowHeight + state.halfGap;
            eventsSoFar += rows[r].events.size();
        }
        state.trackCount += passed;
        rowIndex += passed;
        return std::size_t(passed);
    };
    // The bottom comes as the map hands it out from a walk, as the pass kept it from a replay.
    const auto groupBottom = [&](const auto& bottom) {
        pause();
        maxGroupBottom = std::max(maxGroupBottom, bottom.bottom);
        if (!bottom.section)
            return;
        // The walk closes groups in the reverse order it opened them.
        if (openSections.empty())
            return;
        const qsizetype index = openSections.back();
        openSections.pop_back();
        // Compared where both are held: a step closes thousands of groups.
        if (positionedSections.at(index).section.id != bottom.section->id)
            return;
        PositionedSection& positioned = positionedSections[index];
        positioned.bottom = bottom.bottom;
        positioned.contentBottom = bottom.bottom - pointsBetweenTracks;
        if (auto* onLeft = std::get_if<PositionedSection::OnLeft>(&positioned.headerPos)) {
            const double inset = std::max(0.0, (pointsBetweenTracks - 3.0) * 0.5);
            onLeft->fromY = positioned.contentTop - inset;
            onLeft->toY = positioned.contentBottom + inset;
        }
        const double y = bottom.bottom - state.halfGap;
        // A section divider replaces a track divider just above or below it.
        if (!positionedTrackDividers.isEmpty() && positionedTrackDividers.last().y > y - 1.0)
            positionedTrackDividers.removeLast();
        positionedTrackDividers.append(PositionedTrackDivider { y, int(depthOf(bottom)) });
    };

    if (rowsKnown)
        replayWalk(
            walkedRows, std::as_const(trackMap).rootTrackGroup, rowHeight, groupTop, track, passOver, groupBottom);
    else {
        // The group marks are kept with the rows, as a walk of a drag step
        // keeps them: the first step after this pass may then mend them.
        walkedRows.groups.clear();
        const auto markTop = [&](const PositionedTrackGroup& group) {
            walkedRows.groups.push_back(PassGroupMark::top(walkedRows.rows.size(), group.top, group.trackTop,
                group.path, group.placedSinceLastBuild, group.nestingStatus));
            groupTop(group);
        };
        const auto markBottom = [&](const PositionedTrackGroupBottom& bottom) {
            walkedRows.groups.push_back(PassGroupMark::bottom(walkedRows.rows.size(), bottom.bottom));
            groupBottom(bottom);
        };
        walkPositionedRecords(
            trackMap.rootTrackGroup, positionedWalkMetrics(trackMap), markTop, track, markBottom);
    }
    // The walk's end closes every open group, and each step below may go
    // over every event or row once: a finishing pass yields between them.
    positionedSections.resize(sectionsPlaced);
    pause();
    placements.clear();
    m_sparePlacements = std::move(placements);
    runKeptAt.clear();
    m_spareRunKeptAt = std::move(runKeptAt);
    positionedEvents.dropUnplaced();
    pause();
    endRun();
    // Once a run was stored, all the pass met went into runs.
    if (!runs.empty()) {
        state.contentUnion = runsUnion;
        state.earliestStart = runsStart;
        state.latestEnd = runsEnd;
    }
    fitIfGrown(runs, runsReserved);
    pause();
    fitIfGrown(walkedRows.rows, rowsReserved);
    m_rowRuns = std::move(runs);
    // Only an in-place edit's pass (a drag step) keeps spares for the next:
    // after any other full pass, a run and a row per track would be
    // megabytes held for a pass that may never come.
    const bool holdsSpares = (editedInPlace && level == 0) || onlyRows;
    oldRuns.clear();
    m_spareRuns = holdsSpares ? std::move(oldRuns) : std::vector<RowRun>();
    m_walkedHeadersOnTop = trackMap.toplevelSectionsHaveHeadersOnTop;
    m_walkedRowCount = rowIndex;
    // The rows in view were laid out and the others passed over.
    m_walkedEventCount = onlyRows ? eventsSoFar + positionedEvents.size() : eventsSoFar;
    m_walkedDocumentEventCount = document.events().count();
    if (onlyRows)
        m_droppedRows.push_back(std::exchange(m_walkedRows, std::move(walkedRows)));
    else {
        std::swap(m_walkedRows, walkedRows);
        walkedRows.rows.clear();
        walkedRows.groups.clear();
        m_spareRows = holdsSpares ? std::move(walkedRows.rows) : std::vector<PassRow>();
        m_spareGroups = holdsSpares ? std::move(walkedRows.groups) : std::vector<PassGroupMark>();
        // The group marks stay with the rows for the next drag step to mend.
    }
    m_walkedBuild = trackMap.isAsBuilt() ? std::optional(trackMap.buildCount()) : std::nullopt;
    m_walkedWrites = WalkedWrites { writesWalked, positionedWalkMetrics(trackMap) };
    m_walkEndedWithPendingLabels = !state.pendingFramesetters.isEmpty();
    m_pendingRuns = std::move(pendingRuns);
    m_pendingBand = m_pendingRuns.empty() ? std::nullopt : pendingDeadline ? bandBefore : pendingBand;
    pause();

    for (const EmbeddedObject& object : document.embeddedObjects()) {
        if (std::optional<PositionedImage> image = placeImage(object)) {
            state.contentUnion = state.contentUnion.unionWith(image->rect);
            positionedImages.append(std::move(*image));
        }
    }

    {
        std::vector<std::shared_ptr<Framesetter>> sorted(
            state.pendingFramesetters.cbegin(), state.pendingFramesetters.cend());
        Framesetter::sortPending(sorted);
        state.pendingFramesetters = PendingFramesetters(sorted.cbegin(), sorted.cend());
    }
    pause();
    runOverflowCycles(state);
    pause();
    widenLeftPanelHeaders();
    pause();

    m_startDate = state.earliestStart.value_or(m_time.zeroDate());
    m_endDate = state.latestEnd.value_or(m_time.zeroDate());
    m_trackIndexRange = { 0, state.trackCount };

    Rect content = state.contentUnion;
    if (content.isNull())
        content = Rect(0.0, 0.0, m_time.timeScalePoints(), style.eventSpanHeight);
    if (content.maxY() < maxGroupBottom)
        content = Rect(content.minX(), content.minY(), content.width(), maxGroupBottom - content.minY());
    // Rows left out may reach further along the axis: the old extent stays
    // until they are laid out. After a reload the old extent is another
    // document's; the dates of every event, known already, stand in for it.
    if ((onlyRows || !m_pendingRuns.empty()) && !content.isNull()) {
        double minX = content.minX();
        double maxX = content.maxX();
        if (reloaded && state.earliestStart && state.latestEnd) {
            minX = std::min(minX, m_time.xForDate(*state.earliestStart));
            maxX = std::max(maxX, m_time.xForEndOfDate(*state.latestEnd));
        } else if (!reloaded && m_contentWidth > 0) {
            minX = std::min(minX, m_contentOriginX);
            maxX = std::max(maxX, m_contentOriginX + m_contentWidth);
        }
        content = Rect(minX, content.minY(), maxX - minX, content.height());
    }
    m_contentOriginX = content.minX();
    m_contentWidth = content.width() == 0.0 ? m_time.timeScalePoints() : content.width();
    m_contentHeight = content.maxY() == 0.0 ? style.eventSpanHeight : content.maxY();

    QList<HighlightLayout::HighlightedEvent> highlighted;
    highlighted.reserve(state.highlightedEvents.size());
    for (const auto& [event, eventStyle] : std::as_const(state.highlightedEvents))
        highlighted.append(HighlightLayout::HighlightedEvent { event, eventStyle });
    m_passHighlights = std::move(state.highlightedEvents);
    m_highlights.setHighlightedEvents(std::move(highlighted));
    m_highlights.setNeedsUpdate(false);
    m_highlights.setHighlights(m_highlights.computeHighlights(m_time));

    if (onlyRows) {
        // The next pass lays out every row from scratch.
        m_restDeferred = true;
        m_eventsEditedInPlace.reset();
    } else {
        m_eventsEditedInPlace = QSet<EventID>();
    }
    m_changePort.post(Change { false, std::nullopt });
}

void Layout::runOverflowCycles(TrackRowPassState& state)
{
    const DocumentStyle& style = m_document->theme().documentStyle;
    placeOverflowLabelRows(state.pendingFramesetters, state.contentUnion, style.eventSpanHeight,
        style.pointsBetweenTracks, [this](PendingFramesetters& pending, Rect& contentUnion) {
            applyFinishedLabelFrames(pending, contentUnion);
        });
}

void Layout::widenLeftPanelHeaders()
{
    // Counting walks every section: counted again only after an edit.
    const std::uint64_t generation = m_document->editGeneration();
    if (!m_leftPanelColumns || m_leftPanelColumns->first != generation)
        m_leftPanelColumns = std::pair(generation, leftPanelColumnCount(*m_document));
    const int columns = m_leftPanelColumns->second;
    for (qsizetype i = 0; i < positionedSections.size(); ++i) {
        auto* onLeft = std::get_if<PositionedSection::OnLeft>(&positionedSections[i].headerPos);
        if (!onLeft || onLeft->inColumns.upperBound == columns)
            continue;
        if (i + 1 < positionedSections.size()) {
            const PositionedSection::OnLeft* next = positionedSections[i + 1].headerOnLeft();
            if (next && next->inColumns.lowerBound == onLeft->inColumns.upperBound)
                continue;
        }
        // A header starting right of the last known column (the count was
        // not available) keeps its own column rather than a reversed range.
        if (onLeft->inColumns.lowerBound <= columns)
            onLeft->inColumns = { onLeft->inColumns.lowerBound, columns };
    }
}

} // namespace vellumark
