#pragma once

#include <QMetaObject>

#include <memory>

class QMenu;
class QMenuBar;
class QToolBar;

namespace vellumark {

class CommandDispatcher;

// Validates a menu's command actions each time it is about to show, and a
// toolbar's on request (toolbars are checked when the window's state changes).
struct MenuValidation {
    static QMetaObject::Connection install(QMenu* menu, std::shared_ptr<const CommandDispatcher> dispatcher);
    static void validateToolbar(QToolBar* toolbar, const CommandDispatcher& dispatcher);
    // Validates the menu bar's commands bound to a key just before that key
    // reaches the window's shortcuts: Qt passes over a disabled action's
    // shortcut, and the state may have changed since its menu last showed.
    static void validateOnShortcut(QMenuBar* menuBar, std::shared_ptr<const CommandDispatcher> dispatcher);
};

} // namespace vellumark
