/*
 * Tests what becomes of edits when a document goes back to a saved version or its file changes
 * underneath it. RevertTest provides a file with two events, autosave switched on and scripted
 * prompts; DiskChangeWindowTest adds a controller for tests that need a window. The tests edit
 * with rename, write with autosaveNow or writeBytes, and compare the title in memory, the title in
 * the file and the copy kept by SavedVersionStore. Later parts cover DiskChangeWatch on its own,
 * Save As, plain XML and the question before a file is replaced. Saves and reverts finish later,
 * so runUntil comes before the checks.
 */
#include "VellumarkApp/AppTestSupport.h"

#include "VellumarkApp/window/WindowTestSupport.h"
#include <VellumarkApp/document/DiskChangeWatch.h>
#include <VellumarkApp/document/DraftStore.h>
#include <VellumarkApp/document/SavedVersionStore.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/files/DocumentEncryptionCache.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/files/OpenFileRegistry.h>

#include "support/CaseNames.h"
#include "support/NamedPipe.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMenu>
#include <QSaveFile>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// Reads the file into a fresh document, so the result is what is on disk and not what a window
// holds. A file that cannot be read gives a marker text, which makes a comparison fail with a
// clear message instead of a null access.
QString firstTitleIn(const QString& path)
{
    const auto document = readDocumentAt(path);
    return document ? eventTitles(document->ec().doc()).value(0) : QStringLiteral("<unreadable>");
}

QString firstTitle(const TimelineNSDocument& document)
{
    return eventTitles(document.ec().doc()).value(0);
}

// Changes only the event E1, the one whose title firstTitle returns in these documents, so each
// call is one visible edit with its own undo step.
void rename(TimelineNSDocument& document, const QString& title)
{
    document.ec().doc().update(QStringLiteral("Rename"), [&](TimelineDocument::Mutation& m) {
        m.updateEvent(DocumentElementID<Event>(QStringLiteral("E1")),
            [&](Event& event) { event.title = RichText::fromMultilineString(title); });
    });
    // The next user event ends the undo group.
    QCoreApplication::processEvents();
}

// Writes over the file without the document's knowing, as another program would.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes a temporary file and puts it in place on commit(), so a watcher finds
    // either the old bytes or all of the new ones. The ASSERTs end only this helper, not the
    // calling test.
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    ASSERT_TRUE(file.commit());
}

// Autosave: runs it now and waits until it has written.
void autosaveNow(TimelineNSDocument& document)
{
    // Waiting for isSaving() to end tells that the write is over, not that it succeeded; tests
    // check the file or savedVersionCopy() for that.
    document.autosave();
    ASSERT_TRUE(runUntil([&] { return !document.isSaving(); }));
}

// Turns the callback of revertDocumentToSaved into a return value: no value means the revert
// worked, an Error says why it did not.
std::optional<Error> revert(TimelineNSDocument& document)
{
    bool finished = false;
    std::optional<Error> outcome;
    document.revertDocumentToSaved([&](const std::optional<Error>& error) {
        outcome = error;
        finished = true;
    });
    EXPECT_TRUE(runUntil([&] { return finished; }));
    return outcome;
}

// Each test gets its own folder with a.vellumark, whose first title is Launch. The expected
// messages name the document “a” after this file, so renaming it breaks them.
class RevertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = makeScratchFolder(QStringLiteral("revert"));
        path = writeDocument(QDir(folder).filePath(QStringLiteral("a.vellumark")),
            *documentWithEvents({ QStringLiteral("Launch"), QStringLiteral("Landing") }));
        // Preferences is shared by the whole process, so autosave is set here rather than relied
        // on from an earlier test.
        Preferences::instance().setAutosave(true);
    }

    QString folder;
    QString path;
    // Answers for the person: alertAnswers are button indexes taken in order, savePaths are the
    // answers to the save panel, and alerts records what was asked.
    ScriptedPromptsScope prompts;
};

// --- Revert to Saved goes back to the version opened or saved on request

struct RevertCase {
    const char* name;
    bool savedOnRequest;
    bool editedAfterAutosave;
    // The title of the version that counts as saved: the one opened, or the later one if the
    // person saved on request.
    const char* revertedTitle;
};

void PrintTo(const RevertCase& revertCase, std::ostream* out)
{
    *out << revertCase.name;
}

class RevertAfterAutosaveTest : public RevertTest, public ::testing::WithParamInterface<RevertCase> { };

