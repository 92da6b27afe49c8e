/*
 * Runs the application delegate inside the test process and checks what opens at start, what
 * quitting does with unsaved edits, how activities, web commands and menu items behave, and how a
 * later start hands its files to a running one. Most tests go through a fixture whose start()
 * launches the delegate and waits for its openings, and then act through window commands given by
 * selector name. Openings, saves and quitting finish on the event loop, so their outcome is
 * awaited with runUntil before it is checked. Preferences, shared examples and stored drafts
 * outlive a single test, which is why they are set before starting and drafts are removed
 * afterwards.
 */
#include "VellumarkApp/AppTestSupport.h"
#include "VellumarkApp/icons/IconWindowTestSupport.h"

#include <VellumarkApp/app/AppDelegate.h>
#include <VellumarkApp/app/MainMenu.h>
#include <VellumarkApp/app/SingleInstance.h>
#include <VellumarkApp/app/VellumarkApplication.h>
#include <VellumarkApp/document/DraftStore.h>
#include <VellumarkApp/document/ExampleDocuments.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/icons/IconCollectionManagementWindowController.h>
#include <VellumarkApp/welcome/WelcomeWindowController.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/editing/CommandDispatcher.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/module/Identifiers.h>

#include <ReZerere/bundle/QvBundleInfo.h>
#include <VellumarkCore/preferences/Preferences.h>

#include "support/CaseNames.h"
#include "support/FileSizeLimit.h"
#include "support/LogProbe.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// --- the untitled-document decision

struct UntitledCase {
    const char* name;
    bool active;
    bool welcomeVisible;
    // Whether the startup windows have already been decided on. Before that point the welcome
    // preference counts; after it, it no longer does.
    bool considered;
    bool showWelcomeAtStartup;
    bool expected;
};
void PrintTo(const UntitledCase& c, std::ostream* os)
{
    *os << c.name;
}

class UntitledDecisionTest : public ::testing::TestWithParam<UntitledCase> { };

TEST_P(UntitledDecisionTest, TheFirstRuleThatAppliesDecides)
{
    const UntitledCase& c = GetParam();
    EXPECT_EQ(
        AppDelegate::shouldOpenUntitledFile(c.active, c.welcomeVisible, c.considered, c.showWelcomeAtStartup),
        c.expected);
}

// The rows follow the order of the rules. An inactive program or a visible welcome window gives
// false even after startup; otherwise "after startup" gives true although the preference is on.
// Only in the early phase does the preference decide, and then the result is its opposite.
INSTANTIATE_TEST_SUITE_P(Rules, UntitledDecisionTest,
    ::testing::Values(UntitledCase { "inactive_never", false, false, true, false, false },
        UntitledCase { "welcome_visible_never", true, true, true, false, false },
        UntitledCase { "after_startup_always", true, false, true, true, true },
        UntitledCase { "early_without_welcome_preference", true, false, false, false, true },
        UntitledCase { "early_with_welcome_preference", true, false, false, true, false }),
    PrintedName {});

// --- errors and activities

TEST(AppDelegate, PresentsTheErrorThatOffersRecovery)
{
    // The values are std::any, so they can only be read back as the exact type stored: a
    // QStringList for the options here, an Error for the underlying error below.
    const QHash<QString, std::any> recovery { { QStringLiteral("NSLocalizedRecoveryOptions"),
        QStringList { "Fix" } } };
    const Error recoverable(QStringLiteral("inner"), 1, QStringLiteral("Inner"), {}, recovery);
    const Error plain(QStringLiteral("inner"), 2, QStringLiteral("Plain"));
    const Error wrapping(QStringLiteral("outer"), 3, QStringLiteral("Outer"), {},
        { { QStringLiteral("NSUnderlyingError"), recoverable } });
    const Error wrappingPlain(QStringLiteral("outer"), 4, QStringLiteral("Outer"), {},
        { { QStringLiteral("NSUnderlyingError"), plain } });
    EXPECT_EQ(AppDelegate::presentableError(recoverable).code(), 1);
    // The wrapper has code 3 and its inner error code 1. The inner one wins because it carries
    // recovery options; in the next check the inner error has none, so the outer code 4 stays.
    EXPECT_EQ(AppDelegate::presentableError(wrapping).code(), 1);
    EXPECT_EQ(AppDelegate::presentableError(wrappingPlain).code(), 4);
    EXPECT_EQ(AppDelegate::presentableError(plain).code(), 2);
    EXPECT_EQ(
        AppDelegate::presentableError(TimelineNSDocument::AutosavingExampleDocument::error()).code(), 1);
}

