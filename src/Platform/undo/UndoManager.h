#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vellumark {

// Records the actions that undo changes, in groups that undo and redo as
// one step. An action registered while undoing goes on the redo stack; one
// registered while redoing or outside both goes on the undo stack, and the
// latter clears the redo stack. With groupsByEvent (the default) an action
// registered outside any group opens one that closes on the next turn of the
// main thread's event loop, so one user gesture makes one step. Used on the
// main thread only.
class UndoManager {
public:
    using Action = std::function<void()>;

    UndoManager();
    virtual ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    void registerUndo(Action action);

    // Groups nest; only the outermost one becomes a step. A group that closes
    // with no actions is dropped. Ending a group that was never begun is a
    // programming error (std::logic_error).
    void beginUndoGrouping();
    void endUndoGrouping();
    int groupingLevel() const;

    bool groupsByEvent() const { return m_groupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent) { m_groupsByEvent = groupsByEvent; }

    // Registration is off while disabled more often than enabled again.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return m_disableCount == 0; }

    // How many steps the undo stack keeps; 0 keeps every step. The oldest
    // steps go first.
    int levelsOfUndo() const { return m_levelsOfUndo; }
    void setLevelsOfUndo(int levels);

    // Undo first closes the group that groupsByEvent opened; with any other
    // group open both are programming errors (std::logic_error).
    virtual bool canUndo() const;
    virtual bool canRedo() const;
    void undo();
    void redo();
    bool isUndoing() const { return m_undoing; }
    bool isRedoing() const { return m_redoing; }

    // Names the step being recorded: the open group, else the newest undo
    // step; while undoing, the redo step being made. An undone step's redo
    // step keeps its name unless the undoing actions name it afresh.
    void setActionName(const QString& name);
    QString undoActionName() const;
    QString redoActionName() const;
    // "Undo" or "Redo", then a space and the action name when there is one.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;

    void removeAllActions();

private:
    struct Group {
        QString actionName;
        std::vector<Action> actions;
    };

    std::vector<Group>& targetStack();
    void closeOpenGroup();
    void perform(std::vector<Group>& from, bool undoing);
    void trimUndoStack();

    std::vector<Group> m_undoStack;
    std::vector<Group> m_redoStack;
    // The group being recorded, while groupingLevel > 0.
    Group m_open;
    int m_groupingLevel = 0;
    bool m_openedByEvent = false;
    bool m_groupsByEvent = true;
    int m_disableCount = 0;
    int m_levelsOfUndo = 0;
    bool m_undoing = false;
    bool m_redoing = false;
    // Lets the end-of-event closing tell whether this manager still exists.
    std::shared_ptr<UndoManager*> m_self;
};

} // namespace vellumark