TEST_P(RevertAfterAutosaveTest, GoesBackToTheVersionOpenedOrSavedOnRequest)
{
    const RevertCase& c = GetParam();
    auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    if (c.savedOnRequest) {
        rename(*document, QStringLiteral("Saved"));
        bool saved = false;
        document->saveDocument(nullptr, [&](const auto& error) {
            EXPECT_FALSE(error);
            saved = true;
        });
        ASSERT_TRUE(runUntil([&] { return saved; }));
        EXPECT_FALSE(document->savedVersionCopy()) << "a save on request needs no copy";
    }
    rename(*document, QStringLiteral("Autosaved"));
    autosaveNow(*document);
    ASSERT_EQ(firstTitleIn(path), QStringLiteral("Autosaved"));
    EXPECT_FALSE(document->isDocumentEdited());
    // The autosave has overwritten the file, so the version to go back to now exists only in this
    // copy.
    ASSERT_TRUE(document->savedVersionCopy());
    const QString copy = *document->savedVersionCopy();
    EXPECT_TRUE(copy.startsWith(SavedVersionStore::folder())) << copy.toStdString();
    if (c.editedAfterAutosave) {
        rename(*document, QStringLiteral("Edited after"));
        autosaveNow(*document);
        EXPECT_EQ(document->savedVersionCopy(), copy) << "kept once, from the first autosave";
    }
    EXPECT_TRUE(document->canRevertToSaved()) << "autosaved changes can still be given up";

    ASSERT_FALSE(revert(*document));
    EXPECT_EQ(firstTitle(*document), QLatin1String(c.revertedTitle));
    EXPECT_EQ(firstTitleIn(path), QLatin1String(c.revertedTitle)) << "the file is that version again";
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->canRevertToSaved());
    // The file itself is that version again, so the copy has no more use.
    EXPECT_FALSE(QFile::exists(copy));

    // Closing removes a copy kept since.
    rename(*document, QStringLiteral("Once more"));
    autosaveNow(*document);
    ASSERT_TRUE(document->savedVersionCopy());
    // The path is taken before reset(), since the document cannot be asked afterwards.
    const QString later = *document->savedVersionCopy();
    document.reset();
    EXPECT_FALSE(QFile::exists(later));
}

// In the second case the file goes from Launch to Autosaved to Edited after, and the revert still
// gives Launch: a later autosave must not replace the copy. In the third, Saved is the version
// kept, so Launch is not what comes back.
INSTANTIATE_TEST_SUITE_P(Versions, RevertAfterAutosaveTest,
    ::testing::Values(RevertCase { "opened_then_autosaved", false, false, "Launch" },
        RevertCase { "autosaved_twice", false, true, "Launch" },
        RevertCase { "saved_on_request_then_autosaved", true, false, "Saved" }),
    PrintedName {});

// While the question is open, an edit schedules no write; the answer decides:
// Revert goes back to the version opened, before the autosave in place.
struct QuestionCase {
    const char* name;
    // The index of the pressed button: 0 is Revert, 1 is Cancel.
    int answer;
    const char* finalTitle;
};

void PrintTo(const QuestionCase& questionCase, std::ostream* out)
{
    *out << questionCase.name;
}

class RevertQuestionTest : public RevertTest, public ::testing::WithParamInterface<QuestionCase> { };

TEST_P(RevertQuestionTest, NothingIsAutosavedWhileItAsks)
{
    auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    // An edit autosaved in place before the question.
    document->setAutosaveDelayMilliseconds(0);
    rename(*document, QStringLiteral("Before the question"));
    ASSERT_TRUE(runUntil([&] { return !document->isDocumentEdited() && !document->isSaving(); }));
    ASSERT_EQ(firstTitleIn(path), QStringLiteral("Before the question"));
    // At this point the file holds Before the question and the version opened holds Launch, so
    // neither answer ends with the title the file has now.
    const QByteArray autosaved = fileBytes(path);
    // Starts as true so that the check below fails if the alert, and with it this hook, never
    // runs.
    bool wroteWhileAsking = true;
    prompts->whileAlertOpen = [&](const AlertRequest&) {
        rename(*document, QStringLiteral("While asking"));
        // The autosave the edit asks for writes nothing.
        EXPECT_FALSE(document->autosaveIsScheduled());
        document->autosave();
        QCoreApplication::processEvents();
        wroteWhileAsking = document->isSaving() || fileBytes(path) != autosaved;
    };
    prompts->alertAnswers = { GetParam().answer };
    bool finished = false;
    document->askToRevertToSaved(nullptr, [&](const auto&) { finished = true; });
    // Checked before any waiting: the hook has to run inside askToRevertToSaved, while the alert
    // is open.
    EXPECT_FALSE(wroteWhileAsking);
    ASSERT_TRUE(runUntil([&] { return finished; }));
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts.first().message, QStringLiteral("Revert to the saved version of “a”?"));
    // A cancelled question lets autosave go on.
    ASSERT_TRUE(runUntil([&] { return !document->isDocumentEdited() && !document->isSaving(); }));
    // On Revert the file is back at Launch; on Cancel the edit made while asking reaches the file
    // through the autosave that was held back.
    EXPECT_EQ(firstTitle(*document), QLatin1String(GetParam().finalTitle));
    EXPECT_EQ(firstTitleIn(path), QLatin1String(GetParam().finalTitle));
}

