#pragma once

#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/CommandTarget.h>

#include <QHash>

#include <functional>
#include <memory>

namespace vellumark {

// A command target given as a table of selectors, each with what it does,
// optionally how its items validate (enabled when it has no check), and
// whether it changes the document.
class SelectorTarget final : public CommandTarget {
public:
    struct Command {
        std::function<void(QObject* sender)> perform;
        std::function<bool(ValidatedMenuItem& item)> validate = {};
        bool modifiesDocument = false;
    };

    void add(const ActionSelector& selector, Command command)
    {
        m_commands.insert(selector, std::move(command));
    }

    bool respondsToAction(const ActionSelector& action) const override { return m_commands.contains(action); }
    void performAction(const ActionSelector& action, QObject* sender) override;
    bool validateMenuItem(ValidatedMenuItem& item) const override;
    bool modifiesDocument(const ActionSelector& action) const override
    {
        const auto found = m_commands.constFind(action);
        return found != m_commands.cend() && found->modifiesDocument;
    }

private:
    QHash<ActionSelector, Command> m_commands;
};

// A link of the command chain that offers one target for the actions it responds to.
class TargetResponder final : public CommandResponder {
public:
    explicit TargetResponder(std::shared_ptr<CommandTarget> target)
        : m_target(std::move(target))
    {
    }
    std::shared_ptr<CommandTarget> supplementalTargetForAction(const ActionSelector& action) override
    {
        return m_target && m_target->respondsToAction(action) ? m_target : nullptr;
    }

private:
    std::shared_ptr<CommandTarget> m_target;
};

} // namespace vellumark
