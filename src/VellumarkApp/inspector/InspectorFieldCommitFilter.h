#pragma once

#include <QObject>

#include <functional>

class QLineEdit;

namespace vellumark {

// The editing-end handling the inspector's text fields share. Qt cannot veto
// a focus change, so a text the commit refuses takes the focus back and
// stays in the field. Return commits and selects the text, Tab commits
// before moving on (and stays when refused), Escape reverts; typing marks
// the field as edited and closes an error popover. Nothing commits per
// keystroke, and a field not typed in since its last commit or refusal
// commits nothing: the text it shows is the document's value, or was until
// an Undo or Redo changed the document under it. Once committed, typing is
// no longer the field's to undo: Undo and Redo keys the field cannot
// answer go on to the window.
class InspectorFieldCommitFilter final : public QObject {
public:
    // Answers whether editing may end.
    using Commit = std::function<bool(const QString& text)>;
    // A key seen before the standard ones; true when it was handled.
    using KeyHook = std::function<bool(int key)>;

    InspectorFieldCommitFilter(QLineEdit* field, Commit commit, std::function<void()> revert);

    void setKeyHook(KeyHook hook) { m_keyHook = std::move(hook); }

    // Typed in since the last accepted commit.
    bool isEditing() const { return m_isEditing; }
    void setEditing(bool editing) { m_isEditing = editing; }
    // Commits the field's text when it is being edited; false keeps editing.
    bool commitPendingEdits();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool commitNow();
    void forgetCommittedTyping();

    QLineEdit* m_field;
    Commit m_commit;
    std::function<void()> m_revert;
    KeyHook m_keyHook;
    bool m_isEditing = false;
};

} // namespace vellumark
