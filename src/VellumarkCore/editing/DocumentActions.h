#pragma once

#include "VellumarkCore/editing/DocumentActionHandler.h"

#include <QList>

#include <memory>

namespace vellumark {

// The registry of document command handler classes that the document
// window asks when a command travels up its responder chain. Made once and
// never changed; the order decides which class answers an action.
struct DocumentActions {
    static const QList<const DocumentActionHandlerClass*>& registeredClasses();

    // A new handler of the first class that lists the action, or null.
    static std::shared_ptr<DocumentActionHandler> handlerForAction(
        const ActionSelector& action, std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host);
    // One new handler per class, in registry order.
    static QList<std::shared_ptr<DocumentActionHandler>> instantiateAllHandlers(
        const std::shared_ptr<EditingContext>& ec, const std::shared_ptr<EditingHost>& host);
    static bool canHandleAction(const ActionSelector& action);
};

} // namespace vellumark
