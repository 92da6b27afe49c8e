#pragma once

#include <Platform/undo/UndoManager.h>

#include <QFlags>

namespace vellumark {

// An undo manager that can be switched off for independent reasons without
// losing its stacks: while any reason is set it can neither undo nor redo (so
// Undo and Redo are disabled in the menus); registering actions and calling
// undo() or redo() directly still work. Clients insert a reason when its
// condition begins and remove that same reason when it ends.
class DisableableUndoManager : public UndoManager {
public:
    enum class ReasonDisabled {
        becauseOfCurrentEditingState = 1,
        becauseOfDocumentLock = 2,
        // The document window's name for the editing state: placing or sizing
        // a new event, or inserting a new section.
        creatingElement = becauseOfCurrentEditingState,
    };
    Q_DECLARE_FLAGS(ReasonsDisabled, ReasonDisabled)

    DisableableUndoManager();

    ReasonsDisabled reasonsDisabled() const { return m_reasonsDisabled; }
    void setReasonsDisabled(ReasonsDisabled reasons) { m_reasonsDisabled = reasons; }
    void insertReason(ReasonDisabled reason) { m_reasonsDisabled |= reason; }
    void removeReason(ReasonDisabled reason) { m_reasonsDisabled &= ~ReasonsDisabled(reason); }

    bool canUndo() const override;
    bool canRedo() const override;

private:
    ReasonsDisabled m_reasonsDisabled;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DisableableUndoManager::ReasonsDisabled)

} // namespace vellumark
