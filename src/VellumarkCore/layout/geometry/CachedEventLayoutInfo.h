#pragma once

#include <VellumarkCore/layout/text/TextLineMemo.h>

#include <memory>

namespace vellumark {

// An event's horizontal extent in axis units (points divided by the time
// scale), so that it holds at any zoom while the time context, the index
// configuration and the zero date stay; and the lines its label has had set,
// so that an unchanged label is not typeset again on every pass.
struct CachedEventLayoutInfo {
    // The event's start x / timeScalePoints.
    double normalizedContainerX = 0;
    // From the start x to the end x, unpadded, / timeScalePoints.
    double normalizedContainerWidth = 0;
    // Made by the first label placement; shared with that pass's framesetters.
    std::shared_ptr<TextLineMemo> labelLines = nullptr;

    bool operator==(const CachedEventLayoutInfo&) const = default;
};

} // namespace vellumark