class ApplicationTest : public ::testing::Test {
protected:
    // Preferences are one shared object, so every test sets the ones it relies on again instead of
    // trusting what an earlier test left.
    void SetUp() override
    {
        folder = makeScratchFolder(QStringLiteral("app"));
        Preferences::instance().setAutosave(true);
        // These start without the welcome window (its own tests start with it).
        Preferences::instance().setShowWelcomeAtStartup(false);
        // A leftover draft would reopen at start and upset the tests that count documents.
        for (const QString& draft : DraftStore::existingDrafts())
            QFile::remove(draft);
        path = writeDocument(QDir(folder).filePath(QStringLiteral("a.vellumark")),
            *documentWithEvents(
                { QStringLiteral("Launch"), QStringLiteral("Orbit"), QStringLiteral("Landing") }));
    }

    // Returns once no opening is in progress. The caller owns the delegate and has to let it go
    // before the fixture does, since the URL opener installed here captures the fixture.
    std::unique_ptr<AppDelegate> start(const QStringList& files)
    {
        std::unique_ptr<AppDelegate> delegate = startApplication({ files, false });
        // Takes the place of a real browser: the address is only recorded. The answer is read from
        // browserStarts at the moment of the call, so a test may change it after starting.
        delegate->setURLOpener([this](const QUrl& url) {
            openedURLs.append(url);
            return browserStarts;
        });
        EXPECT_TRUE(runUntil([&] { return delegate->documentController().openingsInProgress() == 0; }));
        return delegate;
    }

    QString folder;
    QString path;
    QList<QUrl> openedURLs;
    bool browserStarts = true;
    // As members, these scopes are in place before SetUp runs and last until the test body has
    // ended, so they also cover alerts raised during the start itself.
    ScriptedPromptsScope prompts;
    SharedExamplesScope examples;
};

TEST_F(ApplicationTest, StartingWithoutFilesOpensAnUntitledDocumentInAWindow)
{
    const auto delegate = start({});
    EXPECT_TRUE(delegate->allStartupWindowsHaveBeenConsidered());
    EXPECT_TRUE(delegate->documentController().okToPresentOpenPanel);
    ASSERT_EQ(delegate->documentController().documents().size(), 1);
    const auto document = delegate->documentController().documents().first();
    EXPECT_FALSE(document->fileURL());
    ASSERT_TRUE(document->window());
    EXPECT_TRUE(document->window()->isVisible());
    EXPECT_TRUE(document->window()->windowTitle().startsWith(QStringLiteral("Untitled")));
    // The untitled document has to come from the default template; this log line would mean that
    // none was found.
    EXPECT_EQ(timesLogged(QStringLiteral("no default template!")), 0);
}

TEST_F(ApplicationTest, StartingWithAFileOpensOnlyThatFile)
{
    const auto delegate = start({ path });
    // Exactly one document: the named file must not be joined by an untitled one.
    ASSERT_EQ(delegate->documentController().documents().size(), 1);
    const auto document = delegate->documentController().documents().first();
    EXPECT_EQ(document->fileURL(), path);
    EXPECT_EQ(eventTitles(document->ec().doc()).size(), 3);
    EXPECT_TRUE(document->window()->windowTitle().startsWith(QStringLiteral("a")));
}

