#pragma once

#include <VellumarkCore/layout/text/TextLineMemo.h>

#include <memory>

namespace vellumark {

// An event's horizontal extent in axis units (points divided by the time
// scale), so that it holds at any zoom while the time context, the index
// configuration and the zero date stay; and the lines its label has had set,
// so that an unchanged label is not typeset again on every pass.
//
// The memo's keys are all that its lines depend on, none of them where the
// event stands: an event that moves forgets its extent only, and its label's
// lines serve again wherever it goes.
struct CachedEventLayoutInfo {
    // The event's start x / timeScalePoints.
    double normalizedContainerX = 0;
    // From the start x to the end x, unpadded, / timeScalePoints.
    double normalizedContainerWidth = 0;
    // Made by the first label placement; shared with that pass's framesetters.
    std::shared_ptr<TextLineMemo> labelLines = nullptr;
    // False once the event has moved: the extent above is measured again.
    bool extentKnown = true;

    void forgetExtent() { extentKnown = false; }

    bool operator==(const CachedEventLayoutInfo&) const = default;
};

} // namespace vellumark
