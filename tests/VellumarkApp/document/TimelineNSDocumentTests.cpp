/*
 * Drives TimelineNSDocument through reading, saving, autosaving, reverting, undo, passwords and
 * print settings, mostly against real files in a scratch folder. The main fixture writes a
 * two-event timeline; a test opens it, edits it through the document's editing context, and
 * compares the open document with a fresh read of the file. Saves and reverts report through
 * callbacks, so tests set a flag there and run the event loop until it changes. Alerts and save
 * panels are scripted: answers and paths are queued before the call that asks. The autosave
 * preference, the colour drag probe and the reading pool's thread count outlive a test, so whoever
 * changes them has to put them back.
 */
#include "VellumarkApp/AppTestSupport.h"

#include "VellumarkApp/window/WindowTestSupport.h"
#include <VellumarkApp/document/DraftStore.h>
#include <VellumarkApp/document/ExampleDocuments.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/files/DocumentEncryptionCache.h>
#include <VellumarkApp/panels/ProgressTracker.h>
#include <VellumarkCore/document/RestorableStateKeys.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/module/Identifiers.h>
#include <VellumarkCore/module/VellumarkNSErrors.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <ReZerere/bundle/QvBundleInfo.h>

#include <Platform/files/OpenFileRegistry.h>

#include "support/CaseNames.h"
#include "support/FileSizeLimit.h"
#include "support/LogProbe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

using Kind = DocumentContainerFormat::Kind;

// The fewest iterations a password gets: tests need no calibration.
std::uint32_t quickCalibration(qsizetype, qsizetype, int)
{
    return DCAEncryption::minimumIterationCount;
}

// Turns the callback form of saving into a blocking call by running the event loop until the
// callback comes. An empty result means the save reported no error, so callers write
// ASSERT_FALSE(save(...)) for success. If the callback never comes, the expectation below fails,
// although the returned value alone would look like success.
std::optional<Error> save(TimelineNSDocument& document, const QString& path,
    TimelineNSDocument::SaveOperation operation = TimelineNSDocument::SaveOperation::save)
{
    bool finished = false;
    std::optional<Error> outcome;
    document.saveToURL(path, operation, [&](const std::optional<Error>& error) {
        outcome = error;
        finished = true;
    });
    EXPECT_TRUE(runUntil([&] { return finished; }));
    return outcome;
}

// Edits the event with the identifier E1, whose title the tests read back as the first one. The
// intent becomes the name of the undo step, which is why the undo tests pass their own.
void editTitle(
    TimelineNSDocument& document, const QString& title, const QString& intent = QStringLiteral("Rename"))
{
    document.ec().doc().update(intent, [&](TimelineDocument::Mutation& m) {
        m.updateEvent(DocumentElementID<Event>(QStringLiteral("E1")),
            [&](Event& event) { event.title = RichText::fromMultilineString(title); });
    });
}

// Ends the undo group the last edit opened, as the next user event would.
void nextTurn()
{
    // Tests that count undo steps call this between two edits; edits made in one turn could share
    // a group, and a single undo would take both back.
    QCoreApplication::processEvents();
}

// Only red varies while green and blue stay at 0.5, so calls with different values give different
// colours that a test can tell apart.
void changeBackground(TimelineNSDocument& document, double red)
{
    document.ec().doc().update(
        QStringLiteral("Change Background Color"), [red](TimelineDocument::Mutation& m) {
            m.updateTheme([red](DocumentTheme& theme) {
                theme.documentStyle.backgroundColor = ColorChoice::color(Color::sRGB(red, 0.5, 0.5, 1));
            });
        });
}

class TimelineNSDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts from its own freshly written file, so one that damages or overwrites
        // it cannot affect the next.
        folder = makeScratchFolder(QStringLiteral("document"));
        path = writeDocument(QDir(folder).filePath(QStringLiteral("a.vellumark")),
            *documentWithEvents({ QStringLiteral("Launch"), QStringLiteral("Landing") }));
        // The preference is shared by the whole process; setting it here keeps a test that turned
        // autosave off from changing the ones after it.
        Preferences::instance().setAutosave(true);
    }
    void TearDown() override
    {
        // The probe is static and may be a lambda that refers to a test's local variable, so it
        // must not stay installed once the test body has returned.
        TimelineNSDocument::setColorDragProbe(nullptr);
    }

    QString folder;
    QString path;
    // As members, these scopes begin before SetUp and end after TearDown, so they cover the whole
    // life of the documents a test body holds.
    ScriptedPromptsScope prompts;
    SharedExamplesScope examples;
};

// --- reading

TEST_F(TimelineNSDocumentTest, ReadingGivesACleanDocumentWithAnEmptyUndoStack)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(eventTitles(document->ec().doc()),
        (QStringList { QStringLiteral("Launch"), QStringLiteral("Landing") }));
    EXPECT_EQ(document->fileURL(), path);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->undoManager().canUndo());
    // The name shown is the file name without its extension: a.vellumark gives "a".
    EXPECT_EQ(document->displayName(), QStringLiteral("a"));
}

// Automation jobs hold the document on worker threads; when a worker is the
// last to let go, deleting it there would leave its timers firing at a freed
// object on the main thread.
TEST_F(TimelineNSDocumentTest, TheLastOwnerOnAWorkerThreadLeavesTheDeletionToTheMainThread)
{
    // Held in a non-const variable so that it can be moved into the worker below; a copy would
    // leave this thread as the last owner and the test would prove nothing.
    std::shared_ptr<TimelineNSDocument> document = readDocumentAt(path);
    ASSERT_TRUE(document);
    QThread* deletedOn = nullptr;
    // A direct connection runs the lambda on the thread that destroys the document. A queued one
    // would run on the receiver's thread or be dropped with it, and could not show where the
    // deletion took place.
    QObject::connect(document.get(), &QObject::destroyed, document.get(),
        [&deletedOn] { deletedOn = QThread::currentThread(); }, Qt::DirectConnection);
    // The lambda owns the only reference, so reset() on the worker brings the count to zero. It
    // has to be mutable, because captured values are const otherwise.
    std::thread worker([held = std::move(document)]() mutable { held.reset(); });
    worker.join();
    // After the join the deletion may still be waiting in this thread's event loop, which has to
    // run for it to happen.
    EXPECT_TRUE(runUntil([&] { return deletedOn != nullptr; }));
    EXPECT_EQ(deletedOn, QThread::currentThread());
}

TEST_F(TimelineNSDocumentTest, ATemplateOpensAsAnUntitledDocumentMarkedFromTemplate)
{
    // The bytes are the same as in the ordinary file, so the extension alone makes this a
    // template.
    const QString templatePath = QDir(folder).filePath(QStringLiteral("t.vellumarkt"));
    QFile::copy(path, templatePath);
    const auto document = readDocumentAt(templatePath);
    ASSERT_TRUE(document);
    // Without a file URL a later save cannot write over the template, and the type below is the
    // ordinary document's, not the template's.
    EXPECT_FALSE(document->fileURL());
    EXPECT_EQ(document->fileType(), Identifiers::documentTypeIdentifier);
    ASSERT_TRUE(document->lastLoadedRestorableState);
    EXPECT_TRUE(document->lastLoadedRestorableState->isFromTemplate);
}

