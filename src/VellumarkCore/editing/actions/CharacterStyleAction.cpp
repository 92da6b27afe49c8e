/*
 * Toggles the underline on the titles of the selected events and sections. The public toggle makes
 * a copy of the live document, lets applyToggleUnderline change it, then has the live document
 * become the copy in one named step.
 */
#include "VellumarkCore/editing/actions/CharacterStyleAction.h"

#include "VellumarkCore/editing/EditingContext.h"

#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerere/localization/StringsBundle.h>
#include <ReZerere/logging/Log.h>

namespace vellumark {

void CharacterStyleAction::toggleUnderlineOfSelection()
{
    if (!ec()->isEditing())
        return;
    static const QString intent = localizedMainString(QStringLiteral("Change Text Style"));
    TimelineDocument& live = ec()->doc();
    TimelineDocument copy(live, false);
    applyToggleUnderline(copy);
    live.atomicallyBecome(copy, intent);
}

void CharacterStyleAction::applyToggleUnderline(TimelineDocument& workingCopy) const
{
    const Selection selection = ec()->sel();
    if (!selection.hasSelectedItems())
        logMessage(QStringLiteral("tried to apply underline to time index"));
    // One mutation spans both loops and ends with the function, before the caller commits the
    // copy.
    const TimelineDocument::Mutation mutation(workingCopy);
    for (const Selection::EventID& id : selection.selectedEventIDs())
        mutation.updateEvent(id, [](Event& event) { event.title.toggleUnderline(); });
    for (const Selection::SectionID& id : selection.selectedSectionIDs())
        mutation.updateSection(id, [](Section& section) { section.title.toggleUnderline(); });
}

} // namespace vellumark
