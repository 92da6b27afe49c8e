#include "VellumarkCore/editing/actions/SectionVisibilityActions.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> SectionVisibilityActions::handledActions()
{
    return {
        QStringLiteral("qv_expandAllSections:"),
        QStringLiteral("qv_collapseAllSections:"),
        QStringLiteral("qv_expandSelectedSections:"),
        QStringLiteral("qv_collapseSelectedSections:"),
        QStringLiteral("qv_hideSection:"),
        QStringLiteral("qv_unhideAllSections:"),
        QStringLiteral("qv_unhideAllSubsections:"),
    };
}

bool SectionVisibilityActions::actionModifiesDocument(const ActionSelector& action)
{
    return handledActions().contains(action);
}

} // namespace vellumark
