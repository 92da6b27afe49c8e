/*
 * Answers commands from a table keyed by selector: an unknown selector performs nothing and
 * validates as disabled.
 */
#include "VellumarkApp/commands/SelectorTarget.h"

namespace vellumark {

void SelectorTarget::performAction(const ActionSelector& action, QObject* sender)
{
    const auto found = m_commands.constFind(action);
    if (found != m_commands.cend() && found->perform)
        found->perform(sender);
}

bool SelectorTarget::validateMenuItem(ValidatedMenuItem& item) const
{
    const std::optional<ActionSelector> action = item.action();
    // An item without an action has nothing to look up and stays enabled.
    if (!action)
        return true;
    const auto found = m_commands.constFind(*action);
    if (found == m_commands.cend())
        return false;
    return found->validate ? found->validate(item) : true;
}

} // namespace vellumark
