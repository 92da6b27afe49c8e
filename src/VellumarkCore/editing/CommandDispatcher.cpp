/*
 * Routes a command to the first target in the responder chain that takes it, then validates or
 * performs the command there. The target is looked up anew on each call, and validation and
 * sending share the same check for documents that are not being edited.
 */
#include "VellumarkCore/editing/CommandDispatcher.h"

#include "VellumarkCore/editing/DocumentActions.h"
#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

DocumentActionResponder::DocumentActionResponder(
    std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host)
    : m_ec(std::move(ec))
    , m_host(std::move(host))
{
}

std::shared_ptr<CommandTarget> DocumentActionResponder::supplementalTargetForAction(
    const ActionSelector& action)
{
    return DocumentActions::handlerForAction(action, m_ec, m_host);
}

std::shared_ptr<CommandTarget> CommandDispatcher::targetForAction(const ActionSelector& action) const
{
    // Earlier responders win. A null entry, or a target that does not respond to the action,
    // passes the search on to the next one.
    for (const std::shared_ptr<CommandResponder>& responder : m_chain) {
        if (!responder)
            continue;
        std::shared_ptr<CommandTarget> target = responder->supplementalTargetForAction(action);
        if (target && target->respondsToAction(action))
            return target;
    }
    return nullptr;
}

bool CommandDispatcher::validateMenuItem(ValidatedMenuItem& item) const
{
    const std::optional<ActionSelector> action = item.action();
    // An item that carries no command has nothing to check and counts as enabled.
    if (!action)
        return true;
    const std::shared_ptr<CommandTarget> target = targetForAction(*action);
    // The target validates first, so that a disabled item still shows its state.
    return target && target->validateMenuItem(item) && allowsAction(*target, *action);
}

bool CommandDispatcher::validateToolbarItem(ValidatedToolbarItem& item) const
{
    const std::optional<ActionSelector> action = item.action();
    if (!action)
        return true;
    const std::shared_ptr<CommandTarget> target = targetForAction(*action);
    return target && target->validateToolbarItem(item) && allowsAction(*target, *action);
}

bool CommandDispatcher::sendAction(const ActionSelector& action, QObject* sender) const
{
    const std::shared_ptr<CommandTarget> target = targetForAction(action);
    // The target's own validation is not asked here; a caller that needs it validates first, as
    // ActionBinding::bind does.
    if (!target || !allowsAction(*target, action))
        return false;
    target->performAction(action, sender);
    return true;
}

bool CommandDispatcher::allowsAction(const CommandTarget& target, const ActionSelector& action) const
{
    const std::shared_ptr<const EditingContext> ec = m_ec.lock();
    // Outside editing, only actions that leave the document unmodified pass. Once the editing
    // context is gone, this check no longer holds anything back.
    return !ec || ec->isEditing() || !target.modifiesDocument(action);
}

} // namespace vellumark
