#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/document/DraftStore.h>
#include <VellumarkApp/files/DocumentEncryptionCache.h>
#include <VellumarkApp/files/DocumentFileIO.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/preferences/Preferences.h>

#include "support/CaseNames.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <string>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;
using namespace Qt::StringLiterals;

namespace VELLUMARK_FILE_SCOPE {

// Long, repetitive titles: as plain XML the document is many times the size
// of the same document in the (compressed) archive that drafts use.
QStringList wordyTitles()
{
    QStringList titles;
    for (int i = 0; i < 30; ++i)
        titles.append(u"Milestone %1 of the long plan, with its many repeated words. "_s.arg(i).repeated(10));
    return titles;
}

// A document saving as plain XML on a disk that has room for its draft but
// not for its new file: the saves of the window fail as on a full disk.
class FullDiskSaving : public ::testing::Test {
protected:
    void SetUp() override
    {
        Preferences::instance().setAutosave(true);
        document = openFixture(controller, *documentWithEvents(wordyTitles()), u"full-disk"_s);
        ASSERT_TRUE(document);
        path = *document->fileURL();
        folder = QFileInfo(path).absolutePath();
        saved = fileBytes(path);
        // Only the saves a test starts.
        document->setAutosaveDelayMilliseconds(600'000);
        document->enableUnpackagedSaving();
        rename(u"Renamed on a full disk"_s);

        SaveSnapshot snapshot = document->takeSnapshot();
        const qsizetype plain = composeSnapshot(snapshot).size();
        snapshot.options.containerFormat = document->archiveFormat();
        const qsizetype archive = composeSnapshot(snapshot).size();
        ASSERT_LT(archive * 3, plain) << "the draft must fit where the file does not";
        roomForTheDraftOnly = rlim_t(archive * 2);
    }

    void rename(const QString& title)
    {
        document->ec().doc().update(u"Rename"_s, [&](TimelineDocument::Mutation& m) {
            m.updateEvent(DocumentElementID<Event>(u"E1"_s),
                [&](Event& event) { event.title = RichText::fromMultilineString(title); });
        });
    }

    bool settled() const { return !document->isSaving() && !document->autosaveNote().isEmpty(); }

    QString firstTitleIn(const QString& file) const
    {
        DocumentReadResult read = readDocumentFile(file, DocumentEncryptionCache::shared());
        if (!read.loaded)
            return {};
        return eventTitles(*read.loaded->document).value(0);
    }

    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    std::shared_ptr<TimelineNSDocument> document;
    QString path;
    QString folder;
    QByteArray saved;
    rlim_t roomForTheDraftOnly = 0;
};

// How the save starts; whether the person asked for it (and so is told in an alert).
struct SaveTrigger {
    std::string name;
    std::function<void(TimelineNSDocument&)> start;
    bool alerts;
};

void PrintTo(const SaveTrigger& trigger, std::ostream* os)
{
    *os << trigger.name;
}

class FullDiskSave : public FullDiskSaving, public ::testing::WithParamInterface<SaveTrigger> { };

// The file keeps its old bytes, the window keeps its "*" and says at its
// foot that the document could not be saved and where the edits are kept.
TEST_P(FullDiskSave, KeepsTheFileTheEditsAndADraftAndSaysSo)
{
    const QStringList before = filesIn(folder);
    {
        FileSizeLimit full(roomForTheDraftOnly);
        ASSERT_TRUE(full.isSet());
        GetParam().start(*document);
        ASSERT_TRUE(runUntil([&] { return settled(); }));
    }
    EXPECT_EQ(fileBytes(path), saved);
    EXPECT_EQ(filesIn(folder), before) << "no temporary file is left";
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(document->window()->isWindowModified());
    const QString note = document->window()->note();
    EXPECT_TRUE(note.contains(u"could not be saved"_s)) << note.toStdString();
    EXPECT_TRUE(note.contains(FileSizeLimit::refusal())) << note.toStdString();
    EXPECT_TRUE(note.contains(u"kept in the autosave location"_s)) << note.toStdString();
    ASSERT_TRUE(document->draftPath());
    EXPECT_EQ(firstTitleIn(*document->draftPath()), u"Renamed on a full disk"_s);
    if (GetParam().alerts) {
        ASSERT_EQ(prompts->alerts.size(), 1);
        EXPECT_EQ(
            prompts->alerts.first().message, u"The document “full-disk.vellumark” could not be saved."_s);
        EXPECT_EQ(prompts->alerts.first().informativeText, FileSizeLimit::refusal());
    } else {
        EXPECT_TRUE(prompts->alerts.isEmpty());
    }
}

// The same saves with room write the file and end the edited state.
TEST_P(FullDiskSave, WithRoomSavesTheFile)
{
    GetParam().start(*document);
    ASSERT_TRUE(runUntil([&] { return !document->isDocumentEdited() && !document->isSaving(); }));
    EXPECT_EQ(firstTitleIn(path), u"Renamed on a full disk"_s);
    EXPECT_FALSE(document->window()->isWindowModified());
    EXPECT_TRUE(document->window()->note().isEmpty());
    EXPECT_FALSE(document->draftPath());
    EXPECT_TRUE(prompts->alerts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Triggers, FullDiskSave,
    ::testing::Values(SaveTrigger { "save_command",
                          [](TimelineNSDocument& document) {
                              ASSERT_TRUE(document.window()->performCommand(u"saveDocument:"_s));
                          },
                          true },
        // The timer an edit starts, as after any edit.
        SaveTrigger { "autosave",
            [](TimelineNSDocument& document) {
                document.setAutosaveDelayMilliseconds(0);
                document.ec().doc().update(u"Rename"_s, [](TimelineDocument::Mutation& m) {
                    m.updateEvent(DocumentElementID<Event>(u"E2"_s),
                        [](Event& event) { event.title = RichText::fromString(u"Second"_s); });
                });
            },
            false }),
    PrintedName {});

// Room left on a disk where the draft does not fit.
struct NoRoomForTheDraft {
    std::string name;
    rlim_t room;
};

void PrintTo(const NoRoomForTheDraft& c, std::ostream* os)
{
    *os << c.name;
}

class NoRoomForTheDraftSave : public FullDiskSaving,
                              public ::testing::WithParamInterface<NoRoomForTheDraft> { };

// No room for the draft: nothing is left in the drafts folder (no empty
// draft, and no record of a draft that was never written), and the window
// says the changes could not be autosaved.
TEST_P(NoRoomForTheDraftSave, LeavesNoDraftAndNoRecord)
{
    ASSERT_GT(roomForTheDraftOnly / 2, GetParam().room) << "the draft must not fit";
    const QStringList drafts = filesIn(DraftStore::folder());
    {
        FileSizeLimit full(GetParam().room);
        ASSERT_TRUE(full.isSet());
        ASSERT_TRUE(document->window()->performCommand(u"saveDocument:"_s));
        ASSERT_TRUE(runUntil([&] { return settled(); }));
    }
    EXPECT_EQ(fileBytes(path), saved);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(filesIn(DraftStore::folder()), drafts);
    EXPECT_TRUE(document->window()->note().startsWith(u"Your changes could not be autosaved."_s))
        << document->window()->note().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Disks, NoRoomForTheDraftSave,
    ::testing::Values(NoRoomForTheDraft { "no_room_at_all", 64 },
        // The draft's record is written, then the draft fails.
        NoRoomForTheDraft { "room_for_the_record_only", 1024 }),
    PrintedName {});

// A draft written earlier outlives a later draft write that fails: it and
// its record stay, and the record still names the file.
TEST_F(FullDiskSaving, AFailedDraftWriteKeepsTheDraftWrittenBefore)
{
    const qsizetype earlierDrafts = filesIn(DraftStore::folder()).size();
    {
        FileSizeLimit full(roomForTheDraftOnly);
        ASSERT_TRUE(full.isSet());
        ASSERT_TRUE(document->window()->performCommand(u"saveDocument:"_s));
        ASSERT_TRUE(runUntil([&] { return settled() && !prompts->alerts.isEmpty(); }));
    }
    ASSERT_TRUE(document->draftPath());
    const QString draft = *document->draftPath();
    const QStringList drafts = filesIn(DraftStore::folder());
    ASSERT_EQ(drafts.size(), earlierDrafts + 2)
        << "the draft and its record: " << drafts.join(u' ').toStdString();
    const QByteArray draftBytes = fileBytes(draft);

    rename(u"Renamed again where nothing fits"_s);
    {
        FileSizeLimit full(1024);
        ASSERT_TRUE(full.isSet());
        ASSERT_TRUE(document->window()->performCommand(u"saveDocument:"_s));
        ASSERT_TRUE(runUntil([&] { return !document->isSaving() && prompts->alerts.size() == 2; }));
    }
    EXPECT_EQ(filesIn(DraftStore::folder()), drafts);
    EXPECT_EQ(fileBytes(draft), draftBytes);
    EXPECT_EQ(DraftStore::record(draft).file, path);
    EXPECT_EQ(firstTitleIn(draft), u"Renamed on a full disk"_s);
    EXPECT_EQ(fileBytes(path), saved);
}

// Save As to a new name that cannot be written: the window keeps its name
// and file, and no empty file is made under the new name.
TEST_F(FullDiskSaving, SaveAsThatFailsKeepsTheWindowsNameAndMakesNoFile)
{
    const QString title = document->window()->windowTitle();
    const QString chosen = QDir(folder).filePath(u"elsewhere.vellumark"_s);
    prompts->savePaths.push_back(chosen);
    const QStringList before = filesIn(folder);
    {
        FileSizeLimit full(roomForTheDraftOnly);
        ASSERT_TRUE(full.isSet());
        ASSERT_TRUE(document->window()->performCommand(u"saveDocumentAs:"_s));
        ASSERT_TRUE(runUntil([&] { return !document->isSaving() && !prompts->alerts.isEmpty(); }));
    }
    EXPECT_EQ(prompts->alerts.first().message, u"The document “elsewhere.vellumark” could not be saved."_s);
    EXPECT_EQ(document->fileURL(), path);
    EXPECT_EQ(document->window()->windowTitle(), title);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_FALSE(QFile::exists(chosen));
    EXPECT_EQ(filesIn(folder), before);
}

// Quitting saves in place first; when that fails the person is asked, and
// the answer Cancel keeps the window and its edits.
TEST_F(FullDiskSaving, QuitAsksWhenTheSaveFails)
{
    std::optional<bool> mayQuit;
    {
        FileSizeLimit full(roomForTheDraftOnly);
        ASSERT_TRUE(full.isSet());
        prompts->alertAnswers.push_back(0);
        controller.closeAllForQuit([&](bool answer) { mayQuit = answer; });
        ASSERT_TRUE(runUntil([&] { return mayQuit.has_value(); }));
    }
    EXPECT_FALSE(*mayQuit);
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts.first().message, u"The document “full-disk.vellumark” could not be saved."_s);
    EXPECT_TRUE(prompts->alerts.first().buttons.contains(u"Cancel"_s));
    EXPECT_EQ(controller.documents().size(), 1);
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(fileBytes(path), saved);
}

// What the person answers when the file's draft is offered.
struct DraftAnswerAfterKill {
    std::string name;
    int button;
    bool restored;
};

void PrintTo(const DraftAnswerAfterKill& answer, std::ostream* os)
{
    *os << answer.name;
}

class DraftAfterAKill : public ::testing::TestWithParam<DraftAnswerAfterKill> { };

// A program whose file had no room for its edits keeps them in a draft, and
// ends without closing anything, as when it is killed. Opening the file
// through the Open dialog offers the draft: Restore gives the edits, Discard
// removes the draft; the file is left as it was either way.
TEST_P(DraftAfterAKill, OpeningTheFileOffersTheDraft)
{
    Preferences::instance().setAutosave(true);
    ScriptedPromptsScope prompts;
    QString path;
    QString draft;
    QByteArray saved;
    {
        TimelineDocumentController killed;
        const std::shared_ptr<TimelineNSDocument> document
            = openFixture(killed, *documentWithEvents(wordyTitles()), u"killed"_s);
        ASSERT_TRUE(document);
        path = *document->fileURL();
        saved = fileBytes(path);
        document->setAutosaveDelayMilliseconds(600'000);
        document->enableUnpackagedSaving();
        document->ec().doc().update(u"Rename"_s, [](TimelineDocument::Mutation& m) {
            m.updateEvent(DocumentElementID<Event>(u"E1"_s),
                [](Event& event) { event.title = RichText::fromString(u"Kept only in the draft"_s); });
        });
        SaveSnapshot snapshot = document->takeSnapshot();
        snapshot.options.containerFormat = document->archiveFormat();
        const rlim_t roomForTheDraftOnly = rlim_t(composeSnapshot(snapshot).size() * 2);
        {
            FileSizeLimit full(roomForTheDraftOnly);
            ASSERT_TRUE(full.isSet());
            ASSERT_TRUE(document->window()->performCommand(u"saveDocument:"_s));
            ASSERT_TRUE(
                runUntil([&] { return !document->isSaving() && !document->autosaveNote().isEmpty(); }));
        }
        ASSERT_TRUE(document->draftPath());
        draft = *document->draftPath();
    }
    ASSERT_TRUE(QFile::exists(draft));
    ASSERT_EQ(DraftStore::record(draft).file, path);

    prompts->alerts.clear();
    prompts->alertAnswers = { GetParam().button };
    prompts->filesToOpen = { path };
    TimelineDocumentController controller;
    controller.okToPresentOpenPanel = true;
    controller.openDocumentCommand(nullptr);
    ASSERT_TRUE(runUntil([&] { return controller.documents().size() == 1 && !prompts->alerts.isEmpty(); }));
    EXPECT_TRUE(prompts->alerts[0].message.startsWith(u"The document “killed” has unsaved changes from "_s))
        << prompts->alerts[0].message.toStdString();
    const std::shared_ptr<TimelineNSDocument> document = controller.documents().first();
    ASSERT_TRUE(runUntil([&] { return document->isDocumentEdited() == GetParam().restored; }));
    EXPECT_EQ(eventTitles(document->ec().doc()).value(0) == u"Kept only in the draft"_s, GetParam().restored);
    EXPECT_EQ(document->fileURL(), path);
    EXPECT_EQ(QFile::exists(draft), GetParam().restored);
    EXPECT_EQ(fileBytes(path), saved) << "the file changes only when the person saves";
}

INSTANTIATE_TEST_SUITE_P(Answers, DraftAfterAKill,
    ::testing::Values(
        DraftAnswerAfterKill { "restore", 0, true }, DraftAnswerAfterKill { "discard", 1, false }),
    PrintedName {});

// An untitled document's draft that cannot be written is named as its
// window names the document, never by the draft's own file.
TEST(UntitledDraftOnAFullDisk, IsNamedAsItsWindowNamesIt)
{
    Preferences::instance().setAutosave(true);
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    controller.openUntitledDocumentAndDisplay();
    ASSERT_EQ(controller.documents().size(), 1);
    const std::shared_ptr<TimelineNSDocument> document = controller.documents().first();
    ASSERT_TRUE(document->window());
    document->setAutosaveDelayMilliseconds(0);
    {
        FileSizeLimit full(64);
        ASSERT_TRUE(full.isSet());
        document->ec().doc().update(u"Add"_s, [](TimelineDocument::Mutation& m) {
            Event event = Event::make(
                DocumentElementID<Event>(u"*"_s), std::nullopt, DateValue(2021, 1, 1), DateValue(2021, 1, 1));
            event.title = RichText::fromString(u"A plan with no room"_s);
            m.addOrReplace(event);
        });
        ASSERT_TRUE(runUntil([&] { return !document->isSaving() && !document->autosaveNote().isEmpty(); }));
    }
    const QString note = document->window()->note();
    EXPECT_TRUE(note.contains(u"The document “%1” could not be saved."_s.arg(document->displayName())))
        << note.toStdString();
    EXPECT_FALSE(note.contains(u".vellumark"_s)) << note.toStdString();
    EXPECT_TRUE(note.contains(FileSizeLimit::refusal())) << note.toStdString();
    controller.removeDocument(document);
}

// --- the version kept for Revert cannot be written: the data folder is full

// Autosave still writes the document, whose folder has room, so a kill
// loses nothing; Revert to Saved then says that the opened version could
// not be kept, instead of going back to the autosaved file. Beside it the
// same with room in the data folder: Revert goes back to the opened version.
// The full data folder is a private file system of one page, full, mounted
// in a child run of this very test.
struct DataFolderCase {
    std::string name;
    bool full;
};

void PrintTo(const DataFolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class SavedVersionWithDataFolder : public ::testing::TestWithParam<DataFolderCase> { };

constexpr char fullDataFolderVariable[] = "VELLUMARK_TEST_FULL_DATA_FOLDER";

// Autosave, then Revert to Saved through the window's command.
void autosaveThenRevert(bool dataFolderFull)
{
    Preferences::instance().setAutosave(true);
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    const std::shared_ptr<TimelineNSDocument> document
        = openFixture(controller, *documentWithEvents({ u"Opened"_s }), u"kept-version"_s);
    ASSERT_TRUE(document);
    const QString path = *document->fileURL();
    document->setAutosaveDelayMilliseconds(0);
    document->ec().doc().update(u"Rename"_s, [](TimelineDocument::Mutation& m) {
        m.updateEvent(DocumentElementID<Event>(u"E1"_s),
            [](Event& event) { event.title = RichText::fromString(u"Autosaved"_s); });
    });
    ASSERT_TRUE(runUntil([&] { return !document->isDocumentEdited() && !document->isSaving(); }))
        << document->autosaveNote().toStdString();
    DocumentReadResult read = readDocumentFile(path, DocumentEncryptionCache::shared());
    ASSERT_TRUE(read.loaded);
    EXPECT_EQ(eventTitles(*read.loaded->document), QStringList { u"Autosaved"_s })
        << "the file holds the edits";
    EXPECT_EQ(document->savedVersionCopy().has_value(), !dataFolderFull);
    EXPECT_TRUE(document->canRevertToSaved());
    const QByteArray autosaved = fileBytes(path);

    prompts->alertAnswers = { 0, 0 };
    ASSERT_TRUE(document->window()->performCommand(u"revertDocumentToSaved:"_s));
    if (dataFolderFull) {
        ASSERT_TRUE(runUntil([&] { return prompts->alerts.size() == 1; }));
        EXPECT_EQ(prompts->alerts[0].message,
            u"The version of “kept-version” that was opened could not be kept, so it cannot be reverted."_s);
        EXPECT_EQ(eventTitles(document->ec().doc()), QStringList { u"Autosaved"_s });
        EXPECT_EQ(fileBytes(path), autosaved);
    } else {
        ASSERT_TRUE(
            runUntil([&] { return eventTitles(document->ec().doc()) == QStringList { u"Opened"_s }; }));
        ASSERT_EQ(prompts->alerts.size(), 1);
        EXPECT_EQ(prompts->alerts[0].message, u"Revert to the saved version of “kept-version”?"_s);
    }
    controller.removeDocument(document);
}

TEST_P(SavedVersionWithDataFolder, AutosaveWritesTheFileAndRevertSaysWhatItCan)
{
    if (!GetParam().full) {
        autosaveThenRevert(false);
        return;
    }
    // The child: this process's data folder is the full file system.
    if (const QString folder = qEnvironmentVariable(fullDataFolderVariable); !folder.isEmpty()) {
        QStandardPaths::setTestModeEnabled(false);
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
        autosaveThenRevert(true);
        return;
    }
    const QString folder = makeScratchFolder(u"full-data"_s);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(fullDataFolderVariable), folder);
    child.setProcessEnvironment(environment);
    const ::testing::TestInfo& test = *::testing::UnitTest::GetInstance()->current_test_info();
    child.start(u"unshare"_s,
        { u"--mount"_s, u"sh"_s, u"-c"_s,
            u"mount -t tmpfs -o size=4k tmpfs \"$1\" || exit 97; head -c 4096 /dev/zero > \"$1/filler\"; "
            "exec \"$2\" --gtest_filter=\"$3\""_s,
            u"sh"_s, folder, QCoreApplication::applicationFilePath(),
            QString::fromUtf8(test.test_suite_name()) + u'.' + QString::fromUtf8(test.name()) });
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    if (child.exitCode() == 97 || child.error() == QProcess::FailedToStart)
        GTEST_SKIP() << "no private mount here: " << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(DataFolders, SavedVersionWithDataFolder,
    ::testing::Values(DataFolderCase { "full", true }, DataFolderCase { "with_room", false }),
    PrintedName {});

} // namespace VELLUMARK_FILE_SCOPE
