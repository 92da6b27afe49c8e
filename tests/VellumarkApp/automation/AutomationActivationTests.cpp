#include "VellumarkApp/automation/AutomationBusSupport.h"
#include "VellumarkApp/automation/AutomationTestSupport.h"

#include "support/CaseNames.h"

#include <Platform/automation/AutomationBus.h>
#include <Platform/files/OpenFileRegistry.h>

#include <VellumarkApp/automation/IntentHandling.h>

#include <VellumarkCore/fileformat/DocumentSavingOptions.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <csignal>

#include <sys/stat.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// The process that owns the name on the bus; 0 for none.
uint ownerProcess(const QDBusConnection& connection, const QString& name)
{
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("GetConnectionUnixProcessID"));
    ask.setArguments({ name });
    const QDBusMessage reply = connection.call(ask);
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toUInt() : 0;
}

// A service folder whose activation file starts the program for automation.
QString activationServices()
{
    const QString services = makeScratchFolder(QStringLiteral("bus-services"));
    QFile service(QDir(services).filePath(automationServiceName + QStringLiteral(".service")));
    if (service.open(QIODevice::WriteOnly)) {
        service.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 --automation\n")
                          .arg(automationServiceName, programPath())
                          .toUtf8());
    }
    return services;
}

// Ends the programs the bus started for the test, which would leave by
// themselves only once idle.
struct StartedPrograms {
    const PrivateBus& bus;
    ~StartedPrograms()
    {
        if (const uint started = ownerProcess(bus.connection(), automationServiceName))
            ::kill(pid_t(started), SIGTERM);
    }
};

// Where the program started by the bus finds a display, if anywhere.
struct DisplayCase {
    const char* name;
    // Values set in the program's environment; an empty value removes the variable.
    QList<std::pair<QString, QString>> environment;
};

void PrintTo(const DisplayCase& displayCase, std::ostream* out)
{
    *out << displayCase.name;
}

class AutomationActivation : public ::testing::TestWithParam<DisplayCase> { };

TEST_P(AutomationActivation, WithNoProgramRunningTheBusStartsItForTheClient)
{
    ASSERT_TRUE(QFileInfo(programPath()).isExecutable()) << programPath().toStdString();
    PrivateBus bus(activationServices(), [](QProcessEnvironment& environment) {
        for (const auto& [name, value] : GetParam().environment) {
            if (value.isEmpty())
                environment.remove(name);
            else
                environment.insert(name, value);
        }
    });
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
    ASSERT_EQ(ownerProcess(bus.connection(), automationServiceName), 0u);
    const StartedPrograms started { bus };

    const PrivateBus::CtlRun listed = bus.ctl({ QStringLiteral("--list") });
    EXPECT_EQ(listed.exitCode, 0) << listed.out.toStdString() << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains("GetTopmostOpenTimeline")) << listed.out.toStdString();
    // No document is open in the program just started: the action answers that there is none.
    const PrivateBus::CtlRun run = bus.ctl({ QStringLiteral("GetTopmostOpenTimeline") });
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.json().value(QStringLiteral("code")).toInt(), 100) << run.out.toStdString();
    EXPECT_NE(ownerProcess(bus.connection(), automationServiceName), 0u);
}

const QString platformVariable = QStringLiteral("QT_QPA_PLATFORM");
const QString xDisplay = QStringLiteral("DISPLAY");
const QString waylandDisplay = QStringLiteral("WAYLAND_DISPLAY");

INSTANTIATE_TEST_SUITE_P(Displays, AutomationActivation,
    ::testing::Values(DisplayCase { "platform_chosen_by_the_caller", {} },
        DisplayCase { "no_display", { { platformVariable, {} }, { xDisplay, {} }, { waylandDisplay, {} } } },
        // No X server answers on this display.
        DisplayCase { "unreachable_display",
            { { platformVariable, {} }, { xDisplay, QStringLiteral(":471") }, { waylandDisplay, {} } } }),
    PrintedName {});

// A person starts the program while the one the bus started for an earlier
// call still lingers: one program keeps serving, the window shows the
// document the calls edit, and what each call wrote reaches the file.
class PersonStartWhileLingering : public ::testing::TestWithParam<bool> { };

