/*
 * Runs the program in the two ways it can be started, by a person or for automation, and checks
 * what shows, what stays open and when it ends. Each test starts an AppDelegate, puts an
 * AutomationService for its controller on a private bus and sends actions with the ctl tool, as
 * another program would. Time does not pass by itself for the clean-up: cleanUp moves the clock
 * and fires the timer by hand. Quitting is only counted, so the test process outlives the program
 * it tests.
 */
#include "VellumarkApp/automation/AutomationBusSupport.h"
#include "VellumarkApp/automation/AutomationTestSupport.h"

#include <VellumarkApp/app/AppDelegate.h>
#include <VellumarkApp/app/VellumarkApplication.h>
#include <VellumarkApp/automation/AutomationService.h>
#include <VellumarkApp/automation/DocumentAutocleanup.h>
#include <VellumarkApp/document/DraftStore.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/welcome/WelcomeWindowController.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/automation/AutomationBus.h>

#include <QApplication>
#include <QDir>
#include <QFile>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// The program started as a person starts it or as the message bus does,
// with its automation service on a private bus; the clean-up of documents
// used by actions runs on a clock the test moves.
class AutomationStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
        folder = makeScratchFolder(QStringLiteral("automation-startup"));
        plan = writeDocument(
            QDir(folder).filePath(QStringLiteral("Plan.vellumark")), *documentWithEvents({ QStringLiteral("Launch") }));
        // Drafts are not kept per test, so any left on disk are removed before a start can find
        // them.
        for (const QString& draft : DraftStore::existingDrafts())
            QFile::remove(draft);
        // Preferences are shared by the whole process and one test below turns this one off, so it
        // is set afresh each time.
        Preferences::instance().setShowWelcomeAtStartup(true);
        // Whether the program ends depends on the windows that show: none
        // left by earlier tests of this test program count.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->hide();
    }

    void TearDown() override
    {
        // The service was made with the delegate's controller and must go before it. The delegate
        // goes before the remaining members for the same reason: its quit handler refers to this
        // fixture.
        service.reset();
        delegate.reset();
        WelcomeWindowController::closeIfShown();
    }

    void start(bool automation)
    {
        delegate = startApplication({ {}, true, automation });
        // Replaces the real ending, which would take the test process with it, by a count the
        // tests can compare.
        controller().setQuitHandler([this] { ++quits; });
        // Files and windows may still be opening when startApplication returns. Waiting here keeps
        // them from being mixed up with what an action opens later.
        ASSERT_TRUE(runUntil([this] { return controller().openingsInProgress() == 0; }));
        service = std::make_unique<AutomationService>(controller());
        ASSERT_TRUE(service->registerOn(bus.connection()));
        // The clean-up asks this function for the time, so changing the member is enough to move
        // its clock.
        service->autocleanup().setClock([this] { return now; });
    }

    TimelineDocumentController& controller() { return delegate->documentController(); }

    // Half-second ticks until every document the actions used is saved and closed.
    bool cleanUp()
    {
        // At most 40 ticks, so a document that never closes makes this return false and not hang
        // the test.
        for (int tick = 0; tick < 40 && controller().documentForURL(plan); ++tick) {
            // The clock moves before the timer fires: a tick at an unchanged time would find no
            // document idle for any longer than before.
            now += DocumentAutocleanup::tickMilliseconds;
            service->autocleanup().timerFired();
            // A tick may begin a save that finishes in the event loop. It is waited for, so the
            // next tick meets a saved document or none at all.
            runUntil([this] {
                const auto document = controller().documentForURL(plan);
                return !document || !document->isSaving();
            });
        }
        return !controller().documentForURL(plan);
    }

    PrivateBus bus;
    QString folder;
    QString plan;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<AutomationService> service;
    ScriptedPromptsScope prompts;
    // The time the clean-up sees, in milliseconds. It stands still except where a test or cleanUp
    // adds to it.
    qint64 now = 10000;
    int quits = 0;
};