INSTANTIATE_TEST_SUITE_P(Answers, RevertQuestionTest,
    ::testing::Values(QuestionCase { "revert", 0, "Launch" }, QuestionCase { "cancel", 1, "While asking" }),
    PrintedName {});

// A saved version that cannot be read says why and changes nothing: the
// edits, their undo and the file stay.
struct UnreadableCase {
    const char* name;
    // Chooses what gets damaged. With an autosave first, a revert reads the copy kept aside;
    // without one, it reads the document's file.
    bool autosavedFirst;
    QByteArray bytes;
};

void PrintTo(const UnreadableCase& unreadable, std::ostream* out)
{
    *out << unreadable.name;
}

class UnreadableSavedVersionTest : public RevertTest,
                                   public ::testing::WithParamInterface<UnreadableCase> { };

TEST_P(UnreadableSavedVersionTest, SaysWhyAndKeepsTheEditsAndTheirUndo)
{
    const UnreadableCase& c = GetParam();
    auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    if (c.autosavedFirst) {
        rename(*document, QStringLiteral("Autosaved"));
        autosaveNow(*document);
        ASSERT_TRUE(document->savedVersionCopy());
        writeBytes(*document->savedVersionCopy(), c.bytes);
    }
    // This edit is not yet written, so it is what a failed revert could lose.
    rename(*document, QStringLiteral("Mine"));
    if (!c.autosavedFirst)
        writeBytes(path, c.bytes);
    // Read after the damage, so the check below compares with the damaged bytes where the file was
    // the one damaged.
    const QByteArray file = fileBytes(path);

    const std::optional<Error> error = revert(*document);
    ASSERT_TRUE(error);
    // A revert's words, whichever version it read; never an opening's.
    EXPECT_TRUE(error->localizedDescription().startsWith(
        QStringLiteral("The saved version of “a” could not be read.")))
        << error->localizedDescription().toStdString();
    EXPECT_FALSE(
        QString(error->localizedDescription() + error->recoverySuggestion()).contains(u"could not be opened"))
        << error->localizedDescription().toStdString();
    EXPECT_EQ(firstTitle(*document), QStringLiteral("Mine"));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->undoManager().canUndo());
    EXPECT_EQ(fileBytes(path), file);
    EXPECT_TRUE(document->autosaveIsScheduled()) << "autosave goes on";
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableSavedVersionTest,
    ::testing::Values(UnreadableCase { "empty_file", false, QByteArray() },
        UnreadableCase { "damaged_file", false, QByteArray("<?xml version=\"1.0\"?><timeline") },
        UnreadableCase { "damaged_copy_kept_aside", true, QByteArray("not a timeline") }),
    PrintedName {});

// The copies of instances that ended go at the next start; a running
// instance's stay.
TEST_F(RevertTest, StartUpRemovesOnlyTheCopiesOfInstancesThatEnded)
{
    const QDir store(SavedVersionStore::folder());
    // Named as the store names an instance's folder and its copies.
    const QString ended = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString runningName = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // A folder without a held lock beside it counts as left by an instance that ended.
    ASSERT_TRUE(QDir().mkpath(store.filePath(ended)));
    // Opening for writing is enough to create the file; the temporary QFile closes it at the end
    // of the statement.
    QFile(store.filePath(ended + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces)
              + QStringLiteral(".vellumark")))
        .open(QIODevice::WriteOnly);
    ASSERT_TRUE(QDir().mkpath(store.filePath(runningName)));
    QLockFile running(store.filePath(runningName + QStringLiteral(".lock")));
    // Holding the lock file next to the folder marks the instance as running; it must be held
    // until removeStale() has run.
    ASSERT_TRUE(running.tryLock(0));

    auto document = readDocumentAt(path);
    ASSERT_TRUE(document);
    rename(*document, QStringLiteral("Autosaved"));
    autosaveNow(*document);
    ASSERT_TRUE(document->savedVersionCopy());

    SavedVersionStore::removeStale();
    EXPECT_FALSE(store.exists(ended));
    EXPECT_TRUE(store.exists(runningName));
    EXPECT_TRUE(QFile::exists(*document->savedVersionCopy())) << "this instance's own";
    // The store folder is not private to this test, so the made-up running instance is cleared
    // away by hand; the ended one is already gone.
    running.unlock();
    QDir(store.filePath(runningName)).removeRecursively();
}

// --- the file changed on disk, in a window

