#pragma once

namespace vellumark {

// The context menus of a document window's canvas, shared by the window's
// controller, the timeline body and the left panel. The menus themselves
// come with the window controller; until then it offers none.
class ContextMenuManager {
public:
    ContextMenuManager() = default;
    ContextMenuManager(const ContextMenuManager&) = delete;
    ContextMenuManager& operator=(const ContextMenuManager&) = delete;
};

} // namespace vellumark
