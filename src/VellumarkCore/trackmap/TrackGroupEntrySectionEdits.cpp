/*
 * Edits a tree of track groups by value: the methods are const and hand back changed copies, so a
 * failed edit leaves the caller's tree as it was. A group's contents are either subgroups or
 * tracks, and a group that loses its last subgroup turns back into a leaf with no tracks. A move
 * chains two edits: findSection takes a group out, then insertGroup puts it into the remaining
 * tree. A merge runs mergingSubgroups as the step that update applies to the parent at a path.
 */
#include "VellumarkCore/trackmap/TrackGroupEntry.h"

#include <ReZerere/logging/Log.h>

#include <QSet>

#include <stdexcept>

namespace vellumark {

// Sections may nest as deep as a document makes them: the edits below go
// down the path in a loop, rewriting one copy of the tree in place.

std::optional<TrackGroupEntry> TrackGroupEntry::insertGroup(
    const TrackGroupEntry& group, const TreeIndexPath& path) const
{
    // An empty path names the root, which has no parent list to insert into.
    if (path.isEmpty()) {
        logError(QStringLiteral("empty path for insertGroup?"));
        return std::nullopt;
    }
    TrackGroupEntry result = *this;
    TrackGroupEntry* parent = &result;
    for (qsizetype level = 0;; ++level) {
        // A leaf without tracks may become a parent, but one with tracks may not, since contents
        // hold one kind or the other.
        if (const TrackList* tracks = parent->contents.trackList()) {
            if (!tracks->isEmpty()) {
                logError(QStringLiteral("attempted to insert subgroup into track container"));
                return std::nullopt;
            }
            parent->contents = TrackGroupContents::subgroups({});
        }
        TrackGroupList& subgroups = *parent->contents.subgroupList();
        const qsizetype i = path[level];
        const qsizetype n = qsizetype(subgroups.size());
        const bool last = level == path.count() - 1;
        // An index equal to the count means append, which makes sense at the last level alone;
        // higher up there must be a group to descend into. In a just converted leaf n is 0, so the
        // path must end there with index 0.
        if (i < 0 || i > n || (!last && i == n)) {
            logError(
                QStringLiteral("out-of-range index %1 for insertGroup; subgroup count is %2").arg(i).arg(n));
            return std::nullopt;
        }
        if (last) {
            subgroups.insert(subgroups.begin() + i, group);
            return result;
        }
        parent = &subgroups[std::size_t(i)];
    }
}

// Returns the group, the tree without it, and its path as numbered before the removal. A caller
// reusing that numbering must shift later siblings down by one. The root itself is not compared
// with the identifier.
std::optional<std::tuple<TrackGroupEntry, TrackGroupEntry, TreeIndexPath>> TrackGroupEntry::findSection(
    const SectionID& id) const
{
    // The first group of the section in a walk from the top, each group
    // before its children.
    struct Level {
        const TrackGroupEntry* group;
        std::size_t next = 0;
    };
    // While searching, indexes holds one entry fewer than levels, as the root has no index; hence
    // the check before removeLast.
    std::vector<Level> levels { { this } };
    QList<qsizetype> indexes;
    bool found = false;
    while (!levels.empty() && !found) {
        Level& level = levels.back();
        const TrackGroupList* subgroups = level.group->contents.subgroupList();
        if (!subgroups || level.next >= subgroups->size()) {
            levels.pop_back();
            if (!indexes.isEmpty())
                indexes.removeLast();
            continue;
        }
        // Advanced before descending, so that the walk resumes at the next sibling when this
        // subtree is exhausted.
        const std::size_t i = level.next++;
        const TrackGroupEntry& subgroup = (*subgroups)[i];
        indexes.append(qsizetype(i));
        if (subgroup.section && subgroup.section->id == id)
            found = true;
        else
            levels.push_back({ &subgroup });
    }
    if (!found)
        return std::nullopt;
    TrackGroupEntry without = *this;
    TrackGroupEntry* parent = &without;
    // Stops one level short of the found group, at its parent.
    for (qsizetype level = 0; level + 1 < indexes.size(); ++level)
        parent = &(*parent->contents.subgroupList())[std::size_t(indexes[level])];
    TrackGroupList& siblings = *parent->contents.subgroupList();
    TrackGroupEntry group = std::move(siblings[std::size_t(indexes.last())]);
    siblings.erase(siblings.begin() + indexes.last());
    // A parent left without children becomes an empty leaf.
    if (siblings.empty())
        parent->contents = TrackGroupContents::tracks();
    return std::tuple(std::move(group), std::move(without), TreeIndexPath(std::move(indexes)));
}

// Replaces the group at the path with what the step makes of it. A path that leaves the tree gives
// back an unchanged copy, and the step is not run.
TrackGroupEntry TrackGroupEntry::update(const TreeIndexPath& path, const UpdateStep& step) const
{
    if (path.isEmpty())
        return step(*this);
    TrackGroupEntry result = *this;
    TrackGroupEntry* group = &result;
    for (const qsizetype i : path.indexes) {
        TrackGroupList* subgroups = group->contents.subgroupList();
        if (!subgroups) {
            logError(QStringLiteral("update(path:with:) tried to descend into a leaf group"));
            return *this;
        }
        const qsizetype n = qsizetype(subgroups->size());
        if (i < 0 || i >= n) {
            logSNO(QStringLiteral("update(path:with:) called with an out of bounds index %1/%2").arg(i).arg(n));
            return *this;
        }
        group = &(*subgroups)[std::size_t(i)];
    }
    *group = step(*group);
    return result;
}

// Replaces each chosen child with its own contents, in place. With children A{a, b} and B, merging
// index 0 gives a, b, B.
TrackGroupEntry TrackGroupEntry::mergingSubgroups(const QList<TreeIndexPath>& childPaths) const
{
    const TrackGroupList* subgroups = contents.subgroupList();
    if (!subgroups) {
        logSNO(QStringLiteral("parent group contains tracks"));
        return *this;
    }
    // Just the last index of each path counts, so the caller must pass children of this group.
    // Duplicates collapse, and an index beyond the children has no effect.
    QSet<qsizetype> merged;
    for (const TreeIndexPath& path : childPaths) {
        if (!path.isEmpty())
            merged.insert(path.last());
    }
    // Set by the first merged child that has tracks. From then on the result can hold tracks
    // alone, so a kept child or merged subgroups end the merge with the group unchanged.
    bool collectingTracks = false;
    TrackGroupList groups;
    TrackList tracks;
    const auto fail = [this](const char* message) {
        logSNO(QString::fromLatin1(message));
        return *this;
    };
    for (std::size_t i = 0; i < subgroups->size(); ++i) {
        const TrackGroupEntry& subgroup = (*subgroups)[i];
        if (!merged.contains(qsizetype(i))) {
            if (collectingTracks)
                return fail("trying to keep unmerged subgroups, but accumulated merged-in tracks");
            groups.push_back(subgroup);
        } else if (const TrackGroupList* children = subgroup.contents.subgroupList()) {
            if (collectingTracks)
                return fail("tried to merge tracks and groups together");
            groups.insert(groups.end(), children->cbegin(), children->cend());
        } else {
            const TrackList& childTracks = *subgroup.contents.trackList();
            // A merged leaf without tracks simply disappears and does not settle which kind the
            // result holds.
            if (childTracks.isEmpty())
                continue;
            if (collectingTracks) {
                tracks.append(childTracks);
            } else if (groups.empty()) {
                tracks = childTracks;
                collectingTracks = true;
            } else {
                return fail("tried to merge tracks and groups together");
            }
        }
    }
    TrackGroupEntry result = *this;
    if (collectingTracks)
        result.contents = TrackGroupContents::tracks(std::move(tracks));
    else if (groups.empty())
        result.contents = TrackGroupContents::tracks();
    else
        result.contents = TrackGroupContents::subgroups(std::move(groups));
    return result;
}

// Keeps what lies before the point and puts the rest in removed: five tracks split at index 2 keep
// 0 and 1, and 2 to 4 go. When the point's kind does not fit the contents or its index is out of
// range, removed is left untouched and the copy is unchanged.
TrackGroupEntry TrackGroupEntry::splittingContents(const SplitPoint& point, TrackGroupContents& removed) const
{
    TrackGroupEntry result = *this;
    const qsizetype i = point.index;
    if (const TrackGroupList* subgroups = contents.subgroupList(); subgroups
        && point.kind == SplitPoint::Kind::beforeSubgroup && i >= 0 && i <= qsizetype(subgroups->size())) {
        // An index of 0 or of the full count is valid and leaves one side empty; that side becomes
        // an empty leaf, not an empty subgroup list.
        TrackGroupList moved(subgroups->begin() + i, subgroups->end());
        removed
            = moved.empty() ? TrackGroupContents::tracks() : TrackGroupContents::subgroups(std::move(moved));
        TrackGroupList kept(subgroups->begin(), subgroups->begin() + i);
        result.contents
            = kept.empty() ? TrackGroupContents::tracks() : TrackGroupContents::subgroups(std::move(kept));
    } else if (const TrackList* tracks = contents.trackList();
               tracks && point.kind == SplitPoint::Kind::beforeTrack && i >= 0 && i <= tracks->size()) {
        removed = TrackGroupContents::tracks(tracks->mid(i));
        result.contents = TrackGroupContents::tracks(tracks->first(i));
    }
    return result;
}

} // namespace vellumark