TEST_F(TimelineNSDocumentTest, ADamagedContainerSaysWhichBlockFailedAndItsFileStaysAsItWas)
{
    QByteArray bytes = fileBytes(path);
    // Only the end is cut off, so the start of the container is still there and the failure has to
    // be reported as damage to a known format.
    bytes.truncate(bytes.size() - 40);
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(bytes);
    damaged.close();

    const DocumentReadResult read = readDocumentFile(path, DocumentEncryptionCache::shared());
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->domain(), Error::fileDomain());
    EXPECT_EQ(read.error->code(), Error::fileReadCorruptFileCode);
    EXPECT_TRUE(read.error->localizedDescription().contains(QStringLiteral("damaged")))
        << read.error->localizedDescription().toStdString();
    // Compared with the shortened bytes, not the original ones: a failed read must neither repair
    // nor rewrite the file.
    EXPECT_EQ(fileBytes(path), bytes);
}

TEST_F(TimelineNSDocumentTest, AMissingFileSaysItCouldNotBeOpened)
{
    const DocumentReadResult read = readDocumentFile(
        QDir(folder).filePath(QStringLiteral("none.vellumark")), DocumentEncryptionCache::shared());
    ASSERT_TRUE(read.error);
    // The comparison is exact, curly quotes and apostrophe included, so a change to the message's
    // wording has to be made here too.
    EXPECT_EQ(
        read.error->localizedDescription(), QStringLiteral("The file “none.vellumark” couldn’t be opened."));
}

// --- saving

struct ContainerCase {
    const char* name;
    // Whether the test calls enableUnpackagedSaving(), which asks for plain XML.
    bool plainFlag;
    bool password;
    // The container expected both in the saving options and in the bytes on disk.
    Kind expected;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages, where it would otherwise dump the raw bytes of the struct.
void PrintTo(const ContainerCase& c, std::ostream* os)
{
    *os << c.name;
}

class SavedContainerTest : public TimelineNSDocumentTest,
                           public ::testing::WithParamInterface<ContainerCase> { };

TEST_P(SavedContainerTest, TheFileHasTheContainerThePasswordAndFlagAskFor)
{
    const ContainerCase& c = GetParam();
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    if (c.password)
        document->setPassword(QStringLiteral("secret"), QStringLiteral("the usual"));
    if (c.plainFlag)
        document->enableUnpackagedSaving();
    // The choice of container is checked before anything is written, so a failure shows whether
    // the choice or the writing went wrong.
    EXPECT_EQ(document->savingOptions().containerFormat.kind, c.expected);
    ASSERT_FALSE(save(*document, path));

    const QByteArray bytes = fileBytes(path);
    // The key cache is empty on purpose: an unencrypted file has to load without any key, and an
    // encrypted one has to fail.
    const DocumentReadResult reread = readDocumentData(bytes, DocumentEncryptionCache());
    switch (c.expected) {
    case Kind::plainFile:
        EXPECT_TRUE(bytes.startsWith("<?xml"));
        ASSERT_TRUE(reread.loaded);
        break;
    case Kind::dca:
        EXPECT_FALSE(bytes.startsWith("<?xml"));
        // 1f 8b are the two bytes every gzip stream starts with, so this rules out a compressed
        // single file.
        EXPECT_FALSE(bytes.startsWith("\x1f\x8b"));
        ASSERT_TRUE(reread.loaded);
        EXPECT_FALSE(reread.loaded->encryption);
        break;
    case Kind::dcaEncrypted:
        ASSERT_TRUE(reread.error);
        // The read must fail for want of the key, with the encryption parameters attached to the
        // error; any other read error would not count.
        EXPECT_TRUE(VellumarkNSErrors::encryptionParameters(*reread.error));
        EXPECT_FALSE(bytes.contains("Launch"));
        break;
    case Kind::gzip:
        // No row of this suite expects gzip, so getting here means a row was added without checks
        // of its own.
        FAIL() << "no save writes gzip";
    }
}

// The rows are the four combinations of the two flags. With both set the result is dcaEncrypted
// and not plainFile, so asking for plain XML cannot strip a password from the file.
INSTANTIATE_TEST_SUITE_P(Containers, SavedContainerTest,
    ::testing::Values(ContainerCase { "no_password", false, false, Kind::dca },
        ContainerCase { "plain_flag", true, false, Kind::plainFile },
        ContainerCase { "password", false, true, Kind::dcaEncrypted },
        ContainerCase { "password_wins_over_plain_flag", true, true, Kind::dcaEncrypted }),
    PrintedName {});

// Every container written through the save path, from its snapshot to the
// file: the archives keep a picture; the single-file formats cannot, so they
// refuse, name the way out and leave the file as it was.
struct WrittenContainerCase {
    const char* name;
    // Put into the saving options by hand, so a row can ask for a container the suite above never
    // expects from a document, such as gzip.
    Kind container;
    // Chooses between a timeline with one embedded picture and one with a single event and no
    // picture.
    bool withPicture;
};
void PrintTo(const WrittenContainerCase& c, std::ostream* os)
{
    *os << c.name;
}

class WrittenContainerTest : public TimelineNSDocumentTest,
                             public ::testing::WithParamInterface<WrittenContainerCase> { };

TEST_P(WrittenContainerTest, KeepsThePictureOrRefusesNamingSaveAs)
{
    const WrittenContainerCase& c = GetParam();
    // One key serves both directions: it encrypts the snapshot here and goes into the cache for
    // the reread below.
    const DCAEncryption key(QStringLiteral("secret"), QString(), &quickCalibration);
    DocumentSavingOptions options = DocumentSavingOptions::standard();
    switch (c.container) {
    case Kind::plainFile:
        options.containerFormat = DocumentContainerFormat::plainFile();
        break;
    case Kind::gzip:
        options.containerFormat = DocumentContainerFormat::gzip();
        break;
    case Kind::dca:
        options.containerFormat = DocumentContainerFormat::dca();
        break;
    case Kind::dcaEncrypted:
        options.containerFormat = DocumentContainerFormat::dcaEncrypted(key);
        break;
    }
    std::shared_ptr<TimelineDocument> document
        = c.withPicture ? documentWithPicture() : documentWithEvents({ QStringLiteral("Launch") });
    // SetUp has already written a file at this path, so a refused write has something it could
    // spoil.
    const QByteArray before = fileBytes(path);

    const SaveSnapshot snapshot { document, RestorableState(), options };
    // True only when both conditions meet: a picture in gzip gives true, a picture in dca gives
    // false, and without a picture every container gives false.
    const bool pictureIsLost = c.withPicture && (c.container == Kind::plainFile || c.container == Kind::gzip);
    try {
        // Failure is reported by an exception and not by a return value, so the line after this
        // call is reached only when the file was written.
        writeSnapshot(snapshot, path);
        EXPECT_FALSE(pictureIsLost) << "saved without its picture";
    } catch (const Error& error) {
        // An error for a container that can hold its content is a real failure; the assertion ends
        // the test here with the message it carried.
        ASSERT_TRUE(pictureIsLost) << error.localizedDescription().toStdString();
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("blue.png")));
        EXPECT_TRUE(error.recoverySuggestion().contains(QStringLiteral("File ▸ Save As…")))
            << error.recoverySuggestion().toStdString();
        EXPECT_EQ(fileBytes(path), before);
        // Only the fixture's own file may be listed, so a refused write leaves no half-made file
        // under another visible name.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { QStringLiteral("a.vellumark") });
        // The checks below are for a file that was written; after a refusal the path still holds
        // the fixture's old timeline.
        return;
    }

    const QByteArray bytes = fileBytes(path);
    // Each of these compares two conditions, so it works both ways: a plain file must begin with
    // the XML declaration, and no other container may.
    EXPECT_EQ(bytes.startsWith("<?xml"), c.container == Kind::plainFile);
    EXPECT_EQ(bytes.startsWith("\x1f\x8b"), c.container == Kind::gzip);
    DocumentEncryptionCache keys;
    keys.insert(key);
    const DocumentReadResult reread = readDocumentData(bytes, keys);
    ASSERT_TRUE(reread.loaded);
    EXPECT_EQ(reread.loaded->encryption.has_value(), c.container == Kind::dcaEncrypted);
    EXPECT_EQ(eventTitles(*reread.loaded->document), QStringList { QStringLiteral("Launch") });
    EXPECT_EQ(reread.loaded->document->embeddedObjects().size(), c.withPicture ? 1 : 0);
    if (c.container == Kind::dcaEncrypted) {
        // Counterpart to the reread above, which would also succeed, key or no key, if the file
        // had been written unencrypted.
        EXPECT_TRUE(readDocumentData(bytes, DocumentEncryptionCache()).error) << "readable without the key";
    }
}

