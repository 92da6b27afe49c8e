#pragma once

namespace vellumark {

// How the body reaches the window's view controller while a title is edited in place.
class TimelineBodyInlineEditingDelegate {
public:
    virtual ~TimelineBodyInlineEditingDelegate() = default;
    // Whether the controller's mouse state is editing an event's title.
    virtual bool isEditingTitleOfEvent() const = 0;
    virtual void resetToNormalState() = 0;
    virtual void focusTimelineBody() = 0;
};

} // namespace vellumark
