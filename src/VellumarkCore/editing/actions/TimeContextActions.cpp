/*
 * Commits new timeline bounds, then scrolls the viewport back where it reaches past either end.
 * Equal bounds cause neither a commit nor a scroll.
 */
#include "VellumarkCore/editing/actions/TimeContextActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>

#include <algorithm>

namespace vellumark {

void TimeContextActions::changeTimelineBounds(const TimeBounds& bounds)
{
    TimelineDocument& doc = ec()->doc();
    if (doc.timeContext().bounds == bounds)
        return;
    doc.update(QStringLiteral("Change Timeline Bounds"), [&](const TimelineDocument::Mutation& mutation) {
        mutation.updateTimeContext([&](TimeContext& context) { context.bounds = bounds; });
    });

    const std::optional<Rect> viewport = host()->documentViewport();
    if (!viewport)
        return;
    // Years beyond what a day can hold stand for the nearest day there is.
    const TimeLayout& time = ec()->layout().time();
    const double x1 = time.xForDate(DateValue::januaryFirst(bounds.yearRange.lower));
    const double x2 = time.xForDate(DateValue::januaryFirst(bounds.yearRange.upper));
    // With 1000 units between the bounds and a viewport 400 wide, w is 400, so centring on x1 +
    // 200 puts the left edge on x1. With only 300 units, both tests can hold, and both centre on
    // the same middle, x1 + 150.
    const double w = std::min(x2 - x1, viewport->width());
    if (viewport->minX() < x1)
        host()->scroll(ScrollRequest { ScrollRequest::XToCenter { x1 + w / 2 }, std::nullopt, true, false });
    if (x2 < viewport->maxX())
        host()->scroll(ScrollRequest { ScrollRequest::XToCenter { x2 - w / 2 }, std::nullopt, true, false });
}

} // namespace vellumark
