#include "VellumarkCore/editing/actions/InsertImageAction.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> InsertImageAction::handledActions()
{
    return {};
}

bool InsertImageAction::actionModifiesDocument(const ActionSelector& action)
{
    return DocumentActionHandler::actionModifiesDocument(action);
}

} // namespace vellumark
