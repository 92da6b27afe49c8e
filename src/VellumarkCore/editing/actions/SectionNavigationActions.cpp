#include "VellumarkCore/editing/actions/SectionNavigationActions.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> SectionNavigationActions::handledActions()
{
    return {
        QStringLiteral("qv_moveUpwardInSections:"),
        QStringLiteral("qv_moveDownwardInSections:"),
        QStringLiteral("qv_moveLeftwardInSections:"),
        QStringLiteral("qv_moveRightwardInSections:"),
    };
}

bool SectionNavigationActions::actionModifiesDocument(const ActionSelector& action)
{
    return DocumentActionHandler::actionModifiesDocument(action);
}

} // namespace vellumark
