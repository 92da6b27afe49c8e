#include "VellumarkCore/editing/actions/SectionManagementActions.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> SectionManagementActions::handledActions()
{
    return {
        QStringLiteral("qv_createInitialSectionContainingEverything:"),
        QStringLiteral("qv_divideIntoSections:"),
        QStringLiteral("qv_divideIntoSubsections:"),
        QStringLiteral("qv_divideIntoSectionsOrSubsections:"),
        QStringLiteral("qv_removeSections:"),
        QStringLiteral("qv_removeSubsections:"),
        QStringLiteral("qv_newSubsectionOfSelectedSection:"),
        QStringLiteral("qv_mergeSections:"),
        QStringLiteral("qv_splitSectionHere:"),
        QStringLiteral("qv_putSectionHeadersAbove:"),
        QStringLiteral("qv_putSectionHeadersOnLeft:"),
        QStringLiteral("qv_createNewSectionBelow:"),
        QStringLiteral("qv_createNewSectionAbove:"),
        QStringLiteral("qv_createSectionAtEnd:"),
        QStringLiteral("qv_wrapSectionsInNewParent:"),
        QStringLiteral("qv_duplicateSectionWithContents:"),
        QStringLiteral("qv_duplicateSectionWithoutContents:"),
        QStringLiteral("qv_duplicateSectionOrContextualSectionWithoutContents:"),
        QStringLiteral("qv_duplicateSectionOrContextualSectionWithContents:"),
    };
}

bool SectionManagementActions::actionModifiesDocument(const ActionSelector& action)
{
    return handledActions().contains(action);
}

} // namespace vellumark
