/*
 * Checks the command-line client from its arguments to its exit code, mostly without a bus. The
 * parser turns arguments into a request, the action table turns name=value pairs into typed
 * values, and the answer functions turn outputs into JSON, files or an error text. Parsing, values
 * and answers come back as a variant in which a QString means failure, so the tests ask which
 * alternative is held before reading it. The run tests use a bus address that does not exist,
 * which shows what is decided before a call could be made.
 */
#include <VellumarkCtl/VellumarkCtl.h>

#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <functional>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

// A small action table in the shape the service describes.
QJsonObject table()
{
    // The raw values have gaps, 1 to 4 in the enumeration and 5 to 100 in the codes, so a test can
    // give a number that lies between two cases and still belongs to none.
    return QJsonDocument::fromJson(R"({
      "actions": [{ "name": "OpenTimelineWindow", "parameters": [
          { "name": "document", "kind": "file", "isArray": false },
          { "name": "visibleTimeRangeStart", "kind": "date", "isArray": false },
          { "name": "timeUnit", "kind": "enumeration", "isArray": false, "enumeration": "ShortcutTimeUnit" },
          { "name": "absolutePosition", "kind": "double", "isArray": false },
          { "name": "isInspectorVisible", "kind": "boolean", "isArray": false },
          { "name": "rowNumber", "kind": "integer", "isArray": false },
          { "name": "sectionName", "kind": "string", "isArray": false },
          { "name": "events", "kind": "event", "isArray": true } ],
        "outputs": [{ "name": "document", "kind": "file", "isArray": false },
          { "name": "errorString", "kind": "string", "isArray": false }],
        "codes": [{ "rawValue": 0, "name": "unspecified" }, { "rawValue": 4, "name": "success" },
          { "rawValue": 5, "name": "failure" }, { "rawValue": 100, "name": "errorWithMessage" }] }],
      "enumerations": [{ "name": "ShortcutTimeUnit", "cases": [
          { "rawValue": 0, "name": "unknown" }, { "rawValue": 1, "name": "year" }, { "rawValue": 4, "name": "week" } ] }]
    })")
        .object();
}

struct ArgumentCase {
    const char* name;
    QStringList arguments;
    // No request means that the parser must answer with an error text.
    std::optional<CtlRequest> request;
};

class CtlArguments : public ::testing::TestWithParam<ArgumentCase> { };

TEST_P(CtlArguments, ParseIntoRequests)
{
    const auto parsed = parseCtlArguments(GetParam().arguments);
    if (!GetParam().request) {
        EXPECT_TRUE(std::holds_alternative<QString>(parsed));
        return;
    }
    // The streamed message is evaluated only when the assertion fails, and then the variant holds
    // the QString, so the std::get in it does not throw.
    ASSERT_TRUE(std::holds_alternative<CtlRequest>(parsed)) << std::get<QString>(parsed).toStdString();
    EXPECT_EQ(std::get<CtlRequest>(parsed), *GetParam().request);
}

CtlRequest request(CtlRequest::Mode mode, QString action, QString parameter,
    QList<std::pair<QString, QString>> assignments, std::optional<QString> saveTo = std::nullopt, bool json = false)
{
    // The braces fill the fields up to the save path; json is set by name afterwards, and replace
    // keeps its default unless a case sets it.
    CtlRequest made { mode, std::move(action), std::move(parameter), std::move(assignments), std::move(saveTo) };
    made.json = json;
    return made;
}