struct UnreadableFileCase {
    const char* name;
    bool withReadableFile;
    // False writes text that is no timeline at all; true writes a real document with its end cut
    // off, which leads to a more exact reason in the alert.
    bool damagedArchive;
    const char* reason;
};
void PrintTo(const UnreadableFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadableFileAtStart : public ApplicationTest,
                              public ::testing::WithParamInterface<UnreadableFileCase> { };

// A file named at start that cannot be read says why; then the welcome
// window lets the user choose another, or, when another file opened, nothing
// more appears. No empty untitled document stands in for it.
TEST_P(UnreadableFileAtStart, SaysWhyThenShowsTheWelcomeWindowOnlyWhenNothingOpened)
{
    const UnreadableFileCase& c = GetParam();
    const QString broken = QDir(folder).filePath(QStringLiteral("broken.vellumark"));
    QByteArray bytes("<timeline but not really");
    if (c.damagedArchive) {
        bytes = fileBytes(path);
        // Only the last 40 bytes go, so the beginning is still that of a real document and the
        // reader gets as far as noticing the missing end.
        bytes.truncate(bytes.size() - 40);
    }
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // The broken file comes first, so the readable one also shows that a failure does not stop the
    // files after it.
    QStringList files { broken };
    if (c.withReadableFile)
        files.append(path);
    const auto delegate = start(files);
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts[0].message,
        QStringLiteral("The document “broken.vellumark” could not be opened. ")
            + QString::fromUtf8(c.reason));
    // A failed opening must leave the file on disk byte for byte as it was.
    EXPECT_EQ(fileBytes(broken), bytes);
    const QList<std::shared_ptr<TimelineNSDocument>> documents = delegate->documentController().documents();
    // The fixture turned the welcome window off for starts, so when it appears here it is because
    // nothing opened, not because of the preference.
    EXPECT_EQ(WelcomeWindowController::isVisibleNow(), !c.withReadableFile);
    if (c.withReadableFile) {
        ASSERT_EQ(documents.size(), 1);
        EXPECT_EQ(documents.first()->fileURL(), path);
    } else {
        EXPECT_TRUE(documents.isEmpty());
    }
    // Gone before the test ends, so that no preview is still being drawn
    // on a worker when the program's application object goes.
    delete WelcomeWindowController::existing();
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableFileAtStart,
    ::testing::Values(UnreadableFileCase { "alone", false, false,
                          "This document is in an unsupported format or contains errors." },
        UnreadableFileCase { "beside_a_readable_file", true, false,
            "This document is in an unsupported format or contains errors." },
        UnreadableFileCase { "damaged_archive", false, true,
            "The container is damaged: it ends before its last block is complete." }),
    PrintedName {});

// An icon pack named at start shows the icon library with its question; the
// welcome window that opens because no document did stays behind it.
TEST_F(ApplicationTest, AnIconPackNamedAtStartKeepsTheIconLibraryInFront)
{
    // Reverses the fixture's setting, so that the welcome window really opens and competes for the
    // front.
    Preferences::instance().setShowWelcomeAtStartup(true);
    const QString pack = writeScratchFile(QStringLiteral("start.iconpack"),
        iconPackBytes(
            QStringLiteral("test.startpack"), QStringLiteral("Start Pack"), { QStringLiteral("Star") }));
    // Has to be queued before the start, because the question about the pack is asked while
    // start() is still running.
    prompts->alertAnswers = { 1 };
    const auto delegate = start({ pack });
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts[0].message, QStringLiteral("Install the icon pack “Start Pack”?"));
    EXPECT_TRUE(delegate->documentController().documents().isEmpty());
    ASSERT_TRUE(IconCollectionManagementWindowController::exists());
    IconCollectionManagementWindowController& library = IconCollectionManagementWindowController::shared();
    EXPECT_TRUE(library.isVisible());
    EXPECT_TRUE(WelcomeWindowController::isVisibleNow());
    // Activation is reported through the event loop some time after the window is shown, so it is
    // awaited instead of read once.
    EXPECT_TRUE(runUntil([&] { return QApplication::activeWindow() == &library; }));
    library.close();
    delete WelcomeWindowController::existing();
}