// The two rows without a picture show that the picture is what gets refused, not the plain or gzip
// format itself.
INSTANTIATE_TEST_SUITE_P(Containers, WrittenContainerTest,
    ::testing::Values(WrittenContainerCase { "archive_with_picture", Kind::dca, true },
        WrittenContainerCase { "encrypted_archive_with_picture", Kind::dcaEncrypted, true },
        WrittenContainerCase { "plain_with_picture", Kind::plainFile, true },
        WrittenContainerCase { "gzip_with_picture", Kind::gzip, true },
        WrittenContainerCase { "plain_without_picture", Kind::plainFile, false },
        WrittenContainerCase { "gzip_without_picture", Kind::gzip, false }),
    PrintedName {});

// After Save as Plain XML a timeline with a picture cannot be saved in place;
// Save As writes the archive and ends plain XML, so Save works again.
TEST_F(TimelineNSDocumentTest, SaveAsLeadsAPlainDocumentWithAPictureBackToTheArchive)
{
    const QString pictured
        = writeDocument(QDir(folder).filePath(QStringLiteral("p.vellumark")), *documentWithPicture());
    const auto document = readDocumentAt(pictured);
    ASSERT_TRUE(document);
    // Plain saving is turned on only after the picture is in the document, which is what brings
    // about the conflict the next save meets.
    document->enableUnpackagedSaving();
    editTitle(*document, QStringLiteral("Renamed"));
    const QByteArray before = fileBytes(pictured);

    std::optional<Error> outcome;
    bool finished = false;
    // Shared by the three saves below. It overwrites the outcome each time, so an earlier error
    // cannot linger after a success, but the finished flag has to be cleared by hand before each
    // call.
    const auto record = [&](const std::optional<Error>& error) {
        outcome = error;
        finished = true;
    };
    document->saveDocument(nullptr, record);
    ASSERT_TRUE(runUntil([&] { return finished; }));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->recoverySuggestion().contains(QStringLiteral("File ▸ Save As…")));
    EXPECT_EQ(fileBytes(pictured), before);
    // A refused save must leave the document marked as edited, since the new title exists only in
    // memory.
    EXPECT_TRUE(document->isDocumentEdited());

    const QString chosen = QDir(folder).filePath(QStringLiteral("kept.vellumark"));
    // Queued before the call, because Save As takes its path from this list in place of a panel.
    prompts->savePaths.push_back(chosen);
    finished = false;
    document->saveDocumentAs(nullptr, record);
    ASSERT_TRUE(runUntil([&] { return finished; }));
    ASSERT_FALSE(outcome) << outcome->localizedDescription().toStdString();
    // With the plain flag gone, the ordinary save further down writes the archive, which can hold
    // the picture.
    EXPECT_FALSE(document->saveInPlainFormat());
    EXPECT_EQ(document->fileURL(), chosen);
    EXPECT_FALSE(document->isDocumentEdited());
    const auto reread = readDocumentAt(chosen);
    ASSERT_TRUE(reread);
    EXPECT_EQ(eventTitles(reread->ec().doc()), QStringList { QStringLiteral("Renamed") });
    EXPECT_EQ(reread->ec().doc().embeddedObjects().size(), 1);

    // A further edit gives the last save something new to write, so the title read back shows that
    // this save reached the file.
    editTitle(*document, QStringLiteral("Renamed again"));
    finished = false;
    document->saveDocument(nullptr, record);
    ASSERT_TRUE(runUntil([&] { return finished; }));
    EXPECT_FALSE(outcome);
    EXPECT_EQ(
        eventTitles(readDocumentAt(chosen)->ec().doc()), QStringList { QStringLiteral("Renamed again") });
    // Covers the whole test: even the refused save came back through the callback alone and showed
    // no alert.
    EXPECT_TRUE(prompts->alerts.isEmpty());
}

TEST_F(TimelineNSDocumentTest, CreatorMetadataIsStampedIntoTheFileOnly)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    editTitle(*document, QStringLiteral("Launch day"));
    const DocumentMetadataKey creator(DocumentMetadataKey::BuiltIn::creatorSoftwareName);
    // The key is absent before the save, so finding it in the file afterwards shows that the save
    // added it.
    ASSERT_FALSE(document->ec().doc().stringForMetadataKey(creator));
    ASSERT_FALSE(save(*document, path));
    EXPECT_FALSE(document->ec().doc().stringForMetadataKey(creator))
        << "the open document keeps its metadata";

    const auto reread = readDocumentAt(path);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->ec().doc().stringForMetadataKey(creator), QvBundleProperties::name());
    EXPECT_TRUE(reread->ec().doc().stringForMetadataKey(DocumentMetadataKey::BuiltIn::creatorPlatform));
    EXPECT_EQ(eventTitles(reread->ec().doc()).first(), QStringLiteral("Launch day"));
}

TEST_F(TimelineNSDocumentTest, SaveCleansTheDocumentAndKeepsEditsMadeWhileItWrote)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    editTitle(*document, QStringLiteral("First"));
    bool finished = false;
    // Calls saveToURL directly, because save() would wait for the end and leave no moment to edit
    // while the write is under way.
    document->saveToURL(path, TimelineNSDocument::SaveOperation::save, [&](const auto&) { finished = true; });
    // An edit after the snapshot is not in this save, so the document stays edited.
    editTitle(*document, QStringLiteral("Second"));
    ASSERT_TRUE(runUntil([&] { return finished; }));
    // The finished save covers the state of its snapshot only; clearing the mark here would lose
    // track of "Second", which is in no file yet.
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(eventTitles(readDocumentAt(path)->ec().doc()).first(), QStringLiteral("First"));
    ASSERT_FALSE(save(*document, path));
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(TimelineNSDocumentTest, AFailedSaveSaysWhyAndLeavesTheOldFileWhole)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    const QByteArray before = fileBytes(path);
    editTitle(*document, QStringLiteral("Changed"));
    // Declared outside the block so that it outlives the limit, which has to be lifted before the
    // checks below run.
    std::optional<Error> error;
    {
        // A disk with no room: no file may grow past a few bytes.
        test::FileSizeLimit full(16);
        // If the limit could not be set the save would simply succeed, so the test stops here and
        // does not blame the save.
        ASSERT_TRUE(full.isSet());
        error = save(*document, path);
    }
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->localizedDescription().contains(QStringLiteral("a.vellumark")))
        << error->localizedDescription().toStdString();
    EXPECT_FALSE(error->recoverySuggestion().isEmpty());
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_TRUE(document->isDocumentEdited());
    // Hidden files are listed as well, because a temporary file may have a name that starts with a
    // dot.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList { QStringLiteral("a.vellumark") })
        << "no temporary file is left behind";
}

