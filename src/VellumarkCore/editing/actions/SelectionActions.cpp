#include "VellumarkCore/editing/actions/SelectionActions.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> SelectionActions::handledActions()
{
    return {
        QStringLiteral("qv_selectAllEvents:"),
        QStringLiteral("qv_selectAllEventsInSelectedSections:"),
        QStringLiteral("qv_selectAllSections:"),
        QStringLiteral("qv_selectAllImages:"),
    };
}

bool SelectionActions::actionModifiesDocument(const ActionSelector& action)
{
    return DocumentActionHandler::actionModifiesDocument(action);
}

ActionAvailability SelectionActions::availabilityForAction(const ActionSelector& action) const
{
    if (action == QStringLiteral("qv_selectAllEvents:") && ec()->doc().events().isEmpty())
        return ActionAvailability::unready;
    return DocumentActionHandler::availabilityForAction(action);
}

void SelectionActions::performAction(const ActionSelector& action, QObject*)
{
    if (action == QStringLiteral("qv_selectAllEvents:"))
        selectAllEvents();
}

void SelectionActions::selectAllEvents()
{
    QList<Selection::SelectedItem> items;
    for (const Event& event : ec()->doc().events().inOrder())
        items.append(Selection::SelectedItem::event(event.id));
    Selection selection;
    selection.selectContentsOf(items);
    ec()->setSel(selection);
}

} // namespace vellumark
