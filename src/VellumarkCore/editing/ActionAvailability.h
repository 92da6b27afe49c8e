#pragma once

#include "VellumarkCore/editing/ValidatedItems.h"

#include <cstdint>

namespace vellumark {

// How available an action is: ready (enabled unless the document is read-only),
// unready (shown, disabled) or hidden (hidden in menus, disabled everywhere).
enum class ActionAvailability : std::uint8_t { ready, unready, hidden };

inline bool isReady(ActionAvailability availability)
{
    return availability == ActionAvailability::ready;
}

// Hides the item exactly for hidden; answers whether it is enabled.
inline bool applyToView(ActionAvailability availability, HideableItem& item)
{
    item.setHidden(availability == ActionAvailability::hidden);
    return isReady(availability);
}

} // namespace vellumark