TEST_P(PersonStartWhileLingering, OneProgramServesAndTheWindowShowsEveryCallsEvent)
{
    const bool withFile = GetParam();
    // The program started by the bus lingers for the whole test.
    PrivateBus bus(activationServices(), [](QProcessEnvironment& environment) {
        environment.insert(QStringLiteral("VELLUMARK_AUTOMATION_LINGER_MS"), QStringLiteral("600000"));
    });
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
    const StartedPrograms started { bus };
    const QString folder = makeScratchFolder(QStringLiteral("lingering"));
    const QString plan = writeDocument(QDir(folder).filePath(QStringLiteral("Plan.vellumark")),
        *documentWithEvents({ QStringLiteral("Launch") }));
    const auto add = [&](const QString& title) {
        return bus.ctl({ QStringLiteral("AddEvent"), QStringLiteral("document=Plan.vellumark"),
                           QStringLiteral("title=") + title, QStringLiteral("date=2020-02-01") },
            folder);
    };

    const PrivateBus::CtlRun first = add(QStringLiteral("Orbit"));
    ASSERT_EQ(first.exitCode, 0) << first.out.toStdString() << first.err.toStdString();
    const uint lingering = ownerProcess(bus.connection(), automationServiceName);
    ASSERT_NE(lingering, 0u);

    QProcess person;
    person.setProcessEnvironment(bus.programEnvironment());
    person.start(programPath(), withFile ? QStringList { plan } : QStringList());
    ASSERT_TRUE(runUntil([&] { return person.state() == QProcess::NotRunning; }, 60000))
        << "the start is handed to the running program";
    EXPECT_EQ(person.exitCode(), 0) << person.readAllStandardError().toStdString();
    EXPECT_EQ(ownerProcess(bus.connection(), automationServiceName), lingering) << "one program serves";

    const PrivateBus::CtlRun second = add(QStringLiteral("Apogee"));
    ASSERT_EQ(second.exitCode, 0) << second.out.toStdString() << second.err.toStdString();
    const PrivateBus::CtlRun topmost = bus.ctl({ QStringLiteral("GetTopmostOpenTimeline") });
    EXPECT_EQ(topmost.json().value(QStringLiteral("code")).toInt(), 4) << topmost.out.toStdString();
    if (withFile) {
        const QDBusMessage windows = bus.connection().call(QDBusMessage::createMethodCall(
            automationServiceName, QStringLiteral("/app/vellumark/Application"),
            QStringLiteral("app.vellumark.Application"), QStringLiteral("Windows")));
        ASSERT_EQ(windows.type(), QDBusMessage::ReplyMessage) << windows.errorMessage().toStdString();
        EXPECT_EQ(qdbus_cast<QList<QDBusObjectPath>>(windows.arguments().value(0)).size(), 1)
            << "the person's window, in the program that serves";
        const PrivateBus::CtlRun found
            = bus.ctl({ QStringLiteral("FindEvents"), QStringLiteral("document=Plan.vellumark") }, folder);
        EXPECT_TRUE(found.out.contains("Orbit") && found.out.contains("Apogee")) << found.out.toStdString();
    }
    EXPECT_TRUE(runUntil(
        [&] {
            const QStringList stored = storedEventTitles(plan);
            return stored.contains(QStringLiteral("Orbit")) && stored.contains(QStringLiteral("Apogee"));
        },
        60000))
        << "both events in the file: " << storedEventTitles(plan).join(u',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Starts, PersonStartWhileLingering, ::testing::Values(true, false),
    [](const ::testing::TestParamInfo<bool>& info) {
        return std::string(info.param ? "with_the_file" : "without_files");
    });

// A person's program runs beside a program the bus started without a
// display, which cannot take the person's start; both are real programs.
// While the person's has the file open, an action the other serves does not
// write it; once the person's program has gone, however it went, it does.
TEST(AutomationBesideAPersonsProgram, AnActionNeverWritesAFileThePersonsProgramHasOpen)
{
    PrivateBus bus(activationServices(), [](QProcessEnvironment& environment) {
        for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("VELLUMARK_AUTOMATION_LINGER_MS"), QStringLiteral("600000"));
    });
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
    const StartedPrograms started { bus };
    const QString folder = makeScratchFolder(QStringLiteral("beside"));
    const QString plan = writeDocument(QDir(folder).filePath(QStringLiteral("Plan.vellumark")),
        *documentWithEvents({ QStringLiteral("Launch") }));
    const QByteArray stored = fileBytes(plan);
    const auto add = [&] {
        return bus.ctl({ QStringLiteral("AddEvent"), QStringLiteral("document=Plan.vellumark"),
                           QStringLiteral("title=Orbit"), QStringLiteral("date=2020-02-01") },
            folder);
    };
    // Started by the bus; it opens no file.
    ASSERT_EQ(
        bus.ctl({ QStringLiteral("GetTopmostOpenTimeline") }).json().value(QStringLiteral("code")).toInt(),
        100);
    const uint automation = ownerProcess(bus.connection(), automationServiceName);
    ASSERT_NE(automation, 0u);

    QProcess person;
    QProcessEnvironment personEnvironment = bus.programEnvironment();
    personEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    person.setProcessEnvironment(personEnvironment);
    person.start(programPath(), { plan });
    // What the programs' registry shows, seen as a third instance.
    const OpenFileRegistry programs(QDir(bus.programEnvironment().value(QStringLiteral("XDG_RUNTIME_DIR")))
                                        .filePath(QStringLiteral("vellumark-open-files")));
    ASSERT_TRUE(runUntil(
        [&] { return programs.isHeldElsewhere(plan) || person.state() == QProcess::NotRunning; }, 60000));
    ASSERT_EQ(person.state(), QProcess::Running) << person.readAllStandardError().toStdString();

    const PrivateBus::CtlRun refused = add();
    EXPECT_EQ(refused.exitCode, 1) << refused.out.toStdString() << refused.err.toStdString();
    EXPECT_EQ(refused.json().value(QStringLiteral("code")).toInt(), 100);
    const QString errorString = refused.json()
                                    .value(QStringLiteral("outputs"))
                                    .toObject()
                                    .value(QStringLiteral("errorString"))
                                    .toString();
    EXPECT_TRUE(errorString.contains(plan) && errorString.contains(u"open in another Vellumark window"))
        << refused.out.toStdString() << refused.err.toStdString();
    EXPECT_EQ(ownerProcess(bus.connection(), automationServiceName), automation)
        << "served by the other program";
    EXPECT_EQ(fileBytes(plan), stored);

    // Gone without a word: its hold goes with it.
    person.kill();
    ASSERT_TRUE(runUntil([&] { return person.state() == QProcess::NotRunning; }, 60000));
    const PrivateBus::CtlRun added = add();
    ASSERT_EQ(added.exitCode, 0) << added.out.toStdString() << added.err.toStdString();
    EXPECT_TRUE(runUntil([&] { return storedEventTitles(plan).contains(QStringLiteral("Orbit")); }, 60000))
        << storedEventTitles(plan).join(u',').toStdString();
}

