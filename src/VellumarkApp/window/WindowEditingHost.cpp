#include "VellumarkApp/window/WindowEditingHost.h"

#include "VellumarkApp/sheets/HostPrompts.h"

namespace vellumark {

void WindowEditingHost::presentAlert(const QString& message, const std::optional<QString>& informativeText,
    const QList<AlertChoice>& choices, const std::function<void()>& onCancel)
{
    HostPrompts::showAlert(m_window, message, informativeText, choices, onCancel);
}

void WindowEditingHost::promptForNewName(const QString&, const QString& currentName,
    const std::function<bool(const QString&)>& isAcceptable,
    const std::function<void(const QString&)>& rename)
{
    HostPrompts::promptRename(
        m_window, currentName, HostPrompts::checkerFromAcceptance(isAcceptable), rename);
}

void WindowEditingHost::chooseDocumentTemplate(
    const QString& actionTitle, const std::function<void(const DocumentTemplate&)>& completion)
{
    HostPrompts::chooseTemplate(m_window, actionTitle, completion);
}

} // namespace vellumark
