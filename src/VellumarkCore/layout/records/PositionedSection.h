#pragma once

#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/trackmap/SharedTreeIndexPath.h>

#include <ReZerere/numbers/Ranges.h>
#include <ReZerere/values/SharedEnumerations.h>

#include <QList>

#include <variant>

namespace vellumark {

// One placed section: its vertical extent, where its header is drawn and
// where its group sits in the track map.
struct PositionedSection {
    // The header runs across the top of the section, from `top` down to `toY`.
    struct AcrossTop {
        double toY = 0;

        bool operator==(const AcrossTop&) const = default;
    };
    // The header sits in the left panel, in the columns `inColumns` (column 0
    // is the outermost nesting level), from `fromY` down to `toY`.
    struct OnLeft {
        HalfOpenRange<int> inColumns { 0, 1 };
        double fromY = 0;
        double toY = 0;

        bool operator==(const OnLeft&) const = default;
    };
    using HeaderPos = std::variant<AcrossTop, OnLeft>;

    Section section;
    double top = 0;
    // Where the section's tracks begin.
    double contentTop = 0;
    double bottom = 0;
    // Where the section's content ends.
    double contentBottom = 0;
    HeaderPos headerPos = AcrossTop {};
    // The section's group in the track map; sections share the paths of
    // their parents.
    SharedTreeIndexPath path;
    NestingStatus nestingStatus = NestingStatus::emptyLeaf;
    // The section's group was placed since the track map was last built.
    bool isBeingPositioned = false;

    int depth() const { return static_cast<int>(path.count()); }
    bool isLeaf() const { return nestingStatus != NestingStatus::parent; }
    bool hasHeaderOnLeft() const { return std::holds_alternative<OnLeft>(headerPos); }
    const OnLeft* headerOnLeft() const { return std::get_if<OnLeft>(&headerPos); }
    // Across the top, or on the left starting in column 0.
    bool isTopLevel() const;
    // The section's body: below a header across the top, beside a header on the left.
    double bodyTop() const;
    double bodyBottom() const;
};

} // namespace vellumark