TEST_F(TimelineNSDocumentTest, SavesRunOneAtATimeInTheOrderAsked)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    QStringList finished;
    const QString other = QDir(folder).filePath(QStringLiteral("b.vellumark"));
    editTitle(*document, QStringLiteral("One"));
    document->saveToURL(
        other, TimelineNSDocument::SaveOperation::saveTo, [&](const auto&) { finished << "saveTo"; });
    // Asked for before the first save has finished, so it has to wait its turn. The callbacks
    // append to the list as they come, which records the real order.
    document->saveToURL(
        path, TimelineNSDocument::SaveOperation::save, [&](const auto&) { finished << "save"; });
    // The event loop has not run since the two calls, so at least one save must still be
    // outstanding.
    EXPECT_TRUE(document->isSaving());
    ASSERT_TRUE(runUntil([&] { return finished.size() == 2; }));
    EXPECT_EQ(finished, (QStringList { QStringLiteral("saveTo"), QStringLiteral("save") }));
    EXPECT_FALSE(document->isSaving());
    EXPECT_EQ(document->fileURL(), path) << "Save To leaves the document's file as it was";
}

// --- autosave and drafts

TEST_F(TimelineNSDocumentTest, AnEditSchedulesAnAutosaveInPlaceFiveSecondsLater)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->autosaveDelayMilliseconds(), 5000);
    editTitle(*document, QStringLiteral("Autosaved"));
    EXPECT_TRUE(document->autosaveIsScheduled());
    // Changed while the first edit's autosave is still pending. The next edit schedules with the
    // new delay, so the test does not have to sit out five seconds.
    document->setAutosaveDelayMilliseconds(0);
    editTitle(*document, QStringLiteral("Autosaved again"));
    // An autosave in place counts as a real save, so the edited mark going away is the sign that
    // the file is written. A draft would leave the mark set.
    ASSERT_TRUE(runUntil([&] { return !document->isDocumentEdited(); }));
    EXPECT_EQ(eventTitles(readDocumentAt(path)->ec().doc()).first(), QStringLiteral("Autosaved again"));
}

TEST_F(TimelineNSDocumentTest, WithAutosaveOffNothingIsScheduled)
{
    Preferences::instance().setAutosave(false);
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    editTitle(*document, QStringLiteral("Kept in memory"));
    EXPECT_FALSE(document->autosaveIsScheduled());
    // Tests outside this fixture do not pass through its SetUp, so the shared preference is put
    // back here.
    Preferences::instance().setAutosave(true);
}

TEST_F(TimelineNSDocumentTest, AnUntitledDocumentAutosavesADraftThatGoesOnceSaved)
{
    auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    // Taking the URL away makes the document untitled while it keeps its content, so autosave has
    // no file to write in place.
    document->setFileURL(std::nullopt);
    editTitle(*document, QStringLiteral("Draft"));
    document->autosave();
    // The test gives autosave() no callback, so isSaving() going false serves as the signal that
    // it is over.
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    ASSERT_TRUE(document->draftPath());
    EXPECT_TRUE(DraftStore::isDraft(*document->draftPath()));
    EXPECT_EQ(
        eventTitles(readDocumentAt(*document->draftPath())->ec().doc()).first(), QStringLiteral("Draft"));
    EXPECT_TRUE(document->isDocumentEdited()) << "a draft is no save";
    // With no file to point to, the record holds an empty path and only the window's name.
    const DraftStore::Record untitled { std::nullopt, QStringLiteral("Untitled") };
    EXPECT_EQ(DraftStore::record(*document->draftPath()), untitled) << "the name its window showed";

    // Copied now because the save below clears draftPath(), and the test still needs to look for
    // the old file.
    const QString draft = *document->draftPath();
    const QString chosen = QDir(folder).filePath(QStringLiteral("kept.vellumark"));
    prompts->savePaths.push_back(chosen);
    bool finished = false;
    document->saveDocument(nullptr, [&](const auto&) { finished = true; });
    ASSERT_TRUE(runUntil([&] { return finished; }));
    EXPECT_EQ(document->fileURL(), chosen);
    EXPECT_FALSE(QFile::exists(draft));
    EXPECT_EQ(DraftStore::record(draft), DraftStore::Record {}) << "the record goes with the draft";
    EXPECT_FALSE(document->draftPath());
}

// Autosave asks nothing: when plain XML cannot hold the picture, the edits
// go to the autosave location as an archive, and the document says why.
TEST_F(TimelineNSDocumentTest, AutosaveThatTheFileCannotTakeKeepsTheEditsAsADraftWithoutAnAlert)
{
    const QString pictured
        = writeDocument(QDir(folder).filePath(QStringLiteral("p.vellumark")), *documentWithPicture());
    const auto document = readDocumentAt(pictured);
    ASSERT_TRUE(document);
    document->enableUnpackagedSaving();
    editTitle(*document, QStringLiteral("Renamed"));
    const QByteArray before = fileBytes(pictured);
    // Called directly, so the test depends neither on the timer nor on its delay.
    document->autosave();
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));

    EXPECT_TRUE(prompts->alerts.isEmpty());
    // One autosave has to do three things: leave the plain file alone, keep the document marked as
    // edited, and put the edits elsewhere.
    EXPECT_EQ(fileBytes(pictured), before);
    EXPECT_TRUE(document->isDocumentEdited());
    ASSERT_TRUE(document->draftPath());
    EXPECT_TRUE(DraftStore::isDraft(*document->draftPath()));
    const auto draft = readDocumentAt(*document->draftPath());
    ASSERT_TRUE(draft);
    EXPECT_EQ(eventTitles(draft->ec().doc()), QStringList { QStringLiteral("Renamed") });
    // The draft holds the picture, so it was written as an archive even though the document is set
    // to plain XML.
    EXPECT_EQ(draft->ec().doc().embeddedObjects().size(), 1);
    EXPECT_EQ(DraftStore::record(*document->draftPath()).file, pictured) << "the draft knows its file";
    EXPECT_TRUE(document->autosaveNote().contains(QStringLiteral("kept in the autosave location")))
        << document->autosaveNote().toStdString();
    EXPECT_TRUE(document->autosaveNote().contains(QStringLiteral("File ▸ Save As…")));

    // Kept for the check after Save As, which has to delete the draft once the edits are in a file
    // of the person's choosing.
    const QString draftPath = *document->draftPath();
    prompts->savePaths.push_back(QDir(folder).filePath(QStringLiteral("kept.vellumark")));
    bool finished = false;
    document->saveDocumentAs(nullptr, [&](const auto&) { finished = true; });
    ASSERT_TRUE(runUntil([&] { return finished; }));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(QFile::exists(draftPath));
    // The note described a conflict that Save As has resolved, so it has to go as well.
    EXPECT_TRUE(document->autosaveNote().isEmpty());
}

