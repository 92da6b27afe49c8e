#pragma once

#include <QMetaObject>

#include <memory>

class QMenu;
class QToolBar;

namespace vellumark {

class CommandDispatcher;

// Validates a menu's command actions each time it is about to show, and a
// toolbar's on request (toolbars are checked when the window's state changes).
struct MenuValidation {
    static QMetaObject::Connection install(QMenu* menu, std::shared_ptr<const CommandDispatcher> dispatcher);
    static void validateToolbar(QToolBar* toolbar, const CommandDispatcher& dispatcher);
};

} // namespace vellumark
