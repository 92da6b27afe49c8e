#pragma once

#include "VellumarkApp/window/TimelineVCState.h"

namespace vellumark {

// How the body reaches the window's view controller while a title is edited in place.
class TimelineBodyInlineEditingDelegate {
public:
    virtual ~TimelineBodyInlineEditingDelegate() = default;
    // The controller's current mouse state.
    virtual const TimelineVCState& state() const = 0;
    virtual void resetToNormalState() = 0;
    virtual void focusTimelineBody() = 0;
};

} // namespace vellumark
