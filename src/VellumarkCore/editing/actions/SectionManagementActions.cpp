#include "VellumarkCore/editing/actions/SectionManagementActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/actions/CountedIntent.h"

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

ActionAvailability SectionManagementActions::availabilityForAction(const ActionSelector& action) const
{
    if (action == QStringLiteral("qv_duplicateSectionWithContents:"))
        return ec()->sel().containsAnySection() ? ActionAvailability::ready : ActionAvailability::unready;
    return ActionAvailability::ready;
}

QString SectionManagementActions::deleteSectionsIntent(qsizetype count, bool cut)
{
    return cut ? countedIntent(
               QStringLiteral("Cut Section"), QStringLiteral("Cut "), count, QStringLiteral(" Sections"))
               : countedIntent(QStringLiteral("Delete Section"), QStringLiteral("Delete "), count,
                   QStringLiteral(" Sections"));
}

void SectionManagementActions::removeSections(const QList<SectionID>& ids, TimelineDocument& workingCopy)
{
    TimelineDocument::Mutation(workingCopy).deleteSections(ids);
}

} // namespace vellumark
