/*
 * Runs automation actions on documents that cannot simply be opened, and checks that the answer is
 * an exact error text rather than a wait. An action is a row of data holding its name and a
 * function for its other parameters; the test adds the document parameter and hands the map to
 * perform. Two parameterised suites share these rows: one uses a password-protected document with
 * password prompts turned off, the other a named pipe and a folder. The last test sends the pipe
 * through the open panel instead and expects the same sentence in an alert.
 */
#include "VellumarkApp/automation/AutomationTestSupport.h"

#include <VellumarkApp/automation/IntentHandling.h>

#include "support/CaseNames.h"

#include <VellumarkCore/fileformat/DocumentSavingOptions.h>

#include <QFile>

#include <sys/stat.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// The file actions that take a document, with their other parameters.
struct FileActionCase {
    const char* name;
    QString action;
    // A function rather than a finished map, because the folder is known only once a test runs.
    // The "document" entry is left for the caller to insert.
    std::function<QVariantMap(const QString& folder)> parameters;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// FileActionCase.
void PrintTo(const FileActionCase& actionCase, std::ostream* out)
{
    *out << actionCase.name;
}

QString writeCSVRows(const QString& folder)
{
    const QString csv = QDir(folder).filePath(QStringLiteral("rows.csv"));
    QFile file(csv);
    // ASSERT_TRUE would not compile here: it returns without a value, and this function returns a
    // QString.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The QFile closes and flushes when it goes out of scope at the return, so the rows are on
    // disk before an action reads them.
    file.write("Title,Date\nBeach,2024-05-01\n");
    return csv;
}

const FileActionCase findEvents { "find_events", QStringLiteral("FindEvents"),
    [](const QString&) -> QVariantMap {
        return { { "substring", "a" } };
    } };
const FileActionCase addEvent { "add_event", QStringLiteral("AddEvent"),
    [](const QString&) -> QVariantMap {
        // The cast makes the QVariant hold a 64-bit integer; a plain 1 would be stored as an int.
        return { { "title", "Orbit" }, { "type", qlonglong(1) }, { "date", dateValue(2024, 3, 2) } };
    } };
const FileActionCase importCSV { "import_csv", QStringLiteral("ImportEventsFromCSV"),
    [](const QString& folder) -> QVariantMap {
        return { { "csvFile", fileValue(writeCSVRows(folder)) } };
    } };

// A password-protected file in a program without a display: nobody could
// answer a password prompt there.
class PasswordWithoutAWindow : public AutomationTest, public ::testing::WithParamInterface<FileActionCase> {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        // The cache is shared by the whole test program, so an entry left by an earlier test could
        // unlock the file and hide the missing prompt. TearDown empties it again for the tests
        // that follow.
        DocumentEncryptionCache::shared().removeAll();
        // Once per test program: a key derivation is slow.
        static const DCAEncryption key(QStringLiteral("right"), QStringLiteral("the usual"));
        DocumentSavingOptions options = DocumentSavingOptions::standard();
        options.containerFormat = DocumentContainerFormat::dcaEncrypted(key);
        locked = writeDocument(path(QStringLiteral("Locked.vellumark")),
            *documentWithEvents({ QStringLiteral("Secret plan") }), options);
        service.handling().setAsksForPasswords(false);
    }
    void TearDown() override { DocumentEncryptionCache::shared().removeAll(); }

    ShortcutResponse run()
    {
        QVariantMap parameters = GetParam().parameters(folder);
        parameters.insert(QStringLiteral("document"), fileValue(locked));
        return perform(GetParam().action, parameters);
    }

    QString locked;
};

TEST_P(PasswordWithoutAWindow, AnswersAtOnceWhyAndAsksNothing)
{
    // Taken before the action, so that the last check also shows that an action which changes
    // documents, such as AddEvent, wrote nothing to the locked file.
    const QByteArray stored = fileBytes(locked);
    EXPECT_EQ(run(), ShortcutResponse::errorWithMessage(IntentHandling::passwordWithoutWindowText(locked)));
    EXPECT_TRUE(prompts->passwordAsks.isEmpty());
    EXPECT_TRUE(controller.documents().isEmpty());
    EXPECT_EQ(fileBytes(locked), stored);
}