// The program's answer text of a call.
QString errorStringOf(const PrivateBus::CtlRun& run)
{
    return run.json()
        .value(QStringLiteral("outputs"))
        .toObject()
        .value(QStringLiteral("errorString"))
        .toString();
}

// The person's folders, shared by the programs of both buses: settings,
// data (drafts among them) and the runtime folder, where each program
// shows the files it has open.
void useSharedFolders(QProcessEnvironment& environment, const QString& shared)
{
    for (const char* name :
        { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR" })
        environment.insert(QString::fromLatin1(name), QDir(shared).filePath(QString::fromLatin1(name)));
}

void removeDisplays(QProcessEnvironment& environment)
{
    for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
        environment.remove(QString::fromLatin1(name));
}

// Two buses share the person's folders: the desktop bus of the person's
// program, and a displayless one whose program a script started. Whichever
// reaches the file first, an answer of success means the file holds the
// change, a refusal that it holds nothing of it, and a later FindEvents on
// either bus reads what the file holds; ending the script's program loses
// nothing.
TEST(AutomationOnTwoBuses, TheAnswerTheFileAndALaterFindAgree)
{
    const QString shared = makeScratchFolder(QStringLiteral("two-buses"));
    const QString runtime = QDir(shared).filePath(QStringLiteral("XDG_RUNTIME_DIR"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    PrivateBus script(activationServices(), [&](QProcessEnvironment& environment) {
        useSharedFolders(environment, shared);
        removeDisplays(environment);
        environment.insert(QStringLiteral("VELLUMARK_AUTOMATION_LINGER_MS"), QStringLiteral("600000"));
    });
    PrivateBus desktop(activationServices(),
        [&](QProcessEnvironment& environment) { useSharedFolders(environment, shared); });
    ASSERT_TRUE(script.isRunning() && desktop.isRunning()) << "dbus-daemon could not be started";
    const StartedPrograms scriptPrograms { script };
    const StartedPrograms desktopPrograms { desktop };
    const QString folder = makeScratchFolder(QStringLiteral("two-buses-documents"));
    const QString plan = writeDocument(QDir(folder).filePath(QStringLiteral("Plan.vellumark")),
        *documentWithEvents({ QStringLiteral("Launch") }));
    const auto add = [&](const PrivateBus& bus, const QString& title) {
        return bus.ctl({ QStringLiteral("AddEvent"), QStringLiteral("document=Plan.vellumark"),
                           QStringLiteral("title=") + title, QStringLiteral("date=2020-02-01") },
            folder);
    };
    const auto find = [&](const PrivateBus& bus) {
        const PrivateBus::CtlRun found
            = bus.ctl({ QStringLiteral("FindEvents"), QStringLiteral("document=Plan.vellumark") }, folder);
        EXPECT_EQ(found.exitCode, 0) << found.out.toStdString() << found.err.toStdString();
        return QString::fromUtf8(found.out);
    };

    // The script first: answered once the file holds the event.
    const PrivateBus::CtlRun raced = add(script, QStringLiteral("Raced"));
    ASSERT_EQ(raced.exitCode, 0) << raced.out.toStdString() << raced.err.toStdString();
    EXPECT_TRUE(storedEventTitles(plan).contains(QStringLiteral("Raced")));

    // The person opens the file right after: the window shows the event.
    QProcess person;
    QProcessEnvironment personEnvironment = desktop.programEnvironment();
    personEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    person.setProcessEnvironment(personEnvironment);
    person.start(programPath(), { plan });
    // The script's program holds the file still: the person's program has
    // it once its window shows.
    const auto personsWindows = [&] {
        if (ownerProcess(desktop.connection(), automationServiceName) != uint(person.processId()))
            return 0;
        const QDBusMessage windows = desktop.connection().call(QDBusMessage::createMethodCall(
            automationServiceName, QStringLiteral("/app/vellumark/Application"),
            QStringLiteral("app.vellumark.Application"), QStringLiteral("Windows")));
        return int(qdbus_cast<QList<QDBusObjectPath>>(windows.arguments().value(0)).size());
    };
    ASSERT_TRUE(
        runUntil([&] { return personsWindows() == 1 || person.state() == QProcess::NotRunning; }, 60000));
    ASSERT_EQ(person.state(), QProcess::Running) << person.readAllStandardError().toStdString();
    EXPECT_TRUE(find(desktop).contains(u"Raced"));

    // The script while the person has the file open: refused, and nowhere.
    const PrivateBus::CtlRun refused = add(script, QStringLiteral("Refused"));
    EXPECT_EQ(refused.exitCode, 1) << refused.out.toStdString() << refused.err.toStdString();
    EXPECT_EQ(refused.json().value(QStringLiteral("code")).toInt(), 100);
    EXPECT_TRUE(errorStringOf(refused).contains(u"open in another Vellumark window"))
        << refused.out.toStdString();
    EXPECT_FALSE(storedEventTitles(plan).contains(QStringLiteral("Refused")));
    EXPECT_FALSE(find(script).contains(u"Refused"));

    // The person's edit, saved, and the person's program ends.
    const PrivateBus::CtlRun personal = add(desktop, QStringLiteral("Personal"));
    ASSERT_EQ(personal.exitCode, 0) << personal.out.toStdString() << personal.err.toStdString();
    person.terminate();
    ASSERT_TRUE(runUntil([&] { return person.state() == QProcess::NotRunning; }, 60000));

    // The script's program reads the file the person saved, and its next edit reaches it.
    const QString seen = find(script);
    EXPECT_TRUE(seen.contains(u"Raced") && seen.contains(u"Personal")) << seen.toStdString();
    const PrivateBus::CtlRun second = add(script, QStringLiteral("Second"));
    ASSERT_EQ(second.exitCode, 0) << second.out.toStdString() << second.err.toStdString();
    const QStringList expected { QStringLiteral("Launch"), QStringLiteral("Raced"),
        QStringLiteral("Personal"), QStringLiteral("Second") };
    EXPECT_EQ(storedEventTitles(plan), expected);

    // Ended by a signal, the script's program had nothing left to lose.
    const uint scriptProgram = ownerProcess(script.connection(), automationServiceName);
    ASSERT_NE(scriptProgram, 0u);
    ::kill(pid_t(scriptProgram), SIGTERM);
    ASSERT_TRUE(
        runUntil([&] { return ownerProcess(script.connection(), automationServiceName) == 0; }, 60000));
    EXPECT_EQ(storedEventTitles(plan), expected);
    QDirIterator drafts(QDir(shared).filePath(QStringLiteral("XDG_DATA_HOME")),
        { QStringLiteral("*.vellumark") }, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(drafts.hasNext()) << drafts.next().toStdString();
}

// Without a display nobody can answer a password prompt, and a named pipe
// given as the document would wait for a writer: each call answers at once
// why, changes nothing, and the program still leaves once idle.
TEST(AutomationWithoutADisplay, NoCallWaitsOnAPasswordPromptOrANamedPipe)
{
    PrivateBus bus(activationServices(), [](QProcessEnvironment& environment) {
        removeDisplays(environment);
        environment.insert(QStringLiteral("VELLUMARK_AUTOMATION_LINGER_MS"), QStringLiteral("3000"));
    });
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
    const StartedPrograms started { bus };
    const QString folder = makeScratchFolder(QStringLiteral("without-display"));
    DocumentSavingOptions options = DocumentSavingOptions::standard();
    options.containerFormat
        = DocumentContainerFormat::dcaEncrypted(DCAEncryption(QStringLiteral("right"), QString()));
    const QString locked = writeDocument(QDir(folder).filePath(QStringLiteral("Locked.vellumark")),
        *documentWithEvents({ QStringLiteral("Secret plan") }), options);
    const QByteArray stored = fileBytes(locked);
    const QString pipe = QDir(folder).filePath(QStringLiteral("Pipe.vellumark"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QFile rows(QDir(folder).filePath(QStringLiteral("rows.csv")));
    ASSERT_TRUE(rows.open(QIODevice::WriteOnly));
    rows.write("Title,Date\nBeach,2024-05-01\n");
    rows.close();

    const QList<std::pair<QString, QString>> documents {
        { QStringLiteral("Locked.vellumark"), IntentHandling::passwordWithoutWindowText(locked) },
        { QStringLiteral("Pipe.vellumark"),
            QStringLiteral(
                "The file \u201CPipe.vellumark\u201D couldn\u2019t be opened: it is a named pipe, not a "
                "regular file.") },
    };
    const QList<QStringList> actions { { QStringLiteral("FindEvents") },
        { QStringLiteral("AddEvent"), QStringLiteral("title=Orbit"), QStringLiteral("date=2020-02-01") },
        { QStringLiteral("ImportEventsFromCSV"), QStringLiteral("csvFile=rows.csv") } };
    for (const auto& [document, why] : documents) {
        for (QStringList arguments : actions) {
            arguments.insert(1, QStringLiteral("document=") + document);
            const PrivateBus::CtlRun run = bus.ctl(arguments, folder);
            EXPECT_EQ(run.exitCode, 1)
                << arguments.join(u' ').toStdString() << run.out.toStdString() << run.err.toStdString();
            EXPECT_EQ(errorStringOf(run), why) << arguments.join(u' ').toStdString();
        }
    }
    EXPECT_EQ(fileBytes(locked), stored);
    EXPECT_TRUE(runUntil([&] { return ownerProcess(bus.connection(), automationServiceName) == 0; }, 60000))
        << "left once idle";
}

} // namespace VELLUMARK_FILE_SCOPE
