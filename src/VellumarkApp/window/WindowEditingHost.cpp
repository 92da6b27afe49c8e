#include "VellumarkApp/window/WindowEditingHost.h"

#include "VellumarkApp/app/AppPrompts.h"

#include <QInputDialog>

namespace vellumark {

void WindowEditingHost::presentAlert(const QString& message, const std::optional<QString>& informativeText,
    const QList<AlertChoice>& choices, const std::function<void()>& onCancel)
{
    QStringList buttons;
    for (const AlertChoice& choice : choices)
        buttons.append(choice.title);
    if (!choices.isEmpty())
        buttons.append(QStringLiteral("Cancel"));
    const int chosen = AppPrompts::current().runAlert(
        { AlertRequest::Style::warning, message, informativeText.value_or(QString()),
            buttons.isEmpty() ? QStringList { QStringLiteral("OK") } : buttons },
        m_window);
    if (chosen >= 0 && chosen < choices.size()) {
        if (choices[chosen].action)
            choices[chosen].action();
    } else if (onCancel) {
        onCancel();
    }
}

void WindowEditingHost::promptForNewName(const QString& itemKind, const QString& currentName,
    const std::function<bool(const QString&)>& isAcceptable,
    const std::function<void(const QString&)>& rename)
{
    bool ok = false;
    const QString name = QInputDialog::getText(m_window, QStringLiteral("Rename"),
        QStringLiteral("New name for the %1:").arg(itemKind), QLineEdit::Normal, currentName, &ok);
    if (ok && isAcceptable(name))
        rename(name);
}

void WindowEditingHost::chooseDocumentTemplate(
    const QString&, const std::function<void(const DocumentTemplate&)>&)
{
    // No template chooser yet: choosing is cancelled, which the callers allow.
}

} // namespace vellumark