TEST_F(ApplicationTest, DraftsOfTheLastRunReopenAsEditedUntitledDocuments)
{
    // Written after SetUp has cleared the drafts and before the start that should find it.
    const QString draft
        = writeDocument(DraftStore::newDraftPath(), *documentWithEvents({ QStringLiteral("Unsaved") }));
    const auto delegate = start({});
    ASSERT_EQ(delegate->documentController().documents().size(), 1);
    const auto document = delegate->documentController().documents().first();
    EXPECT_FALSE(document->fileURL());
    EXPECT_EQ(document->draftPath(), draft);
    // Reopened as edited although nothing was typed, since its content has not been saved to a
    // file of the user's.
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(eventTitles(document->ec().doc()), QStringList { QStringLiteral("Unsaved") });
    EXPECT_FALSE(delegate->documentController().recentDocumentURLs().contains(draft));
    // Otherwise the draft would stay on disk and reopen at the next start.
    document->removeDraft();
}

TEST_F(ApplicationTest, QuitKeepsAnEditedUntitledDocumentAsADraft)
{
    const auto delegate = start({});
    bool terminated = false;
    // Replaces the real end of the program, so the test process lives on and can look at what
    // quitting left behind.
    delegate->setTerminationHandler([&] { terminated = true; });
    const auto document = delegate->documentController().documents().first();
    document->ec().doc().update(QStringLiteral("Add"), [](TimelineDocument::Mutation& m) {
        m.addOrReplace(Event::make(DocumentElementID<Event>(QStringLiteral("*")), std::nullopt,
            DateValue(2001, 1, 1), DateValue(2001, 1, 2)));
    });
    delegate->terminate();
    ASSERT_TRUE(runUntil([&] { return terminated; }));
    // The edits are kept without a question, so quitting must not ask whether to save them.
    EXPECT_TRUE(prompts->saveChangesAsked.isEmpty());
    ASSERT_EQ(DraftStore::existingDrafts().size(), 1);
    QFile::remove(DraftStore::existingDrafts().first());
}

