/*
 * Flips the editing flag of the shared editing context, which is the only state used here. The
 * menu mark is the reverse of that flag: it is on when the document is not being edited.
 */
#include "VellumarkCore/editing/actions/DocumentEditModeActions.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

QList<ActionSelector> DocumentEditModeActions::handledActions()
{
    return {
        QStringLiteral("qv_toggleReadOnlyMode:"),
    };
}

bool DocumentEditModeActions::actionModifiesDocument(const ActionSelector& action)
{
    return DocumentActionHandler::actionModifiesDocument(action);
}

ActionAvailability DocumentEditModeActions::availabilityForAction(const ActionSelector&) const
{
    return ec()->bundledExampleBasename() ? ActionAvailability::unready : ActionAvailability::ready;
}

DocumentActionHandler::ToggleActionState DocumentEditModeActions::toggleStateForAction(
    const ActionSelector&, int) const
{
    return ec()->isEditing() ? ToggleActionState::off : ToggleActionState::on;
}

void DocumentEditModeActions::performAction(const ActionSelector& action, QObject*)
{
    // Availability is checked again here, so a direct call can't switch a bundled example into
    // editing.
    if (!handlesAction(action) || !isReady(availabilityForAction(action)))
        return;
    ec()->setIsEditing(!ec()->isEditing());
}

} // namespace vellumark
