#include "VellumarkCtl/VellumarkCtl.h"

#include <Platform/automation/AutomationBus.h>
#include <Platform/files/AtomicFileWriter.h>
#include <Platform/files/RegularFileReading.h>
#include <Platform/types/UniformTypeTable.h>

#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace vellumark {

namespace {

constexpr int callTimeoutMilliseconds = 120000;

const QString usage = QStringLiteral(
    "usage: vellumark-ctl ACTION [name=value ...] [--save-to PATH [--replace]]\n"
    "       vellumark-ctl --resolve ACTION PARAMETER [name=value ...]\n"
    "       vellumark-ctl --options ACTION PARAMETER [searchTerm=TEXT]\n"
    "       vellumark-ctl --list [--json]\n"
    "       vellumark-ctl --help\n"
    "Runs an action of Vellumark over the session bus and prints its answer as JSON;\n"
    "an answer other than success also prints its message on standard error and exits with 1;\n"
    "a success that left something undone says what on standard error and exits with 0.\n"
    "--list shows the actions, their parameters and answers.\n");

QJsonObject findNamed(const QJsonArray& array, const QString& name)
{
    for (const QJsonValue& item : array) {
        if (item.toObject().value(QStringLiteral("name")).toString() == name)
            return item.toObject();
    }
    return {};
}

std::optional<bool> booleanOf(const QString& text)
{
    const QString lower = text.toLower();
    if (lower == u"true" || lower == u"yes" || lower == u"1")
        return true;
    if (lower == u"false" || lower == u"no" || lower == u"0")
        return false;
    return std::nullopt;
}

// An event identifier names its document's file URL before the last "#".
QVariantMap eventValue(const QString& identifier)
{
    QVariantMap event { { QStringLiteral("identifier"), identifier } };
    const qsizetype hash = identifier.lastIndexOf(u'#');
    if (hash > 0) {
        const QUrl url(identifier.left(hash), QUrl::StrictMode);
        if (url.isLocalFile())
            event.insert(QStringLiteral("originFile"), QVariantMap { { QStringLiteral("path"), url.toLocalFile() } });
    }
    return event;
}

std::variant<QVariant, QString> valueOfKind(const QJsonObject& field, const QJsonArray& enumerations,
    const QString& text, const QString& workingFolder)
{
    const QString name = field.value(QStringLiteral("name")).toString();
    const QString kind = field.value(QStringLiteral("kind")).toString();
    const auto refused = [&](const QString& what) {
        return QStringLiteral("%1=%2: %3").arg(name, text, what);
    };
    if (kind == u"string")
        return QVariant(text);
    if (kind == u"integer") {
        bool ok = false;
        const qlonglong number = text.toLongLong(&ok);
        return ok ? std::variant<QVariant, QString>(QVariant(number)) : refused(QStringLiteral("not a whole number"));
    }
    if (kind == u"double") {
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok ? std::variant<QVariant, QString>(QVariant(number)) : refused(QStringLiteral("not a number"));
    }
    if (kind == u"boolean") {
        const std::optional<bool> value = booleanOf(text);
        return value ? std::variant<QVariant, QString>(QVariant(*value)) : refused(QStringLiteral("not true or false"));
    }
    if (kind == u"enumeration") {
        const QJsonArray cases
            = findNamed(enumerations, field.value(QStringLiteral("enumeration")).toString()).value(QStringLiteral("cases")).toArray();
        bool isNumber = false;
        const qlonglong number = text.toLongLong(&isNumber);
        for (const QJsonValue& c : cases) {
            const QJsonObject object = c.toObject();
            const qlonglong raw = object.value(QStringLiteral("rawValue")).toInteger();
            if ((isNumber && raw == number) || object.value(QStringLiteral("name")).toString() == text)
                return QVariant(raw);
        }
        return refused(QStringLiteral("not a value of ") + field.value(QStringLiteral("enumeration")).toString());
    }
    if (kind == u"date") {
        static const QRegularExpression pattern(QStringLiteral("^(-?\\d{1,9})-(\\d{1,2})-(\\d{1,2})$"));
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            return refused(QStringLiteral("not a date YYYY-MM-DD"));
        return QVariant(QVariantMap { { QStringLiteral("year"), match.captured(1).toInt() },
            { QStringLiteral("month"), match.captured(2).toInt() }, { QStringLiteral("day"), match.captured(3).toInt() } });
    }
    if (kind == u"file") {
        if (text.isEmpty())
            return refused(QStringLiteral("no path"));
        return QVariant(QVariantMap { { QStringLiteral("path"), QDir::cleanPath(QDir(workingFolder).absoluteFilePath(text)) } });
    }
    if (kind == u"event")
        return QVariant(eventValue(text));
    return refused(QStringLiteral("a value of unknown kind ") + kind);
}

QJsonValue jsonOf(const QVariant& value, const std::optional<QString>& saveTo, QString* error);

QString extensionOfType(const QString& type)
{
    if (const UniformType* uniform = UniformTypeTable::shared().find(type); uniform && !uniform->filenameExtensions.isEmpty())
        return uniform->filenameExtensions.first();
    const QMimeType mime = QMimeDatabase().mimeTypeForName(type);
    return mime.isValid() ? mime.preferredSuffix() : QString();
}

// Writes a file output's bytes into the folder; its name is the answer's
// own, reduced to a plain file name.
QString saveFileOutput(const QVariantMap& file, const QString& folder, QString* error)
{
    QString name = QFileInfo(file.value(QStringLiteral("name")).toString()).fileName();
    if (name.isEmpty() || name == u"." || name == u"..")
        name = QStringLiteral("output");
    const QString extension = extensionOfType(file.value(QStringLiteral("type")).toString());
    if (!extension.isEmpty() && QFileInfo(name).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        name += u'.' + extension;
    const QString path = QDir(folder).absoluteFilePath(name);
    if (QFileInfo::exists(path)) {
        *error = QStringLiteral("not replacing the existing file ") + path;
        return {};
    }
    AtomicFileWriter saved(path);
    const QByteArray data = file.value(QStringLiteral("data")).toByteArray();
    if (!saved.open() || saved.write(data) != data.size() || !saved.commit()) {
        *error = QStringLiteral("could not write ") + path + QStringLiteral(": ") + saved.errorString();
        return {};
    }
    return path;
}

QJsonValue jsonOf(const QVariant& value, const std::optional<QString>& saveTo, QString* error)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QVariantMap>()) {
        QVariantMap map = value.toMap();
        if (map.value(QStringLiteral("data")).metaType() == QMetaType::fromType<QByteArray>() && saveTo) {
            const QString path = saveFileOutput(map, *saveTo, error);
            map.remove(QStringLiteral("data"));
            map.insert(QStringLiteral("savedPath"), path);
        }
        QJsonObject object;
        for (auto it = map.begin(); it != map.end(); ++it)
            object.insert(it.key(), jsonOf(it.value(), saveTo, error));
        return object;
    }
    if (type == QMetaType::fromType<QVariantList>()) {
        QJsonArray array;
        for (const QVariant& item : value.toList())
            array.append(jsonOf(item, saveTo, error));
        return array;
    }
    if (type == QMetaType::fromType<QStringList>())
        return QJsonArray::fromStringList(value.toStringList());
    if (type == QMetaType::fromType<QByteArray>())
        return QString::fromLatin1(value.toByteArray().toBase64());
    if (type == QMetaType::fromType<bool>())
        return value.toBool();
    if (type == QMetaType::fromType<double>())
        return value.toDouble();
    if (type == QMetaType::fromType<int>() || type == QMetaType::fromType<qlonglong>()
        || type == QMetaType::fromType<uint>() || type == QMetaType::fromType<qulonglong>())
        return value.toLongLong();
    return value.toString();
}

