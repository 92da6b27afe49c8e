/*
 * Checks what becomes of edits left in a draft when their file is next opened or the program next
 * starts. A draft and its record are put in the draft folder, then a controller opens the file or
 * the application starts, and the tests compare the window, the file's bytes and the draft folder
 * with what they should be. Answers to questions are scripted, so they are set before the step
 * that asks. Openings and saves finish on the event loop, so results are awaited before they are
 * checked. Draft folder, encryption cache and preferences are shared between tests, so the
 * fixtures reset them.
 */
#include "VellumarkApp/AppTestSupport.h"
#include "VellumarkApp/automation/AutomationTestSupport.h"

#include <VellumarkApp/app/AppDelegate.h>
#include <VellumarkApp/app/VellumarkApplication.h>
#include <VellumarkApp/automation/AutomationService.h>
#include <VellumarkApp/document/DraftStore.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/files/DocumentEncryptionCache.h>
#include <VellumarkApp/welcome/WelcomeWindowController.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/preferences/Preferences.h>

#include "support/CaseNames.h"
#include "support/NamedPipe.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimer>

#include <chrono>
#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

void removeAllDrafts()
{
    // Drafts and their .json records are both plain files here, so one pass removes both. The
    // names are listed before the loop starts, so removing files does not disturb it; an absent
    // folder gives an empty list.
    QDir folder(DraftStore::folder());
    for (const QString& name : folder.entryList(QDir::Files))
        folder.remove(name);
}

// A draft left by an earlier run, standing for `file`.
QString writeDraft(const TimelineDocument& document, const std::optional<QString>& file,
    const DocumentSavingOptions& options = DocumentSavingOptions::standard())
{
    const QString draft = DraftStore::newDraftPath();
    // The record ties the draft to its file. A draft with a file leaves the window name empty, and
    // one without a file gets "Untitled", which a test may overwrite with setRecord afterwards.
    DraftStore::setRecord(draft, { file, file ? QString() : QStringLiteral("Untitled") });
    return writeDocument(draft, document, options);
}

