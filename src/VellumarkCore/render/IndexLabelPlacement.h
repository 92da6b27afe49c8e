#pragma once

#include <VellumarkCore/layout/axis/TimeLayout.h>

#include <Platform/geometry/Rect.h>

#include <optional>

namespace vellumark {

// Where the time index draws one label, in layout coordinates.
struct IndexLabelPlacement {
    // The text's origin: x of the line's start, y of its baseline.
    double x = 0;
    double y = 0;
    // The line's bounds at the origin, as wide as the part that is drawn.
    Rect rect;
    // The width the line is cut to: its own width when it fits its cell.
    double width = 0;

    bool operator==(const IndexLabelPlacement&) const = default;
};

// The label placed in its cell by its alignment, 3 points in from either
// end. A label wider than that room starts at the cell's leading margin and
// is cut at the other, so that it never reaches a neighbour; a cell without
// room shows none. With a leading edge (the left edge of what is shown), a
// label the edge would cut is moved right of it when its cell has room for
// it, and left out otherwise.
std::optional<IndexLabelPlacement> placeIndexLabel(const TimeLayout::PositionedLabel& label,
    double timeScalePoints, std::optional<double> leadingEdge = std::nullopt);

} // namespace vellumark