QByteArray sortedJSON(const QJsonValue& value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// True when the error means no bus or no service to answer.
bool isUnreachable(const QDBusMessage& reply)
{
    static const QStringList names { QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"), QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
        QStringLiteral("org.freedesktop.DBus.Error.Spawn.ExecFailed"),
        QStringLiteral("org.freedesktop.DBus.Error.Spawn.ChildExited"),
        QStringLiteral("org.freedesktop.DBus.Error.Spawn.ServiceNotFound"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"), QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
        QStringLiteral("org.freedesktop.DBus.Error.Timeout"), QStringLiteral("org.freedesktop.DBus.Error.TimedOut") };
    return names.contains(reply.errorName());
}

// Says which files the program wrote, and whether each replaced a file.
void reportSavedFiles(const QVariantMap& outputs, QTextStream& err)
{
    for (const QVariant& output : outputs) {
        const QVariantMap file = output.toMap();
        if (!file.contains(QStringLiteral("savedPath")))
            continue;
        err << "vellumark-ctl: "
            << (file.value(QStringLiteral("replaced")).toBool() ? "replaced " : "wrote new file ")
            << file.value(QStringLiteral("savedPath")).toString() << '\n';
    }
    err.flush();
}

} // namespace

std::variant<CtlRequest, QString> parseCtlArguments(const QStringList& arguments)
{
    CtlRequest request;
    QStringList positional;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        if (argument == u"--help" || argument == u"-h") {
            request.mode = CtlRequest::Mode::help;
            return request;
        } else if (argument == u"--list") {
            request.mode = CtlRequest::Mode::list;
        } else if (argument == u"--json") {
            request.json = true;
        } else if (argument == u"--resolve") {
            request.mode = CtlRequest::Mode::resolve;
        } else if (argument == u"--options") {
            request.mode = CtlRequest::Mode::options;
        } else if (argument == u"--save-to") {
            if (++index >= arguments.size() || arguments[index].isEmpty())
                return QStringLiteral("--save-to needs a folder or a file's path\n") + usage;
            request.saveTo = arguments[index];
        } else if (argument == u"--replace") {
            request.replace = true;
        } else if (argument.startsWith(QStringLiteral("--"))) {
            return QStringLiteral("unknown option ") + argument + u'\n' + usage;
        } else {
            positional.append(argument);
        }
    }
    if (request.replace && !request.saveTo)
        return QStringLiteral("--replace goes with --save-to\n") + usage;
    if (request.mode == CtlRequest::Mode::list)
        return positional.isEmpty() ? std::variant<CtlRequest, QString>(request) : usage;
    if (request.json)
        return QStringLiteral("--json goes with --list: answers are JSON already\n") + usage;
    const qsizetype named = request.mode == CtlRequest::Mode::perform ? 1 : 2;
    if (positional.size() < named || positional.first().contains(u'='))
        return usage;
    request.action = positional.takeFirst();
    if (named == 2) {
        if (positional.first().contains(u'='))
            return usage;
        request.parameter = positional.takeFirst();
    }
    for (const QString& assignment : std::as_const(positional)) {
        const qsizetype equals = assignment.indexOf(u'=');
        if (equals <= 0)
            return QStringLiteral("expected name=value, got ") + assignment + u'\n' + usage;
        request.assignments.append({ assignment.left(equals), assignment.mid(equals + 1) });
    }
    return request;
}

