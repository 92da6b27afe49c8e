#include "VellumarkCore/editing/actions/DeleteActions.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> DeleteActions::handledActions()
{
    return {
        QStringLiteral("delete:"),
        QStringLiteral("deleteForward:"),
        QStringLiteral("qv_deleteSelectionOrContextualSection:"),
    };
}

bool DeleteActions::actionModifiesDocument(const ActionSelector& action)
{
    return handledActions().contains(action);
}

} // namespace vellumark
