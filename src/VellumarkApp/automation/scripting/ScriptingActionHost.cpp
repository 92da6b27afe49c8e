/*
 * Stands between document actions started by a script and the editing host of the window. The
 * factory picks the host of the window's timeline, or a headless one, and requests that would open
 * a prompt end as an error on the running script command.
 */
#include "VellumarkApp/automation/scripting/ScriptingActionHost.h"

#include "VellumarkApp/automation/scripting/ScriptCommand.h"
#include "VellumarkApp/window/TimelineNSViewController.h"
#include "VellumarkApp/window/TimelineNSWindowController.h"

#include <VellumarkCore/editing/DataDrivenEditingHost.h>

#include <ReZerere/logging/Log.h>

namespace vellumark {

ScriptingActionHost::ScriptingActionHost(std::shared_ptr<EditingHost> delegate)
    : m_delegate(std::move(delegate))
{
}

std::shared_ptr<ScriptingActionHost> ScriptingActionHost::make(QWidget* window)
{
    // The cast gives null for a null pointer as well as for another class of window, so both reach
    // the headless host below.
    const auto* documentWindow = qobject_cast<const TimelineNSWindowController*>(window);
    if (documentWindow && documentWindow->docViewController())
        return std::make_shared<ScriptingActionHost>(documentWindow->docViewController()->host());
    logSNO(QStringLiteral("por qué"));
    return std::make_shared<ScriptingActionHost>(std::make_shared<DataDrivenEditingHost>());
}

void ScriptingActionHost::presentAlert(const QString& message, const std::optional<QString>&,
    const QList<AlertChoice>&, const std::function<void()>& onCancel)
{
    reportScriptError(ScriptErrorNumber::generalFailure, message);
    // The callback may be empty, and calling an empty std::function throws.
    if (onCancel)
        onCancel();
}

void ScriptingActionHost::promptForNewName(const QString&, const QString&, const RenameCheck&, const Renamer&)
{
    reportScriptError(ScriptErrorNumber::generalFailure);
}

void ScriptingActionHost::chooseDocumentTemplate(
    const QString&, const std::function<void(const DocumentTemplate&)>&)
{
    reportScriptError(ScriptErrorNumber::generalFailure);
}

} // namespace vellumark
