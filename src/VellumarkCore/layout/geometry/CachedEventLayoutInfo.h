#pragma once

namespace vellumark {

// An event's horizontal extent in axis units (points divided by the time
// scale), so that it holds at any zoom while the time context, the index
// configuration and the zero date stay.
struct CachedEventLayoutInfo {
    // The event's start x / timeScalePoints.
    double normalizedContainerX = 0;
    // From the start x to the end x, unpadded, / timeScalePoints.
    double normalizedContainerWidth = 0;

    bool operator==(const CachedEventLayoutInfo&) const = default;
};

} // namespace vellumark
