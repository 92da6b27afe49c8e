#pragma once

// The command-line client of the program's automation service:
//   vellumark-ctl ACTION [name=value …] [--save-to PATH [--replace]]
//   vellumark-ctl --resolve ACTION PARAMETER [name=value …]
//   vellumark-ctl --options ACTION PARAMETER [searchTerm=TEXT]
//   vellumark-ctl --list [--json]
//   vellumark-ctl --help
// Values follow the kinds the service describes: dates YYYY-MM-DD, files as
// paths (made absolute), enumerations by number or case name, events by
// identifier; a name given again makes a list. Answers are printed as JSON;
// an answer other than success also prints its message on standard error,
// and so does a success whose "message" says what it left undone.
// With --save-to the program writes the answer's files itself, into the
// folder PATH under their own names or to the file PATH, replacing a file
// there only with --replace; the client says on stderr what it wrote.

#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace vellumark {

struct CtlRequest {
    enum class Mode { perform, resolve, options, list, help };
    Mode mode = Mode::perform;
    QString action;
    QString parameter;
    // name=value in order, names repeated for lists.
    QList<std::pair<QString, QString>> assignments;
    std::optional<QString> saveTo;
    bool replace = false;
    // The action table as JSON rather than as a table to read.
    bool json = false;

    bool operator==(const CtlRequest&) const = default;
};

// The request of the arguments (the program name left out), or what is wrong with them.
std::variant<CtlRequest, QString> parseCtlArguments(const QStringList& arguments);

// The plain parameter values of the assignments for the action of the
// described table (Describe's JSON), paths made absolute against the folder;
// or what is wrong with them.
std::variant<QVariantMap, QString> ctlParameterValues(const QJsonObject& table, const QString& action,
    const QList<std::pair<QString, QString>>& assignments, const QString& workingFolder);

// The answer as JSON text with sorted keys: {"code":…,"outputs":…}. Bytes
// are written into the folder when one is given (never over a file that
// exists; the type's extension added to a name that lacks it) and named by
// their path under "savedPath", else given as base64 text; or what failed.
std::variant<QByteArray, QString> ctlAnswerJSON(
    int code, const QVariantMap& outputs, const std::optional<QString>& saveTo);

// The described table (Describe's JSON) as text to read: each action with
// its parameters as name=VALUE, its outputs and the codes it answers, then
// the enumerations with their cases.
QString ctlActionTableText(const QJsonObject& table);

// What a failed answer says: its "errorString", or, without one, the code
// and its name in the described table.
QString ctlFailureMessage(const QJsonObject& table, const QString& action, int code, const QVariantMap& outputs);

// The whole client: 0 for --help, for an action answering success (4) (its
// "message", when it has one, on standard error) and for
// the answers of --list, --resolve and --options; 1 for other answers (their
// message on standard error) and refused calls; 2 without a bus or without
// the service.
int runVellumarkCtl(const QStringList& arguments, QDBusConnection connection, const QString& workingFolder,
    QTextStream& out, QTextStream& err);

} // namespace vellumark
