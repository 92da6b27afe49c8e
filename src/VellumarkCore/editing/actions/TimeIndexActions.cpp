#include "VellumarkCore/editing/actions/TimeIndexActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>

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

void TimeIndexActions::setTimeIndexConfig(const TimeIndexStyle::ID& id)
{
    const std::optional<TimeIndexStyle> style = ec()->doc().theme().timeIndexStyle(id);
    const std::shared_ptr<Layout> layout = ec()->wholeLayout();
    if (!style || !layout)
        return;
    const std::optional<DateValue> centre = host()->centerDate();
    layout->modifyTime([&](TimeLayout& time) { time.setIndexConfig(*style, true); });
    layout->invalidateLayout(Layout::LayoutInvalidations::everything);
    if (centre)
        host()->scroll(ScrollRequest { ScrollRequest::DateToCenter { *centre }, std::nullopt, false });
    host()->invalidateRestorableState();
}

} // namespace vellumark