// Untitled documents with edits and a named one whose file cannot take its
// edits; Quit. Cancel at "could not be saved" leaves every window as it was,
// the untitled ones too; Close Without Saving ends the program, the untitled
// edits kept as drafts.
struct QuitAnswerCase {
    const char* name;
    // Index of the button chosen in the "could not be saved" alert: 0 cancels the quit, 1 closes
    // without saving.
    int answer;
    bool quits;
};
void PrintTo(const QuitAnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuitWithAFailingSave : public ApplicationTest, public ::testing::WithParamInterface<QuitAnswerCase> { };

TEST_P(QuitWithAFailingSave, DecidesForEveryDocumentBeforeClosingAny)
{
    // The named file is large and the untitled drafts small: a file size
    // limit between them fails only the named document's save.
    QStringList titles;
    // Each title joins 400 UUIDs of 32 hex digits, so 30 titles hold 384,000 characters. They are
    // random so that packing can do little more than halve them; repeated text could shrink below
    // the limit, and then the save would succeed.
    for (int index = 0; index < 30; ++index) {
        QString title;
        for (int part = 0; part < 400; ++part)
            title += QUuid::createUuid().toString(QUuid::Id128);
        titles.append(title);
    }
    const QString named = writeDocument(
        QDir(folder).filePath(QStringLiteral("named.vellumark")), *documentWithEvents(titles));
    const QByteArray namedBytes = fileBytes(named);
    constexpr qsizetype room = 96 * 1024;
    // The limit is 98,304 bytes, so the file has to exceed 196,608. This wide margin makes sure
    // that saving the named document runs into the limit.
    ASSERT_GT(namedBytes.size(), 2 * room);
    // Remembered so that the later count and the cleanup concern only drafts made by this test.
    const QStringList draftsBefore = DraftStore::existingDrafts();

    const auto delegate = start({});
    bool terminated = false;
    delegate->setTerminationHandler([&] { terminated = true; });
    TimelineDocumentController& controller = delegate->documentController();
    ASSERT_EQ(controller.documents().size(), 1);
    TimelineNSWindowController* first = controller.documents().first()->window();
    // Adds the second untitled document; the named one opened next is the third.
    ASSERT_TRUE(first && first->performCommand(QStringLiteral("newDocument:")));
    bool opened = false;
    controller.openDocument(
        named, true, [&](const std::shared_ptr<TimelineNSDocument>&, bool, const std::optional<Error>&) {
            opened = true;
        });
    ASSERT_TRUE(runUntil([&] { return opened && controller.openingsInProgress() == 0; }));
    // A copy that shares ownership, so the documents stay usable here after the controller has
    // closed them, and its order can be compared with the controller's list later.
    const QList<std::shared_ptr<TimelineNSDocument>> documents = controller.documents();
    ASSERT_EQ(documents.size(), 3);
    // The order matters: when the named document fails, both untitled ones have already been dealt
    // with, and closing them at that point would show as missing windows after Cancel.
    ASSERT_EQ(documents.last()->fileURL(), named) << "the named document is asked about last";
    for (const std::shared_ptr<TimelineNSDocument>& document : documents) {
        document->ec().doc().update(QStringLiteral("Add"), [](TimelineDocument::Mutation& m) {
            m.addOrReplace(Event::make(DocumentElementID<Event>(QStringLiteral("*")), std::nullopt,
                DateValue(2001, 1, 1), DateValue(2001, 1, 2)));
        });
    }
    // Waits for saves already under way, so that none of them meets the size limit and fails ahead
    // of the quit.
    ASSERT_TRUE(runUntil([&] {
        return std::none_of(documents.begin(), documents.end(),
            [](const std::shared_ptr<TimelineNSDocument>& document) { return document->isSaving(); });
    }));

    prompts->alertAnswers.push_back(GetParam().answer);
    {
        // Confined to this block, so that the file reads and the cleanup after it work under
        // normal conditions.
        FileSizeLimit full(room);
        ASSERT_TRUE(full.isSet());
        ASSERT_TRUE(first->performCommand(QStringLiteral("terminate:")));
        // The alert has to come in both cases, so this wait is asserted. The one after it is not:
        // with Cancel the program never terminates, and the wait simply runs its two seconds
        // before the flag is checked.
        ASSERT_TRUE(runUntil([&] { return !prompts->alerts.isEmpty(); }));
        // The quit's last steps, after the answer.
        runUntil([&] { return terminated; }, 2000);
    }
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts.first().message,
        QStringLiteral("The document “named.vellumark” could not be saved."));
    EXPECT_EQ(terminated, GetParam().quits);
    // Even the failed save must not have touched the existing file, whichever answer was given.
    EXPECT_EQ(fileBytes(named), namedBytes) << "the file as it was";
    if (GetParam().quits) {
        EXPECT_TRUE(controller.documents().isEmpty());
        // One draft for each of the two untitled documents; the named one gets none.
        EXPECT_EQ(DraftStore::existingDrafts().size() - draftsBefore.size(), 2) << "the untitled edits kept";
    } else {
        EXPECT_EQ(controller.documents(), documents) << "every document stays open";
        for (const std::shared_ptr<TimelineNSDocument>& document : documents) {
            ASSERT_TRUE(document->window());
            EXPECT_TRUE(document->window()->isVisible()) << document->displayName().toStdString();
            EXPECT_TRUE(document->isDocumentEdited()) << document->displayName().toStdString();
        }
    }
    for (const QString& draft : DraftStore::existingDrafts())
        if (!draftsBefore.contains(draft))
            QFile::remove(draft);
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitWithAFailingSave,
    ::testing::Values(
        QuitAnswerCase { "cancel", 0, false }, QuitAnswerCase { "close_without_saving", 1, true }),
    PrintedName {});

