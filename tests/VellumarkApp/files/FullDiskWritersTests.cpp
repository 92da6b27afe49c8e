/*
 * Runs one table of file writers through the same two checks: with too little room a write must
 * fail and leave the old file alone, and with room it must replace it. Before each case the
 * fixture loads a document, asks the case for its target path and puts known old bytes there. The
 * case's write function then goes through the real caller's route and turns that caller's way of
 * reporting failure, be it an exception, a status, a response or a logged warning, into one
 * string. An empty string means success, so the two checks can treat the writers alike.
 */
#include "VellumarkApp/automation/AutomationTestSupport.h"

#include <VellumarkApp/automation/ShortcutFileOutput.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/files/DocumentFileIO.h>

#include <VellumarkCSV/exporter/CSVExporter.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/render/PrerenderedOutput.h>

#include <Platform/defaults/UserDefaults.h>
#include <ReZerere/storage/ApplicationSupportSubdirectory.h>

#include "support/CaseNames.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <functional>
#include <string>

using namespace vellumark;
using namespace vellumark::test;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

// Enough events that every writer's output is larger than the room left.
QStringList manyTitles()
{
    QStringList titles;
    // One a day in January: the fixture's events fit in one month.
    for (int i = 0; i < 30; ++i)
        titles.append(u"Event number %1 of the plan, titled at some length"_s.arg(i));
    return titles;
}

// A settings file too, so that the settings store takes it as its own.
const QByteArray oldBytes = "{\"note\": \"what a person had in this file\"}\n";
// The old bytes fit; nothing any writer here writes does.
constexpr rlim_t roomLeft = 64;

// Warnings reach the log from any thread; collected while a case runs.
struct WarningProbe {
    static QMutex& mutex()
    {
        static QMutex shared;
        return shared;
    }
    static QStringList& seen()
    {
        static QStringList shared;
        return shared;
    }
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Other message types are dropped, not passed on to the previous handler, while a probe is
        // alive.
        if (type != QtWarningMsg)
            return;
        const QMutexLocker locked(&mutex());
        seen().append(text);
    }
    // The handler is already installed when this body runs, because the member initializer of
    // previous comes first. Clearing here therefore drops both an earlier probe's texts and
    // anything logged in between.
    WarningProbe()
    {
        const QMutexLocker locked(&mutex());
        seen().clear();
    }
    ~WarningProbe() { qInstallMessageHandler(previous); }
    WarningProbe(const WarningProbe&) = delete;
    WarningProbe& operator=(const WarningProbe&) = delete;
    QtMessageHandler previous = qInstallMessageHandler(&WarningProbe::collect);
    static QString all()
    {
        const QMutexLocker locked(&mutex());
        return seen().join(u'\n');
    }
};

// Declared ahead because WriterCase names the fixture in its function signatures, while the
// fixture needs WriterCase complete as its parameter.
class FullDiskWriters;

// One writer reached the way its caller reaches it: the file it replaces,
// and a write that answers what the caller is told (empty on success).
struct WriterCase {
    std::string name;
    // Called from SetUp once the document is loaded, and before the target's folder is sure to
    // exist.
    std::function<QString(FullDiskWriters&)> target;
    std::function<QString(FullDiskWriters&, const QString& path)> write;
};

void PrintTo(const WriterCase& c, std::ostream* os)
{
    *os << c.name;
}

class FullDiskWriters : public AutomationTest, public ::testing::WithParamInterface<WriterCase> {
protected:
    void SetUp() override
    {
        AutomationTest::SetUp();
        // The document makes a round trip through a file so that the cases work on one that was
        // really read. The file is removed again, which keeps it out of the folder listings the
        // tests compare.
        const QString fixture
            = writeDocument(path(u"fixture.vellumark"_s), *documentWithEvents(manyTitles()));
        DocumentReadResult read = readDocumentFile(fixture, DocumentEncryptionCache::shared());
        ASSERT_TRUE(read.loaded);
        document = TimelineNSDocument::make();
        document->readFromLoaded(
            std::move(*read.loaded), TimelineNSDocument::typeNameForPath(fixture), fixture);
        ASSERT_TRUE(QFile::remove(fixture));
        target = GetParam().target(*this);
        // The application support target lies in a subfolder that may not exist yet.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The old content is 43 bytes, under the limit of 64. It is buffered until the QFile
        // closes at the end of this function, before the test body reads it.
        ASSERT_EQ(file.write(oldBytes), oldBytes.size());
    }

    QStringList filesBeside() const { return filesIn(QFileInfo(target).absolutePath()); }

public:
    using AutomationTest::folder;
    using AutomationTest::path;
    using AutomationTest::perform;
    std::shared_ptr<TimelineNSDocument> document;
    QString target;
};

QString inFolder(FullDiskWriters& test)
{
    return test.path(u"Plan.out"_s);
}

QString documentTarget(FullDiskWriters& test)
{
    return test.path(u"Plan.vellumark"_s);
}

QString saidBy(const Error& error)
{
    // Both texts are joined since the test only looks for the system's reason somewhere in the
    // result, whichever of the two carries it.
    return error.localizedDescription() + u' ' + error.recoverySuggestion();
}

PrerenderedOutput exportOf(FullDiskWriters& test)
{
    return PrerenderedOutput(std::make_shared<TimelineDocument>(test.document->ec().doc(), false), { 0, 0 },
        { 0, 0 }, 1.0, PrerenderedOutput::RegionToRender::all(),
        Colors::BackgroundColorMode::autoUsesReplacementColor(Color::sRGB(1, 1, 1)));
}

