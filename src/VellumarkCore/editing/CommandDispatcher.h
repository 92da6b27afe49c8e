#pragma once

#include "VellumarkCore/editing/CommandTarget.h"

#include <QList>

#include <memory>

namespace vellumark {

class EditingContext;
class EditingHost;

// One link of the command chain: offers a target for an action or nothing.
class CommandResponder {
public:
    virtual ~CommandResponder() = default;
    virtual std::shared_ptr<CommandTarget> supplementalTargetForAction(const ActionSelector& action) = 0;
};

// The document window's link: a fresh handler from the action registry for
// the window's editing context, with the window as host.
class DocumentActionResponder final : public CommandResponder {
public:
    DocumentActionResponder(std::shared_ptr<EditingContext> ec, std::shared_ptr<EditingHost> host);
    std::shared_ptr<CommandTarget> supplementalTargetForAction(const ActionSelector& action) override;

private:
    std::shared_ptr<EditingContext> m_ec;
    std::shared_ptr<EditingHost> m_host;
};

// Routes commands of menus, toolbars and keys along a chain of responders
// (focus widget, window controller, document, application): the first
// responder that offers a target responding to the action carries it out
// and validates its items. Headless; the widgets only feed it.
//
// Every command passes here, so here the document's viewing mode holds: an
// action whose target says it changes the document is disabled and never
// carried out while the editing context is not editing.
class CommandDispatcher {
public:
    void setResponderChain(QList<std::shared_ptr<CommandResponder>> chain) { m_chain = std::move(chain); }
    const QList<std::shared_ptr<CommandResponder>>& responderChain() const { return m_chain; }
    // The document whose viewing mode gates the commands; none gates nothing.
    void setEditingContext(std::weak_ptr<const EditingContext> ec) { m_ec = std::move(ec); }

    std::shared_ptr<CommandTarget> targetForAction(const ActionSelector& action) const;
    // An item without an action is enabled; one whose action finds no target is disabled.
    bool validateMenuItem(ValidatedMenuItem& item) const;
    bool validateToolbarItem(ValidatedToolbarItem& item) const;
    // False when nothing in the chain responds to the action, or when the
    // action would change a document that is only being viewed.
    bool sendAction(const ActionSelector& action, QObject* sender) const;
    // Whether the target may carry out the action now, as far as the viewing mode goes.
    bool allowsAction(const CommandTarget& target, const ActionSelector& action) const;

private:
    QList<std::shared_ptr<CommandResponder>> m_chain;
    std::weak_ptr<const EditingContext> m_ec;
};

} // namespace vellumark
