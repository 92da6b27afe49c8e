#pragma once

#include <QString>

#include <optional>

namespace vellumark {

// Error numbers scripts see.
namespace ScriptErrorNumber {
// A date that a script's date cannot express.
inline constexpr int dateOutOfRange = -1700;
// The target is not what the operation needs.
inline constexpr int badTarget = -1728;
// An action wanted to ask the user something.
inline constexpr int generalFailure = -2700;
// An element cannot be made as asked.
inline constexpr int cannotMake = -2710;
// A value cannot be set.
inline constexpr int cannotSet = -10006;
} // namespace ScriptErrorNumber

// The script command being handled on the main thread: the bus member that
// runs it and the error reported on it, which its reply carries. Made on the
// stack around one call; the innermost one is current.
class ScriptCommand {
public:
    explicit ScriptCommand(QString name);
    ~ScriptCommand();
    ScriptCommand(const ScriptCommand&) = delete;
    ScriptCommand& operator=(const ScriptCommand&) = delete;

    static ScriptCommand* current();

    const QString& name() const { return m_name; }
    const std::optional<int>& errorNumber() const { return m_errorNumber; }
    const std::optional<QString>& errorString() const { return m_errorString; }
    bool failed() const { return m_errorNumber.has_value(); }
    void setError(int number, const std::optional<QString>& text);
    // "<number>: <text>", or "<number>: not specified" without a text.
    QString errorMessage() const;

private:
    QString m_name;
    std::optional<int> m_errorNumber;
    std::optional<QString> m_errorString;
    ScriptCommand* m_outer;
};

// Logs the error ("reporting AppleScript error …") and sets it on the
// current command, when there is one.
void reportScriptError(int number, const std::optional<QString>& text = std::nullopt);
// "Script Command (<name of the current command>)", or "Script Command" outside one.
QString scriptCommandUndoName();

} // namespace vellumark