class DiskChangeWindowTest : public RevertTest {
protected:
    // Runs also after a failed ASSERT, so the windows are taken from the controller while the
    // scripted prompts still exist.
    void TearDown() override
    {
        for (const auto& document : controller.documents())
            controller.removeDocument(document);
    }
    TimelineDocumentController controller;
};

// Revert to Saved in the question on a file that can no longer be read: the
// error is shown, the edits stay, autosave keeps a draft, and Save asks again
// with its ways out as buttons.
TEST_F(DiskChangeWindowTest, AnUnreadableFileKeepsTheEditsAndSaveOffersTheWaysOut)
{
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    document->setAutosaveDelayMilliseconds(0);
    // Revert to Saved, then OK to the error; a later question of Save: Keep My Version.
    prompts->alertAnswers = { 1, 0, 0 };
    rename(*document, QStringLiteral("Mine"));
    // The first edit is saved at once, so this window has written the file before it changes from
    // elsewhere.
    ASSERT_TRUE(runUntil([&] { return !document->isDocumentEdited(); }));
    // A minute's delay keeps the second edit unsaved; with no delay it could be written before the
    // file is emptied, and the question might not come.
    document->setAutosaveDelayMilliseconds(60000);
    rename(*document, QStringLiteral("Mine again"));
    writeBytes(path, QByteArray());

    // The question comes from the change on disk alone, with no command given; the second alert is
    // the error that follows the answer 1.
    ASSERT_TRUE(runUntil([&] { return prompts->alerts.size() == 2; }));
    EXPECT_EQ(prompts->alerts[0].buttons, TimelineNSDocument::FileChangedOnDisk::recoveryOptions());
    EXPECT_TRUE(prompts->alerts[0].informativeText.contains(
        QStringLiteral("replace the version saved from elsewhere")))
        << prompts->alerts[0].informativeText.toStdString();
    // A revert's words, not an opening's.
    EXPECT_TRUE(
        prompts->alerts[1].message.startsWith(QStringLiteral("The saved version of “a” could not be read.")))
        << prompts->alerts[1].message.toStdString();
    EXPECT_FALSE(prompts->alerts[1].message.contains(QStringLiteral("could not be opened")))
        << prompts->alerts[1].message.toStdString();
    EXPECT_EQ(firstTitle(*document), QStringLiteral("Mine again"));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->undoManager().canUndo());

    // Autosave: a draft, said once at the foot; the file stays as it is.
    document->setAutosaveDelayMilliseconds(0);
    // With the change unresolved, autosave must not write over the file, so it writes a draft.
    document->autosave();
    ASSERT_TRUE(runUntil([&] { return document->draftPath() && !document->isSaving(); }));
    EXPECT_TRUE(document->window()->note().contains(QStringLiteral("kept in the autosave location")))
        << document->window()->note().toStdString();
    EXPECT_EQ(fileBytes(path), QByteArray());
    EXPECT_EQ(prompts->alerts.size(), 2) << "autosave asks nothing";

    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("saveDocument:")));
    // Save is asked for by the person, so it may put the question again; the answer left in the
    // queue, 0, is Keep My Version.
    ASSERT_TRUE(runUntil([&] { return prompts->alerts.size() == 3 && !document->isSaving(); }));
    EXPECT_EQ(prompts->alerts[2].buttons, TimelineNSDocument::FileChangedOnDisk::recoveryOptions(true));
    EXPECT_EQ(prompts->alerts[2].buttons,
        (QStringList { QStringLiteral("Keep My Version"), QStringLiteral("Revert to Saved"),
            QStringLiteral("Save As…"), QStringLiteral("Cancel") }));
    ASSERT_TRUE(runUntil([&] { return !document->isDocumentEdited(); }));
    EXPECT_EQ(firstTitleIn(path), QStringLiteral("Mine again"));
    // The edits are now in the file, so the draft is removed.
    EXPECT_FALSE(document->draftPath());
}

// Revert to Saved from the window's command, when the version kept aside
// cannot be read: the error is shown, and the edits, their undo and the
// file stay.
TEST_F(DiskChangeWindowTest, ARevertThatCannotReadSaysWhyAndKeepsTheEditsAndTheirUndo)
{
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    rename(*document, QStringLiteral("Autosaved"));
    autosaveNow(*document);
    ASSERT_TRUE(document->savedVersionCopy());
    // The file holds Autosaved, the copy is damaged and memory will hold Mine. Revert must fail on
    // the copy and not fall back to the file, which is readable.
    writeBytes(*document->savedVersionCopy(), QByteArray("not a timeline"));
    rename(*document, QStringLiteral("Mine"));
    const QByteArray file = fileBytes(path);

    // Revert, then OK to the error.
    prompts->alertAnswers = { 0, 0 };
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("revertDocumentToSaved:")));
    ASSERT_TRUE(runUntil([&] { return prompts->alerts.size() == 2; }));
    EXPECT_EQ(prompts->alerts[0].message, QStringLiteral("Revert to the saved version of “a”?"));
    EXPECT_TRUE(
        prompts->alerts[1].message.startsWith(QStringLiteral("The saved version of “a” could not be read.")))
        << prompts->alerts[1].message.toStdString();
    EXPECT_EQ(firstTitle(*document), QStringLiteral("Mine"));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->undoManager().canUndo());
    EXPECT_EQ(fileBytes(path), file);
    EXPECT_TRUE(document->autosaveIsScheduled()) << "autosave goes on";
}

