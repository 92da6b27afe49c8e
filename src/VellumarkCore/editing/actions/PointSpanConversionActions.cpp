#include "VellumarkCore/editing/actions/PointSpanConversionActions.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> PointSpanConversionActions::handledActions()
{
    return {
        QStringLiteral("qv_convertPointToSpan:"),
        QStringLiteral("qv_convertSpanToPoint:"),
    };
}

bool PointSpanConversionActions::actionModifiesDocument(const ActionSelector& action)
{
    return handledActions().contains(action);
}

} // namespace vellumark