const WriterCase writers[] = {
    { "document_save", documentTarget,
        [](FullDiskWriters& test, const QString& path) {
            try {
                writeSnapshot(test.document->takeSnapshot(), path);
                return QString();
            } catch (const Error& error) {
                return saidBy(error);
            }
        } },
    // Icon library and user templates keep their items here.
    { "application_support_item",
        // A QString, not the builder of one: the builder would refer to
        // temporaries that end with the lambda.
        [](FullDiskWriters&) -> QString {
            return ApplicationSupportSubdirectory::applicationSupportFolder()
                + u"/Vellumark/FullDisk/Item.json"_s;
        },
        [](FullDiskWriters&, const QString&) {
            try {
                // The path argument is ignored here, so the subfolder and item name must stay in
                // step with the target above, or the test would watch a file that nobody writes.
                ApplicationSupportSubdirectory(u"Full disk"_s, u"FullDisk"_s)
                    .writeItem(QByteArray(1'000, 'i'), u"Item.json"_s);
                return QString();
            } catch (const Error& error) {
                return saidBy(error);
            }
        } },
    { "settings", inFolder,
        [](FullDiskWriters&, const QString& path) {
            // Neither call's result tells of a failure here, so the logged warnings serve as the
            // answer. The probe outlives the inner block, which also catches warnings logged while
            // defaults is destroyed. Any warning at all makes the case with room fail.
            const WarningProbe warnings;
            {
                UserDefaults defaults(path);
                defaults.setObject(QString(1'000, u'n'), u"note"_s);
                defaults.synchronize();
            }
            return WarningProbe::all();
        } },
    { "pdf_export", inFolder,
        [](FullDiskWriters& test, const QString& path) {
            try {
                exportOf(test).renderAndWritePDF(path);
                return QString();
            } catch (const Error& error) {
                return saidBy(error);
            }
        } },
    { "png_export", inFolder,
        [](FullDiskWriters& test, const QString& path) {
            try {
                exportOf(test).renderAndWrite(path);
                return QString();
            } catch (const Error& error) {
                return saidBy(error);
            }
        } },
    { "csv_export", inFolder,
        [](FullDiskWriters& test, const QString& path) {
            CSVExportSpec spec;
            spec.columns = { CSVColumn::eventTitle() };
            CSVExporter exporter(test.document->ec(), spec);
            // Declared before the subscription, whose callback writes to it, so that it is
            // destroyed after it.
            std::optional<CSVExportStatus> last;
            const Subscription watching
                = exporter.exportTo(path).subscribe([&](const CSVExportStatus& status) { last = status; });
            // Waits for the exporter to go idle as well as for a final status. A timeout records a
            // failure but does not stop the function, hence the second check of last below.
            EXPECT_TRUE(runUntil([&] { return last && last->isFinal() && !exporter.isExporting(); }));
            return last && last->state == CSVExportStatus::State::failed ? last->error : QString();
        } },
    { "automation_file_output", inFolder,
        [](FullDiskWriters&, const QString& path) {
            const ShortcutResponse withFile { 4,
                { { u"pdfData"_s,
                    shortcutFileOutput(u"Plan.out"_s, u"text/plain"_s, QByteArray(1'000, 'f')) } } };
            // The response goes in with code 4 and should come out with it once the file is saved;
            // any other code makes errorString the answer.
            const ShortcutResponse answer
                = deliverableShortcutResponse(withFile, ShortcutFileSaving { path, true });
            return answer.code == 4 ? QString() : answer.outputs.value(u"errorString"_s).toString();
        } },
    { "new_document", documentTarget,
        [](FullDiskWriters& test, const QString&) {
            // Folder and file name take the place of the path argument and must lead to the path
            // that documentTarget gives.
            const ShortcutResponse answer = test.perform(u"NewDocument"_s,
                { { "folder", fileValue(test.folder) }, { "fileName", u"Plan"_s }, { "ifFileExists", 3 } });
            return answer.code == 4 ? QString() : answer.outputs.value(u"errorString"_s).toString();
        } },
};

// A full disk: the old bytes stay byte for byte, no temporary file is left,
// and what the caller is told holds the system's reason.
TEST_P(FullDiskWriters, KeepTheOldBytesAndSayTheSystemsReason)
{
    // Taken after SetUp, so the list already holds the target; a leftover temporary file would
    // show up as an extra name.
    const QStringList before = filesBeside();
    QString said;
    {
        // The block ends the limit's lifetime before the expectations run and read the files.
        FileSizeLimit full(roomLeft);
        ASSERT_TRUE(full.isSet());
        said = GetParam().write(*this, target);
    }
    EXPECT_TRUE(said.contains(FileSizeLimit::refusal())) << said.toStdString();
    EXPECT_EQ(fileBytes(target), oldBytes);
    EXPECT_EQ(filesBeside(), before);
}

// With room the same write replaces the file.
TEST_P(FullDiskWriters, WithRoomReplaceTheFile)
{
    const QStringList before = filesBeside();
    EXPECT_EQ(GetParam().write(*this, target), QString());
    EXPECT_NE(fileBytes(target), oldBytes);
    // Guards the other test: a writer whose whole output fitted into 64 bytes would never meet the
    // limit there.
    EXPECT_GT(fileBytes(target).size(), qsizetype(roomLeft));
    EXPECT_EQ(filesBeside(), before);
}

// Each of the eight table entries runs through both tests, giving sixteen cases; a new writer
// needs only a new entry.
INSTANTIATE_TEST_SUITE_P(Writers, FullDiskWriters, ::testing::ValuesIn(writers), PrintedName {});

} // namespace VELLUMARK_FILE_SCOPE