// An unedited window reads its file again; when it had saved to it, it says
// at its foot that what it saved is gone from the file.
struct ReReadCase {
    const char* name;
    bool savedFromThisWindow;
};

void PrintTo(const ReReadCase& reRead, std::ostream* out)
{
    *out << reRead.name;
}

class ReReadNoteTest : public DiskChangeWindowTest, public ::testing::WithParamInterface<ReReadCase> { };

TEST_P(ReReadNoteTest, SaysSoOnceWhenItsOwnSavesAreGone)
{
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    if (GetParam().savedFromThisWindow) {
        rename(*document, QStringLiteral("Mine"));
        // The window has to be unedited when the file changes: an edited one asks instead of
        // reading again.
        autosaveNow(*document);
    }
    writeDocument(path, *documentWithEvents({ QStringLiteral("Kept in another window") }));
    ASSERT_TRUE(runUntil([&] { return firstTitle(*document) == u"Kept in another window"; }));
    EXPECT_TRUE(prompts->alerts.isEmpty());
    // Compared as equality, so the note must be there after the window's own saves and absent
    // without them.
    EXPECT_EQ(document->window()->note().contains(QStringLiteral("no longer in the file")),
        GetParam().savedFromThisWindow)
        << document->window()->note().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, ReReadNoteTest,
    ::testing::Values(ReReadCase { "saved_from_this_window", true }, ReReadCase { "never_saved", false }),
    PrintedName {});

TEST_F(DiskChangeWindowTest, RevertToSavedIsOfferedAfterAnAutosaveInPlace)
{
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    QAction* item = menuItem(document->window()->menuBar(), QStringLiteral("Revert to Saved"));
    ASSERT_TRUE(item);
    // The item's state is read as a person would find it on opening the menu, so aboutToShow is
    // sent by hand first; otherwise the state could be an old one.
    const auto offered = [&] {
        Q_EMIT qobject_cast<QMenu*>(item->parent())->aboutToShow();
        return item->isEnabled();
    };
    EXPECT_FALSE(offered());
    rename(*document, QStringLiteral("Mine"));
    autosaveNow(*document);
    ASSERT_TRUE(document->savedVersionCopy());
    EXPECT_TRUE(document->canRevertToSaved());
    EXPECT_TRUE(offered());
    prompts->alertAnswers = { 0 };
    item->trigger();
    ASSERT_TRUE(runUntil([&] { return firstTitle(*document) == u"Launch"; }));
    // After the revert, document and file are that version again, so the item is off.
    EXPECT_FALSE(offered());
}

// --- the watch: the same bytes are the same version

struct MetadataCase {
    const char* name;
    std::function<void(const QString&)> change;
    // Whether the bytes differ afterwards; the watch is touched either way.
    bool changed;
};

void PrintTo(const MetadataCase& metadata, std::ostream* out)
{
    *out << metadata.name;
}

class DiskChangeWatchTest : public RevertTest, public ::testing::WithParamInterface<MetadataCase> { };

// The touched signal only says that something happened to the file; changedOnDisk() decides by
// content whether it is another version. The test waits for the signal in all cases, so the answer
// false is given after a noticed change and not because nothing was noticed.
TEST_P(DiskChangeWatchTest, OnlyOtherBytesAreAnotherVersion)
{
    // Plain XML, whose titles can be changed in place.
    DocumentSavingOptions plain = DocumentSavingOptions::standard();
    plain.containerFormat = DocumentContainerFormat::plainFile();
    writeDocument(path, *documentWithEvents({ QStringLiteral("Launch") }), plain);
    DiskChangeWatch watch;
    int touches = 0;
    QObject::connect(&watch, &DiskChangeWatch::touched, [&] { ++touches; });
    // track() comes after the document is written and before the change, since it sets the version
    // later ones are compared with.
    watch.track(path);
    GetParam().change(path);
    ASSERT_TRUE(runUntil([&] { return touches > 0; }));
    EXPECT_EQ(watch.changedOnDisk(), GetParam().changed);
    EXPECT_EQ(watch.changedOnDisk(), GetParam().changed) << "asked again";
}

