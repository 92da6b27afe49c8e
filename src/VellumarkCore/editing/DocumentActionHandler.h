#pragma once

#include "VellumarkCore/editing/ActionAvailability.h"
#include "VellumarkCore/editing/CommandTarget.h"
#include "VellumarkCore/editing/ValidatedItems.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace vellumark {

class DocumentActionHandler;
class EditingContext;
class EditingHost;

// What the registry knows of a handler class: its name, the actions it
// lists, whether each changes the document, and how to make one.
struct DocumentActionHandlerClass {
    QString name;
    std::function<QList<ActionSelector>()> handledActions;
    std::function<bool(const ActionSelector&)> actionModifiesDocument;
    std::function<std::shared_ptr<DocumentActionHandler>(
        std::shared_ptr<EditingContext>, std::shared_ptr<EditingHost>)>
        make;

    // The class of Handler, made once.
    template <class Handler> static const DocumentActionHandlerClass& of();
};

// A short-lived handler of document commands: made afresh for each lookup
// with the document's editing context and the window's host (both kept
// alive while it lives). Each subclass lists its actions and answers how
// available each is, what toggle state it shows and whether it changes the
// document; validation turns those answers into item states.
class DocumentActionHandler : public CommandTarget {
public:
    using ToggleActionState = vellumark::ToggleActionState;

    DocumentActionHandler(std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host);

    // The base answers, which subclasses hide with their own.
    static QList<ActionSelector> handledActions() { return {}; }
    static bool actionModifiesDocument(const ActionSelector&) { return false; }

    const std::shared_ptr<EditingContext>& ec() const { return m_ec; }
    const std::shared_ptr<EditingHost>& host() const { return m_host; }

    // The handler's own (dynamic) class.
    virtual const DocumentActionHandlerClass& handlerClass() const = 0;
    bool handlesAction(const ActionSelector& action) const;
    // Asks the handler's own class.
    bool modifiesDocument(const ActionSelector& action) const override;

    virtual ActionAvailability availabilityForAction(const ActionSelector&) const
    {
        return ActionAvailability::ready;
    }
    virtual ToggleActionState toggleStateForAction(const ActionSelector&, int /*tag*/) const
    {
        return ToggleActionState::na;
    }

    bool respondsToAction(const ActionSelector& action) const override { return handlesAction(action); }
    // The action methods; a handler not yet given behaviour does nothing.
    void performAction(const ActionSelector&, QObject*) override { }
    bool validateMenuItem(ValidatedMenuItem& item) const override;
    bool validateToolbarItem(ValidatedToolbarItem& item) const override;

    // A handler of class Handler with the other handler's context and host.
    template <class Handler>
    static std::shared_ptr<Handler> sharingContextOf(const DocumentActionHandler& other)
    {
        return std::make_shared<Handler>(other.ec(), other.host());
    }

private:
    // Enabled unless editing is off and the action changes the document.
    bool passesEditabilityGate(const ActionSelector& action) const;

    const std::shared_ptr<EditingContext> m_ec;
    const std::shared_ptr<EditingHost> m_host;
};

// The base of each concrete handler class: ties an instance to its class.
template <class Derived> class DocumentActionHandlerOf : public DocumentActionHandler {
public:
    using DocumentActionHandler::DocumentActionHandler;
    const DocumentActionHandlerClass& handlerClass() const override
    {
        return DocumentActionHandlerClass::of<Derived>();
    }
};

template <class Handler> const DocumentActionHandlerClass& DocumentActionHandlerClass::of()
{
    static const DocumentActionHandlerClass handlerClass {
        Handler::className(),
        [] { return Handler::handledActions(); },
        [](const ActionSelector& action) { return Handler::actionModifiesDocument(action); },
        [](std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host) {
            return std::shared_ptr<DocumentActionHandler>(
                std::make_shared<Handler>(std::move(ec), std::move(host)));
        },
    };
    return handlerClass;
}

} // namespace vellumark
