#include "VellumarkApp/inspector/InspectorFieldCommitFilter.h"

#include "VellumarkApp/inspector/InspectorItemVC.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace vellumark {

InspectorFieldCommitFilter::InspectorFieldCommitFilter(QLineEdit* field, Commit commit, std::function<void()> revert)
    : QObject(field)
    , m_field(field)
    , m_commit(std::move(commit))
    , m_revert(std::move(revert))
{
    field->installEventFilter(this);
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
    return true;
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
    case QEvent::FocusIn:
        m_isEditing = true;
        break;
    case QEvent::FocusOut:
        if (m_isEditing && !commitNow())
            m_field->setFocus(Qt::OtherFocusReason);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        dismissErrorPopover(m_field);
        if (m_keyHook && m_keyHook(key))
            return true;
        if (key == Qt::Key_Escape) {
            m_revert();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_isEditing = true;
            if (commitNow())
                m_field->selectAll();
            return true;
        }
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            m_isEditing = true;
            if (!commitNow())
                return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace vellumark