// Opened and unlocked in this program already: the action uses it.
TEST_P(PasswordWithoutAWindow, UsesTheDocumentAlreadyOpenAndUnlocked)
{
    // One password is queued for the one opening below; the count at the end shows that the action
    // did not ask for a second.
    prompts->passwords.push_back(QStringLiteral("right"));
    bool opened = false;
    controller.openDocument(locked, false,
        [&](const std::shared_ptr<TimelineNSDocument>& document, bool, const std::optional<Error>& error) {
            EXPECT_TRUE(document && !error);
            opened = true;
        });
    // The document arrives through a callback, so the event loop has to run until the flag is set.
    ASSERT_TRUE(runUntil([&] { return opened; }));
    const ShortcutResponse answer = run();
    EXPECT_EQ(answer.code, 4) << errorString(answer).toStdString();
    EXPECT_EQ(prompts->passwordAsks.size(), 1) << "only the opening asked";
}

INSTANTIATE_TEST_SUITE_P(
    Actions, PasswordWithoutAWindow, ::testing::Values(findEvents, addEvent, importCSV), PrintedName {});

// Something other than a regular file given as the document: opening a
// named pipe would wait for a writer for good.
struct NotAFileCase {
    const char* name;
    // Makes the thing at the given path and returns false if that failed, which stops the test
    // before it judges the answer.
    std::function<bool(const QString& path)> make;
    QString kind;
};

void PrintTo(const NotAFileCase& notAFile, std::ostream* out)
{
    *out << notAFile.name;
}

// mkfifo returns 0 on success, and 0600 lets just the owner read and write the pipe.
const NotAFileCase namedPipe { "named_pipe",
    [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; },
    QStringLiteral("a named pipe") };
const NotAFileCase folderNamedLikeADocument { "folder",
    [](const QString& path) { return QDir().mkpath(path); }, QStringLiteral("a folder") };

class NotARegularFile : public AutomationTest,
                        public ::testing::WithParamInterface<std::tuple<NotAFileCase, FileActionCase>> { };

TEST_P(NotARegularFile, IsRefusedAtOnceByEveryAction)
{
    const auto& [notAFile, action] = GetParam();
    // The folder case uses this name too, so the expected sentence differs between the cases in
    // its kind alone.
    const QString pipe = path(QStringLiteral("Pipe.vellumark"));
    ASSERT_TRUE(notAFile.make(pipe));
    QVariantMap parameters = action.parameters(folder);
    parameters.insert(QStringLiteral("document"), fileValue(pipe));
    const ShortcutResponse answer = perform(action.action, parameters);
    EXPECT_EQ(answer,
        ShortcutResponse::errorWithMessage(QStringLiteral(
            "The file \u201CPipe.vellumark\u201D couldn\u2019t be opened: it is %1, not a regular file.")
                                               .arg(notAFile.kind)));
    EXPECT_TRUE(controller.documents().isEmpty());
}

// These two actions need nothing but the document, so their maps start empty. They are combined
// with the pipe and the folder but are not among the password cases above.
const FileActionCase openWindow { "open_window", QStringLiteral("OpenTimelineWindow"),
    [](const QString&) -> QVariantMap { return {}; } };
const FileActionCase exportPDF { "export_pdf", QStringLiteral("ExportToPDF"),
    [](const QString&) -> QVariantMap { return {}; } };

// Two kinds of file times five actions gives ten tests. The names join both parts, as in
// named_pipe_find_events, because GoogleTest wants them unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Actions, NotARegularFile,
    ::testing::Combine(::testing::Values(namedPipe, folderNamedLikeADocument),
        ::testing::Values(findEvents, addEvent, importCSV, openWindow, exportPDF)),
    [](const ::testing::TestParamInfo<std::tuple<NotAFileCase, FileActionCase>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// Chosen in the open panel, a named pipe is refused with the same words.
TEST_F(AutomationTest, TheOpenPanelRefusesANamedPipe)
{
    const QString pipe = path(QStringLiteral("Pipe.vellumark"));
    ASSERT_TRUE(namedPipe.make(pipe));
    controller.okToPresentOpenPanel = true;
    // The path the test's prompts give back as the user's choice in the panel.
    prompts->filesToOpen = { pipe };
    controller.openDocumentCommand(nullptr);
    ASSERT_TRUE(runUntil([&] { return !prompts->alerts.isEmpty(); }));
    EXPECT_EQ(prompts->alerts.first().message,
        QStringLiteral("The file \u201CPipe.vellumark\u201D couldn\u2019t be opened: it is a named pipe, not "
                       "a regular file."));
    EXPECT_TRUE(controller.documents().isEmpty());
}

} // namespace VELLUMARK_FILE_SCOPE
