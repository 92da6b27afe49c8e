#include "VellumarkCore/editing/actions/SelectionActions.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> SelectionActions::handledActions()
{
    return {
        QStringLiteral("qv_selectAllEvents:"),
        QStringLiteral("qv_selectAllEventsInSelectedSections:"),
        QStringLiteral("qv_selectAllSections:"),
        QStringLiteral("qv_selectAllImages:"),
    };
}

bool SelectionActions::actionModifiesDocument(const ActionSelector& action)
{
    return DocumentActionHandler::actionModifiesDocument(action);
}

} // namespace vellumark