// A file that is no regular file: a named pipe, a device. The watch takes
// it, or finds it in place of the file, without reading it: it would wait on
// the main thread for the pipe's writer, or hash /dev/zero for good.
struct NotRegularCase {
    const char* name;
    // What the watched path names when the watch takes it; the empty file when none.
    std::function<bool(const QString& path)> makeTaken;
    // What then takes the file's place, if anything.
    std::function<bool(const QString& path)> replaceBy;
    bool changed;
};

void PrintTo(const NotRegularCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiskChangeWatchOfNoRegularFile : public RevertTest,
                                       public ::testing::WithParamInterface<NotRegularCase> { };

TEST_P(DiskChangeWatchOfNoRegularFile, NeverReadsIt)
{
    const NotRegularCase& c = GetParam();
    // SetUp has left a regular file at the path, and neither a pipe nor a link could be made over
    // it.
    QFile::remove(path);
    if (c.makeTaken)
        ASSERT_TRUE(c.makeTaken(path));
    else
        writeBytes(path, QByteArray());
    // The ten seconds are also the limit checked at the end; the two belong together, so change
    // both or neither.
    const LatePipeWriter writer(path, std::chrono::seconds(10));
    const auto startedAt = std::chrono::steady_clock::now();
    DiskChangeWatch watch;
    watch.track(path);
    if (c.replaceBy) {
        // Other times than the file's, as any later file has.
        QThread::msleep(20);
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(c.replaceBy(path));
    }
    // In the replaced cases the length gives no hint: the empty file, a pipe and /dev/zero all
    // have size 0.
    EXPECT_EQ(watch.changedOnDisk(), c.changed);
    EXPECT_LT(std::chrono::steady_clock::now() - startedAt, std::chrono::seconds(10)) << "the watch waited";
}

// QFile::link takes the target first and the name of the new link second. Reading /dev/zero never
// reaches an end, so a watch that hashed through the link would not return.
const auto linkToDevZero = [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); };

INSTANTIATE_TEST_SUITE_P(Files, DiskChangeWatchOfNoRegularFile,
    ::testing::Values(NotRegularCase { "named_pipe_taken", &makeNamedPipe, {}, false },
        NotRegularCase { "link_to_a_device_taken", linkToDevZero, {}, false },
        NotRegularCase { "empty_file_then_a_named_pipe", {}, &makeNamedPipe, true },
        NotRegularCase { "empty_file_then_a_link_to_a_device", {}, linkToDevZero, true }),
    PrintedName {});

void setModified(const QString& path)
{
    QFile file(path);
    // ReadWrite keeps the content; WriteOnly would empty the file and make the case one of changed
    // bytes.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // An hour ahead differs from the present time however coarse the file system's timestamps are.
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
}

// Turns Launch into Paunch: one other byte, the same length, so size alone cannot show the change.
// Needs plain XML; where the title is not found in the bytes, the ASSERT stops the helper.
void flipFirstTitleLetter(const QString& path)
{
    QByteArray bytes = fileBytes(path);
    const qsizetype at = bytes.indexOf("Launch");
    ASSERT_GE(at, 0);
    bytes[at] = 'P';
    writeBytes(path, bytes);
}

// The case same_bytes_written_again replaces the file through QSaveFile, so it is a new file with
// a new time and still the same version.
INSTANTIATE_TEST_SUITE_P(Changes, DiskChangeWatchTest,
    ::testing::Values(MetadataCase { "touched", &setModified, false },
        MetadataCase { "permissions_changed",
            [](const QString& path) {
                QFile::setPermissions(
                    path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
            },
            false },
        MetadataCase { "same_bytes_written_again",
            [](const QString& path) { writeBytes(path, fileBytes(path)); }, false },
        MetadataCase { "other_bytes_of_the_same_length", &flipFirstTitleLetter, true },
        MetadataCase { "other_length",
            [](const QString& path) {
                writeDocument(path, *documentWithEvents({ QStringLiteral("Other") }));
            },
            true }),
    PrintedName {});

// An edited window whose file gets only new metadata (the same bytes) asks
// nothing, and Save writes the file.
class MetadataChangeWindowTest : public DiskChangeWindowTest,
                                 public ::testing::WithParamInterface<MetadataCase> { };

// The file's time or permissions change while the window has unsaved edits. If Save judged by
// metadata, it would take this for a version from elsewhere and ask.
TEST_P(MetadataChangeWindowTest, AsksNothingAndSaves)
{
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    rename(*document, QStringLiteral("Mine"));
    GetParam().change(path);
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("saveDocument:")));
    ASSERT_TRUE(runUntil([&] { return !document->isDocumentEdited() && !document->isSaving(); }));
    // The streamed text is evaluated only when the check fails, so first() is not called on an
    // empty list.
    EXPECT_TRUE(prompts->alerts.isEmpty()) << prompts->alerts.first().message.toStdString();
    EXPECT_EQ(firstTitleIn(path), QStringLiteral("Mine"));
}