// A revert that takes a while shows its "Loading …" row, as opening does:
// every thread that reads documents is busy, so the read waits until the
// test frees them; the window's painting, on Qt's own threads, goes on.
TEST_F(TimelineNSDocumentTest, ALongRevertShowsItsLoadingRowUntilItEnds)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    editTitle(*document, QStringLiteral("Changed"));
    // Collects the titles of the shared tracker's rows and keeps those containing the text, so
    // rows of other work do not count. Without a view controller the list is simply empty.
    const auto loadingRows = [] {
        QStringList titles;
        if (const ProgressTrackerVC* vc = CommonProgressTracker::shared().vc())
            for (const ProgressTrackerView* row : vc->rows())
                titles.append(row->title());
        return titles.filter(QStringLiteral("Loading a.vellumark"));
    };
    // One reading thread, kept busy until the loading row shows.
    QThreadPool& workers = documentReadingPool();
    // The pool belongs to the whole process, so its thread count is remembered and put back before
    // the assertions can end the test.
    const int threads = workers.maxThreadCount();
    workers.setMaxThreadCount(1);
    const int busy = 1;
    QSemaphore gate;
    // Counted up on the pool's thread and read on this one, hence atomic.
    std::atomic<int> waiting = 0;
    for (int index = 0; index < busy; ++index) {
        workers.start([&] {
            ++waiting;
            gate.acquire();
        });
    }
    // The revert is asked for only once the blocker really occupies the single thread, so its read
    // can do nothing but queue behind it.
    ASSERT_TRUE(runUntil([&] { return waiting == busy; }));

    bool finished = false;
    std::optional<Error> outcome;
    document->revertDocumentToSaved([&](const std::optional<Error>& error) {
        outcome = error;
        finished = true;
    });
    // The result is stored and asserted later. An assertion here would leave the function with the
    // worker still blocked on a semaphore that is about to be destroyed, and with the pool reduced
    // to one thread.
    const bool shown = runUntil([&] { return loadingRows().size() == 1; });
    gate.release(busy);
    const bool ended = runUntil([&] { return finished; });
    workers.setMaxThreadCount(threads);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(outcome);
    EXPECT_EQ(eventTitles(document->ec().doc()).first(), QStringLiteral("Launch"));
    // The row may go a moment after the revert's callback, so this waits for it instead of
    // checking once.
    EXPECT_TRUE(runUntil([&] { return loadingRows().isEmpty(); }));
}

// An automation call asks the document to be current before it edits; a
// revert already reading ends first, so it cannot take the call's edit away
// after the call has answered.
TEST_F(TimelineNSDocumentTest, AskingWhileARevertReadsWaitsForTheRevert)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    editTitle(*document, QStringLiteral("Changed"));
    QThreadPool& workers = documentReadingPool();
    const int threads = workers.maxThreadCount();
    workers.setMaxThreadCount(1);
    QSemaphore gate;
    std::atomic<bool> busy = false;
    workers.start([&] {
        busy = true;
        gate.acquire();
    });
    // Both requests below must find the reading thread taken; otherwise the revert could finish
    // before the second one is made.
    ASSERT_TRUE(runUntil([&] { return busy.load(); }));

    QStringList order;
    document->revertDocumentToSaved([&](const std::optional<Error>& error) {
        EXPECT_FALSE(error);
        order.append(QStringLiteral("reverted"));
    });
    // The callback notes the title at the moment it runs, which shows whether the reverted content
    // was already in place.
    document->readFileIfChangedOnDisk([&](const std::optional<Error>& error) {
        EXPECT_FALSE(error);
        order.append(QStringLiteral("asked of ") + eventTitles(document->ec().doc()).first());
    });
    // Copied before the gate opens: any entry in it was answered without waiting for the read.
    const QStringList whileReading = order;
    gate.release();
    const bool ended = runUntil([&] { return order.size() == 2; });
    workers.setMaxThreadCount(threads);
    EXPECT_TRUE(whileReading.isEmpty()) << whileReading.join(u", ").toStdString();
    ASSERT_TRUE(ended);
    // Had the second request been answered too early, its entry would come first and read "asked
    // of Changed".
    EXPECT_EQ(order, (QStringList { QStringLiteral("reverted"), QStringLiteral("asked of Launch") }));

    // With no reading under way, the asking is answered at once.
    bool atOnce = false;
    // The flag is checked without running the event loop, so the callback has to be called before
    // the function returns.
    document->readFileIfChangedOnDisk([&](const std::optional<Error>&) { atOnce = true; });
    EXPECT_TRUE(atOnce);
}

TEST_F(TimelineNSDocumentTest, RevertReadsTheFileAgainIntoTheSameContext)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    // Kept to compare after the revert: the new content has to go into the existing context, so
    // whoever holds that context goes on seeing this document.
    const auto context = document->editingContext();
    editTitle(*document, QStringLiteral("Changed"));
    bool finished = false;
    document->revertDocumentToSaved([&](const auto& error) {
        EXPECT_FALSE(error);
        finished = true;
    });
    ASSERT_TRUE(runUntil([&] { return finished; }));
    EXPECT_EQ(document->editingContext(), context);
    EXPECT_EQ(eventTitles(document->ec().doc()).first(), QStringLiteral("Launch"));
    EXPECT_FALSE(document->isDocumentEdited());
    // The old undo steps belong to content that the revert has replaced, so none may remain.
    EXPECT_FALSE(document->undoManager().canUndo());
}

// --- the file changed on disk by another program

// Another program's version of the file: other titles, another length.
void writeOtherVersion(const QString& path)
{
    // Writes with the test helper and not through a document's save, so an open document sees a
    // write it did not make.
    writeDocument(
        path, *documentWithEvents({ QStringLiteral("Written elsewhere"), QStringLiteral("Landing") }));
}

TEST_F(TimelineNSDocumentTest, AnUneditedDocumentReadsItsFileAgainWhenAnotherProgramWritesIt)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    writeOtherVersion(path);
    // Nothing is called on the document; it has to notice the write by itself while the event loop
    // runs. The check for an empty list protects first(), which must not be called without
    // elements.
    EXPECT_TRUE(runUntil([&] {
        return !eventTitles(document->ec().doc()).isEmpty()
            && eventTitles(document->ec().doc()).first() == u"Written elsewhere";
    }));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(prompts->alerts.isEmpty()) << "nothing to ask";

    // Its own saves are not taken for another program's.
    editTitle(*document, QStringLiteral("Mine"));
    EXPECT_FALSE(save(*document, path));
    // The second round is the telling one: if the first save's own write counted as foreign, this
    // save would be refused as a change on disk.
    editTitle(*document, QStringLiteral("Mine again"));
    EXPECT_FALSE(save(*document, path));
    EXPECT_EQ(eventTitles(readDocumentAt(path)->ec().doc()).first(), QStringLiteral("Mine again"));
}

// Nobody to ask: the changes go to a draft of their own, and the document
// takes the file's version, which is what it then shows and saves.
TEST_F(TimelineNSDocumentTest, AnEditedDocumentWithoutAWindowNeverSavesOverAnotherProgramsVersion)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    // With no delay an autosave is due as soon as the event loop runs, so the timer, too, gets its
    // chance to overwrite the file.
    document->setAutosaveDelayMilliseconds(0);
    editTitle(*document, QStringLiteral("Mine"));
    // The draft store may already hold drafts from elsewhere, so the test compares the lists
    // before and after instead of expecting an empty store.
    const QStringList draftsBefore = DraftStore::existingDrafts();
    writeOtherVersion(path);
    document->autosave();
    const std::optional<Error> saved = save(*document, path);
    ASSERT_TRUE(saved);
    // The domain is taken from an error made on the spot, so the test does not repeat its text.
    EXPECT_EQ(saved->domain(), TimelineNSDocument::FileChangedOnDisk::error({}).domain());
    EXPECT_EQ(eventTitles(readDocumentAt(path)->ec().doc()).first(), QStringLiteral("Written elsewhere"));

    // The refused save returns first; the document takes over the file's version afterwards and is
    // then unedited.
    ASSERT_TRUE(runUntil([&] { return !document->isDocumentEdited(); }));
    EXPECT_EQ(eventTitles(document->ec().doc()).first(), QStringLiteral("Written elsewhere"));
    QStringList drafts = DraftStore::existingDrafts();
    for (const QString& draft : draftsBefore)
        drafts.removeAll(draft);
    // The timer, the direct autosave and the explicit save could each meet the same conflict, yet
    // the edits may be kept only once.
    ASSERT_EQ(drafts.size(), 1);
    EXPECT_EQ(eventTitles(readDocumentAt(drafts[0])->ec().doc()).first(), QStringLiteral("Mine"));
    // The draft would otherwise stay in the store after the test and go on being listed.
    QFile::remove(drafts[0]);
}

