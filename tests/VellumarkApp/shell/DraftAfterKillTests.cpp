#include "VellumarkApp/automation/AutomationBusSupport.h"
#include "VellumarkApp/automation/AutomationTestSupport.h"

#include <VellumarkApp/document/DraftStore.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/files/DocumentEncryptionCache.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/files/OpenFileRegistry.h>

#include "support/CaseNames.h"

#include <Platform/automation/AutomationBus.h>

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <cerrno>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// What the person answers when the file's draft is offered; whether the
// killed program had the file open in a window, or only the automation call
// opened it (a windowless document, which keeps a draft of its own).
struct KilledDraftAnswer {
    std::string name;
    int button;
    bool restored;
    bool openInAWindow = true;
};

void PrintTo(const KilledDraftAnswer& answer, std::ostream* os)
{
    *os << answer.name;
}

class DraftOfAKilledProgram : public ::testing::TestWithParam<KilledDraftAnswer> {
protected:
    void SetUp() override
    {
        QDir drafts(DraftStore::folder());
        for (const QString& name : drafts.entryList(QDir::Files))
            drafts.remove(name);
        DocumentEncryptionCache::shared().removeAll();
        Preferences::instance().setShowWelcomeAtStartup(false);
    }
    void TearDown() override { SetUp(); }
};

