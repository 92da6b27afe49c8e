#pragma once

namespace vellumark {

// The horizontal extent of one or more adjacent left-panel columns, from the
// panel's left edge.
struct PositionedSectionHeaderColumn {
    double left = 0;
    double right = 0;

    bool operator==(const PositionedSectionHeaderColumn&) const = default;
};

} // namespace vellumark
