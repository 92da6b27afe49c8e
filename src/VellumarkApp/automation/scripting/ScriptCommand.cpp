/*
 * Tracks which script command is running, so that code deep inside a call can report an error or
 * name an undo step without being handed the command. Constructing a command makes it current and
 * destroying it restores the one before, which forms a linked stack through m_outer.
 */
#include "VellumarkApp/automation/scripting/ScriptCommand.h"

#include <ReZerere/logging/Log.h>

namespace vellumark {

namespace {

// Returned by reference because the constructor and destructor assign through it. The pointer is
// shared and unlocked, so commands belong on one thread.
ScriptCommand*& innermostCommand()
{
    static ScriptCommand* command = nullptr;
    return command;
}

} // namespace

ScriptCommand::ScriptCommand(QString name)
    : m_name(std::move(name))
    , m_outer(innermostCommand())
{
    innermostCommand() = this;
}

ScriptCommand::~ScriptCommand()
{
    // Correct only when commands end in reverse order of their creation, as stack objects do.
    innermostCommand() = m_outer;
}

ScriptCommand* ScriptCommand::current()
{
    return innermostCommand();
}

void ScriptCommand::setError(int number, const std::optional<QString>& text)
{
    m_errorNumber = number;
    // A later error without a text replaces the number but keeps the earlier text.
    if (text)
        m_errorString = text;
}

QString ScriptCommand::errorMessage() const
{
    return QString::number(m_errorNumber.value_or(0)) + QStringLiteral(": ")
        + m_errorString.value_or(QStringLiteral("not specified"));
}

void reportScriptError(int number, const std::optional<QString>& text)
{
    logMessage(QStringLiteral("reporting AppleScript error ") + QString::number(number)
        + QStringLiteral(" with message ") + text.value_or(QStringLiteral("not specified")));
    if (ScriptCommand* command = ScriptCommand::current())
        command->setError(number, text);
}

QString scriptCommandUndoName()
{
    if (const ScriptCommand* command = ScriptCommand::current())
        return QStringLiteral("Script Command (") + command->name() + QLatin1Char(')');
    return QStringLiteral("Script Command");
}

} // namespace vellumark