// An edited document in a window asks; each answer, and what the file and
// the window then hold. Keep My Version saves at once, as its words say:
// no autosave comes meanwhile.
struct DiskChangeAnswerCase {
    const char* name;
    // Position of the chosen button in recoveryOptions(): 0 keeps the window's version, 1 reverts
    // to the file's.
    int answer;
    // The first title a fresh read of the file gives once everything has settled.
    const char* fileTitle;
    const char* windowTitle;
};

void PrintTo(const DiskChangeAnswerCase& answerCase, std::ostream* out)
{
    *out << answerCase.name;
}

class DiskChangeAnswerTest : public TimelineNSDocumentTest,
                             public ::testing::WithParamInterface<DiskChangeAnswerCase> { };

TEST_P(DiskChangeAnswerTest, TheWindowAsksWhoseVersionStays)
{
    TimelineDocumentController controller;
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    // Ten minutes, far longer than the test runs. When the answer is to keep the window's version,
    // the write can therefore come only from the answer itself.
    document->setAutosaveDelayMilliseconds(600'000);
    // The alert can appear as soon as the event loop runs, so the answer has to be waiting before
    // then.
    prompts->alertAnswers.push_back(GetParam().answer);
    editTitle(*document, QStringLiteral("Mine"));
    writeOtherVersion(path);
    ASSERT_TRUE(runUntil([&] { return !prompts->alerts.isEmpty(); }));
    EXPECT_EQ(prompts->alerts.first().buttons, TimelineNSDocument::FileChangedOnDisk::recoveryOptions());
    // Waits for all three conditions together, since the document may look settled before the file
    // holds the expected title, or the other way round. The file is read afresh on each try.
    EXPECT_TRUE(runUntil([&] {
        return !document->isDocumentEdited() && !document->isSaving()
            && eventTitles(readDocumentAt(path)->ec().doc()).first() == QLatin1String(GetParam().fileTitle);
    })) << eventTitles(readDocumentAt(path)->ec().doc()).first().toStdString();
    EXPECT_EQ(eventTitles(document->ec().doc()).first(), QLatin1String(GetParam().windowTitle));
    // Keeping the window's version writes the file once more; that write must not be taken for
    // another foreign change and raise a second alert.
    EXPECT_EQ(prompts->alerts.size(), 1);
    controller.removeDocument(document);
}

INSTANTIATE_TEST_SUITE_P(Answers, DiskChangeAnswerTest,
    ::testing::Values(DiskChangeAnswerCase { "keep_my_version", 0, "Mine", "Mine" },
        DiskChangeAnswerCase { "revert_to_saved", 1, "Written elsewhere", "Written elsewhere" }),
    PrintedName {});

// --- other instances of the program

// Another instance of the program: a registry of its own on the same folder.
struct OtherInstance {
    // Uses the same shared folder as the program's registry but is a separate object, so what the
    // program holds counts as held elsewhere here. One process can thus play both parts.
    OpenFileRegistry registry { OpenFileRegistry::sharedFolder() };
};

TEST_F(TimelineNSDocumentTest, OtherInstancesSeeTheFileADocumentHasUntilItCloses)
{
    const OtherInstance other;
    TimelineDocumentController controller;
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    EXPECT_TRUE(other.registry.isHeldElsewhere(path));

    const QString moved = QDir(folder).filePath(QStringLiteral("b.vellumark"));
    // Save As gives the document a new file, so its hold has to move from a.vellumark to
    // b.vellumark.
    ASSERT_FALSE(save(*document, moved, TimelineNSDocument::SaveOperation::saveAs));
    EXPECT_FALSE(other.registry.isHeldElsewhere(path)) << "let go of with the file it had";
    EXPECT_TRUE(other.registry.isHeldElsewhere(moved));

    controller.removeDocument(document);
    EXPECT_FALSE(other.registry.isHeldElsewhere(moved)) << "closed, though something still refers to it";
}

// A person's start and an automation action open the same file at once:
// whichever ends first, the program has one document for it, in a window.
class OpeningsAtOnceTest : public TimelineNSDocumentTest, public ::testing::WithParamInterface<bool> { };

TEST_P(OpeningsAtOnceTest, MakeOneDocumentShownInAWindow)
{
    TimelineDocumentController controller;
    QList<std::shared_ptr<TimelineNSDocument>> opened;
    // Appends the document each request is answered with; display says whether that request asks
    // for a window.
    const auto open = [&](bool display) {
        controller.openDocument(path, display,
            [&](std::shared_ptr<TimelineNSDocument> document, bool, const std::optional<Error>& error) {
                EXPECT_FALSE(error);
                opened.append(std::move(document));
            });
    };
    const bool windowFirst = GetParam();
    open(windowFirst);
    // Made with the opposite flag and before the event loop has run again, so the two requests
    // overlap. With the parameter true, the one asking for a window goes first.
    open(!windowFirst);
    ASSERT_TRUE(runUntil([&] { return opened.size() == 2; }));
    ASSERT_EQ(controller.documents().size(), 1);
    EXPECT_EQ(opened[0], controller.documents().first());
    EXPECT_EQ(opened[1], controller.documents().first());
    // Only one of the two requests asked for a window; the shared document must have it whichever
    // came first.
    EXPECT_TRUE(controller.documents().first()->window());
    controller.removeDocument(controller.documents().first());
}

// The suffix is built by hand because a plain bool has no name field to print.
INSTANTIATE_TEST_SUITE_P(
    Orders, OpeningsAtOnceTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
        return std::string(info.param ? "window_first" : "action_first");
    });

// A file another instance has open: a document without a window (an
// automation action's) keeps its changes and writes nothing; one in a
// window is the person's, who saves as ever.
struct OpenElsewhereSaveCase {
    const char* name;
    // Chooses between a document opened through the controller with a window and one merely read
    // from the file.
    bool inWindow;
    // Whether saving is expected to reach the file; when false, the save must fail and the changes
    // stay in memory.
    bool written;
};

void PrintTo(const OpenElsewhereSaveCase& saveCase, std::ostream* out)
{
    *out << saveCase.name;
}

class OpenElsewhereSaveTest : public TimelineNSDocumentTest,
                              public ::testing::WithParamInterface<OpenElsewhereSaveCase> { };

TEST_P(OpenElsewhereSaveTest, OnlyAPersonsWindowWritesTheFile)
{
    TimelineDocumentController controller;
    const std::shared_ptr<TimelineNSDocument> document
        = GetParam().inWindow ? openInWindow(controller, path) : readDocumentAt(path);
    ASSERT_TRUE(document);
    OtherInstance other;
    // The other instance takes hold only after the document is open, so it is the saving that has
    // to notice it, not the opening.
    other.registry.hold(path);
    editTitle(*document, QStringLiteral("Mine"));

    // An explicit save and an autosave in place follow the same rule. In a window the first
    // already writes the change, and the second must still report no error.
    for (const auto operation :
        { TimelineNSDocument::SaveOperation::save, TimelineNSDocument::SaveOperation::autosaveInPlace }) {
        const std::optional<Error> saved = save(*document, path, operation);
        EXPECT_EQ(saved.has_value(), !GetParam().written);
        if (saved) {
            EXPECT_TRUE(TimelineNSDocument::FileOpenElsewhere::isError(*saved))
                << saved->localizedDescription().toStdString();
        }
    }
    EXPECT_EQ(eventTitles(readDocumentAt(path)->ec().doc()).first(),
        GetParam().written ? QStringLiteral("Mine") : QStringLiteral("Launch"));
    EXPECT_EQ(document->isDocumentEdited(), !GetParam().written) << "unsaved changes stay in memory";
    controller.removeDocument(document);
}

