#include "VellumarkCore/editing/actions/TimeIndexActions.h"

#include "VellumarkCore/editing/EditingContext.h"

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

} // namespace vellumark
