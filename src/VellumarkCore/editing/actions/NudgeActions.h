#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/layout/dragging/EventInjectionTrackPolicy.h>
#include <VellumarkCore/time/TimeUnit.h>

#include <ReZerere/values/SharedEnumerations.h>

#include <cstdint>
#include <utility>

namespace vellumark {

class TimeContext;
class TimelineDocument;

// One arrow-key step of the selected events in time.
enum class HorizontalEventNudge : std::uint8_t {
    oneDayForward,
    oneDayBack,
    oneDisplayUnitForward,
    oneDisplayUnitBack
};

// The arrow keys' moves of the selected events (in time, or a track up or
// down) and of the selected images (by a fixed offset from their anchor).
// The window makes one per key press and calls the operations directly.
class NudgeActions final : public DocumentActionHandlerOf<NudgeActions> {
public:
    using DocumentActionHandlerOf::DocumentActionHandlerOf;

    // Which dates of a span a horizontal move changes.
    enum class MoveWhat : std::uint8_t { start, both, end };

    static QString className() { return QStringLiteral("NudgeActions"); }

    static std::int64_t step(HorizontalEventNudge nudge);
    static bool isForward(HorizontalEventNudge nudge);

    // Moves the selected events through the drag machinery in one commit.
    // Nothing moves when any of them is locked.
    void nudgeEventsHorizontally(
        HorizontalEventNudge nudge, MoveWhat what, EventInjectionTrackPolicy trackPolicy);
    // One track up or down; the selection is scrolled to even when a locked
    // event stopped the move.
    void nudgeEventsVertically(UpOrDown direction, EventInjectionTrackPolicy trackPolicy);

    // One date moved by step units inside the document's bounds: by the unit
    // in the day-precise zone, by whole years elsewhere in the year range
    // (landing on January 1 where the result is year-precise); unchanged
    // outside the year range or when the result falls out of bounds.
    static DateValue steppedDate(
        DateValue date, std::int64_t step, TimeUnit unit, const TimeContext& context);
    // The new start and end of an event from s to e under the move.
    static std::pair<DateValue, DateValue> nudgedDates(DateValue start, DateValue end, std::int64_t step,
        TimeUnit unit, MoveWhat what, const TimeContext& context);

    // Moves the selected images by ten points in the direction, one commit.
    void nudgeSelectedImages(StepDirection direction);
    void applyImageNudge(TimelineDocument& workingCopy, StepDirection direction) const;
    static QString imageNudgeIntent(StepDirection direction, qsizetype count);
};

} // namespace vellumark
