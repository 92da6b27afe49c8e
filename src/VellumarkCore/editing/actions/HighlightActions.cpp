#include "VellumarkCore/editing/actions/HighlightActions.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> HighlightActions::handledActions()
{
    return {
        QStringLiteral("qv_highlightToday:"),
        QStringLiteral("qv_toggleDateRangeHighlight:"),
    };
}

bool HighlightActions::actionModifiesDocument(const ActionSelector& action)
{
    return DocumentActionHandler::actionModifiesDocument(action);
}

} // namespace vellumark
