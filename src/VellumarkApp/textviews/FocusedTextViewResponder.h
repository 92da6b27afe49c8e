#pragma once

#include <VellumarkCore/editing/CommandDispatcher.h>

#include <QPointer>
#include <QWidget>

namespace vellumark {

// The first link of a window's command chain: the rich-text view that has
// the focus in the window answers the commands it handles (its own Undo and
// Redo, paste, links, underline) before the window and the document do.
class FocusedTextViewResponder final : public CommandResponder {
public:
    explicit FocusedTextViewResponder(QWidget* window)
        : m_window(window)
    {
    }
    std::shared_ptr<CommandTarget> supplementalTargetForAction(const ActionSelector& action) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace vellumark
