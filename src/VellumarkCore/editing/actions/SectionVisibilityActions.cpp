#include "VellumarkCore/editing/actions/SectionVisibilityActions.h"

#include "VellumarkCore/document/TimelineDocument.h"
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

void SectionVisibilityActions::collapseSection(const QList<DocumentElementID<Section>>& ids)
{
    if (ids.isEmpty())
        return;
    ec()->doc().update(QStringLiteral("Collapse Section"), [&](const TimelineDocument::Mutation& mutation) {
        for (const DocumentElementID<Section>& id : ids)
            mutation.updateSection(id, [](Section& section) { section.state = Section::State::collapsed; });
    });
}

void SectionVisibilityActions::expandSection(const QList<DocumentElementID<Section>>& ids)
{
    if (ids.isEmpty())
        return;
    ec()->doc().update(QStringLiteral("Expand Section"), [&](const TimelineDocument::Mutation& mutation) {
        for (const DocumentElementID<Section>& id : ids) {
            mutation.updateSection(id, [](Section& section) {
                section = section.replacingState(Section::State::collapsed, Section::State::normal);
            });
        }
    });
}

} // namespace vellumark