INSTANTIATE_TEST_SUITE_P(Documents, OpenElsewhereSaveTest,
    ::testing::Values(OpenElsewhereSaveCase { "without_a_window", false, false },
        OpenElsewhereSaveCase { "in_a_window", true, true }),
    PrintedName {});

// --- examples

class ExampleDocumentTest : public TimelineNSDocumentTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because it writes the file that the example below points
        // to.
        TimelineNSDocumentTest::SetUp();
        // Registers the fixture's own file as the example "Moon", so opening that path gives a
        // document that counts as a built-in example. This has to come before the read.
        ExampleDocuments::setShared(
            ExampleDocuments({ { 1, QStringLiteral("Moon"), QStringLiteral("Moon Landing"), path } }));
        document = readDocumentAt(path);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // document without checking it.
        ASSERT_TRUE(document);
        // As the document controller opens an example: an untitled copy under its title.
        document->setFileURL(std::nullopt);
        document->setDisplayName(QStringLiteral("Moon Landing"));
    }

    std::shared_ptr<TimelineNSDocument> document;
};

TEST_F(ExampleDocumentTest, OpensLockedAndSaveShowsTheExampleAlert)
{
    EXPECT_EQ(document->ec().bundledExampleBasename(), QStringLiteral("Moon"));
    EXPECT_FALSE(document->ec().isEditing());
    // Answers are positions in the alert's buttons, so 0 is Cancel here.
    prompts->alertAnswers.push_back(0);
    bool finished = false;
    document->saveDocument(nullptr, [&](const auto&) { finished = true; });
    // Checked without running the event loop: a cancelled save has nothing to write and calls back
    // before saveDocument returns.
    EXPECT_TRUE(finished);
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts[0].message, QStringLiteral("Example Document"));
    EXPECT_EQ(
        prompts->alerts[0].buttons, (QStringList { QStringLiteral("Cancel"), QStringLiteral("Save As…") }));
    EXPECT_TRUE(prompts->savePaths.empty());
}

TEST_F(ExampleDocumentTest, SaveAsTurnsItIntoAnOrdinaryEditableDocument)
{
    const QString copy = QDir(folder).filePath(QStringLiteral("mine.vellumark"));
    // 1 is "Save As…", which goes on to take the queued path. Both have to be in place before
    // saveDocument is called.
    prompts->alertAnswers.push_back(1);
    prompts->savePaths.push_back(copy);
    bool finished = false;
    document->saveDocument(nullptr, [&](const auto&) { finished = true; });
    ASSERT_TRUE(runUntil([&] { return finished; }));
    // Without its example name the document is no longer treated as built in, so it unlocks and
    // takes the name of its new file.
    EXPECT_FALSE(document->ec().bundledExampleBasename());
    EXPECT_TRUE(document->ec().isEditing());
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(document->displayName(), QStringLiteral("mine"));
}

TEST_F(ExampleDocumentTest, AnExamplesOwnFileIsNeverWritten)
{
    const QByteArray before = fileBytes(path);
    // An example opens locked, so editing is switched on by hand to reach the case of a changed
    // example.
    document->ec().setIsEditing(true);
    editTitle(*document, QStringLiteral("Overwritten?"));
    // No error comes back, so the caller is not told that nothing was written; only the comparison
    // of the bytes shows it.
    EXPECT_FALSE(save(*document, path));
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(ExampleDocumentTest, AutosaveOffersMakeEditableCopyWhichGoesOnAsADraft)
{
    document->ec().setIsEditing(true);
    editTitle(*document, QStringLiteral("My moon"));
    // 0 is the first of the recovery options, the editable copy.
    prompts->alertAnswers.push_back(0);
    document->autosave();
    // The alert is raised inside autosave() itself, so it can be checked before the event loop
    // runs.
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts[0].message,
        QStringLiteral("This document is a built-in example, and can't be edited."));
    EXPECT_EQ(prompts->alerts[0].buttons, TimelineNSDocument::AutosavingExampleDocument::recoveryOptions());
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    EXPECT_FALSE(document->ec().bundledExampleBasename());
    ASSERT_TRUE(document->draftPath());
    EXPECT_EQ(
        eventTitles(readDocumentAt(*document->draftPath())->ec().doc()).first(), QStringLiteral("My moon"));
    // The draft's document is never saved to a file of its own here, so the test removes the draft
    // itself.
    document->removeDraft();
}

TEST_F(ExampleDocumentTest, AutosaveUndoChangesPutsTheExampleBackLocked)
{
    document->ec().setIsEditing(true);
    editTitle(*document, QStringLiteral("My moon"));
    // 1 is the second of the recovery options, which drops the changes.
    prompts->alertAnswers.push_back(1);
    document->autosave();
    // Undoing the changes leaves nothing to write, and the state checked below has to be in place
    // as soon as autosave() returns.
    EXPECT_FALSE(document->isSaving());
    EXPECT_EQ(eventTitles(document->ec().doc()).first(), QStringLiteral("Launch"));
    EXPECT_EQ(document->ec().bundledExampleBasename(), QStringLiteral("Moon"));
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->fileURL());
    EXPECT_EQ(document->displayName(), QStringLiteral("Moon Landing"));
}

// --- undo

TEST_F(TimelineNSDocumentTest, EachUserEditIsOneUndoStepNamedByItsIntent)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    // The ampersand shows that the undo manager hands the intent back unchanged, not doubled as a
    // menu label would need it.
    editTitle(*document, QStringLiteral("Cut"), QStringLiteral("Cut & Paste"));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Cut & Paste"));
    nextTurn();
    editTitle(*document, QStringLiteral("Plain"), QStringLiteral("Rename Event"));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Rename Event"));

    document->undoManager().undo();
    EXPECT_EQ(eventTitles(document->ec().doc()).first(), QStringLiteral("Cut"));
    // The undone step keeps its own name on the redo side, while undo now offers the step before
    // it.
    EXPECT_EQ(document->undoManager().redoActionName(), QStringLiteral("Rename Event"));
    document->undoManager().undo();
    EXPECT_EQ(eventTitles(document->ec().doc()).first(), QStringLiteral("Launch"));
    EXPECT_FALSE(document->isDocumentEdited()) << "undoing every edit returns to the saved state";
    document->undoManager().redo();
    EXPECT_EQ(eventTitles(document->ec().doc()).first(), QStringLiteral("Cut"));
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Cut & Paste"));
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(TimelineNSDocumentTest, AutomaticAndReloadedChangesRegisterNothing)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    TimeContext later = document->ec().doc().timeContext();
    later.today = DateValue(2031, 5, 6);
    // Neither this nor the reload below is something a person did to the timeline, so undo must
    // not offer to take it back.
    document->ec().doc().refreshAfterDateChange(later);
    const auto reread = readDocumentAt(path);
    document->ec().reload(reread->ec().doc(), EditingContext::ReloadType::regularDocument());
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_FALSE(document->isDocumentEdited());
}

