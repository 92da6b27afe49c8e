#include "VellumarkCore/editing/actions/StyleDefaultsActions.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> StyleDefaultsActions::handledActions()
{
    return {
        QStringLiteral("qv_setDefaultSectionStyleFromSelection:"),
        QStringLiteral("qv_setDefaultSpanEventStyleFromSelection:"),
        QStringLiteral("qv_setDefaultPointEventStyleFromSelection:"),
        QStringLiteral("qv_setDefaultImageStyle:"),
        QStringLiteral("qv_applyDefaultStyleToSelection:"),
    };
}

bool StyleDefaultsActions::actionModifiesDocument(const ActionSelector& action)
{
    return handledActions().contains(action);
}

} // namespace vellumark
