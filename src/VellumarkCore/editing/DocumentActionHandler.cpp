/*
 * Turns a handler's answers about an action into the state of menu and toolbar items. Both
 * validators ask for the action's availability first and then passesEditabilityGate, which weighs
 * the context's state against whether the action changes the document. Action lists and that flag
 * are read through handlerClass(), so a subclass's static functions take effect without being
 * virtual.
 */
#include "VellumarkCore/editing/DocumentActionHandler.h"

#include "VellumarkCore/editing/EditingContext.h"

namespace vellumark {

DocumentActionHandler::DocumentActionHandler(
    std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host)
    : m_ec(std::move(ec))
    , m_host(std::move(host))
{
}

bool DocumentActionHandler::handlesAction(const ActionSelector& action) const
{
    return handlerClass().handledActions().contains(action);
}

bool DocumentActionHandler::modifiesDocument(const ActionSelector& action) const
{
    return handlerClass().actionModifiesDocument(action);
}

bool DocumentActionHandler::passesEditabilityGate(const ActionSelector& action) const
{
    // A built-in example stays locked even if its editing flag was turned on.
    const bool editable = m_ec->isEditing() && !m_ec->bundledExampleBasename();
    return editable || !modifiesDocument(action);
}

bool DocumentActionHandler::validateMenuItem(ValidatedMenuItem& item) const
{
    const std::optional<ActionSelector> action = item.action();
    if (!action)
        return true;
    // The state comes first, so that a hidden or disabled item still shows it.
    const ToggleActionState state = toggleStateForAction(*action, item.tag());
    // An answer of na leaves whatever toggle state the item already had.
    if (state != ToggleActionState::na)
        item.setToggleState(state);
    switch (availabilityForAction(*action)) {
    case ActionAvailability::ready:
        // Shown explicitly, since an earlier validation may have hidden the same item.
        item.setHidden(false);
        return passesEditabilityGate(*action);
    case ActionAvailability::unready:
        item.setHidden(false);
        return false;
    case ActionAvailability::hidden:
        item.setHidden(true);
        return false;
    }
    return false;
}

bool DocumentActionHandler::validateToolbarItem(ValidatedToolbarItem& item) const
{
    const std::optional<ActionSelector> action = item.action();
    if (!action)
        return true;
    // Availability can only disable a toolbar item here; unlike a menu item, it is not hidden.
    if (!isReady(availabilityForAction(*action)))
        return false;
    return passesEditabilityGate(*action);
}

} // namespace vellumark