// A real program holds edits that only its draft has (the file it opened
// has no room left for them: a full disk), and is killed. Opening the file offers the
// draft; Restore gives the edits, Discard removes the draft; the file is
// left as it was either way. Every draft records its file, the one a
// windowless document keeps after a failed automation save too.
TEST_P(DraftOfAKilledProgram, IsOfferedWhereItsFileOpens)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
    const QString folder = makeScratchFolder(QStringLiteral("killed"));
    const QString plan = writeDocument(QDir(folder).filePath(QStringLiteral("Plan.vellumark")),
        *documentWithEvents({ QStringLiteral("Launch") }));
    const QByteArray onDisk = fileBytes(plan);
    ASSERT_LT(onDisk.size(), 4096) << "the file must fit the program's disk with no room for another";

    QProcess program;
    QProcessEnvironment environment = bus.programEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    // The program sees its file's folder on a disk of its own (a private
    // mount), one page large: the file fits, a new version of it does not,
    // and the person's folders (the drafts among them) are elsewhere.
    const QString copy
        = QDir(makeScratchFolder(QStringLiteral("killed-copy"))).filePath(QStringLiteral("Plan.vellumark"));
    ASSERT_TRUE(QFile::copy(plan, copy));
    program.start(QStringLiteral("unshare"),
        { QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
            GetParam().openInAWindow
                ? QStringLiteral(
                    "mount -t tmpfs -o size=4k tmpfs \"$1\" && cp \"$2\" \"$3\" && exec \"$4\" \"$3\"")
                : QStringLiteral("mount -t tmpfs -o size=4k tmpfs \"$1\" && cp \"$2\" \"$3\" && exec \"$4\""),
            QStringLiteral("sh"), folder, copy, plan, programPath() });
    // Never left running by a failed expectation.
    const std::unique_ptr<QProcess, void (*)(QProcess*)> ending(&program, [](QProcess* started) {
        started->kill();
        started->waitForFinished(60000);
    });
    const OpenFileRegistry programs(QDir(environment.value(QStringLiteral("XDG_RUNTIME_DIR")))
                                        .filePath(QStringLiteral("vellumark-open-files")));
    const auto ready = [&] {
        return GetParam().openInAWindow
            ? programs.isHeldElsewhere(plan)
            : bus.connection().interface()->isServiceRegistered(automationServiceName).value();
    };
    ASSERT_TRUE(runUntil([&] { return ready() || program.state() == QProcess::NotRunning; }, 60000));
    if (program.state() != QProcess::Running)
        GTEST_SKIP() << "no private mount here: " << program.readAllStandardError().toStdString();

    const PrivateBus::CtlRun added
        = bus.ctl({ QStringLiteral("AddEvent"), QStringLiteral("document=Plan.vellumark"),
                      QStringLiteral("title=Orbit"), QStringLiteral("date=2020-03-01") },
            folder);
    // A change the file could not take is no success: the answer names the file and the system's reason.
    EXPECT_EQ(added.json().value(QStringLiteral("code")).toInt(), 100) << added.out.toStdString();
    const QString said = added.json()
                             .value(QStringLiteral("outputs"))
                             .toObject()
                             .value(QStringLiteral("errorString"))
                             .toString();
    EXPECT_TRUE(said.contains(plan) && said.contains(qt_error_string(ENOSPC))) << said.toStdString();
    const QString programDrafts = QDir(environment.value(QStringLiteral("XDG_DATA_HOME")))
                                      .filePath(QStringLiteral("marrowby/Vellumark/Drafts"));
    const auto draftOfPlan = [&]() -> QString {
        for (const QString& name :
            QDir(programDrafts).entryList({ QStringLiteral("*.vellumark") }, QDir::Files)) {
            QFile record(
                QDir(programDrafts).filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".json")));
            if (record.open(QIODevice::ReadOnly) && record.readAll().contains(plan.toUtf8())
                && storedEventTitles(QDir(programDrafts).filePath(name)).contains(QStringLiteral("Orbit")))
                return name;
        }
        return {};
    };
    ASSERT_TRUE(runUntil([&] { return !draftOfPlan().isEmpty(); }, 60000))
        << added.out.toStdString() << added.err.toStdString() << program.readAllStandardError().toStdString()
        << "file: " << fileBytes(plan).size() << " of " << onDisk.size()
        << ", drafts: " << QDir(programDrafts).entryList(QDir::Files).join(u' ').toStdString();

    program.kill();
    ASSERT_TRUE(runUntil([&] { return program.state() == QProcess::NotRunning; }, 60000));
    ASSERT_EQ(fileBytes(plan), onDisk);

    // The person's data folder is the killed program's: its drafts are ours.
    ASSERT_TRUE(QDir().mkpath(DraftStore::folder()));
    for (const QString& name : QDir(programDrafts).entryList(QDir::Files))
        ASSERT_TRUE(
            QFile::copy(QDir(programDrafts).filePath(name), QDir(DraftStore::folder()).filePath(name)));
    const QString draft = QDir(DraftStore::folder()).filePath(draftOfPlan());

    ScriptedPromptsScope prompts;
    prompts->alertAnswers = { GetParam().button };
    prompts->filesToOpen = { plan };
    TimelineDocumentController controller;
    controller.okToPresentOpenPanel = true;
    controller.openDocumentCommand(nullptr);
    ASSERT_TRUE(runUntil([&] { return controller.documents().size() == 1 && !prompts->alerts.isEmpty(); }));
    EXPECT_TRUE(prompts->alerts[0].message.startsWith(
        QStringLiteral("The document “Plan” has unsaved changes from ")))
        << prompts->alerts[0].message.toStdString();
    const std::shared_ptr<TimelineNSDocument> document = controller.documents().first();
    ASSERT_TRUE(runUntil([&] { return document->isDocumentEdited() == GetParam().restored; }));
    EXPECT_EQ(eventTitles(document->ec().doc()).contains(QStringLiteral("Orbit")), GetParam().restored);
    EXPECT_EQ(document->fileURL(), plan);
    EXPECT_EQ(QFile::exists(draft), GetParam().restored);
    EXPECT_EQ(fileBytes(plan), onDisk) << "the file changes only when the person saves";
}

INSTANTIATE_TEST_SUITE_P(Answers, DraftOfAKilledProgram,
    ::testing::Values(KilledDraftAnswer { "restore", 0, true }, KilledDraftAnswer { "discard", 1, false },
        KilledDraftAnswer { "restore_the_draft_of_a_windowless_document", 0, true, false }),
    PrintedName {});

} // namespace VELLUMARK_FILE_SCOPE