TEST_F(ApplicationTest, ContinuingAnActivityOpensItsExampleOrDocument)
{
    // Has to be set before the start. The entry holds the menu tag, the base name by which the
    // example is looked up, the title shown to the user, and the file.
    ExampleDocuments::setShared(
        ExampleDocuments({ { 3, QStringLiteral("Moon"), QStringLiteral("Moon Landing"), path } }));
    const auto delegate = start({});
    const QString editing = Identifiers::editingActivityType;
    EXPECT_FALSE(delegate->continueUserActivity(QStringLiteral("other.type"), {}));
    // Each of the three refusals returns false just the same, so the log line is what tells an
    // unknown type, an unknown example and a missing locator apart.
    EXPECT_EQ(timesLogged(QStringLiteral("|ERR] asked to resume activity of unknown type other.type")), 1);
    EXPECT_FALSE(
        delegate->continueUserActivity(editing, { { AppDelegate::exampleNameKey, QStringLiteral("Mars") } }));
    EXPECT_EQ(timesLogged(QStringLiteral("|ERR] asked to resume unknown example name Mars")), 1);
    EXPECT_FALSE(delegate->continueUserActivity(editing, {}));
    EXPECT_EQ(
        timesLogged(QStringLiteral("|LOG] asked to continue a user activity missing any document locator")),
        1);

    EXPECT_TRUE(
        delegate->continueUserActivity(editing, { { AppDelegate::exampleNameKey, QStringLiteral("Moon") } }));
    // The call returns true before the example has opened, so the document is awaited: the
    // untitled one from the start plus the example make two.
    ASSERT_TRUE(runUntil([&] { return delegate->documentController().documents().size() == 2; }));
    EXPECT_EQ(
        delegate->documentController().documents().last()->displayName(), QStringLiteral("Moon Landing"));
}

TEST_F(ApplicationTest, WebCommandsOpenTheirPages)
{
    const auto delegate = start({});
    TimelineNSWindowController* window = delegate->documentController().documents().first()->window();
    EXPECT_TRUE(window->performCommand(QStringLiteral("qv_showWeb:")));
    EXPECT_TRUE(window->performCommand(QStringLiteral("openTimelineGallery:")));
    ASSERT_EQ(openedURLs.size(), 2);
    EXPECT_EQ(openedURLs[1], Identifiers::timelineGalleryURL());
    EXPECT_TRUE(prompts->alerts.isEmpty());
}

TEST_F(ApplicationTest, MoreExamplesSaysSoWhenNoBrowserStartsAndGivesTheAddress)
{
    const auto delegate = start({});
    // Set only after the start, which works because the opener reads the flag at each call.
    browserStarts = false;
    TimelineNSWindowController* window = delegate->documentController().documents().first()->window();
    EXPECT_TRUE(window->performCommand(QStringLiteral("openTimelineGallery:")));
    ASSERT_EQ(prompts->alerts.size(), 1);
    EXPECT_EQ(prompts->alerts[0].message, QStringLiteral("No web browser could be started."));
    EXPECT_TRUE(prompts->alerts[0].informativeText.contains(Identifiers::timelineGalleryURL().toString()))
        << prompts->alerts[0].informativeText.toStdString();
}

