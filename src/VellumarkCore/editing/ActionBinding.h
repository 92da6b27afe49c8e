#pragma once

#include "VellumarkCore/editing/ValidatedItems.h"

#include <QMetaObject>

#include <memory>
#include <optional>

class QAction;

namespace vellumark {

class CommandDispatcher;

// Ties Qt actions to the command dispatcher. An action carries its command's
// selector and tag as properties; validation turns availability and toggle
// state into visibility, enabling and checking (a mixed state is checked and
// shows a dash icon in place of its own).
struct ActionBinding {
    static void setSelector(QAction* action, const ActionSelector& selector, int tag = 0);
    // Sets a title held as plain text (an undo step's name may hold "&"):
    // escaped, so that the menu shows it as it is and takes no mnemonic from it.
    static void setPlainTitle(QAction* action, const QString& title);
    static std::optional<ActionSelector> selector(const QAction* action);
    static int tag(const QAction* action);
    // The toggle state last given to the action; na when it never had one.
    static ToggleActionState toggleState(const QAction* action);

    // Sets the action enabled as validation answers; returns that answer.
    static bool validateAsMenuItem(QAction* action, const CommandDispatcher& dispatcher);
    static bool validateAsToolbarItem(QAction* action, const CommandDispatcher& dispatcher);

    // A triggered action is validated again (a key may fire it after the
    // document became read-only) and sent only when enabled.
    static QMetaObject::Connection bind(QAction* action, std::shared_ptr<const CommandDispatcher> dispatcher);
};

} // namespace vellumark