INSTANTIATE_TEST_SUITE_P(Changes, MetadataChangeWindowTest,
    ::testing::Values(MetadataCase { "touched", &setModified, false },
        MetadataCase { "permissions_changed",
            [](const QString& path) {
                QFile::setPermissions(
                    path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
            },
            false }),
    PrintedName {});

// --- Save As and plain XML

// Save As keeps plain XML where plain XML holds the timeline.
struct SaveAsFormatCase {
    const char* name;
    bool withPicture;
    bool plainAfter;
};

void PrintTo(const SaveAsFormatCase& format, std::ostream* out)
{
    *out << format.name;
}

class SaveAsFormatTest : public RevertTest, public ::testing::WithParamInterface<SaveAsFormatCase> { };

// Plain saving is chosen first in both cases; what differs is whether the document holds a
// picture. Save As must keep the choice without one and give it up with one, in favour of a format
// that can hold it.
TEST_P(SaveAsFormatTest, PlainXMLEndsOnlyForPictures)
{
    const QString source = GetParam().withPicture
        ? writeDocument(QDir(folder).filePath(QStringLiteral("p.vellumark")), *documentWithPicture())
        : path;
    auto document = readDocumentAt(source);
    ASSERT_TRUE(document);
    document->enableUnpackagedSaving();
    const QString chosen = QDir(folder).filePath(QStringLiteral("chosen.vellumark"));
    prompts->savePaths = { chosen };
    bool finished = false;
    document->saveDocumentAs(nullptr, [&](const auto& error) {
        EXPECT_FALSE(error);
        finished = true;
    });
    ASSERT_TRUE(runUntil([&] { return finished; }));
    EXPECT_EQ(document->saveInPlainFormat(), GetParam().plainAfter);
    // Looks at the bytes as well as the setting: plain XML starts with its declaration, an archive
    // does not.
    EXPECT_EQ(fileBytes(chosen).startsWith("<?xml"), GetParam().plainAfter);
    EXPECT_TRUE(prompts->alerts.isEmpty()) << "a new file replaces nothing";
}

INSTANTIATE_TEST_SUITE_P(Documents, SaveAsFormatTest,
    ::testing::Values(SaveAsFormatCase { "without_pictures", false, true },
        SaveAsFormatCase { "with_a_picture", true, false }),
    PrintedName {});

// Save as Plain XML with a password: said where it is chosen, never pretended.
TEST_F(DiskChangeWindowTest, SaveAsPlainXMLSaysAPasswordKeepsTheEncryptedArchive)
{
    for (const bool password : { false, true }) {
        SCOPED_TRACE(password ? "password" : "no password");
        // Both rounds share one scope of prompts, so the alert list is emptied first.
        prompts->alerts.clear();
        const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, path);
        ASSERT_TRUE(document);
        if (password) {
            // Answers the calibration with the smallest allowed iteration count, which keeps key
            // derivation short in the test.
            document->setPasswordCalibration(
                [](qsizetype, qsizetype, int) { return DCAEncryption::minimumIterationCount; });
            document->setPassword(QStringLiteral("pw"), QString());
        }
        ASSERT_TRUE(document->window()->performCommand(QStringLiteral("qv_enableUnpackagedSaving:")));
        EXPECT_EQ(document->saveInPlainFormat(), !password);
        // With a password the container stays the encrypted archive: the request for plain XML is
        // not carried out.
        EXPECT_EQ(document->savingOptions().containerFormat.kind,
            password ? DocumentContainerFormat::Kind::dcaEncrypted
                     : DocumentContainerFormat::Kind::plainFile);
        if (password) {
            ASSERT_EQ(prompts->alerts.size(), 1);
            EXPECT_EQ(prompts->alerts.first(),
                TimelineNSDocument::plainXMLKeepsPasswordAlert(document->displayName()));
            EXPECT_TRUE(prompts->alerts.first().message.contains(QStringLiteral("encrypted archive")));
        } else {
            EXPECT_TRUE(prompts->alerts.isEmpty());
        }
        // Closed so that the next round starts from a newly opened document and not from one
        // already set to plain XML.
        controller.removeDocument(document);
    }
}

