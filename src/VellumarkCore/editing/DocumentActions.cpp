/*
 * Holds the fixed list of handler classes and finds the one for an action by walking it in order.
 * The walk reads only the classes' action lists, so canHandleAction makes no handler, while
 * handlerForAction makes one after a class is found. The list points to descriptors that are
 * function-local statics, finished before the list itself, so they outlive it at exit.
 */
#include "VellumarkCore/editing/DocumentActions.h"

#include "VellumarkCore/editing/actions/CopyPasteDupeActions.h"
#include "VellumarkCore/editing/actions/CopyPasteStyleActions.h"
#include "VellumarkCore/editing/actions/DeleteActions.h"
#include "VellumarkCore/editing/actions/DocumentEditModeActions.h"
#include "VellumarkCore/editing/actions/DocumentTemplateActions.h"
#include "VellumarkCore/editing/actions/DragLockActions.h"
#include "VellumarkCore/editing/actions/EventNavigationActions.h"
#include "VellumarkCore/editing/actions/HighlightActions.h"
#include "VellumarkCore/editing/actions/InsertImageAction.h"
#include "VellumarkCore/editing/actions/MergeEventsAction.h"
#include "VellumarkCore/editing/actions/PointSpanConversionActions.h"
#include "VellumarkCore/editing/actions/SectionManagementActions.h"
#include "VellumarkCore/editing/actions/SectionNavigationActions.h"
#include "VellumarkCore/editing/actions/SectionVisibilityActions.h"
#include "VellumarkCore/editing/actions/SelectionActions.h"
#include "VellumarkCore/editing/actions/StyleDefaultsActions.h"
#include "VellumarkCore/editing/actions/TimeIndexActions.h"

namespace vellumark {

namespace {

const DocumentActionHandlerClass* firstClassListing(const ActionSelector& action)
{
    // When two classes list the same action the earlier one wins, and the later one is not reached
    // for it.
    for (const DocumentActionHandlerClass* handlerClass : DocumentActions::registeredClasses()) {
        // Asked anew each time: nothing is cached.
        if (handlerClass->handledActions().contains(action))
            return handlerClass;
    }
    return nullptr;
}

} // namespace

const QList<const DocumentActionHandlerClass*>& DocumentActions::registeredClasses()
{
    // Built at the first call. A handler class has to be entered here to be found, and entering it
    // ahead of another that lists the same action takes that action over.
    static const QList<const DocumentActionHandlerClass*> classes {
        &DocumentActionHandlerClass::of<InsertImageAction>(),
        &DocumentActionHandlerClass::of<PointSpanConversionActions>(),
        &DocumentActionHandlerClass::of<SectionVisibilityActions>(),
        &DocumentActionHandlerClass::of<MergeEventsAction>(),
        &DocumentActionHandlerClass::of<CopyPasteDupeActions>(),
        &DocumentActionHandlerClass::of<DeleteActions>(),
        &DocumentActionHandlerClass::of<SectionManagementActions>(),
        &DocumentActionHandlerClass::of<SelectionActions>(),
        &DocumentActionHandlerClass::of<TimeIndexActions>(),
        &DocumentActionHandlerClass::of<DocumentEditModeActions>(),
        &DocumentActionHandlerClass::of<CopyPasteStyleActions>(),
        &DocumentActionHandlerClass::of<HighlightActions>(),
        &DocumentActionHandlerClass::of<EventNavigationActions>(),
        &DocumentActionHandlerClass::of<DocumentTemplateActions>(),
        &DocumentActionHandlerClass::of<StyleDefaultsActions>(),
        &DocumentActionHandlerClass::of<SectionNavigationActions>(),
        &DocumentActionHandlerClass::of<DragLockActions>(),
    };
    return classes;
}

std::shared_ptr<DocumentActionHandler> DocumentActions::handlerForAction(
    const ActionSelector& action, std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host)
{
    const DocumentActionHandlerClass* handlerClass = firstClassListing(action);
    // Each lookup makes a separate handler, so state kept in one does not carry over to the next
    // command.
    return handlerClass ? handlerClass->make(std::move(ec), std::move(host)) : nullptr;
}

QList<std::shared_ptr<DocumentActionHandler>> DocumentActions::instantiateAllHandlers(
    const std::shared_ptr<EditingContext>& ec, const std::shared_ptr<EditingHost>& host)
{
    QList<std::shared_ptr<DocumentActionHandler>> handlers;
    // The context and host are passed as copies, because each handler needs its own share of them;
    // moving them would leave null pointers for the second class.
    for (const DocumentActionHandlerClass* handlerClass : registeredClasses())
        handlers.append(handlerClass->make(ec, host));
    return handlers;
}

bool DocumentActions::canHandleAction(const ActionSelector& action)
{
    // Tells only that some class lists the action; whether it is available now takes a handler
    // with a context.
    return firstClassListing(action) != nullptr;
}

} // namespace vellumark
