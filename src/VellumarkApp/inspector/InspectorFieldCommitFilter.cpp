/*
 * Watches a line edit's events and turns focus loss, Return, Tab and Escape into calls of the
 * owner's commit and revert functions. Typing sets m_isEditing, and the ways of ending editing
 * test it before they commit. An accepted commit clears the flag and the field's undo history; a
 * refused one leaves both as they are.
 */
#include "VellumarkApp/inspector/InspectorFieldCommitFilter.h"

#include "VellumarkApp/inspector/InspectorItemVC.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace vellumark {

InspectorFieldCommitFilter::InspectorFieldCommitFilter(QLineEdit* field, Commit commit, std::function<void()> revert)
    : QObject(field)
    , m_field(field)
    , m_commit(std::move(commit))
    , m_revert(std::move(revert))
{
    field->installEventFilter(this);
    // textEdited comes from the user's typing and not from setText(), so refilling the field in
    // code does not mark it as edited.
    connect(field, &QLineEdit::textEdited, this, [this] {
        m_isEditing = true;
        dismissErrorPopover(m_field);
    });
}

bool InspectorFieldCommitFilter::commitNow()
{
    if (!m_commit(m_field->text()))
        return false;
    m_isEditing = false;
    forgetCommittedTyping();
    return true;
}

void InspectorFieldCommitFilter::forgetCommittedTyping()
{
    // Typing once committed is the document's to undo; setting the text
    // again empties the field's own history.
    if (!m_field->isUndoAvailable() && !m_field->isRedoAvailable())
        return;
    // setText() moves the cursor to the end and drops the selection, so both are noted first. The
    // blocker keeps textChanged from reporting a text that has not changed.
    const int cursor = m_field->cursorPosition();
    const int selectionStart = m_field->selectionStart();
    const int selectionLength = m_field->selectionLength();
    const QSignalBlocker blocker(m_field);
    m_field->setText(m_field->text());
    // selectionStart() is -1 when nothing is selected.
    if (selectionStart >= 0)
        m_field->setSelection(selectionStart, selectionLength);
    else
        m_field->setCursorPosition(cursor);
}

bool InspectorFieldCommitFilter::commitPendingEdits()
{
    return !m_isEditing || commitNow();
}

bool InspectorFieldCommitFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // With nothing of its own to undo or redo the field leaves the keys
        // to the window, whose Undo and Redo reach the document.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->matches(QKeySequence::Undo) && !m_field->isUndoAvailable())
            || (key->matches(QKeySequence::Redo) && !m_field->isRedoAvailable())) {
            // An accepted override would bring the key to the field as a key press; ignoring it
            // and stopping the event here leaves it to the window's shortcuts.
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::FocusOut:
        if (m_isEditing && !commitNow())
            m_field->setFocus(Qt::OtherFocusReason);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        dismissErrorPopover(m_field);
        // The hook runs before Escape, Return and Tab are looked at, so it can take over any of
        // them.
        if (m_keyHook && m_keyHook(key))
            return true;
        if (key == Qt::Key_Escape) {
            m_revert();
            m_isEditing = false;
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (commitPendingEdits())
                m_field->selectAll();
            return true;
        }
        // Committing before the focus moves clears m_isEditing, so the FocusOut that follows does
        // not commit a second time. When refused, the key is swallowed and the focus stays.
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !commitPendingEdits())
            return true;
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace vellumark
