#pragma once

#include "VellumarkCore/trackmap/PositionedTrack.h"
#include "VellumarkCore/trackmap/PositionedTrackGroup.h"
#include "VellumarkCore/trackmap/TrackGroupEntry.h"

#include <ReZerere/numbers/Ranges.h>

#include <QList>

#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace vellumark {

class TrackMap;

// The measures the positioned walk lays its rows out with, in layout points.
struct PositionedWalkMetrics {
    double headerHeight = 0;
    double rowHeight = 0;
    double gap = 0;
    // Top-level sections show their header across the top, above their rows.
    bool headersOnTop = true;

    bool operator==(const PositionedWalkMetrics&) const = default;
};

// The measures of the map's document and header style.
PositionedWalkMetrics positionedWalkMetrics(const TrackMap& map);

// The positioned walk of the map: its visible groups in order, each open
// group's shown rows, a placeholder row for a nested leaf that shows none,
// and the running y. For a visitor known at compile time the calls are
// inlined and nothing is copied per group or row, which matters to readers
// that pass most of the tens of thousands of rows of a big map.
// The visitor answers false to end the walk:
//   bool groupTop(const TrackGroupEntry&, const TreeIndexPath&, double top, double trackTop);
//   bool track(HalfOpenRange<double> yrange, const QList<PositionableEvent>& events,
//       qsizetype index, const TreeIndexPath&, bool isPlaceholder, const std::optional<Section>&);
//   bool groupBottom(const TrackGroupEntry&, const TreeIndexPath&, double bottom, double trackBottom);
// Whether the walk ran to the end.
template <class Visitor>
bool walkPositionedRows(const TrackGroupEntry& root, const PositionedWalkMetrics& metrics, Visitor& visitor);

namespace positionedwalk {

// An open leaf's shown rows, each track looked at, the first at y.
template <class Visitor>
bool leafTrackRows(const TrackGroupEntry& group, const TreeIndexPath& path, const TrackList& tracks, double& y,
    double rowHeight, double gap, Visitor& visitor)
{
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        const TrackEntry& track = tracks.at(i);
        if (!track.isShown())
            continue;
        const double bottom = y + rowHeight;
        if (!visitor.track(HalfOpenRange<double> { y, bottom }, track.visibleEvents, i, path, false, group.section))
            return false;
        y = bottom + gap;
    }
    return true;
}

// A group's top and, when it is an open leaf, its shown rows.
template <class Visitor>
bool openGroup(const TrackGroupEntry& group, const TreeIndexPath& path, double& y,
    const PositionedWalkMetrics& metrics, Visitor& visitor)
{
    const bool headerAcrossTop = path.count() == 1 && metrics.headersOnTop;
    const double top = y;
    if (headerAcrossTop)
        y += metrics.headerHeight + metrics.gap;
    if (!visitor.groupTop(group, path, top, y))
        return false;
    const TrackList* tracks = group.contents.trackList();
    if (!group.isOpen() || !tracks)
        return true;
    // A visitor that knows which rows it needs walks the leaf's rows itself.
    if constexpr (requires(Visitor& v, double& at) { v.leafRows(group, path, at, *tracks); })
        return visitor.leafRows(group, path, y, *tracks);
    return leafTrackRows(group, path, *tracks, y, metrics.rowHeight, metrics.gap, visitor);
}

// Whether an open leaf shows a row; a visitor may know without a look at
// the rows.
template <class Visitor> bool showsARow(const TrackGroupEntry& leaf, const TrackList& tracks, Visitor& visitor)
{
    if constexpr (requires(Visitor& v) { v.leafShowsARow(leaf, tracks); })
        return visitor.leafShowsARow(leaf, tracks);
    else
        return std::any_of(tracks.cbegin(), tracks.cend(), [](const TrackEntry& t) { return t.isShown(); });
}

// A group's end: the room of a collapsed section or the placeholder row of a
// nested leaf that shows none, then its bottom.
template <class Visitor>
bool closeGroup(const TrackGroupEntry& group, const TreeIndexPath& path, double& y,
    const PositionedWalkMetrics& metrics, Visitor& visitor)
{
    const bool headerAcrossTop = path.count() == 1 && metrics.headersOnTop;
    const TrackList* tracks = group.contents.trackList();
    if (!path.isEmpty() && !headerAcrossTop) {
        if (group.section && group.section->state == Section::State::collapsed) {
            y += metrics.gap + 10.0;
        } else if (tracks && !showsARow(group, *tracks, visitor)) {
            static const QList<PositionableEvent> none;
            if (!visitor.track(HalfOpenRange<double> { y, y + metrics.rowHeight }, none, tracks->size(), path,
                    true, group.section))
                return false;
            y += metrics.gap + metrics.rowHeight;
        }
    }
    return visitor.groupBottom(group, path, y, y - metrics.gap);
}