// An assignment is split at its first equals sign, so "title=a=b" gives the name "title" and the
// value "a=b". Help wins even over an option that would otherwise be refused. Some options need
// company: --json is refused without --list, --replace without --save-to, and --resolve without a
// parameter name.
INSTANTIATE_TEST_SUITE_P(Cases, CtlArguments,
    ::testing::Values(
        ArgumentCase { "Action", { "GetTopmostOpenTimeline" },
            request(CtlRequest::Mode::perform, "GetTopmostOpenTimeline", {}, {}) },
        ArgumentCase { "Assignments", { "OpenTimelineWindow", "document=Plan.vellumark", "title=a=b" },
            request(CtlRequest::Mode::perform, "OpenTimelineWindow", {},
                { { "document", "Plan.vellumark" }, { "title", "a=b" } }) },
        ArgumentCase { "SaveTo", { "ExportEventsAsCSV", "--save-to", "/tmp/out", "events=#E1" },
            request(CtlRequest::Mode::perform, "ExportEventsAsCSV", {}, { { "events", "#E1" } }, "/tmp/out") },
        ArgumentCase { "Resolve", { "--resolve", "AddEvent", "type" },
            request(CtlRequest::Mode::resolve, "AddEvent", "type", {}) },
        ArgumentCase { "Options", { "--options", "EditEvents", "startShape", "searchTerm=ang" },
            request(CtlRequest::Mode::options, "EditEvents", "startShape", { { "searchTerm", "ang" } }) },
        ArgumentCase { "List", { "--list" }, request(CtlRequest::Mode::list, {}, {}, {}) },
        ArgumentCase { "ListAsJSON", { "--list", "--json" }, request(CtlRequest::Mode::list, {}, {}, {}, {}, true) },
        ArgumentCase { "HelpWinsOverTheRest", { "AddEvent", "--help", "--frobnicate" },
            request(CtlRequest::Mode::help, {}, {}, {}) },
        ArgumentCase { "JSONWithoutList", { "GetTopmostOpenTimeline", "--json" }, std::nullopt },
        ArgumentCase { "Nothing", {}, std::nullopt }, ArgumentCase { "UnknownOption", { "--frobnicate", "X" }, std::nullopt },
        ArgumentCase { "ResolveWithoutParameter", { "--resolve", "AddEvent" }, std::nullopt },
        ArgumentCase { "SaveToWithoutFolder", { "X", "--save-to" }, std::nullopt },
        ArgumentCase { "SaveToReplacing", { "ExportToPDF", "--save-to", "/tmp/Plan.pdf", "--replace" },
            [] {
                // The helper has no argument for replace, so a lambda called on the spot builds
                // this request and sets the flag.
                CtlRequest replacing = request(CtlRequest::Mode::perform, "ExportToPDF", {}, {}, "/tmp/Plan.pdf");
                replacing.replace = true;
                return replacing;
            }() },
        ArgumentCase { "ReplaceWithoutSaveTo", { "ExportToPDF", "--replace" }, std::nullopt },
        ArgumentCase { "NotAnAssignment", { "X", "value" }, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

struct ValueCase {
    const char* name;
    QList<std::pair<QString, QString>> assignments;
    // No map means that the assignments must be refused with an error text.
    std::optional<QVariantMap> values;
};

class CtlValues : public ::testing::TestWithParam<ValueCase> { };

TEST_P(CtlValues, FollowTheDescribedKinds)
{
    // The last argument is the folder against which relative paths are resolved:
    // "../Plan.vellumark" from /home/someone/plans becomes /home/someone/Plan.vellumark.
    const auto values = ctlParameterValues(table(), QStringLiteral("OpenTimelineWindow"), GetParam().assignments,
        QStringLiteral("/home/someone/plans"));
    if (!GetParam().values) {
        EXPECT_TRUE(std::holds_alternative<QString>(values));
        return;
    }
    ASSERT_TRUE(std::holds_alternative<QVariantMap>(values)) << std::get<QString>(values).toStdString();
    EXPECT_EQ(std::get<QVariantMap>(values), *GetParam().values);
}

// The kind in the table decides the type of each value. "week" and "1" become the raw numbers 4
// and 1, while "2" is refused because the enumeration has no such case. A repeated name makes a
// list for events, which is an array, and is an error for sectionName, which is not. In the event
// URL the %23 belongs to the file name and decodes to "#" in the path, whereas the plain "#"
// starts the event's identifier; "#E2" names no file and so gets no originFile.
INSTANTIATE_TEST_SUITE_P(Cases, CtlValues,
    ::testing::Values(
        ValueCase { "RelativeFileMadeAbsolute", { { "document", "../Plan.vellumark" } },
            QVariantMap { { "document", QVariantMap { { "path", "/home/someone/Plan.vellumark" } } } } },
        ValueCase { "Date", { { "visibleTimeRangeStart", "1900-03-01" } },
            QVariantMap { { "visibleTimeRangeStart", QVariantMap { { "year", 1900 }, { "month", 3 }, { "day", 1 } } } } },
        ValueCase { "NegativeYear", { { "visibleTimeRangeStart", "-0043-03-15" } },
            QVariantMap { { "visibleTimeRangeStart", QVariantMap { { "year", -43 }, { "month", 3 }, { "day", 15 } } } } },
        ValueCase { "EnumerationByName", { { "timeUnit", "week" } }, QVariantMap { { "timeUnit", qlonglong(4) } } },
        ValueCase { "EnumerationByNumber", { { "timeUnit", "1" } }, QVariantMap { { "timeUnit", qlonglong(1) } } },
        ValueCase { "NumbersAndBooleans",
            { { "absolutePosition", "12.5" }, { "isInspectorVisible", "yes" }, { "rowNumber", "3" } },
            QVariantMap { { "absolutePosition", 12.5 }, { "isInspectorVisible", true }, { "rowNumber", qlonglong(3) } } },
        ValueCase { "RepeatedNamesMakeLists",
            { { "events", "file:///t/A%23B.vellumark#E1" }, { "events", "#E2" } },
            QVariantMap { { "events",
                QVariantList { QVariantMap { { "identifier", "file:///t/A%23B.vellumark#E1" },
                                   { "originFile", QVariantMap { { "path", "/t/A#B.vellumark" } } } },
                    QVariantMap { { "identifier", "#E2" } } } } } },
        ValueCase { "UnknownParameter", { { "colour", "red" } }, std::nullopt },
        ValueCase { "UnknownCase", { { "timeUnit", "fortnight" } }, std::nullopt },
        ValueCase { "OutsideTheEnumeration", { { "timeUnit", "2" } }, std::nullopt },
        ValueCase { "NotADate", { { "visibleTimeRangeStart", "March 1900" } }, std::nullopt },
        ValueCase { "NotABoolean", { { "isInspectorVisible", "perhaps" } }, std::nullopt },
        ValueCase { "OneValueGivenTwice", { { "sectionName", "A" }, { "sectionName", "B" } }, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CtlAnswer, PrintsSortedJSONAndSavesBytesWithoutReplacingFiles)
{
    const QString folder = test::makeScratchFolder(QStringLiteral("ctl-save"));
    // The name tries to climb out of the folder and has no extension. Saving must drop the "../"
    // and add ".pdf" from the type, which gives Plan.pdf inside the folder.
    const QVariantMap outputs { { "pdfFile",
        QVariantMap { { "name", "../Plan" }, { "type", "application/pdf" }, { "data", QByteArray("%PDF-1.4") } } } };

    // Without a folder the bytes go into the JSON as base64 and the name is passed on as given,
    // "../" included.
    const auto inline64 = ctlAnswerJSON(4, outputs, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<QByteArray>(inline64));
    EXPECT_EQ(std::get<QByteArray>(inline64),
        QByteArray(R"({"code":4,"outputs":{"pdfFile":{"data":"JVBERi0xLjQ=","name":"../Plan","type":"application/pdf"}}})"));

    const auto saved = ctlAnswerJSON(4, outputs, folder);
    ASSERT_TRUE(std::holds_alternative<QByteArray>(saved));
    const QString path = QDir(folder).filePath(QStringLiteral("Plan.pdf"));
    // With a folder the answer carries the path of the written file, so a caller can find it.
    EXPECT_TRUE(std::get<QByteArray>(saved).contains(path.toUtf8()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("%PDF-1.4"));
    file.close();

    QVariantMap second = outputs;
    // This name already ends in .pdf and leads to the same Plan.pdf. The call has no replace flag,
    // so it must fail and leave the first file's bytes as they were, which the second read
    // confirms.
    second["pdfFile"] = QVariantMap { { "name", "Plan.pdf" }, { "type", "application/pdf" }, { "data", QByteArray("other") } };
    EXPECT_TRUE(std::holds_alternative<QString>(ctlAnswerJSON(4, second, folder))) << "an existing file is never replaced";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("%PDF-1.4"));
}

// A disk with no room: the answer says the file and the system's reason,
// and nothing (no empty file, no temporary file) is left in the folder.
TEST(CtlAnswer, AFileThatCannotBeWrittenIsSaidAndLeavesNothing)
{
    const QString folder = vellumark::test::makeScratchFolder(QStringLiteral("ctl-full"));
    const QVariantMap outputs { { "pdfFile",
        QVariantMap {
            { "name", "Plan" }, { "type", "application/pdf" }, { "data", QByteArray(1000, 'p') } } } };
    // Declared outside the block so that the answer outlives the limiter, whose scope ends before
    // the checks run.
    std::variant<QByteArray, QString> answer;
    {
        // The limit of 64 bytes is far below the 1000 bytes of data, so the write itself fails,
        // not the opening of the file.
        vellumark::test::FileSizeLimit full(64);
        ASSERT_TRUE(full.isSet());
        answer = ctlAnswerJSON(4, outputs, folder);
    }
    ASSERT_TRUE(std::holds_alternative<QString>(answer));
    const QString said = std::get<QString>(answer);
    EXPECT_TRUE(said.contains(QDir(folder).filePath(QStringLiteral("Plan.pdf")))) << said.toStdString();
    EXPECT_TRUE(said.contains(vellumark::test::FileSizeLimit::refusal())) << said.toStdString();
    EXPECT_TRUE(vellumark::test::filesIn(folder).isEmpty());
}

TEST(CtlList, ReadsAsATableOfActionsAndEnumerations)
{
    // The first column is as wide as the longest name plus two spaces, here 18 + 2 = 20, and
    // wrapped lines are indented by the same amount. An array parameter ends in "...", as in
    // events=EVENT.... Code 0 is in the table but is left out of the printed codes.
    EXPECT_EQ(ctlActionTableText(table()).toStdString(),
        std::string(
            "ACTION              PARAMETERS, OUTPUTS AND CODES (a name given again makes a list)\n"
            "OpenTimelineWindow  document=PATH visibleTimeRangeStart=YYYY-MM-DD timeUnit=ShortcutTimeUnit absolutePosition=NUMBER\n"
            "                    isInspectorVisible=true|false rowNumber=INTEGER sectionName=TEXT events=EVENT...\n"
            "                    outputs: document, errorString\n"
            "                    codes: 4 success, 5 failure, 100 errorWithMessage\n"
            "\n"
            "ENUMERATION         CASES (by name or number)\n"
            "ShortcutTimeUnit    0 unknown, 1 year, 4 week\n"));
}

TEST(CtlFailure, SaysTheAnswersTextOrTheCodeItLacksOne)
{
    // A text in errorString is passed on alone, without the action or the code. The later calls
    // have no outputs, so the message is put together from the action, the number and the code's
    // name in the table; that works for code 0 too, although the printed list omits it.
    EXPECT_EQ(ctlFailureMessage(table(), QStringLiteral("OpenTimelineWindow"), 100,
                  { { QStringLiteral("errorString"), QStringLiteral("No input file specified") } }),
        QStringLiteral("No input file specified"));
    EXPECT_EQ(ctlFailureMessage(table(), QStringLiteral("OpenTimelineWindow"), 5, {}),
        QStringLiteral("OpenTimelineWindow answered code 5 (failure) without a message"));
    EXPECT_EQ(ctlFailureMessage(table(), QStringLiteral("OpenTimelineWindow"), 0, {}),
        QStringLiteral("OpenTimelineWindow answered code 0 (unspecified) without a message"));
}

TEST(CtlRun, HelpNeedsNoBusAndWrongArgumentsSayWhy)
{
    // No socket exists at this address, so the connection is never made and help has to be
    // answered without it.
    const QDBusConnection nowhere
        = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("ctl-nowhere"));
    QString outText, errText;
    // A QTextStream over a QString appends to it directly, so the strings can be read, and outText
    // cleared between the two runs, without a flush.
    QTextStream out(&outText), err(&errText);
    EXPECT_EQ(runVellumarkCtl({ QStringLiteral("--help") }, nowhere, QDir::tempPath(), out, err), 0);
    EXPECT_TRUE(outText.startsWith(QStringLiteral("usage: vellumark-ctl ACTION"))) << outText.toStdString();
    EXPECT_TRUE(errText.isEmpty());

    outText.clear();
    // Wrong arguments exit with 1 and write the reason and then the usage to the error stream,
    // leaving the output stream empty for scripts that read it.
    EXPECT_EQ(runVellumarkCtl({ QStringLiteral("--frobnicate") }, nowhere, QDir::tempPath(), out, err), 1);
    EXPECT_TRUE(outText.isEmpty());
    EXPECT_TRUE(errText.startsWith(QStringLiteral("vellumark-ctl: unknown option --frobnicate\nusage:")))
        << errText.toStdString();
}

TEST(CtlRun, AnswersTwoWithoutABus)
{
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const int code = runVellumarkCtl({ QStringLiteral("GetTopmostOpenTimeline") },
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("ctl-nowhere")),
        QDir::tempPath(), out, err);
    // The arguments are valid here, so the run gets as far as the bus; exit code 2 sets that
    // failure apart from the 1 of wrong arguments.
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(outText.isEmpty());
}

// A path that is no regular file is refused before anything runs, with
// --replace too, in the words of opening one; a folder takes the files, so
// it goes on to the bus (here: none).
struct SaveToCase {
    std::string name;
    // Creates the thing under test at the path and says whether that worked.
    std::function<bool(const QString& path)> make;
    int exitCode;
    // Text expected within the error output, in which PATH stands for the scratch path of the run.
    // A null string is contained in any text, so such a case rests on the exit code and the
    // unchanged entry.
    QString said;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const SaveToCase& c, std::ostream* os)
{
    *os << c.name;
}

class CtlSaveTo : public ::testing::TestWithParam<SaveToCase> { };

TEST_P(CtlSaveTo, RefusesWhatIsNoRegularFileBeforeTheCall)
{
    const QString path
        = QDir(test::makeScratchFolder(QStringLiteral("ctl-save-to"))).filePath(QStringLiteral("out"));
    ASSERT_TRUE(GetParam().make(path));
    struct stat before { };
    // lstat looks at the entry itself. With stat the link case would report the pipe behind the
    // link, and a replaced link could go unnoticed.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before), 0);
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const int code
        = runVellumarkCtl({ QStringLiteral("ExportToPDF"), QStringLiteral("document=Plan.vellumark"),
                              QStringLiteral("--save-to"), path, QStringLiteral("--replace") },
            QDBusConnection::connectToBus(
                QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("ctl-save-to")),
            QDir::tempPath(), out, err);
    EXPECT_EQ(code, GetParam().exitCode) << errText.toStdString();
    // The path is known only once the scratch folder exists, so the placeholder is filled in here,
    // on a copy of the parameter's text.
    const QString said = QString(GetParam().said).replace(QStringLiteral("PATH"), path);
    EXPECT_TRUE(errText.contains(said)) << errText.toStdString();
    struct stat after { };
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0);
    // The same inode and mode show that --replace neither swapped the entry for a new file nor
    // changed its kind.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

// Both pipe cases stop with exit code 1 before the bus is tried, the second because the link is
// followed to what it points to. A folder is a valid target, so that run goes on and ends with 2
// for the missing bus.
INSTANTIATE_TEST_SUITE_P(Paths, CtlSaveTo,
    ::testing::Values(
        SaveToCase { "named_pipe",
            [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0; }, 1,
            QStringLiteral("vellumark-ctl: The file \u201CPATH\u201D couldn\u2019t be saved: it is a named "
                           "pipe, not a regular file.") },
        SaveToCase { "link_to_a_named_pipe",
            [](const QString& path) {
                // The pipe lies beside the path under the name "out.pipe", and the path itself is
                // only a symbolic link to it.
                return ::mkfifo(QFile::encodeName(path + QStringLiteral(".pipe")).constData(), 0644) == 0
                    && QFile::link(path + QStringLiteral(".pipe"), path);
            },
            1, QStringLiteral("it is a named pipe, not a regular file.") },
        SaveToCase { "folder", [](const QString& path) { return QDir().mkdir(path); }, 2, QString() }),
    [](const ::testing::TestParamInfo<SaveToCase>& info) { return info.param.name; });

} // namespace
