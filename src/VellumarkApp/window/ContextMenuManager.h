#pragma once

#include <Platform/geometry/Point.h>

#include <optional>

namespace vellumark {

// The context menus of a document window's canvas, shared by the window's
// controller, the timeline body and the left panel. The menus themselves
// come with the window controller; until then it offers none.
class ContextMenuManager {
public:
    ContextMenuManager() = default;
    ContextMenuManager(const ContextMenuManager&) = delete;
    ContextMenuManager& operator=(const ContextMenuManager&) = delete;

    // Where the last context menu was opened, in body coordinates; none when
    // no context menu is open or pending.
    std::optional<Point> lastMenuInvocationPoint;
};

} // namespace vellumark