TEST_F(AutomationStartupTest, APersonStartedProgramOutlivesTheCloseOfAFileAnActionRead)
{
    start(false);
    ASSERT_TRUE(WelcomeWindowController::isVisibleNow());

    // The document is named relative to the folder the tool runs in. Finding it below under its
    // full path shows that the folder was taken into account.
    const PrivateBus::CtlRun found
        = bus.ctl({ QStringLiteral("FindEvents"), QStringLiteral("document=Plan.vellumark") }, folder);
    ASSERT_EQ(found.exitCode, 0) << found.err.toStdString();
    ASSERT_TRUE(controller().documentForURL(plan));
    ASSERT_TRUE(cleanUp());

    // Plan was the only document, opened by an action and never shown. Its closing may not count
    // as a person closing the last window.
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(WelcomeWindowController::isVisibleNow());
}

TEST_F(AutomationStartupTest, APersonStartedProgramStillEndsWithItsLastDocumentWindow)
{
    // Set before the start, which is when the preference matters: without the welcome window the
    // program opens one document, the one closed here.
    Preferences::instance().setShowWelcomeAtStartup(false);
    start(false);
    ASSERT_EQ(controller().documents().size(), 1);
    controller().documents().first()->window()->close();
    EXPECT_TRUE(runUntil([this] { return quits == 1; }));
}

TEST_F(AutomationStartupTest, TheBusStartShowsNothingAndLeavesTheRecentListAlone)
{
    start(true);
    // Emptied after the start and before the action, so anything in the list at the end was put
    // there by the action.
    controller().clearRecentDocuments();
    EXPECT_FALSE(WelcomeWindowController::isVisibleNow());
    EXPECT_TRUE(controller().documents().isEmpty());

    const PrivateBus::CtlRun added = bus.ctl({ QStringLiteral("AddEvent"), QStringLiteral("document=Plan.vellumark"),
                                                 QStringLiteral("title=Orbit"), QStringLiteral("date=2020-02-01") },
        folder);
    ASSERT_EQ(added.exitCode, 0) << added.err.toStdString();
    ASSERT_TRUE(cleanUp());

    // Read from the file, not from memory: the document is closed by now, and an edit lost on
    // closing would show here.
    EXPECT_TRUE(storedEventTitles(plan).contains(QStringLiteral("Orbit"))) << "saved before it closed";
    EXPECT_TRUE(controller().recentDocumentURLs().isEmpty());
    EXPECT_FALSE(WelcomeWindowController::isVisibleNow());
    EXPECT_TRUE(controller().documents().isEmpty()) << "no untitled document";
}

// A person's start handed to a program that so far served automation only:
// that program becomes the person's, with the window on the very document
// the actions edit, so a later action's edit shows in it and reaches the file.
TEST_F(AutomationStartupTest, APersonsStartMakesTheBusStartedProgramThePersonsOwn)
{
    start(true);
    const auto add = [this](const QString& title) {
        return bus.ctl({ QStringLiteral("AddEvent"), QStringLiteral("document=Plan.vellumark"),
                           QStringLiteral("title=") + title, QStringLiteral("date=2020-02-01") },
            folder);
    };
    const PrivateBus::CtlRun first = add(QStringLiteral("Orbit"));
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // Keeps hold of the object itself, so that later checks can tell this document from a second
    // one opened for the same file.
    const std::shared_ptr<TimelineNSDocument> scripted = controller().documentForURL(plan);
    ASSERT_TRUE(scripted && !scripted->window());

    // Hands over the person's start with the file the action has open. The document must gain a
    // window in place; opening the file anew would leave two copies whose edits overwrite each
    // other.
    takePersonStart(*delegate, { plan });
    ASSERT_TRUE(runUntil([&] { return scripted->window() && scripted->window()->isVisible(); }));
    EXPECT_EQ(controller().documents().size(), 1) << "the window shows the document the action edited";
    EXPECT_TRUE(eventTitles(scripted->ec().doc()).contains(QStringLiteral("Orbit")));

    const PrivateBus::CtlRun second = add(QStringLiteral("Apogee"));
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(eventTitles(scripted->ec().doc()).contains(QStringLiteral("Apogee"))) << "in the window";
    // The same ticks cleanUp makes, but a fixed number of them, since this document is expected to
    // stay. They give the clean-up time to save the edits and the chance to close it wrongly.
    for (int tick = 0; tick < 10; ++tick) {
        now += DocumentAutocleanup::tickMilliseconds;
        service->autocleanup().timerFired();
        runUntil([&] { return !scripted->isSaving(); });
    }
    EXPECT_EQ(controller().documentForURL(plan), scripted) << "a document with a window stays open";
    EXPECT_TRUE(storedEventTitles(plan).contains(QStringLiteral("Orbit")));
    EXPECT_TRUE(storedEventTitles(plan).contains(QStringLiteral("Apogee"))) << "in the file";

    // From now on the program is the person's: it ends with its last window.
    scripted->window()->close();
    EXPECT_TRUE(runUntil([this] { return quits == 1; }));
}

