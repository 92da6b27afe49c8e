/*
 * Deletes whatever is selected, choosing the route by the kind of selection. Events and images are
 * removed here in one commit each, named by kind and count, while sections are handed to the
 * section handler, which may ask first. The IDs come from a copy of the selection taken at the
 * start, so the count in the undo name matches the elements passed on. An empty or mixed selection
 * changes nothing.
 */
#include "VellumarkCore/editing/actions/DeleteActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/EditingHost.h"
#include "VellumarkCore/editing/actions/CountedIntent.h"
#include "VellumarkCore/editing/actions/SectionManagementActions.h"

namespace vellumark {

QList<ActionSelector> DeleteActions::handledActions()
{
    return {
        QStringLiteral("delete:"),
        QStringLiteral("deleteForward:"),
        QStringLiteral("qv_deleteSelectionOrContextualSection:"),
    };
}

bool DeleteActions::actionModifiesDocument(const ActionSelector& action)
{
    // Each action handled here deletes something, so the list of handled actions also serves as
    // the list of modifying ones.
    return handledActions().contains(action);
}

ActionAvailability DeleteActions::availabilityForAction(const ActionSelector& action) const
{
    if (!handlesAction(action))
        return ActionAvailability::ready;
    return ec()->sel().hasSelectedItems() ? ActionAvailability::ready : ActionAvailability::unready;
}

void DeleteActions::performAction(const ActionSelector& action, QObject*)
{
    if (!handlesAction(action))
        return;
    // None of these actions is a cut, so the first argument is false. Passing true deletes the
    // same elements but words the undo names as cuts and tells the section handler so.
    deleteSelectedItems(false, action == QStringLiteral("qv_deleteSelectionOrContextualSection:"));
}

QString DeleteActions::deleteEventsIntent(qsizetype count, bool cut)
{
    return cut
        ? countedIntent(QStringLiteral("Cut Event"), QStringLiteral("Cut "), count, QStringLiteral(" Events"))
        : countedIntent(
            QStringLiteral("Delete Event"), QStringLiteral("Delete "), count, QStringLiteral(" Events"));
}

// With cut set, a count of 1 gives "Cut Image" and 3 gives "Cut 3 Images".
QString DeleteActions::deleteImagesIntent(qsizetype count, bool cut)
{
    return cut
        ? countedIntent(QStringLiteral("Cut Image"), QStringLiteral("Cut "), count, QStringLiteral(" Images"))
        : countedIntent(
            QStringLiteral("Delete Image"), QStringLiteral("Delete "), count, QStringLiteral(" Images"));
}

void DeleteActions::deleteSelectedItems(bool cut, bool)
{
    const Selection selection = ec()->sel();
    TimelineDocument& live = ec()->doc();
    using Case = Selection::State::Case;
    switch (selection.state().which) {
    case Case::eventSelected:
    case Case::multipleEventsSelected: {
        const QList<EventID> ids = selection.selectedEventIDs();
        // The commit also removes the images anchored to these events.
        live.deleteEventsInOneCommit(ids, deleteEventsIntent(ids.size(), cut));
        break;
    }
    case Case::embeddedObjectSelected:
    case Case::multipleEOsSelected: {
        // Images go through a general update, and the IDs are captured by reference, so the update
        // has to run the function before this block ends.
        const auto ids = selection.selectedEmbeddedObjectIDs();
        live.update(deleteImagesIntent(ids.size(), cut),
            [&](const TimelineDocument::Mutation& m) { m.deleteEmbeddedObjects(ids); });
        break;
    }
    case Case::sectionSelected:
    case Case::multipleSectionsSelected: {
        // The section handler asks first when the sections hold anything.
        sharingContextOf<SectionManagementActions>(*this)->removeSections(
            selection.selectedSectionIDs(), cut);
        break;
    }
    // Listed in place of a default branch, so a compiler that warns about unhandled enum values
    // can point here when a new selection state is added.
    case Case::nothingSelected:
    case Case::heterogeneousSelection:
        break;
    }
}

} // namespace vellumark
