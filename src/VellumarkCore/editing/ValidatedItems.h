#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace vellumark {

// An action's name as menus, toolbars and keys carry it ("qv_mergeSelectedEvents:").
using ActionSelector = QString;

// The toggle state a command shows: na leaves the item's mark as it is.
enum class ToggleActionState : std::uint8_t { na, off, on, mixed };

// The state value of a menu item: off and na 0, on 1, mixed -1.
inline int controlStateValue(ToggleActionState state)
{
    switch (state) {
    case ToggleActionState::on:
        return 1;
    case ToggleActionState::mixed:
        return -1;
    case ToggleActionState::na:
    case ToggleActionState::off:
        break;
    }
    return 0;
}

// A menu or toolbar item as validation sees it.
class ValidatedUserInterfaceItem {
public:
    virtual ~ValidatedUserInterfaceItem() = default;
    virtual std::optional<ActionSelector> action() const = 0;
    // Lets one action serve several items.
    virtual int tag() const = 0;
};

class HideableItem {
public:
    virtual ~HideableItem() = default;
    virtual void setHidden(bool hidden) = 0;
};

class ValidatedMenuItem : public ValidatedUserInterfaceItem, public HideableItem {
public:
    // Never called with na.
    virtual void setToggleState(ToggleActionState state) = 0;
    // Items whose command reads differently by state ("Add Section").
    virtual void setTitle(const QString&) { }
};

// Toolbar items are neither hidden nor given a state by validation.
class ValidatedToolbarItem : public ValidatedUserInterfaceItem { };

} // namespace vellumark