// Save as Plain XML on a timeline with a picture says at once what every
// save in that format will say: plain XML cannot hold the picture.
TEST_F(DiskChangeWindowTest, SaveAsPlainXMLSaysAtOnceThatItCannotHoldAPicture)
{
    const QString pictured
        = writeDocument(QDir(folder).filePath(QStringLiteral("p.vellumark")), *documentWithPicture());
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, pictured);
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("qv_enableUnpackagedSaving:")));
    ASSERT_EQ(prompts->alerts.size(), 1);
    // A copy, because later alerts may be added to the list while this text is still needed.
    const AlertRequest told = prompts->alerts.first();
    EXPECT_EQ(told.message,
        QStringLiteral("A timeline with images can\u2019t be saved as plain XML. These images would be lost: "
                       "media/blue.png."));
    EXPECT_EQ(told.informativeText,
        QStringLiteral(
            "Choose File \u25B8 Save As\u2026 to save it as a Vellumark document, which keeps its images."));

    // The save says the same.
    rename(*document, QStringLiteral("Renamed"));
    std::optional<Error> outcome;
    bool finished = false;
    document->saveDocument(nullptr, [&](const std::optional<Error>& error) {
        outcome = error;
        finished = true;
    });
    ASSERT_TRUE(runUntil([&] { return finished; }));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->localizedDescription(), told.message);
}

// Save As asks before it replaces a file, and says when another window has it open.
struct ReplaceCase {
    const char* name;
    // Who has the target file open: nobody, this document itself, another process, or a second
    // document in this process.
    enum class Holder { none, thisDocument, anotherInstance, anotherDocumentHere } holder;
    bool saysOpenElsewhere;
};

void PrintTo(const ReplaceCase& replace, std::ostream* out)
{
    *out << replace.name;
}

class ReplaceQuestionTest : public DiskChangeWindowTest,
                            public ::testing::WithParamInterface<ReplaceCase> { };

TEST_P(ReplaceQuestionTest, SaysWhenAnotherWindowHasTheFileOpen)
{
    using Holder = ReplaceCase::Holder;
    const QString other = writeDocument(QDir(folder).filePath(QStringLiteral("b.vellumark")),
        *documentWithEvents({ QStringLiteral("Theirs") }));
    const std::shared_ptr<TimelineNSDocument> document = openInWindow(controller, path);
    ASSERT_TRUE(document);
    // A second registry on the shared folder plays another running instance; what it holds stays
    // held until the test ends.
    OpenFileRegistry anotherInstance(OpenFileRegistry::sharedFolder());
    // Declared outside the switch, so the second document stays open through both saves.
    std::shared_ptr<TimelineNSDocument> anotherDocument;
    QString target = other;
    switch (GetParam().holder) {
    case Holder::none:
        break;
    case Holder::thisDocument:
        target = path;
        break;
    case Holder::anotherInstance:
        anotherInstance.hold(other);
        break;
    case Holder::anotherDocumentHere:
        anotherDocument = readDocumentAt(other);
        break;
    }
    rename(*document, QStringLiteral("Mine"));
    const QByteArray before = fileBytes(target);
    // Cancel goes back to the panel, which is cancelled: nothing is written.
    prompts->savePaths = { target, std::nullopt };
    prompts->alertAnswers = { 1 };
    bool finished = false;
    document->saveDocumentAs(nullptr, [&](const auto&) { finished = true; });
    ASSERT_TRUE(runUntil([&] { return finished; }));
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts.first().buttons,
        (QStringList { QStringLiteral("Replace"), QStringLiteral("Cancel") }));
    EXPECT_TRUE(prompts->alerts.first().message.contains(QFileInfo(target).fileName()));
    EXPECT_EQ(
        prompts->alerts.first().informativeText.contains(QStringLiteral("open in another Vellumark window")),
        GetParam().saysOpenElsewhere)
        << prompts->alerts.first().informativeText.toStdString();
    EXPECT_EQ(fileBytes(target), before);

    // Replace writes it.
    prompts->savePaths = { target };
    // Cancel left the edit in memory, so the second attempt still has Mine to write.
    prompts->alertAnswers = { 0 };
    finished = false;
    document->saveDocumentAs(nullptr, [&](const auto&) { finished = true; });
    ASSERT_TRUE(runUntil([&] { return finished && !document->isSaving(); }));
    EXPECT_EQ(firstTitleIn(target), QStringLiteral("Mine"));
}

// The hint counts holders other than this document: nobody and its own file give false, another
// process or another document gives true.
INSTANTIATE_TEST_SUITE_P(Holders, ReplaceQuestionTest,
    ::testing::Values(ReplaceCase { "nobody", ReplaceCase::Holder::none, false },
        ReplaceCase { "its_own_file", ReplaceCase::Holder::thisDocument, false },
        ReplaceCase { "another_instance", ReplaceCase::Holder::anotherInstance, true },
        ReplaceCase { "another_document_here", ReplaceCase::Holder::anotherDocumentHere, true }),
    PrintedName {});

} // namespace VELLUMARK_FILE_SCOPE
