#include "VellumarkCore/trackmap/TrackGroupEntry.h"

#include <ReZerere/logging/Log.h>

#include <QSet>

#include <stdexcept>

namespace vellumark {

std::optional<TrackGroupEntry> TrackGroupEntry::insertGroup(
    const TrackGroupEntry& group, const TreeIndexPath& path) const
{
    TrackGroupList subgroups;
    if (const TrackList* tracks = contents.trackList()) {
        if (!tracks->isEmpty()) {
            logError(QStringLiteral("attempted to insert subgroup into track container"));
            return std::nullopt;
        }
    } else {
        subgroups = *contents.subgroupList();
    }
    if (path.isEmpty()) {
        logError(QStringLiteral("empty path for insertGroup?"));
        return std::nullopt;
    }
    const qsizetype i = path.first();
    const qsizetype n = qsizetype(subgroups.size());
    const auto outOfRange = [&] {
        logError(QStringLiteral("out-of-range index %1 for insertGroup; subgroup count is %2").arg(i).arg(n));
        return std::nullopt;
    };
    TrackGroupEntry result = *this;
    if (path.count() == 1) {
        if (i < 0 || i > n)
            return outOfRange();
        subgroups.insert(subgroups.begin() + i, group);
    } else {
        if (i < 0 || i >= n)
            return outOfRange();
        std::optional<TrackGroupEntry> inner
            = subgroups[std::size_t(i)].insertGroup(group, path.droppingFirst());
        if (!inner)
            return std::nullopt;
        subgroups[std::size_t(i)] = std::move(*inner);
    }
    result.contents = TrackGroupContents::subgroups(std::move(subgroups));
    return result;
}

std::optional<std::tuple<TrackGroupEntry, TrackGroupEntry, TreeIndexPath>> TrackGroupEntry::findSection(
    const SectionID& id) const
{
    const TrackGroupList* subgroups = contents.subgroupList();
    if (!subgroups)
        return std::nullopt;
    for (std::size_t i = 0; i < subgroups->size(); ++i) {
        const TrackGroupEntry& subgroup = (*subgroups)[i];
        if (subgroup.section && subgroup.section->id == id) {
            TrackGroupList rest = *subgroups;
            rest.erase(rest.begin() + qsizetype(i));
            TrackGroupEntry without = *this;
            // A parent left without children becomes an empty leaf.
            without.contents = rest.empty() ? TrackGroupContents::tracks()
                                            : TrackGroupContents::subgroups(std::move(rest));
            return std::tuple(subgroup, std::move(without), TreeIndexPath { qsizetype(i) });
        }
        if (auto found = subgroup.findSection(id)) {
            auto& [group, remainder, innerPath] = *found;
            TrackGroupList replaced = *subgroups;
            replaced[i] = std::move(remainder);
            TrackGroupEntry without = *this;
            without.contents = TrackGroupContents::subgroups(std::move(replaced));
            return std::tuple(
                std::move(group), std::move(without), TreeIndexPath { qsizetype(i) }.appending(innerPath));
        }
    }
    return std::nullopt;
}

TrackGroupEntry TrackGroupEntry::update(const TreeIndexPath& path, const UpdateStep& step) const
{
    if (path.isEmpty())
        return step(*this);
    const TrackGroupList* subgroups = contents.subgroupList();
    if (!subgroups) {
        logError(QStringLiteral("update(path:with:) tried to descend into a leaf group"));
        return *this;
    }
    const qsizetype i = path.first();
    const qsizetype n = qsizetype(subgroups->size());
    if (i < 0 || i >= n) {
        logSNO(QStringLiteral("update(path:with:) called with an out of bounds index %1/%2").arg(i).arg(n));
        return *this;
    }
    TrackGroupList replaced = *subgroups;
    replaced[std::size_t(i)] = replaced[std::size_t(i)].update(path.droppingFirst(), step);
    TrackGroupEntry result = *this;
    result.contents = TrackGroupContents::subgroups(std::move(replaced));
    return result;
}

TrackGroupEntry TrackGroupEntry::mergingSubgroups(const QList<TreeIndexPath>& childPaths) const
{
    const TrackGroupList* subgroups = contents.subgroupList();
    if (!subgroups) {
        logSNO(QStringLiteral("parent group contains tracks"));
        return *this;
    }
    QSet<qsizetype> merged;
    for (const TreeIndexPath& path : childPaths) {
        if (!path.isEmpty())
            merged.insert(path.last());
    }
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

TrackGroupEntry TrackGroupEntry::splittingContents(const SplitPoint& point, TrackGroupContents& removed) const
{
    TrackGroupEntry result = *this;
    const qsizetype i = point.index;
    if (const TrackGroupList* subgroups = contents.subgroupList(); subgroups
        && point.kind == SplitPoint::Kind::beforeSubgroup && i >= 0 && i <= qsizetype(subgroups->size())) {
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
