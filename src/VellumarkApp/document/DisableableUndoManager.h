#pragma once

#include <Platform/undo/UndoManager.h>

#include <cstdint>

namespace vellumark {

// The document's undo manager: Undo and Redo are refused while the window
// has a reason, such as placing a new element with the mouse. Refusing
// leaves both stacks as they are.
class DisableableUndoManager final : public UndoManager {
public:
    struct ReasonDisabled {
        std::int64_t rawValue = 0;

        static constexpr std::int64_t creatingElement = 1;

        bool isEmpty() const { return rawValue == 0; }
        bool contains(std::int64_t reason) const { return (rawValue & reason) == reason; }
        void insert(std::int64_t reason) { rawValue |= reason; }
        void remove(std::int64_t reason) { rawValue &= ~reason; }
        bool operator==(const ReasonDisabled&) const = default;
    };

    ReasonDisabled reasonsDisabled() const { return m_reasonsDisabled; }
    void setReasonsDisabled(ReasonDisabled reasons) { m_reasonsDisabled = reasons; }

    bool canUndo() const { return m_reasonsDisabled.isEmpty() && UndoManager::canUndo(); }
    bool canRedo() const { return m_reasonsDisabled.isEmpty() && UndoManager::canRedo(); }
    // Do nothing while refused.
    void undo()
    {
        if (canUndo())
            UndoManager::undo();
    }
    void redo()
    {
        if (canRedo())
            UndoManager::redo();
    }

private:
    ReasonDisabled m_reasonsDisabled;
};

} // namespace vellumark