// The about panel shows the name, version and copyright line of the bundle
// information, not a single line.
TEST_F(ApplicationTest, AboutShowsNameVersionAndCopyright)
{
    const auto delegate = start({});
    TimelineNSWindowController* window = delegate->documentController().documents().first()->window();
    ASSERT_TRUE(window->performCommand(QStringLiteral("qv_showAbout:")));
    QMessageBox* panel = nullptr;
    // Searched among the top-level widgets by object name, since the command returns no pointer to
    // the panel.
    ASSERT_TRUE(runUntil([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("AboutPanel") && top->isVisible())
                panel = qobject_cast<QMessageBox*>(top);
        return panel != nullptr;
    }));
    EXPECT_TRUE(panel->text().contains(QvBundleProperties::name()));
    EXPECT_TRUE(panel->informativeText().contains(QvBundleProperties::fullVersionString()));
    EXPECT_FALSE(QvBundleProperties::humanReadableCopyright().isEmpty());
    EXPECT_TRUE(panel->informativeText().contains(QvBundleProperties::humanReadableCopyright()));
    panel->close();
}

// --- menus

TEST_F(ApplicationTest, TheExamplesSubmenuSitsUnderTheTaggedItem)
{
    ExampleDocuments::setShared(
        ExampleDocuments({ { 11, QStringLiteral("Moon"), QStringLiteral("Moon Landing"), path } }));
    const auto delegate = start({});
    TimelineNSWindowController* window = delegate->documentController().documents().first()->window();
    QAction* exampleItem = window->commandAction(QStringLiteral("qv_openExampleDocument:"));
    ASSERT_TRUE(exampleItem);
    EXPECT_EQ(exampleItem->text(), QStringLiteral("Moon Landing"));
    EXPECT_EQ(ActionBinding::tag(exampleItem), 11);
    // Triggering the item, not calling the controller, also tests that the action is connected to
    // the command and passes on its example.
    exampleItem->trigger();
    ASSERT_TRUE(runUntil([&] { return delegate->documentController().documents().size() == 2; }));
    EXPECT_EQ(delegate->documentController().documents().last()->ec().bundledExampleBasename(),
        QStringLiteral("Moon"));
}

TEST_F(ApplicationTest, ExactlyOnePasswordItemShowsAndNeitherWorksWhileReadOnly)
{
    const auto delegate = start({ path });
    const auto document = delegate->documentController().documents().first();
    TimelineNSWindowController* window = document->window();
    QAction* set = window->commandAction(QStringLiteral("qv_setDocumentPassword:"));
    QAction* change = window->commandAction(QStringLiteral("qv_changeOrRemoveDocumentPassword:"));
    ASSERT_TRUE(set && change);
    // Runs the validation by hand, because no menu is opened here that would bring the items up to
    // date.
    const auto validate = [&] {
        ActionBinding::validateAsMenuItem(set, *window->dispatcher());
        ActionBinding::validateAsMenuItem(change, *window->dispatcher());
    };
    validate();
    EXPECT_TRUE(set->isVisible() && set->isEnabled());
    EXPECT_FALSE(change->isVisible());

    // Fixes the iteration count at the allowed minimum instead of measuring one, so making the key
    // takes little time.
    document->setPasswordCalibration(
        [](qsizetype, qsizetype, int) { return DCAEncryption::minimumIterationCount; });
    document->setPassword(QStringLiteral("pw"), QString());
    validate();
    EXPECT_FALSE(set->isVisible());
    EXPECT_TRUE(change->isVisible() && change->isEnabled());

    // Read-only leaves the password in place but must disable the item that would change it.
    document->ec().setIsEditing(false);
    validate();
    EXPECT_FALSE(change->isEnabled());
}

