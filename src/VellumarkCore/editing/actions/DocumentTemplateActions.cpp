#include "VellumarkCore/editing/actions/DocumentTemplateActions.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> DocumentTemplateActions::handledActions()
{
    return {
        QStringLiteral("qv_applyThemeFromTemplate:"),
    };
}

bool DocumentTemplateActions::actionModifiesDocument(const ActionSelector& action)
{
    return handledActions().contains(action);
}

} // namespace vellumark
