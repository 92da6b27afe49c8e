#include "VellumarkCore/editing/actions/TimeContextActions.h"

#include "VellumarkCore/editing/EditingContext.h"

#include <VellumarkCore/document/TimelineDocument.h>

namespace vellumark {

void TimeContextActions::changeTimeBounds(const TimeBounds& bounds)
{
    TimelineDocument& doc = ec()->doc();
    if (doc.timeContext().bounds == bounds)
        return;
    doc.update(QStringLiteral("Change Timeline Bounds"), [&](TimelineDocument::Mutation& mutation) {
        mutation.updateTimeContext([&](TimeContext& context) { context.bounds = bounds; });
    });
}

} // namespace vellumark