std::variant<QVariantMap, QString> ctlParameterValues(const QJsonObject& table, const QString& action,
    const QList<std::pair<QString, QString>>& assignments, const QString& workingFolder)
{
    const QJsonObject definition = findNamed(table.value(QStringLiteral("actions")).toArray(), action);
    if (definition.isEmpty())
        return QStringLiteral("unknown action ") + action;
    const QJsonArray parameters = definition.value(QStringLiteral("parameters")).toArray();
    const QJsonArray enumerations = table.value(QStringLiteral("enumerations")).toArray();
    QVariantMap values;
    for (const auto& [name, text] : assignments) {
        const QJsonObject field = findNamed(parameters, name);
        if (field.isEmpty())
            return QStringLiteral("%1 has no parameter %2").arg(action, name);
        auto value = valueOfKind(field, enumerations, text, workingFolder);
        if (const QString* error = std::get_if<QString>(&value))
            return *error;
        if (field.value(QStringLiteral("isArray")).toBool()) {
            QVariantList list = values.value(name).toList();
            list.append(std::get<QVariant>(value));
            values.insert(name, list);
        } else if (values.contains(name)) {
            return QStringLiteral("%1 takes one value").arg(name);
        } else {
            values.insert(name, std::get<QVariant>(value));
        }
    }
    return values;
}

