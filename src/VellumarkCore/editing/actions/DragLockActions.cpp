/*
 * Locks or unlocks the selected events as a group through the isLocked flag stored on each event.
 * The menu mark and the toggle both look the selected IDs up in the live document, and the toggle
 * writes one value to all of them in a single commit.
 */
#include "VellumarkCore/editing/actions/DragLockActions.h"

#include "VellumarkCore/editing/EditingContext.h"

#include <VellumarkCore/document/TimelineDocument.h>

namespace vellumark {

namespace {

const QString toggleDragLockSelector = QStringLiteral("vellumark_toggleDragLock:");

} // namespace

QList<ActionSelector> DragLockActions::handledActions()
{
    return { toggleDragLockSelector };
}

bool DragLockActions::actionModifiesDocument(const ActionSelector& action)
{
    return action == toggleDragLockSelector;
}

ActionAvailability DragLockActions::availabilityForAction(const ActionSelector& action) const
{
    // Ready for selectors that aren't handled here, so that this class doesn't block them.
    if (action != toggleDragLockSelector)
        return ActionAvailability::ready;
    return ec()->sel().containsAnyEvent() ? ActionAvailability::ready : ActionAvailability::unready;
}

DocumentActionHandler::ToggleActionState DragLockActions::toggleStateForAction(
    const ActionSelector& action, int) const
{
    if (action != toggleDragLockSelector)
        return ToggleActionState::na;
    const QList<Selection::EventID> ids = ec()->sel().selectedEventIDs();
    if (ids.isEmpty())
        return ToggleActionState::off;
    const DocumentElementCollection<Event>& events = ec()->doc().events();
    bool allFound = true;
    bool anyLocked = false;
    bool anyUnlocked = false;
    for (const Selection::EventID& id : ids) {
        const std::optional<Event> event = events.lookup(id);
        // An ID without an event rules out both clear answers below, so the mark becomes mixed
        // even if all the events found agree.
        if (!event)
            allFound = false;
        else if (event->isLocked)
            anyLocked = true;
        else
            anyUnlocked = true;
    }
    // With every event found, no locked one means off and no unlocked one means on. One locked and
    // two unlocked events give mixed.
    if (allFound && !anyLocked)
        return ToggleActionState::off;
    if (allFound && !anyUnlocked)
        return ToggleActionState::on;
    return ToggleActionState::mixed;
}

void DragLockActions::performAction(const ActionSelector& action, QObject*)
{
    if (action == toggleDragLockSelector)
        toggleDragLock();
}

void DragLockActions::toggleDragLock()
{
    const QList<Selection::EventID> ids = ec()->sel().selectedEventIDs();
    const DocumentElementCollection<Event>& events = ec()->doc().events();
    // Locks only if none of the events is locked yet; a single locked one makes the toggle unlock
    // them all. With one locked and two unlocked, the first toggle unlocks all three and the next
    // locks all three. IDs without an event count as not locked.
    const bool lock = std::none_of(ids.cbegin(), ids.cend(), [&](const Selection::EventID& id) {
        const std::optional<Event> event = events.lookup(id);
        return event && event->isLocked;
    });
    const QString intent = lock ? QStringLiteral("Lock Event") : QStringLiteral("Unlock Event");
    // The value was settled before the update, so every event gets the same one whatever its own
    // state was.
    ec()->doc().update(intent, [&](const TimelineDocument::Mutation& mutation) {
        for (const Selection::EventID& id : ids)
            mutation.updateEvent(id, [lock](Event& event) { event.isLocked = lock; });
    });
}

} // namespace vellumark
