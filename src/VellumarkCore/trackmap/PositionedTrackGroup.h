#pragma once

#include "VellumarkCore/elements/Section.h"
#include "VellumarkCore/trackmap/SharedTreeIndexPath.h"

#include <ReZerere/values/SharedEnumerations.h>

#include <optional>

namespace vellumark {

// The top of a group as the positioned walk meets it.
struct PositionedTrackGroup {
    double top = 0;
    // Where the group's first row begins (below a header across the top).
    double trackTop = 0;
    std::optional<Section> section;
    SharedTreeIndexPath path;
    bool placedSinceLastBuild = false;
    NestingStatus nestingStatus = NestingStatus::emptyLeaf;

    bool operator==(const PositionedTrackGroup&) const = default;
};

// The bottom of a group as the positioned walk leaves it.
struct PositionedTrackGroupBottom {
    std::optional<Section> section;
    SharedTreeIndexPath path;
    // The running y after the group, gap after its last row included.
    double bottom = 0;
    // The lower edge of the group's last row.
    double trackBottom = 0;
    NestingStatus nestingStatus = NestingStatus::emptyLeaf;
    // A leaf's number of tracks, hidden ones counted; 0 for a parent.
    qsizetype endTrackIndex = 0;

    bool operator==(const PositionedTrackGroupBottom&) const = default;
};

} // namespace vellumark