std::variant<QByteArray, QString> ctlAnswerJSON(int code, const QVariantMap& outputs, const std::optional<QString>& saveTo)
{
    QString error;
    const QJsonValue converted = jsonOf(outputs, saveTo, &error);
    if (!error.isEmpty())
        return error;
    return sortedJSON(QJsonObject { { QStringLiteral("code"), code }, { QStringLiteral("outputs"), converted } });
}

QString ctlActionTableText(const QJsonObject& table)
{
    constexpr qsizetype lineWidth = 118;
    // The first column as wide as the longest name and two spaces.
    qsizetype nameWidth = 0;
    for (const QString& key : { QStringLiteral("actions"), QStringLiteral("enumerations") }) {
        for (const QJsonValue& item : table.value(key).toArray())
            nameWidth = std::max(nameWidth, item.toObject().value(QStringLiteral("name")).toString().size() + 2);
    }
    nameWidth = std::max<qsizetype>(nameWidth, 13);
    QString text;
    // The name in the first column, the words after it wrapped in the second.
    const auto row = [&text, nameWidth](const QString& name, const QStringList& words) {
        QString line = name.leftJustified(nameWidth - 1) + u' ';
        bool lineHasWords = false;
        for (const QString& word : words) {
            if (lineHasWords && line.size() + 1 + word.size() > lineWidth) {
                text += line + u'\n';
                line = QString(nameWidth, u' ');
                lineHasWords = false;
            }
            line += (lineHasWords ? QStringLiteral(" ") : QString()) + word;
            lineHasWords = true;
        }
        text += line + u'\n';
    };
    const auto valueHint = [](const QJsonObject& field) {
        const QString kind = field.value(QStringLiteral("kind")).toString();
        if (kind == u"enumeration")
            return field.value(QStringLiteral("enumeration")).toString();
        static const QHash<QString, QString> hints { { QStringLiteral("string"), QStringLiteral("TEXT") },
            { QStringLiteral("date"), QStringLiteral("YYYY-MM-DD") }, { QStringLiteral("file"), QStringLiteral("PATH") },
            { QStringLiteral("integer"), QStringLiteral("INTEGER") }, { QStringLiteral("double"), QStringLiteral("NUMBER") },
            { QStringLiteral("boolean"), QStringLiteral("true|false") }, { QStringLiteral("event"), QStringLiteral("EVENT") } };
        return hints.value(kind, kind.toUpper());
    };

    // Items of a list read with commas between them.
    const auto listed = [](QStringList items) {
        for (qsizetype index = 0; index + 1 < items.size(); ++index)
            items[index] += u',';
        return items;
    };

    row(QStringLiteral("ACTION"), { QStringLiteral("PARAMETERS, OUTPUTS AND CODES (a name given again makes a list)") });
    for (const QJsonValue& item : table.value(QStringLiteral("actions")).toArray()) {
        const QJsonObject action = item.toObject();
        QStringList parameters;
        for (const QJsonValue& parameter : action.value(QStringLiteral("parameters")).toArray()) {
            const QJsonObject field = parameter.toObject();
            parameters.append(field.value(QStringLiteral("name")).toString() + u'=' + valueHint(field)
                + (field.value(QStringLiteral("isArray")).toBool() ? QStringLiteral("...") : QString()));
        }
        if (parameters.isEmpty())
            parameters.append(QStringLiteral("(no parameters)"));
        QStringList outputs;
        for (const QJsonValue& output : action.value(QStringLiteral("outputs")).toArray())
            outputs.append(output.toObject().value(QStringLiteral("name")).toString());
        QStringList codes;
        for (const QJsonValue& code : action.value(QStringLiteral("codes")).toArray()) {
            const qint64 rawValue = code.toObject().value(QStringLiteral("rawValue")).toInteger();
            // The codes an action answers: success, failure and its own.
            if (rawValue == 4 || rawValue == 5 || rawValue >= 100)
                codes.append(QString::number(rawValue) + u' ' + code.toObject().value(QStringLiteral("name")).toString());
        }
        row(action.value(QStringLiteral("name")).toString(), parameters);
        row(QString(), QStringList { QStringLiteral("outputs:") } + listed(outputs));
        row(QString(), QStringList { QStringLiteral("codes:") } + listed(codes));
    }
    text += u'\n';
    row(QStringLiteral("ENUMERATION"), { QStringLiteral("CASES (by name or number)") });
    for (const QJsonValue& item : table.value(QStringLiteral("enumerations")).toArray()) {
        const QJsonObject enumeration = item.toObject();
        QStringList cases;
        for (const QJsonValue& c : enumeration.value(QStringLiteral("cases")).toArray()) {
            cases.append(QString::number(c.toObject().value(QStringLiteral("rawValue")).toInteger()) + u' '
                + c.toObject().value(QStringLiteral("name")).toString());
        }
        row(enumeration.value(QStringLiteral("name")).toString(), listed(cases));
    }
    return text;
}

