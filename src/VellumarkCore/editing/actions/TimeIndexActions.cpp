#include "VellumarkCore/editing/actions/TimeIndexActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/editing/EditingHost.h"
#include "VellumarkCore/layout/Layout.h"

namespace vellumark {

QList<ActionSelector> TimeIndexActions::handledActions()
{
    return {
        QStringLiteral("qv_toggleDatesHidden:"),
    };
}

bool TimeIndexActions::actionModifiesDocument(const ActionSelector& action)
{
    return handledActions().contains(action);
}

void TimeIndexActions::setTimeIndexConfig(const TimeIndexStyle::ID& id) const
{
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    const std::optional<TimeIndexStyle> style = ec()->doc().theme().timeIndexStyle(id);
    if (!layout || !style)
        return;
    const std::optional<DateValue> centre = host()->centerDate();
    layout->modifyTime([&](TimeLayout& time) { time.setIndexConfig(*style, false); });
    layout->invalidateLayout(Layout::LayoutInvalidations::everything);
    if (centre)
        host()->scroll(ScrollRequest { ScrollRequest::DateToCenter { *centre } });
    host()->invalidateRestorableState();
}

} // namespace vellumark