// Writing a file stamps it with the present time, so call this after the last write to the path. A
// failed assertion leaves only this helper; the test is marked as failed but goes on.
void setModified(const QString& path, const QDateTime& when)
{
    // setFileTime needs an open file. ReadWrite opens it without emptying it, so the contents stay
    // as they were.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Runs the turns already queued (a question asked once a window shows).
void runQueuedTurns()
{
    bool turned = false;
    // A zero timer fires only from the event loop, so once it has fired the loop has turned at
    // least once since this call.
    QTimer::singleShot(0, [&turned] { turned = true; });
    EXPECT_TRUE(runUntil([&turned] { return turned; }));
}

// Goes through the document's own update, so it counts as an unsaved edit and sets off whatever a
// change sets off, autosave among it.
void addEvent(TimelineNSDocument& document, const QString& title)
{
    document.ec().doc().update(QStringLiteral("Add"), [&title](TimelineDocument::Mutation& m) {
        Event event = Event::make(DocumentElementID<Event>(QStringLiteral("*")), std::nullopt,
            DateValue(2021, 1, 1), DateValue(2021, 1, 1));
        event.title = RichText::fromMultilineString(title);
        m.addOrReplace(event);
    });
}

// Reads the file itself, not an open document, so it shows what a save or an autosave really
// wrote. An unreadable file gives a single marker title, which a comparison reports plainly
// instead of passing it off as a document without events.
QStringList storedTitles(const QString& path)
{
    DocumentReadResult read = readDocumentFile(path, DocumentEncryptionCache::shared());
    return read.loaded ? eventTitles(*read.loaded->document) : QStringList { QStringLiteral("(unreadable)") };
}

// The plan on disk holds "Launch" alone while its draft holds "Launch" and "Orbit", so the
// presence of "Orbit" in a title list tells whether the draft's edits arrived.
class DraftRecoveryTest : public ::testing::Test {
public:
    void SetUp() override
    {
        removeAllDrafts();
        // The cache is shared by the whole process. The password tests expect exactly one
        // question, so nothing remembered from another test may be left in it.
        DocumentEncryptionCache::shared().removeAll();
        Preferences::instance().setAutosave(true);
        Preferences::instance().setShowWelcomeAtStartup(false);
        folder = makeScratchFolder(QStringLiteral("drafts"));
        plan = writeDocument(QDir(folder).filePath(QStringLiteral("Plan.vellumark")),
            *documentWithEvents({ QStringLiteral("Launch") }));
        // Kept for byte-for-byte comparison later: a rewrite that happened to store the same
        // events could still show up here.
        onDisk = fileBytes(plan);
        // Written with the plan's path in its record, which is what makes it the plan's draft.
        // Tests that need another situation change this record, this draft's contents or its time
        // before they open the plan.
        draft = writeDraft(*documentWithEvents({ QStringLiteral("Launch"), QStringLiteral("Orbit") }), plan);
        controller.okToPresentOpenPanel = true;
    }
    void TearDown() override { removeAllDrafts(); }

    // Opens the plan in a window and waits until it shows.
    std::shared_ptr<TimelineNSDocument> openInWindow()
    {
        std::shared_ptr<TimelineNSDocument> opened;
        bool finished = false;
        // The callback may run during a later turn of the event loop, so it writes into locals
        // that stay alive until the wait below ends. Its error is ignored here; callers check that
        // the returned document is set.
        controller.openDocument(plan, true,
            [&](const std::shared_ptr<TimelineNSDocument>& document, bool, const std::optional<Error>&) {
                opened = document;
                finished = true;
            });
        EXPECT_TRUE(runUntil([&] { return finished; }));
        // The opening counts as finished before a question queued behind the window has been
        // asked. Without this turn a caller could count the alerts too early.
        runQueuedTurns();
        return opened;
    }

    QString folder;
    QString plan;
    // The plan's bytes as set up; the tests compare with them to show that opening, restoring and
    // autosaving leave the file alone.
    QByteArray onDisk;
    QString draft;
    // Declared before the controller and so destroyed after it: the scripted answers are still in
    // place while the controller is taken down.
    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
};

// --- every way a file opens in a window offers the draft

struct OpenPathCase {
    // Printed by PrintTo, from which the name of the test case is taken.
    const char* name;
    // Opens the plan in a window; the controller that holds it.
    std::function<TimelineDocumentController&(DraftRecoveryTest& test, std::unique_ptr<AppDelegate>& started)>
        open;
};
void PrintTo(const OpenPathCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture also serves plain TEST_F tests, so the parameter is added through WithParamInterface
// rather than by deriving the fixture itself from TestWithParam.
class DraftOfferedOnEveryOpening : public DraftRecoveryTest,
                                   public ::testing::WithParamInterface<OpenPathCase> { };

TEST_P(DraftOfferedOnEveryOpening, RestoreGivesTheEditsAndLeavesTheFileAsItIs)
{
    // Answers are button positions: 0 is the first button, "Restore the Unsaved Changes", as the
    // list of buttons checked below shows.
    prompts->alertAnswers = { 0 };
    // Filled only by the case that starts the application. It is declared before the opener
    // because that reference then points into this delegate, which has to live to the end of the
    // test.
    std::unique_ptr<AppDelegate> started;
    TimelineDocumentController& opener = GetParam().open(*this, started);
    // The document can be in the controller's list before its question is asked, so both are
    // awaited.
    ASSERT_TRUE(runUntil([&] { return opener.documents().size() == 1 && !prompts->alerts.isEmpty(); }));
    ASSERT_EQ(prompts->alerts.size(), 1);
    // Only the beginning of the message is compared; what follows "from " is left open.
    EXPECT_TRUE(prompts->alerts[0].message.startsWith(
        QStringLiteral("The document “Plan” has unsaved changes from ")))
        << prompts->alerts[0].message.toStdString();
    EXPECT_EQ(prompts->alerts[0].buttons,
        (QStringList { QStringLiteral("Restore the Unsaved Changes"), QStringLiteral("Discard Them") }));

    const std::shared_ptr<TimelineNSDocument> document = opener.documents().first();
    // Being answered is not yet being restored: the edits come in afterwards, and the edited mark
    // shows that they have.
    ASSERT_TRUE(runUntil([&] { return document->isDocumentEdited(); }));
    EXPECT_EQ(eventTitles(document->ec().doc()),
        (QStringList { QStringLiteral("Launch"), QStringLiteral("Orbit") }));
    EXPECT_EQ(document->fileURL(), plan);
    EXPECT_EQ(document->displayName(), QStringLiteral("Plan"));
    ASSERT_TRUE(document->window());
    EXPECT_TRUE(document->window()->windowTitle().contains(QStringLiteral("Plan")))
        << document->window()->windowTitle().toStdString();
    // The document goes on with the very draft it was restored from, so later autosaves replace
    // that draft instead of leaving a second one beside it.
    EXPECT_EQ(document->draftPath(), draft);
    EXPECT_EQ(fileBytes(plan), onDisk) << "the file changes only when the person saves";
}

INSTANTIATE_TEST_SUITE_P(Openings, DraftOfferedOnEveryOpening,
    ::testing::Values(
        OpenPathCase { "open_dialog",
            [](DraftRecoveryTest& test, std::unique_ptr<AppDelegate>&) -> TimelineDocumentController& {
                // Stands for the choice made in the open dialog, so it has to be scripted before
                // the command runs.
                test.prompts->filesToOpen = { test.plan };
                test.controller.openDocumentCommand(nullptr);
                return test.controller;
            } },
        OpenPathCase { "command_line",
            [](DraftRecoveryTest& test,
                std::unique_ptr<AppDelegate>& started) -> TimelineDocumentController& {
                // The delegate goes to the test's own variable, since the controller returned next
                // belongs to it and is used long after this function has ended.
                started = startApplication({ { test.plan }, false });
                return started->documentController();
            } },
        OpenPathCase { "open_recent",
            [](DraftRecoveryTest& test, std::unique_ptr<AppDelegate>&) -> TimelineDocumentController& {
                // The plan has to be noted first: the list entry at position 0 is then the plan.
                test.controller.noteNewRecentDocumentURL(test.plan);
                test.controller.openRecentDocument(0);
                return test.controller;
            } },
        // An automation action opens the file without a window, then shows it.
        OpenPathCase { "automation_window",
            [](DraftRecoveryTest& test, std::unique_ptr<AppDelegate>&) -> TimelineDocumentController& {
                // The callback captures the controller by reference and may run after this
                // function has returned; the reference names the fixture's member, which lives as
                // long as the test.
                TimelineDocumentController& controller = test.controller;
                controller.openDocument(test.plan, false,
                    [&controller](const std::shared_ptr<TimelineNSDocument>& document, bool,
                        const std::optional<Error>&) {
                        // A failed opening may bring no document. Nothing is shown then, and the
                        // test's wait for one document runs out and reports it.
                        if (document)
                            controller.showDocument(document);
                    });
                return controller;
            } }),
    PrintedName {});

// --- the answers

struct AnswerCase {
    const char* name;
    // Position of the button chosen: 0 restores, 1 discards, and -1 closes the question without
    // choosing.
    int answer;
    QStringList shown;
    bool edited;
    // Holds for the draft and its record together: the test checks that the file exists and that
    // the store still finds a draft for the plan.
    bool draftKept;
};
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class DraftAnswer : public DraftRecoveryTest, public ::testing::WithParamInterface<AnswerCase> { };

TEST_P(DraftAnswer, DecidesWhatTheWindowShowsAndWhetherTheDraftStays)
{
    const AnswerCase& c = GetParam();
    prompts->alertAnswers = { c.answer };
    const std::shared_ptr<TimelineNSDocument> document = openInWindow();
    ASSERT_TRUE(document);
    ASSERT_EQ(prompts->alerts.size(), 1);
    // Waits for the opening as a whole to end, not for a change in the document. After a discard
    // or a closed question the document stays unedited, so there would be no change to wait for.
    ASSERT_TRUE(runUntil([&] { return controller.openingsInProgress() == 0; }));
    EXPECT_EQ(eventTitles(document->ec().doc()), c.shown);
    EXPECT_EQ(document->isDocumentEdited(), c.edited);
    EXPECT_EQ(QFile::exists(draft), c.draftKept);
    EXPECT_EQ(DraftStore::draftOfFile(plan).has_value(), c.draftKept) << "the record goes with the draft";
    EXPECT_EQ(fileBytes(plan), onDisk);
}

// Closing the question shows the same window as discarding, "Launch" alone and unedited; the
// difference is that the draft stays, so that it can be offered again.
INSTANTIATE_TEST_SUITE_P(Answers, DraftAnswer,
    ::testing::Values(
        AnswerCase { "restore", 0, { QStringLiteral("Launch"), QStringLiteral("Orbit") }, true, true },
        AnswerCase { "discard", 1, { QStringLiteral("Launch") }, false, false },
        AnswerCase { "closed_without_an_answer", -1, { QStringLiteral("Launch") }, false, true }),
    PrintedName {});

// --- what is not offered

struct NotOfferedCase {
    const char* name;
    // Changes the stored drafts before the plan opens.
    std::function<void(const QString& plan, const QString& draft)> arrange;
    // Passed on as the display argument of openDocument; false opens the document without a
    // window.
    bool display;
};
void PrintTo(const NotOfferedCase& c, std::ostream* os)
{
    *os << c.name;
}

class DraftNotOffered : public DraftRecoveryTest, public ::testing::WithParamInterface<NotOfferedCase> { };

TEST_P(DraftNotOffered, TheFileOpensAsItIsWithoutAQuestion)
{
    // The drafts must be arranged before the opening, which is when the store is searched for a
    // draft of the plan.
    GetParam().arrange(plan, draft);
    std::shared_ptr<TimelineNSDocument> document;
    bool finished = false;
    controller.openDocument(plan, GetParam().display,
        [&](const std::shared_ptr<TimelineNSDocument>& opened, bool, const std::optional<Error>&) {
            document = opened;
            finished = true;
        });
    ASSERT_TRUE(runUntil([&] { return finished; }));
    // Gives a queued question the chance to be asked. Without this turn the check for no alerts
    // could pass merely because it came too early.
    runQueuedTurns();
    ASSERT_TRUE(document);
    EXPECT_TRUE(prompts->alerts.isEmpty());
    EXPECT_EQ(eventTitles(document->ec().doc()), QStringList { QStringLiteral("Launch") });
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_TRUE(QFile::exists(draft)) << "a draft nobody was asked about stays";
}

INSTANTIATE_TEST_SUITE_P(Cases, DraftNotOffered,
    ::testing::Values(NotOfferedCase { "draft_of_another_file",
                          [](const QString& plan, const QString& draft) {
                              // Only the record changes; the draft still holds the plan's events.
                              // What decides is therefore the recorded path, not the contents or
                              // the shared folder.
                              DraftStore::setRecord(draft,
                                  { QFileInfo(plan).dir().filePath(QStringLiteral("Other.vellumark")), {} });
                          },
                          true },
        NotOfferedCase { "untitled_draft",
            [](const QString&, const QString& draft) {
                DraftStore::setRecord(draft, { std::nullopt, QStringLiteral("Untitled") });
            },
            true },
        NotOfferedCase { "draft_of_an_earlier_version_without_a_record",
            [](const QString&, const QString& draft) {
                // A record lies beside its draft under the same base name with .json in place of
                // the extension. Removing it leaves a draft that names neither a file nor a
                // window.
                QFile::remove(QFileInfo(draft).dir().filePath(
                    QFileInfo(draft).completeBaseName() + QStringLiteral(".json")));
            },
            true },
        NotOfferedCase { "opened_without_a_window", [](const QString&, const QString&) {}, false }),
    PrintedName {});

// The question says when the file was changed after the draft was kept:
// saving the draft's edits would then replace a newer version.
struct AgeCase {
    const char* name;
    // Added to the draft's time to get the file's: negative makes the file older than the draft,
    // positive makes it newer.
    int fileSecondsAfterDraft;
    bool warns;
};
void PrintTo(const AgeCase& c, std::ostream* os)
{
    *os << c.name;
}

class DraftAge : public DraftRecoveryTest, public ::testing::WithParamInterface<AgeCase> { };

TEST_P(DraftAge, TheQuestionSaysWhenTheFileIsNewer)
{
    // Ten minutes back, so that a file time one minute later still lies in the past.
    const QDateTime kept = QDateTime::currentDateTime().addSecs(-600);
    setModified(draft, kept);
    setModified(plan, kept.addSecs(GetParam().fileSecondsAfterDraft));
    // Closed without an answer, because only the wording of the question matters here.
    prompts->alertAnswers = { -1 };
    ASSERT_TRUE(openInWindow());
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts[0].informativeText.contains(
                  QStringLiteral("The file was changed after they were kept")),
        GetParam().warns)
        << prompts->alerts[0].informativeText.toStdString();
}

// With the draft kept 600 seconds ago, -60 puts the file at 660 seconds ago, which gives no
// warning, and 60 puts it at 540 seconds ago, which does.
INSTANTIATE_TEST_SUITE_P(Ages, DraftAge,
    ::testing::Values(AgeCase { "file_older", -60, false }, AgeCase { "file_newer", 60, true }),
    PrintedName {});

// --- a restored document keeps its edits out of the file until saved

TEST_F(DraftRecoveryTest, RestoredEditsGoToTheDraftOnAutosaveAndToTheFileOnlyOnSave)
{
    prompts->alertAnswers = { 0 };
    const std::shared_ptr<TimelineNSDocument> document = openInWindow();
    ASSERT_TRUE(document);
    ASSERT_TRUE(runUntil([&] { return document->isDocumentEdited(); }));
    // A further edit on top of the restored ones, so that the draft written next differs from the
    // one the test began with.
    addEvent(*document, QStringLiteral("Landing"));
    document->autosave();
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    EXPECT_EQ(fileBytes(plan), onDisk);
    // Three titles: "Launch" and "Orbit" from the old draft and the new "Landing". The autosave
    // replaced the draft at its old path.
    EXPECT_EQ(storedTitles(draft).size(), 3) << storedTitles(draft).join(u',').toStdString();
    // An autosave into the draft does not count as saved: the file still lacks the edits.
    EXPECT_TRUE(document->isDocumentEdited());

    bool saved = false;
    document->saveDocument(nullptr, [&](const std::optional<Error>& error) {
        EXPECT_FALSE(error);
        saved = true;
    });
    ASSERT_TRUE(runUntil([&] { return saved; }));
    EXPECT_EQ(storedTitles(plan).size(), 3);
    EXPECT_FALSE(document->isDocumentEdited());
    // Once the file holds the edits, draft and record both go; a draft left behind would be
    // offered at the next opening although nothing is unsaved.
    EXPECT_FALSE(QFile::exists(draft));
    EXPECT_FALSE(DraftStore::draftOfFile(plan));
}

TEST_F(DraftRecoveryTest, ClosingARestoredDocumentAsksAndQuitKeepsTheDraft)
{
    prompts->alertAnswers = { 0 };
    std::shared_ptr<TimelineNSDocument> document = openInWindow();
    ASSERT_TRUE(document);
    ASSERT_TRUE(runUntil([&] { return document->isDocumentEdited(); }));

    prompts->saveChangesAnswers = { SaveChangesAnswer::cancel };
    // Starts as true, the opposite of what is expected, so the check below passes only if the
    // callback really ran and reported false.
    bool closed = true;
    controller.closeDocument(document, [&](bool result) { closed = result; });
    ASSERT_TRUE(runUntil([&] { return !document->isSaving(); }));
    EXPECT_FALSE(closed);
    EXPECT_EQ(prompts->saveChangesAsked, QStringList { QStringLiteral("Plan") })
        << "no autosave into the file on close";
    EXPECT_EQ(fileBytes(plan), onDisk);

    // Starts as false for the same reason: only the callback can end the wait.
    bool mayQuit = false;
    controller.closeAllForQuit([&](bool result) { mayQuit = result; });
    ASSERT_TRUE(runUntil([&] { return mayQuit; }));
    // Still the one question from closing. Quitting asks nothing more, since the draft carries the
    // edits to the next run.
    EXPECT_EQ(prompts->saveChangesAsked.size(), 1);
    EXPECT_EQ(fileBytes(plan), onDisk);
    // The record must survive as well as the draft, or the next opening could not tell whose edits
    // these are.
    EXPECT_EQ(DraftStore::draftOfFile(plan), draft);
    EXPECT_EQ(storedTitles(draft), (QStringList { QStringLiteral("Launch"), QStringLiteral("Orbit") }));
}

// A draft kept under another password than the file's asks for its own,
// naming the file; declined, the file shows as it is and the draft stays.
struct PasswordCase {
    const char* name;
    // What is typed at the prompt; no value means that the prompt was declined.
    std::optional<QString> answer;
    QStringList shown;
};
void PrintTo(const PasswordCase& c, std::ostream* os)
{
    *os << c.name;
}

class DraftUnderAnotherPassword : public DraftRecoveryTest,
                                  public ::testing::WithParamInterface<PasswordCase> { };

TEST_P(DraftUnderAnotherPassword, AsksNamingTheFile)
{
    static const DCAEncryption key(QStringLiteral("later"), QStringLiteral("the new one"));
    DocumentSavingOptions options = DocumentSavingOptions::standard();
    options.containerFormat = DocumentContainerFormat::dcaEncrypted(key);
    // Replaces the contents of the fixture's draft at the same path. Its record is not touched, so
    // the draft remains the plan's and is still offered.
    writeDocument(draft, *documentWithEvents({ QStringLiteral("Launch"), QStringLiteral("Orbit") }), options);
    prompts->alertAnswers = { 0 };
    prompts->passwords = { GetParam().answer };
    const std::shared_ptr<TimelineNSDocument> document = openInWindow();
    ASSERT_TRUE(document);
    // In the declined case the document does not change, so the end of the opening is what shows
    // that the password question has been dealt with.
    ASSERT_TRUE(runUntil([&] { return controller.openingsInProgress() == 0; }));
    ASSERT_EQ(prompts->passwordAsks.size(), 1);
    // The prompt carries the path of the file, not that of the draft, whose name would mean
    // nothing to the person.
    EXPECT_EQ(prompts->passwordAsks[0].path, plan);
    EXPECT_EQ(prompts->passwordAsks[0].hint, QStringLiteral("the new one"));
    EXPECT_EQ(eventTitles(document->ec().doc()), GetParam().shown);
    EXPECT_TRUE(QFile::exists(draft));
    EXPECT_EQ(prompts->alerts.size(), 1) << "a declined password is no error to show";
    // Checked only when the draft was opened. After a declined password the window shows the plan
    // itself, which was stored without this key.
    if (GetParam().answer) {
        EXPECT_EQ(document->encryption(), key) << "the draft keeps the password it was kept with";
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, DraftUnderAnotherPassword,
    ::testing::Values(PasswordCase { "password_given", QStringLiteral("later"),
                          { QStringLiteral("Launch"), QStringLiteral("Orbit") } },
        PasswordCase { "password_declined", std::nullopt, { QStringLiteral("Launch") } }),
    PrintedName {});

// --- a start without files

class StartWithDrafts : public ::testing::Test {
public:
    // Unlike DraftRecoveryTest this writes only the plan: each test leaves its own draft and then
    // calls start(), which must come after everything the start is meant to find.
    void SetUp() override
    {
        removeAllDrafts();
        DocumentEncryptionCache::shared().removeAll();
        Preferences::instance().setAutosave(true);
        Preferences::instance().setShowWelcomeAtStartup(false);
        folder = makeScratchFolder(QStringLiteral("start-drafts"));
        plan = writeDocument(QDir(folder).filePath(QStringLiteral("Plan.vellumark")),
            *documentWithEvents({ QStringLiteral("Launch") }));
    }
    void TearDown() override
    {
        removeAllDrafts();
        // A start may have put up the welcome window, which would otherwise stay for the next
        // test; deleting a null pointer does nothing.
        delete WelcomeWindowController::existing();
        Preferences::instance().setShowWelcomeAtStartup(false);
    }

    // Starts with no files to open, so what appears comes from the drafts or from the usual empty
    // start. Returns when no opening is in progress and a further turn has run; the caller owns
    // the delegate and with it the documents.
    std::unique_ptr<AppDelegate> start()
    {
        std::unique_ptr<AppDelegate> delegate = startApplication({ {}, false });
        EXPECT_TRUE(runUntil([&] { return delegate->documentController().openingsInProgress() == 0; }));
        runQueuedTurns();
        return delegate;
    }

    QString folder;
    QString plan;
    ScriptedPromptsScope prompts;
};

// A draft of a file comes back under the file's name, tied to it and
// edited, the file as it was; when the file has gone, as an untitled
// document rather than a new file made behind the person's back. So does a
// draft whose file is a named pipe or a device now: watching it would read
// it on the main thread, and the start would wait for good on the pipe's
// writer or on the end of /dev/zero.
struct FileDraftCase {
    // What is at the recorded path when the program starts. For the first three that path is the
    // plan's; for device it is /dev/zero.
    enum class File { present, gone, namedPipe, device };
    const char* name;
    File file;
    // Name of the file the document should be tied to, inside the scratch folder; no value means
    // that it comes back untitled.
    std::optional<QString> fileName;
    QString shownName;
};
void PrintTo(const FileDraftCase& c, std::ostream* os)
{
    *os << c.name;
}

class FileDraftAtStart : public StartWithDrafts, public ::testing::WithParamInterface<FileDraftCase> { };

TEST_P(FileDraftAtStart, ComesBackUnderItsFileTiedToIt)
{
    using File = FileDraftCase::File;
    const FileDraftCase& c = GetParam();
    const QByteArray onDisk = fileBytes(plan);
    const QString recorded = c.file == File::device ? QStringLiteral("/dev/zero") : plan;
    // Written while the plan is still there. The path changes its nature only afterwards, as it
    // would between two runs.
    const QString draft
        = writeDraft(*documentWithEvents({ QStringLiteral("Launch"), QStringLiteral("Orbit") }), recorded);
    // Removed for the device too, although its draft records /dev/zero: the check at the end can
    // then tell that no new file was made at the plan's path.
    if (c.file != File::present)
        QFile::remove(plan);
    if (c.file == File::namedPipe) {
        // The pipe takes the removed plan's path, so the unchanged record now leads to a pipe.
        ASSERT_TRUE(makeNamedPipe(plan));
    }
    const auto startedAt = std::chrono::steady_clock::now();
    // Declared outside the block, so that the documents outlive the late writer, which is needed
    // only while the start runs.
    std::unique_ptr<AppDelegate> delegate;
    {
        // Should the start open the pipe, a late writer lets it go.
        const LatePipeWriter writer(plan);
        delegate = start();
    }
    // A wide bound: it is there to tell a start that hung on the file from a slow one, not to
    // measure speed.
    EXPECT_LT(std::chrono::steady_clock::now() - startedAt, std::chrono::seconds(20))
        << "the start waited on the file";
    const QList<std::shared_ptr<TimelineNSDocument>>& documents = delegate->documentController().documents();
    ASSERT_EQ(documents.size(), 1);
    const std::shared_ptr<TimelineNSDocument>& document = documents.first();
    const std::optional<QString> expectedFile
        = c.fileName ? std::optional<QString>(QDir(folder).filePath(*c.fileName)) : std::nullopt;
    EXPECT_EQ(document->fileURL(), expectedFile);
    EXPECT_EQ(document->displayName(), c.shownName);
    ASSERT_TRUE(document->window());
    EXPECT_TRUE(document->window()->isVisible());
    EXPECT_TRUE(document->isDocumentEdited());
    // Whether tied to a file or untitled, the document keeps the draft it came from, so the edits
    // stay covered without a second copy.
    EXPECT_EQ(document->draftPath(), draft);
    EXPECT_EQ(eventTitles(document->ec().doc()),
        (QStringList { QStringLiteral("Launch"), QStringLiteral("Orbit") }));
    EXPECT_TRUE(prompts->alerts.isEmpty()) << "its own draft is not offered again";
    EXPECT_TRUE(document->window()->note().isEmpty()) << document->window()->note().toStdString();
    switch (c.file) {
    case File::present:
        EXPECT_EQ(fileBytes(plan), onDisk);
        break;
    // Nothing may be written at the plan's path behind the person's back: the edits live in an
    // untitled document until they are saved somewhere.
    case File::gone:
    case File::device:
        EXPECT_FALSE(QFile::exists(plan));
        break;
    case File::namedPipe:
        EXPECT_TRUE(QFileInfo(plan).exists() && !QFileInfo(plan).isFile()) << "the pipe stays a pipe";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FileDraftAtStart,
    ::testing::Values(FileDraftCase { "file_present", FileDraftCase::File::present,
                          QStringLiteral("Plan.vellumark"), QStringLiteral("Plan") },
        FileDraftCase { "file_gone", FileDraftCase::File::gone, std::nullopt, QStringLiteral("Untitled") },
        FileDraftCase { "file_now_a_named_pipe", FileDraftCase::File::namedPipe, std::nullopt,
            QStringLiteral("Untitled") },
        FileDraftCase {
            "file_a_device", FileDraftCase::File::device, std::nullopt, QStringLiteral("Untitled") }),
    PrintedName {});

// A draft of a file that was written again after the draft was kept: the
// start takes the file as changed on disk. The window says so, and Save
// asks whose version stays, the file as it is until the person chooses.
// Beside it a file not changed since the draft: Save writes it, unasked.
// The records here are of an earlier version of the program, without the
// version of the file the edits were made on: the times decide.
struct NewerFileCase {
    const char* name;
    // Added to the draft's time to get the file's, as in AgeCase.
    int fileSecondsAfterDraft;
    // Also decides whether the plan is rewritten before the start, so that the case that asks has
    // other contents to lose and not just another time.
    bool asks;
};
void PrintTo(const NewerFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class DraftOfAChangedFileAtStart : public StartWithDrafts,
                                   public ::testing::WithParamInterface<NewerFileCase> { };

TEST_P(DraftOfAChangedFileAtStart, SaveAsksWhenTheFileIsNewerThanTheDraft)
{
    const NewerFileCase& c = GetParam();
    const QString draft
        = writeDraft(*documentWithEvents({ QStringLiteral("Launch"), QStringLiteral("Orbit") }), plan);
    const QDateTime kept = QDateTime::currentDateTime().addSecs(-600);
    setModified(draft, kept);
    // Has to come before the plan's time is set below, since writing the file would stamp it with
    // the present time.
    if (c.asks)
        writeDocument(plan, *documentWithEvents({ QStringLiteral("Written elsewhere") }));
    setModified(plan, kept.addSecs(c.fileSecondsAfterDraft));
    // Taken after the rewrite: these are the bytes that must survive until the person chooses.
    const QByteArray onDisk = fileBytes(plan);

    const std::unique_ptr<AppDelegate> delegate = start();
    ASSERT_EQ(delegate->documentController().documents().size(), 1);
    const std::shared_ptr<TimelineNSDocument> document = delegate->documentController().documents().first();
    ASSERT_TRUE(document->window());
    EXPECT_EQ(document->fileURL(), plan);
    const QString note = document->window()->note();
    EXPECT_EQ(note.contains(QStringLiteral("was changed after these unsaved changes were kept")), c.asks)
        << note.toStdString();
    // The document takes the file as changed from the start on, before any Save, and this is what
    // makes Save ask.
    EXPECT_EQ(document->isFileChangedOnDisk(), c.asks);

    if (c.asks) {
        // Cancel first: nothing is written.
        prompts->alertAnswers = { 3 };
        ASSERT_TRUE(document->window()->performCommand(QStringLiteral("saveDocument:")));
        // Waits for the end of the save as well as for the question, so that the checks below see
        // the state after Cancel and not one in the middle.
        ASSERT_TRUE(runUntil([&] { return prompts->alerts.size() == 1 && !document->isSaving(); }));
        EXPECT_EQ(prompts->alerts[0].buttons, TimelineNSDocument::FileChangedOnDisk::recoveryOptions(true));
        EXPECT_EQ(fileBytes(plan), onDisk) << "the file as it is until the person chooses";
        EXPECT_TRUE(document->isDocumentEdited());
        // Then Keep My Version.
        prompts->alertAnswers = { 0 };
    }
    // The same command in both cases. Where the file is newer it meets the scripted answer 0;
    // otherwise it must write without asking.
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("saveDocument:")));
    ASSERT_TRUE(runUntil([&] { return !document->isDocumentEdited() && !document->isSaving(); }));
    // Two when asked, one for each Save: cancelling settles nothing, so the second Save asks
    // again.
    EXPECT_EQ(prompts->alerts.size(), c.asks ? 2 : 0);
    EXPECT_EQ(storedTitles(plan), (QStringList { QStringLiteral("Launch"), QStringLiteral("Orbit") }));
    EXPECT_FALSE(QFile::exists(draft));
}

// The draft is 600 seconds old. A plan at 540 seconds counts as newer and makes Save ask; one at
// 660 seconds does not.
INSTANTIATE_TEST_SUITE_P(Files, DraftOfAChangedFileAtStart,
    ::testing::Values(NewerFileCase { "file_rewritten_after_the_draft", 60, true },
        NewerFileCase { "file_unchanged_since_the_draft", -60, false }),
    PrintedName {});

// A draft kept by an earlier run records the version of the file its edits
// were made on. When the file changed on disk before the draft was written
// (an automation edit whose save found another program's version, a window
// whose question about the change was left unsettled), the draft is newer
// than the file, yet the file is not the version the edits began from:
// Save asks, and the other program's bytes stay until the person chooses.
// Beside them a draft of a file that only had its mode changed meanwhile
// (same bytes, new times): Save writes it, unasked. Records without the
// version (earlier versions of the program) keep the times, as above.
struct KeptDraftCase {
    const char* name;
    // The earlier run: edits the plan, adding "Orbit" among others, and leaves the edits in a draft.
    std::function<void(const QString& plan, ScriptedPrompts& prompts)> keep;
    // True where another program rewrote the plan during the earlier run, false where its bytes
    // stayed the same.
    bool asks;
};
void PrintTo(const KeptDraftCase& c, std::ostream* os)
{
    *os << c.name;
}

// Sorted so that the titles of the draft and those of the saved file can be compared whatever
// order each was stored in.
QStringList sortedTitles(const QString& path)
{
    QStringList titles = storedTitles(path);
    titles.sort();
    return titles;
}

// Opens the file in a window of the controller and waits until it shows.
std::shared_ptr<TimelineNSDocument> openInWindowOf(
    TimelineDocumentController& controller, const QString& path)
{
    std::shared_ptr<TimelineNSDocument> opened;
    bool finished = false;
    controller.openDocument(path, true,
        [&](const std::shared_ptr<TimelineNSDocument>& document, bool, const std::optional<Error>&) {
            opened = document;
            finished = true;
        });
    EXPECT_TRUE(runUntil([&] { return finished; }));
    runQueuedTurns();
    return opened;
}

// The window's autosave, as its timer runs it, until a draft holds the edits.
void autosaveIntoDraft(TimelineNSDocument& document)
{
    // Set before the edit, which schedules the autosave: with no delay it runs as soon as the
    // event loop turns.
    document.setAutosaveDelayMilliseconds(0);
    addEvent(document, QStringLiteral("Orbit"));
    // Waits for more than the draft: with nothing being saved and nothing scheduled, no late
    // autosave can run after the caller changes the file again or lets go of its controller.
    EXPECT_TRUE(runUntil([&] {
        return document.draftPath() && QFile::exists(*document.draftPath()) && !document.isSaving()
            && !document.autosaveIsScheduled();
    }));
}

void automationEditOfAFileRewrittenBeforeItsSave(const QString& plan, ScriptedPrompts&)
{
    // A controller of its own stands for the earlier run. It goes when the function returns, and
    // the draft is what is left for the start that follows.
    TimelineDocumentController controller;
    AutomationService service { controller };
    std::optional<ShortcutResponse> found;
    // This search changes nothing; it is made so that the plan is open in the controller and its
    // changes can be listened to before the edit is asked for.
    service.perform(QStringLiteral("FindEvents"), { { "document", fileValue(plan) }, { "substring", "" } },
        [&](const ShortcutResponse& answer) { found = answer; });
    ASSERT_TRUE(runUntil([&] { return found.has_value(); }));
    const std::shared_ptr<TimelineNSDocument> document = controller.documentForURL(plan);
    ASSERT_TRUE(document);
    // Another program writes the file between the call's edit and its save.
    ChangePort otherProgram(QStringLiteral("other program"), document->ec().doc().changeRouter());
    // std::exchange returns the old value, so only the first change writes the file. Any later
    // change finds true and leaves the other program's version alone.
    bool written = false;
    otherProgram.handle<DocumentChange>([&](const DocumentChange&) {
        if (!std::exchange(written, true))
            writeDocument(plan, *documentWithEvents({ QStringLiteral("Written elsewhere") }));
    });
    std::optional<ShortcutResponse> added;
    service.perform(QStringLiteral("AddEvent"),
        { { "document", fileValue(plan) }, { "title", QStringLiteral("Orbit") }, { "type", qlonglong(1) },
            { "date", dateValue(2024, 3, 2) } },
        [&](const ShortcutResponse& answer) { added = answer; });
    ASSERT_TRUE(runUntil([&] { return added.has_value(); }));
    EXPECT_TRUE(written);
    // The call reports a failure although the edit is not lost: the file was not written, and the
    // error text says where the edit went.
    EXPECT_EQ(added->code, 100);
    EXPECT_TRUE(added->outputs.value(QStringLiteral("errorString"))
                    .toString()
                    .contains(QStringLiteral("kept in a draft")))
        << added->outputs.value(QStringLiteral("errorString")).toString().toStdString();
}

void windowLeftUnsettledAfterAChangeOnDisk(const QString& plan, ScriptedPrompts& prompts)
{
    TimelineDocumentController controller;
    const std::shared_ptr<TimelineNSDocument> document = openInWindowOf(controller, plan);
    ASSERT_TRUE(document);
    // Ten minutes, far longer than the test runs, so that the edit below is still unsaved when the
    // file is rewritten. autosaveIntoDraft sets the delay back to zero.
    document->setAutosaveDelayMilliseconds(600'000);
    // The edit comes before the rewrite: the changed file then meets unsaved edits, and there is
    // something to ask about.
    addEvent(*document, QStringLiteral("Apogee"));
    writeDocument(plan, *documentWithEvents({ QStringLiteral("Written elsewhere") }));
    // The question closed without an answer.
    ASSERT_TRUE(runUntil([&] { return prompts.alerts.size() == 1; }));
    // This question comes from the change on disk itself, without a Save, and has other options
    // than the recoveryOptions(true) that Save offers in the tests of a start.
    EXPECT_EQ(prompts.alerts[0].buttons, TimelineNSDocument::FileChangedOnDisk::recoveryOptions());
    // With the question unsettled the autosave may not replace the other program's version, so the
    // edits go to a draft.
    autosaveIntoDraft(*document);
    EXPECT_TRUE(document->window()->note().contains(QStringLiteral("changed by another program")))
        << document->window()->note().toStdString();
}

void windowOfAFileLockedMeanwhile(const QString& plan, ScriptedPrompts&)
{
    TimelineDocumentController controller;
    const std::shared_ptr<TimelineNSDocument> document = openInWindowOf(controller, plan);
    ASSERT_TRUE(document);
    // Locked by its owner: autosave keeps the edits in a draft; unlocked
    // again before the next start, its bytes as the edits found them.
    ASSERT_EQ(::chmod(QFile::encodeName(plan).constData(), 0444), 0);
    // Returns only when no autosave is running or scheduled; one still waiting could otherwise
    // write into the file once it is unlocked below.
    autosaveIntoDraft(*document);
    ASSERT_EQ(::chmod(QFile::encodeName(plan).constData(), 0644), 0);
}

class DraftKeptOnAnotherVersionAtStart : public StartWithDrafts,
                                         public ::testing::WithParamInterface<KeptDraftCase> { };

TEST_P(DraftKeptOnAnotherVersionAtStart, SaveAsksWhenTheFileIsNotTheVersionOfTheEdits)
{
    const KeptDraftCase& c = GetParam();
    // The earlier run uses the fixture's scripted prompts, so the questions it raises are recorded
    // in the same list as those of the start.
    c.keep(plan, *prompts.prompts);
    // A failed ASSERT inside the called function leaves only that function, so the test has to
    // stop here by itself.
    if (HasFatalFailure())
        return;
    // Questions of the earlier run are dropped, so that the counts below cover the start and the
    // saves alone.
    prompts->alerts.clear();
    ASSERT_EQ(DraftStore::existingDrafts().size(), 1);
    const QString draft = DraftStore::existingDrafts().first();
    EXPECT_EQ(DraftStore::record(draft).file, plan);
    // Read now, because the draft is gone once Save succeeds. It is the measure for what the file
    // must hold at the end.
    const QStringList edits = sortedTitles(draft);
    ASSERT_TRUE(edits.contains(QStringLiteral("Orbit"))) << edits.join(u',').toStdString();
    // Taken after the earlier run, so where the file was rewritten these are the other program's
    // bytes and not those of the plan as set up.
    const QByteArray onDisk = fileBytes(plan);

    const std::unique_ptr<AppDelegate> delegate = start();
    ASSERT_EQ(delegate->documentController().documents().size(), 1);
    const std::shared_ptr<TimelineNSDocument> document = delegate->documentController().documents().first();
    ASSERT_TRUE(document->window());
    EXPECT_EQ(document->fileURL(), plan);
    const QString note = document->window()->note();
    EXPECT_EQ(note.contains(QStringLiteral("was changed after these unsaved changes were kept")), c.asks)
        << note.toStdString();
    EXPECT_EQ(document->isFileChangedOnDisk(), c.asks);
    EXPECT_EQ(fileBytes(plan), onDisk);

    if (c.asks) {
        // Cancel first: nothing is written.
        prompts->alertAnswers = { 3 };
        ASSERT_TRUE(document->window()->performCommand(QStringLiteral("saveDocument:")));
        ASSERT_TRUE(runUntil([&] { return prompts->alerts.size() == 1 && !document->isSaving(); }));
        EXPECT_EQ(prompts->alerts[0].buttons, TimelineNSDocument::FileChangedOnDisk::recoveryOptions(true));
        EXPECT_EQ(fileBytes(plan), onDisk) << "the other program's version until the person chooses";
        // Both cases that ask rewrote the plan with this one title, so the file can be told from
        // the edits by its contents too.
        EXPECT_EQ(storedTitles(plan), QStringList { QStringLiteral("Written elsewhere") });
        EXPECT_TRUE(document->isDocumentEdited());
        // Then Keep My Version.
        prompts->alertAnswers = { 0 };
    }
    ASSERT_TRUE(document->window()->performCommand(QStringLiteral("saveDocument:")));
    ASSERT_TRUE(runUntil([&] { return !document->isDocumentEdited() && !document->isSaving(); }));
    EXPECT_EQ(prompts->alerts.size(), c.asks ? 2 : 0);
    // Keep My Version writes the whole of the edits over the other version, the same result as the
    // unasked Save of the unchanged file.
    EXPECT_EQ(sortedTitles(plan), edits);
    EXPECT_FALSE(QFile::exists(draft));
}

// In the last case the file was locked and unlocked in between, so its mode was changed twice, but
// its bytes are those the edits began from: there is no other version to lose.
INSTANTIATE_TEST_SUITE_P(EarlierRuns, DraftKeptOnAnotherVersionAtStart,
    ::testing::Values(KeptDraftCase { "automation_edit_of_a_file_rewritten_before_its_save",
                          automationEditOfAFileRewrittenBeforeItsSave, true },
        KeptDraftCase {
            "window_left_unsettled_after_a_change_on_disk", windowLeftUnsettledAfterAChangeOnDisk, true },
        KeptDraftCase {
            "window_of_a_file_locked_meanwhile_same_bytes", windowOfAFileLockedMeanwhile, false }),
    PrintedName {});

// Untitled drafts come back under the names their windows had, whichever
// is read first: the older draft is the larger one.
// Drafts of earlier versions, without names, are named in list order.
class UntitledNamesAtStart : public StartWithDrafts, public ::testing::WithParamInterface<bool> { };

TEST_P(UntitledNamesAtStart, EachKeepsItsName)
{
    // True for drafts whose records hold window names, false for drafts without any record.
    const bool recorded = GetParam();
    QStringList many;
    for (int index = 1; index <= 30; ++index)
        many.append(QStringLiteral("Big %1").arg(index));
    // Thirty events against the single one of the newer draft make the older one the larger to
    // read.
    const QString older = writeDraft(*documentWithEvents(many), std::nullopt);
    const QString newer = writeDraft(*documentWithEvents({ QStringLiteral("Small") }), std::nullopt);
    const QDateTime now = QDateTime::currentDateTime();
    // Fixed times a minute apart, so that the age order does not hang on how quickly the two
    // drafts were written.
    setModified(older, now.addSecs(-120));
    setModified(newer, now.addSecs(-60));
    // The newer draft was the first window's, the older one the second's.
    const QString firstName = recorded ? QStringLiteral("Untitled 2") : QStringLiteral("Untitled");
    // These are the names expected of the older and the newer draft, in that order. With records
    // they run against the age order, older "Untitled 2" and newer "Untitled", so a start that
    // merely numbered the drafts by age would fail. Without records the older is "Untitled" and
    // the newer "Untitled 2".
    const QString secondName = recorded ? QStringLiteral("Untitled") : QStringLiteral("Untitled 2");
    if (recorded) {
        DraftStore::setRecord(older, { std::nullopt, firstName });
        DraftStore::setRecord(newer, { std::nullopt, secondName });
    } else {
        // writeDraft gave both drafts a record, so it has to be removed to get drafts as an
        // earlier version left them.
        for (const QString& draft : { older, newer })
            QFile::remove(QFileInfo(draft).dir().filePath(
                QFileInfo(draft).completeBaseName() + QStringLiteral(".json")));
    }

    const std::unique_ptr<AppDelegate> delegate = start();
    TimelineDocumentController& controller = delegate->documentController();
    ASSERT_EQ(controller.documents().size(), 2);
    QHash<QString, QString> firstTitleByName;
    // Looked up by name, so the order of the controller's documents does not matter. value(0)
    // gives an empty string for a document without events instead of reading past the end.
    for (const std::shared_ptr<TimelineNSDocument>& document : controller.documents())
        firstTitleByName.insert(document->displayName(), eventTitles(document->ec().doc()).value(0));
    EXPECT_EQ(firstTitleByName.value(firstName), QStringLiteral("Big 1"));
    EXPECT_EQ(firstTitleByName.value(secondName), QStringLiteral("Small"));
    // Both restored names must count as taken: with "Untitled" and "Untitled 2" in use, the next
    // new document is "Untitled 3".
    const std::shared_ptr<TimelineNSDocument> added = controller.openUntitledDocumentAndDisplay();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->displayName(), QStringLiteral("Untitled 3"));
}

INSTANTIATE_TEST_SUITE_P(Drafts, UntitledNamesAtStart, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) {
        // A bare bool would not say what the case is about, so the names are given here instead of
        // through PrintedName.
        return std::string(info.param ? "named_drafts" : "drafts_of_an_earlier_version");
    });

// A draft whose password is declined at start: the prompt names the
// document as its window did, the draft stays for the next start, and the
// program shows what a start without it shows.
struct DeclinedCase {
    const char* name;
    // Whether the draft's record names the plan or leaves the draft untitled; it decides what the
    // prompt can show.
    bool ofFile;
    bool welcomeAtStartup;
};
void PrintTo(const DeclinedCase& c, std::ostream* os)
{
    *os << c.name;
}

class DeclinedDraftPassword : public StartWithDrafts, public ::testing::WithParamInterface<DeclinedCase> { };

TEST_P(DeclinedDraftPassword, ShowsAWindowAndKeepsTheDraft)
{
    const DeclinedCase& c = GetParam();
    // Overrides the value set in SetUp and must come before start(); TearDown sets it back to
    // false.
    Preferences::instance().setShowWelcomeAtStartup(c.welcomeAtStartup);
    static const DCAEncryption key(QStringLiteral("secret"), QStringLiteral("as ever"));
    DocumentSavingOptions options = DocumentSavingOptions::standard();
    options.containerFormat = DocumentContainerFormat::dcaEncrypted(key);
    const std::optional<QString> file = c.ofFile ? std::optional<QString>(plan) : std::nullopt;
    const QString draft = writeDraft(*documentWithEvents({ QStringLiteral("Hidden") }), file, options);
    // One prompt, declined. The draft stays closed, and its title "Hidden" has no window to appear
    // in.
    prompts->passwords = { std::nullopt };

    const std::unique_ptr<AppDelegate> delegate = start();
    ASSERT_EQ(prompts->passwordAsks.size(), 1);
    // A draft of a file is named by the file's path. One without a file has no path to show, so
    // the prompt gets the window name from its record.
    if (c.ofFile) {
        EXPECT_EQ(prompts->passwordAsks[0].path, plan);
    } else {
        EXPECT_FALSE(prompts->passwordAsks[0].path);
        EXPECT_EQ(prompts->passwordAsks[0].name, QStringLiteral("Untitled"));
    }
    EXPECT_EQ(prompts->passwordAsks[0].hint, QStringLiteral("as ever"));
    EXPECT_TRUE(QFile::exists(draft));
    // Together with the draft the record must stay as it was, or the next start would bring the
    // edits back under the wrong name or file.
    EXPECT_EQ(DraftStore::record(draft).file, file);

    const QList<std::shared_ptr<TimelineNSDocument>>& documents = delegate->documentController().documents();
    if (c.welcomeAtStartup) {
        EXPECT_TRUE(WelcomeWindowController::isVisibleNow());
        EXPECT_TRUE(documents.isEmpty());
    } else {
        // This is a fresh document and not the draft in disguise: it has no file and no draft
        // path, even where the declined draft belonged to the plan.
        ASSERT_EQ(documents.size(), 1);
        EXPECT_FALSE(documents.first()->fileURL());
        EXPECT_EQ(documents.first()->displayName(), QStringLiteral("Untitled"));
        EXPECT_FALSE(documents.first()->draftPath());
        ASSERT_TRUE(documents.first()->window());
        EXPECT_TRUE(documents.first()->window()->isVisible());
    }
    EXPECT_TRUE(prompts->alerts.isEmpty());
}

// The welcome window appears only where the preference asks for it; with it off, a new untitled
// document takes its place, whether the declined draft had a file or not.
INSTANTIATE_TEST_SUITE_P(Starts, DeclinedDraftPassword,
    ::testing::Values(DeclinedCase { "untitled_then_welcome_window", false, true },
        DeclinedCase { "untitled_then_new_document", false, false },
        DeclinedCase { "of_a_file_then_new_document", true, false }),
    PrintedName {});

} // namespace VELLUMARK_FILE_SCOPE