TEST_F(TimelineNSDocumentTest, AColourDragIsOneUndoStepBackToTheColourBeforeIt)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    const ColorChoice before = document->ec().doc().theme().documentStyle.backgroundColor;
    bool buttonHeld = true;
    // Takes the place of asking whether the mouse button is down. The variable is captured by
    // reference, so changing it below ends the drag.
    TimelineNSDocument::setColorDragProbe([&] { return buttonHeld; });
    changeBackground(*document, 0.1);
    // Each colour change gets its own turn. Otherwise the three could share one undo group anyway,
    // and the test would not show that the drag joins them.
    nextTurn();
    changeBackground(*document, 0.2);
    nextTurn();
    changeBackground(*document, 0.3);
    nextTurn();
    const ColorChoice last = document->ec().doc().theme().documentStyle.backgroundColor;
    EXPECT_TRUE(document->alreadyRegisteredFirstUndoForColorPanelDrag());

    buttonHeld = false;
    // The document notices the released button on its own while the event loop runs. Only then may
    // the next colour change open a new step.
    ASSERT_TRUE(runUntil([&] { return !document->colorPanelDragSuppressionCleanupRegistered(); }));
    EXPECT_FALSE(document->alreadyRegisteredFirstUndoForColorPanelDrag());

    // One undo goes from red 0.3 straight back to the colour before the drag, without stopping at
    // 0.2 or 0.1.
    document->undoManager().undo();
    EXPECT_EQ(document->ec().doc().theme().documentStyle.backgroundColor, before);
    EXPECT_FALSE(document->undoManager().canUndo()) << "the whole drag was one step";
    document->undoManager().redo();
    EXPECT_EQ(document->ec().doc().theme().documentStyle.backgroundColor, last);
}

TEST_F(TimelineNSDocumentTest, ColourClicksWithoutADragAreStepsOfTheirOwn)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    TimelineNSDocument::setColorDragProbe([] { return false; });
    changeBackground(*document, 0.1);
    nextTurn();
    changeBackground(*document, 0.2);
    document->undoManager().undo();
    // Undoing the second colour leaves the step for the first; if the two had been joined, nothing
    // would remain.
    EXPECT_TRUE(document->undoManager().canUndo());
}

TEST_F(TimelineNSDocumentTest, UndoAndRedoAreRefusedWhileCreatingAnElement)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    editTitle(*document, QStringLiteral("Changed"));
    document->undoManager().insertReason(DisableableUndoManager::ReasonDisabled::creatingElement);
    EXPECT_FALSE(document->undoManager().canUndo());
    EXPECT_FALSE(document->undoManager().canRedo());
    EXPECT_EQ(eventTitles(document->ec().doc()).first(), QStringLiteral("Changed"));
    // With the reasons cleared the earlier step is on offer again, so disabling hides the undo
    // steps and does not discard them.
    document->undoManager().setReasonsDisabled({});
    EXPECT_TRUE(document->undoManager().canUndo());
}

// --- passwords

TEST_F(TimelineNSDocumentTest, PasswordsAreSetChangedAndRemovedOnlyWithTheOldOne)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    document->setPassword(QStringLiteral("one"), QStringLiteral("first"));
    ASSERT_TRUE(document->encryption());
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_FALSE(document->undoManager().canUndo()) << "a password is no edit of the timeline";
    // Kept to show that changing the password also gives the file a new encryption identifier.
    const auto firstIdentifier = document->encryption()->parameters().fileEncryptionIdentifier;

    // Once a password is set, this call changes nothing; only changePassword(), which asks for the
    // old one, can replace it.
    document->setPassword(QStringLiteral("ignored"), QString());
    EXPECT_TRUE(document->encryption()->matchesPassword(QStringLiteral("one")));

    EXPECT_FALSE(document->changePassword(QStringLiteral("wrong"), QStringLiteral("two"), QString()));
    EXPECT_TRUE(
        document->changePassword(QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("second")));
    EXPECT_NE(document->encryption()->parameters().fileEncryptionIdentifier, firstIdentifier);
    EXPECT_EQ(document->encryption()->parameters().passwordHint, QStringLiteral("second"));

    // "one" was right until the change above, so this shows that the former password has stopped
    // working.
    EXPECT_FALSE(document->removePassword(QStringLiteral("one")));
    EXPECT_TRUE(document->removePassword(QStringLiteral("two")));
    EXPECT_FALSE(document->encryption());
}

// --- printing

struct MarginCase {
    const char* name;
    double top;
    double expectedLeft;
    double expectedTop;
};
void PrintTo(const MarginCase& c, std::ostream* os)
{
    *os << c.name;
}

class MarginRuleTest : public ::testing::TestWithParam<MarginCase> { };

TEST_P(MarginRuleTest, ATopMarginAboveZeroMakesEveryMargin72Points)
{
    PrintInfo info;
    info.topMargin = GetParam().top;
    // Differs from 72 so that the result shows whether the rule replaced the margin or left it
    // alone.
    info.leftMargin = 10;
    info.applyMarginRule();
    EXPECT_EQ(info.leftMargin, GetParam().expectedLeft);
    EXPECT_EQ(info.topMargin, GetParam().expectedTop);
}

// With a top margin of 18, left goes from 10 to 72 and top from 18 to 72. With a top margin of 0,
// both stay at 10 and 0.
INSTANTIATE_TEST_SUITE_P(Margins, MarginRuleTest,
    ::testing::Values(MarginCase { "top_18", 18, 72, 72 }, MarginCase { "top_0_keeps_all", 0, 10, 0 }),
    PrintedName {});

TEST_F(TimelineNSDocumentTest, PrintSettingsTravelWithTheFileAsSortedJSON)
{
    const auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    document->printInfo().orientation = PrintInfo::Orientation::landscape;
    document->printInfo().paperName = QStringLiteral("Letter");
    // Above zero but not 72, so the value restored below shows whether the margin rule ran.
    document->printInfo().topMargin = 18;
    RestorableState state;
    document->storePrintSettings(state);
    const QString stored
        = QString::fromUtf8(state.value(RestorableStateKeys::printSettings).value_or(QByteArray()));
    // The keys are in alphabetical order, which puts bottomMargin first. The same settings
    // therefore give the same text each time.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("{\"bottomMargin\":"))) << stored.toStdString();

    TimelineNSDocument other;
    other.restorePrintSettings(state);
    EXPECT_EQ(other.printInfo().orientation, PrintInfo::Orientation::landscape);
    EXPECT_EQ(other.printInfo().paperName, QStringLiteral("Letter"));
    EXPECT_EQ(other.printInfo().topMargin, 72) << "restoring applies the margin rule";

    // The same stored settings are used again with only this flag changed, so the flag alone
    // accounts for the defaults below.
    state.isFromTemplate = true;
    TimelineNSDocument fromTemplate;
    fromTemplate.restorePrintSettings(state);
    EXPECT_EQ(fromTemplate.printInfo(), PrintInfo()) << "a template's print settings are not taken";
}

TEST_F(TimelineNSDocumentTest, DamagedPrintSettingsAreLoggedAndIgnored)
{
    RestorableState state;
    // This is valid JSON with a string where a number belongs, so the failure comes from decoding
    // the settings and not from parsing the text.
    state.setValue(
        std::optional(QByteArray("{\"topMargin\": \"wide\"}")), RestorableStateKeys::printSettings);
    TimelineNSDocument document;
    document.restorePrintSettings(state);
    // Nothing is taken over from settings that fail to decode; the document keeps the defaults.
    EXPECT_EQ(document.printInfo(), PrintInfo());
    int logged = 0;
    for (const auto& entry : loggedEntries()) {
        if (entry.message.contains(QStringLiteral("|ERR] failed to decode print settings: ")))
            logged += entry.count;
    }
    EXPECT_EQ(logged, 1);
}

} // namespace VELLUMARK_FILE_SCOPE
