#include "VellumarkApp/inspector/InspectorStringItemVC.h"

#include "VellumarkApp/controls/SmallControls.h"
#include "VellumarkApp/popovers/ErrorPopoverManager.h"

#include <Platform/errors/Error.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace vellumark {

InspectorStringItemVC::InspectorStringItemVC(bool isDisplayOnly, QWidget* parent)
    : SingleEditableValueInspectorItemVC<QString>(parent)
    , m_isDisplayOnly(isDisplayOnly)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_isDisplayOnly) {
        m_label = new QLabel(this);
        m_label->setTextFormat(Qt::PlainText);
        m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_label->setFocusPolicy(Qt::NoFocus);
        m_label->setForegroundRole(QPalette::PlaceholderText);
        m_label->setMinimumWidth(100);
        layout->addWidget(m_label);
    } else {
        m_field = makeInspectorTextField(std::nullopt, 100, this);
        m_field->installEventFilter(this);
        connect(m_field, &QLineEdit::textEdited, this, [this] {
            m_isEditing = true;
            m_wasTyped = true;
            dismissErrorPopover(m_field);
        });
        layout->addWidget(m_field);
    }
    setEditable(true);
    refreshField();
}

void InspectorStringItemVC::setCanWrap(bool canWrap)
{
    m_canWrap = canWrap;
    if (m_label)
        m_label->setWordWrap(canWrap);
}

void InspectorStringItemVC::editableDidChange()
{
    if (m_field)
        m_field->setEnabled(isEditable());
}

void InspectorStringItemVC::refreshField()
{
    m_wasTyped = false;
    const SelectionAttributeValue<QString>& shown = value();
    const QString text = shown.isCommonValue() ? *shown.value() : QString();
    if (m_label) {
        m_label->setText(text);
        m_label->setEnabled(!shown.isNoSelection());
        return;
    }
    m_field->setText(text);
    m_field->setPlaceholderText(shown.isMultipleValues() ? multipleValuesPlaceholder() : QString());
    m_field->setEnabled(!shown.isNoSelection());
}

bool InspectorStringItemVC::commitPendingEdits()
{
    if (!m_field || !m_isEditing)
        return true;
    return commitText(m_field->text());
}

bool InspectorStringItemVC::commitText(const QString& text)
{
    if (value().isMultipleValues() && !m_wasTyped) {
        m_isEditing = false;
        return true;
    }
    const SelectionAttributeValue<QString> shown = value();
    try {
        userChanged(text);
        refreshField();
    } catch (const std::exception& error) {
        // The document's value is held again; the refused text stays for
        // correction (Escape brings the value back).
        setValue(shown);
        m_field->setText(text);
        m_wasTyped = true;
        ErrorPopoverManager::shared().showError(window(), localizedDescriptionOf(error), m_field);
        return false;
    }
    m_isEditing = false;
    return true;
}

bool InspectorStringItemVC::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field)
        return SingleEditableValueInspectorItemVC<QString>::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        m_isEditing = true;
        break;
    case QEvent::FocusOut:
        // Qt cannot veto a focus change: a refused text takes the focus back.
        if (m_isEditing && !commitText(m_field->text()))
            m_field->setFocus(Qt::OtherFocusReason);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        dismissErrorPopover(m_field);
        if (key == Qt::Key_Escape) {
            refreshField();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_isEditing = true;
            if (commitText(m_field->text()))
                m_field->selectAll();
            return true;
        }
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            m_isEditing = true;
            if (!commitText(m_field->text()))
                return true;
        }
        break;
    }
    default:
        break;
    }
    return SingleEditableValueInspectorItemVC<QString>::eventFilter(watched, event);
}

} // namespace vellumark