QString ctlFailureMessage(const QJsonObject& table, const QString& action, int code, const QVariantMap& outputs)
{
    const QString errorString = outputs.value(QStringLiteral("errorString")).toString();
    if (!errorString.isEmpty())
        return errorString;
    const QJsonArray codes = findNamed(table.value(QStringLiteral("actions")).toArray(), action)
                                 .value(QStringLiteral("codes"))
                                 .toArray();
    QString name = QStringLiteral("not a code of the action");
    for (const QJsonValue& c : codes) {
        if (c.toObject().value(QStringLiteral("rawValue")).toInteger() == code)
            name = c.toObject().value(QStringLiteral("name")).toString();
    }
    return QStringLiteral("%1 answered code %2 (%3) without a message").arg(action, QString::number(code), name);
}

int runVellumarkCtl(const QStringList& arguments, QDBusConnection connection, const QString& workingFolder,
    QTextStream& out, QTextStream& err)
{
    const auto parsed = parseCtlArguments(arguments);
    if (const QString* error = std::get_if<QString>(&parsed)) {
        err << "vellumark-ctl: " << *error;
        err.flush();
        return 1;
    }
    const CtlRequest& request = std::get<CtlRequest>(parsed);
    if (request.mode == CtlRequest::Mode::help) {
        out << usage;
        out.flush();
        return 0;
    }
    // Said before the action runs: a pipe, a device or a socket is never
    // replaced by a file, with --replace neither. A folder takes the files.
    if (request.saveTo) {
        const QString path = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(*request.saveTo));
        if (const QString kind = kindOfNonRegularFile(path); !kind.isEmpty() && !QFileInfo(path).isDir()) {
            err << "vellumark-ctl: "
                << QStringLiteral(
                       "The file \u201C%1\u201D couldn\u2019t be saved: it is %2, not a regular file.")
                       .arg(path, kind)
                << '\n';
            err.flush();
            return 1;
        }
    }
    if (!connection.isConnected()) {
        err << "vellumark-ctl: no session bus\n";
        err.flush();
        return 2;
    }
    registerAutomationBusTypes();
    const auto call = [&](const QString& method, const QVariantList& arguments) {
        QDBusMessage message
            = QDBusMessage::createMethodCall(automationServiceName, automationObjectPath, automationInterfaceName, method);
        message.setArguments(arguments);
        return connection.call(message, QDBus::Block, callTimeoutMilliseconds);
    };
    const auto failed = [&](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ErrorMessage)
            return -1;
        err << "vellumark-ctl: " << reply.errorMessage() << '\n';
        err.flush();
        return isUnreachable(reply) ? 2 : 1;
    };

    const QDBusMessage described = call(QStringLiteral("Describe"), {});
    if (const int code = failed(described); code >= 0)
        return code;
    const QJsonObject table = QJsonDocument::fromJson(described.arguments().value(0).toString().toUtf8()).object();
    if (request.mode == CtlRequest::Mode::list) {
        if (request.json)
            out << sortedJSON(table) << '\n';
        else
            out << ctlActionTableText(table);
        out.flush();
        return 0;
    }
    QVariantMap values;
    if (request.mode == CtlRequest::Mode::options) {
        for (const auto& [name, text] : request.assignments) {
            if (name != u"searchTerm") {
                err << "vellumark-ctl: --options takes only searchTerm=TEXT\n";
                err.flush();
                return 1;
            }
            values.insert(name, text);
        }
    } else {
        auto converted = ctlParameterValues(table, request.action, request.assignments, workingFolder);
        if (const QString* error = std::get_if<QString>(&converted)) {
            err << "vellumark-ctl: " << *error << '\n';
            err.flush();
            return 1;
        }
        values = std::get<QVariantMap>(converted);
    }

    switch (request.mode) {
    case CtlRequest::Mode::perform: {
        // The program writes the files itself, so that no size of file has to travel over the bus.
        const QDBusMessage reply = request.saveTo
            ? call(QStringLiteral("PerformSaving"),
                  { request.action, QVariant(busAutomationMap(values)),
                      QVariant(QVariantMap { { QStringLiteral("path"),
                                                 QDir::cleanPath(QDir(workingFolder).absoluteFilePath(*request.saveTo)) },
                          { QStringLiteral("replace"), request.replace } }) })
            : call(QStringLiteral("Perform"), { request.action, QVariant(busAutomationMap(values)) });
        if (const int code = failed(reply); code >= 0)
            return code;
        const int code = reply.arguments().value(0).toInt();
        const QVariantMap outputs = plainAutomationValue(reply.arguments().value(1)).toMap();
        reportSavedFiles(outputs, err);
        const auto answer = ctlAnswerJSON(code, outputs, request.saveTo);
        if (const QString* error = std::get_if<QString>(&answer)) {
            err << "vellumark-ctl: " << *error << '\n';
            err.flush();
            return 1;
        }
        out << std::get<QByteArray>(answer) << '\n';
        out.flush();
        if (code == 4) {
            // What a success left undone is said too, with the exit status of a success.
            for (const QString& line :
                outputs.value(QStringLiteral("message")).toString().split(u'\n', Qt::SkipEmptyParts))
                err << "vellumark-ctl: " << line << '\n';
            err.flush();
            return 0;
        }
        err << "vellumark-ctl: " << ctlFailureMessage(table, request.action, code, outputs) << '\n';
        err.flush();
        return 1;
    }
    case CtlRequest::Mode::resolve: {
        const QDBusMessage reply = call(QStringLiteral("Resolve"),
            { request.action, request.parameter, QVariant(busAutomationMap(values)) });
        if (const int code = failed(reply); code >= 0)
            return code;
        QString error;
        const QJsonObject answer { { QStringLiteral("outcome"), reply.arguments().value(0).toString() },
            { QStringLiteral("detail"), jsonOf(plainAutomationValue(reply.arguments().value(1)), std::nullopt, &error) } };
        out << sortedJSON(answer) << '\n';
        out.flush();
        return 0;
    }
    case CtlRequest::Mode::options: {
        const QDBusMessage reply
            = call(QStringLiteral("Options"), { request.action, request.parameter, QVariant(values) });
        if (const int code = failed(reply); code >= 0)
            return code;
        out << sortedJSON(QJsonArray::fromStringList(reply.arguments().value(0).toStringList())) << '\n';
        out.flush();
        return 0;
    }
    case CtlRequest::Mode::list:
    case CtlRequest::Mode::help:
        break;
    }
    return 0;
}

} // namespace vellumark