template <class Callback>
struct IsStdFunction : std::false_type { };
template <class Result, class... Arguments>
struct IsStdFunction<std::function<Result(Arguments...)>> : std::true_type { };

// An empty std::function is no callback; anything else is called.
template <class Callback>
bool isSet(const Callback& callback)
{
    if constexpr (IsStdFunction<std::remove_cv_t<Callback>>::value)
        return static_cast<bool>(callback);
    else
        return true;
}

// Hands the walk's steps to three callables as the records of
// TrackMap::walkPositionedInPlace; a record is built only for a callable
// that is set.
template <class GroupTop, class Track, class GroupBottom>
struct RecordVisitor {
    GroupTop& onTop;
    Track& onRow;
    GroupBottom& onBottom;
    // The records' paths share their parents'.
    SharedTreeIndexPathStack paths;

    bool groupTop(const TrackGroupEntry& group, const TreeIndexPath& path, double top, double trackTop)
    {
        const SharedTreeIndexPath& shared = paths.enter(path);
        if (isSet(onTop))
            onTop(PositionedTrackGroup {
                top, trackTop, group.section, shared, group.placedSinceLastBuild, group.nestingStatus() });
        return true;
    }
    bool track(HalfOpenRange<double> yrange, const QList<PositionableEvent>& events, qsizetype index,
        const TreeIndexPath& path, bool isPlaceholder, const std::optional<Section>& section)
    {
        if (isSet(onRow))
            onRow(PositionedTrackRef { yrange, events, index, path, isPlaceholder }, section);
        return true;
    }
    bool groupBottom(const TrackGroupEntry& group, const TreeIndexPath& path, double bottom, double trackBottom)
    {
        if (isSet(onBottom))
            onBottom(PositionedTrackGroupBottom {
                group.section, paths.at(path), bottom, trackBottom, group.nestingStatus(), group.trackCount() });
        return true;
    }
};

} // namespace positionedwalk

template <class Visitor>
bool walkPositionedRows(const TrackGroupEntry& root, const PositionedWalkMetrics& metrics, Visitor& visitor)
{
    double y = metrics.headersOnTop && root.contents.holdsSubgroups() ? 0.0 : metrics.gap * 0.5;
    TreeIndexPath path;
    if (!positionedwalk::openGroup(root, path, y, metrics, visitor))
        return false;
    if (root.contents.holdsTracks())
        return positionedwalk::closeGroup(root, path, y, metrics, visitor);
    // Sections may nest as deep as a document makes them: the walk keeps its
    // own stack of levels, and finds which groups show in one pass first.
    const GroupVisibility visibility(root);
    struct Level {
        const TrackGroupEntry* group;
        std::size_t next = 0;
    };
    std::vector<Level> levels { { &root } };
    while (!levels.empty()) {
        Level& level = levels.back();
        const TrackGroupList* subgroups
            = level.group->isOpen() ? level.group->contents.subgroupList() : nullptr;
        if (subgroups && level.next < subgroups->size()) {
            const std::size_t i = level.next++;
            const TrackGroupEntry& child = (*subgroups)[i];
            if (child.section && !visibility.isVisible(child))
                continue;
            path.indexes.append(qsizetype(i));
            if (!positionedwalk::openGroup(child, path, y, metrics, visitor))
                return false;
            levels.push_back({ &child });
            continue;
        }
        const TrackGroupEntry& group = *level.group;
        levels.pop_back();
        if (!positionedwalk::closeGroup(group, path, y, metrics, visitor))
            return false;
        if (!levels.empty())
            path.indexes.removeLast();
    }
    return true;
}

// The positioned walk handing out records: groupTop(const PositionedTrackGroup&),
// track(const PositionedTrackRef&, const std::optional<Section>&) and
// groupBottom(const PositionedTrackGroupBottom&). Each record is built for
// its call only, so a callable may take it by rvalue reference and keep it.
// A callable that tests false (an empty std::function) is skipped, its
// record not built.
template <class GroupTop, class Track, class GroupBottom>
void walkPositionedRecords(const TrackGroupEntry& root, const PositionedWalkMetrics& metrics, GroupTop&& groupTop,
    Track&& track, GroupBottom&& groupBottom)
{
    positionedwalk::RecordVisitor<std::remove_reference_t<GroupTop>, std::remove_reference_t<Track>,
        std::remove_reference_t<GroupBottom>>
        visitor { groupTop, track, groupBottom, {} };
    walkPositionedRows(root, metrics, visitor);
}

} // namespace vellumark
