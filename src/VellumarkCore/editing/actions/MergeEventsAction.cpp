#include "VellumarkCore/editing/actions/MergeEventsAction.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> MergeEventsAction::handledActions()
{
    return {
        QStringLiteral("qv_mergeSelectedEvents:"),
    };
}

bool MergeEventsAction::actionModifiesDocument(const ActionSelector& action)
{
    return handledActions().contains(action);
}

} // namespace vellumark
