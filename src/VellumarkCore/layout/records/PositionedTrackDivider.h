#pragma once

#include <optional>

namespace vellumark {

// A horizontal divider line between tracks or below a section. Identified by its y.
struct PositionedTrackDivider {
    double y = 0;
    // For a divider that closes a section, the depth of that section's path;
    // none between tracks.
    std::optional<int> sectionDepth = std::nullopt;

    // The divider along the top edge of the body, which sits at y = 0.
    bool isAtTop() const { return y < 1.0; }

    bool operator==(const PositionedTrackDivider&) const = default;
};

} // namespace vellumark