TEST_F(AutomationStartupTest, APersonsStartWithoutFilesShowsTheWelcomeWindowBesideTheActionsDocuments)
{
    start(true);
    const PrivateBus::CtlRun found
        = bus.ctl({ QStringLiteral("FindEvents"), QStringLiteral("document=Plan.vellumark") }, folder);
    ASSERT_EQ(found.exitCode, 0) << found.err.toStdString();
    ASSERT_TRUE(controller().documentForURL(plan));

    takePersonStart(*delegate, {});
    EXPECT_TRUE(WelcomeWindowController::isVisibleNow());
    EXPECT_FALSE(controller().documentForURL(plan)->window()) << "the action's document stays windowless";
    // The clean-up still applies to the action's document after the handover, as it never got a
    // window.
    ASSERT_TRUE(cleanUp());
    EXPECT_EQ(quits, 0) << "the welcome window keeps the program";
}

} // namespace

namespace VELLUMARK_FILE_SCOPE {

// Another program holds the name: a person's program waits in line and
// serves the calls once that one leaves; a program started for automation
// does not wait.
TEST_F(AutomationStartupTest, APersonsProgramServesOnceTheProgramHoldingTheNameLeaves)
{
    // start() is not used, because it registers the service at once and here the name has to be
    // taken first.
    delegate = startApplication({ {}, true, false });
    const QString holderName = QStringLiteral("vellumark-test-holder");
    QDBusConnection holder = QDBusConnection::connectToBus(bus.address(), holderName);
    ASSERT_TRUE(holder.registerService(automationServiceName));

    // Local to the test, so it is gone before TearDown destroys the controller it was made with.
    AutomationService automationOnly(controller());
    // With ifFree a taken name is a plain failure, and nothing is left waiting in the bus's queue
    // that could get the name ahead of the service below.
    EXPECT_FALSE(automationOnly.registerOn(
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("vellumark-test-automation-only")),
        AutomationService::NameRequest::ifFree));
    service = std::make_unique<AutomationService>(controller());
    // True means a place in the queue, not yet the name: the holder still has it at this point.
    ASSERT_TRUE(service->registerOn(bus.connection(), AutomationService::NameRequest::queue));

    // This call is what frees the name, and the bus passes it to the next in line. Disconnecting
    // by name would not do it alone, as the local copy still keeps the connection open.
    holder.unregisterService(automationServiceName);
    QDBusConnection::disconnectFromBus(holderName);
    const PrivateBus::CtlRun found
        = bus.ctl({ QStringLiteral("FindEvents"), QStringLiteral("document=Plan.vellumark") }, folder);
    EXPECT_EQ(found.exitCode, 0) << found.out.toStdString() << found.err.toStdString();
    EXPECT_TRUE(controller().documentForURL(plan)) << "served by this program";
    QDBusConnection::disconnectFromBus(QStringLiteral("vellumark-test-automation-only"));
}

} // namespace