TEST_F(ApplicationTest, UndoAndRedoItemsNameTheStep)
{
    const auto delegate = start({ path });
    const auto document = delegate->documentController().documents().first();
    TimelineNSWindowController* window = document->window();
    // The name given to update() becomes the name of the undo step. Its "&" is there because Qt
    // menus read a single one as a shortcut marker and show "&&" as one.
    document->ec().doc().update(QStringLiteral("Cut & Paste"),
        [](TimelineDocument::Mutation& m) { m.deleteEvent(DocumentElementID<Event>(QStringLiteral("E2"))); });
    QAction* undo = window->commandAction(QStringLiteral("undo:"));
    ASSERT_TRUE(undo);
    // The name is kept as it reads; only the menu item escapes its "&".
    EXPECT_EQ(document->undoManager().undoActionName(), QStringLiteral("Cut & Paste"));
    // The item's text is renewed when its menu is about to open; emitting the signal does this
    // without showing the menu.
    Q_EMIT qobject_cast<QMenu*>(undo->parent())->aboutToShow();
    EXPECT_EQ(undo->text(), QStringLiteral("Undo Cut && Paste"));
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    // The deletion left two events; three again shows that triggering the item really undid it.
    EXPECT_EQ(eventTitles(document->ec().doc()).size(), 3);
    QAction* redo = window->commandAction(QStringLiteral("redo:"));
    ASSERT_TRUE(redo);
    Q_EMIT qobject_cast<QMenu*>(redo->parent())->aboutToShow();
    EXPECT_EQ(redo->text(), QStringLiteral("Redo Cut && Paste"));
    EXPECT_EQ(document->undoManager().redoActionName(), QStringLiteral("Cut & Paste"));
}

// --- handing files to the running instance

TEST(SingleInstance, ALaterStartHandsItsFilesToTheRunningOne)
{
    // The process id keeps test processes that run at the same time from answering each other
    // under a common name.
    const QString name = QStringLiteral("vellumark-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running;
    QStringList received;
    ASSERT_TRUE(running.listen(
        [&](const QStringList& files) {
            received = files;
            return true;
        },
        name));
    SingleInstance second;
    EXPECT_FALSE(second.listen([](const QStringList&) { return true; }, name)) << "one instance listens";

    // Runs on another thread because handOff waits for the running instance's answer, and that
    // instance is served by this thread's event loop, which runUntil keeps turning. Called
    // directly, it would hold up the very loop it waits for.
    QFuture<bool> handed = QtConcurrent::run([name] {
        return SingleInstance::handOff(
            { QStringLiteral("/tmp/one.vellumark"), QStringLiteral("/tmp/two words.vellumark") }, name);
    });
    ASSERT_TRUE(runUntil([&] { return handed.isFinished(); }));
    EXPECT_TRUE(handed.result());
    // The second path contains a space and has to arrive as one entry, not as two.
    EXPECT_EQ(received,
        (QStringList { QStringLiteral("/tmp/one.vellumark"), QStringLiteral("/tmp/two words.vellumark") }));
    EXPECT_FALSE(SingleInstance::handOff({ QStringLiteral("/tmp/x") }, name + QStringLiteral("-nobody")));
}

TEST(SingleInstance, AStartWithoutFilesIsAskedAndMayBeDeclined)
{
    const QString name = QStringLiteral("vellumark-test-empty-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running;
    // Optional, so that "never asked" (no value) differs from "asked with an empty list", which is
    // what this test is about.
    std::optional<QStringList> received;
    bool takes = false;
    ASSERT_TRUE(running.listen(
        [&](const QStringList& files) {
            received = files;
            return takes;
        },
        name));
    // The callback reads the flag at each call, so one listener gives both answers: declined
    // first, then taken, and the handing side has to get the same value back.
    for (const bool answer : { false, true }) {
        takes = answer;
        // Without this, the second round could pass on the list received in the first.
        received.reset();
        QFuture<bool> handed = QtConcurrent::run([name] { return SingleInstance::handOff({}, name); });
        ASSERT_TRUE(runUntil([&] { return handed.isFinished(); }));
        EXPECT_EQ(handed.result(), answer) << "the start is the running one's only when it takes it";
        EXPECT_EQ(received, QStringList()) << "asked with no files";
    }
}

} // namespace
