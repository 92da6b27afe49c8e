#include "VellumarkApp/automation/AutomationBusSupport.h"

#include "support/CaseNames.h"

#include <Platform/automation/AutomationBus.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// A virtual X server and the key tool, for what only a person's keys do
// (closing a window with Ctrl+W); absent on machines without them.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return;
        for (int number = 400 + int(QCoreApplication::applicationPid() % 300); number < 1000; ++number) {
            if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))) {
                m_display = QStringLiteral(":%1").arg(number);
                break;
            }
        }
        m_server.start(QStringLiteral("Xvfb"),
            { m_display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
                QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        const QString socket = QStringLiteral("/tmp/.X11-unix/X") + m_display.mid(1);
        m_running
            = runUntil([&] { return QFileInfo::exists(socket) || m_server.state() == QProcess::NotRunning; },
                  30000)
            && m_server.state() == QProcess::Running;
    }
    ~VirtualDisplay()
    {
        m_server.terminate();
        m_server.waitForFinished(5000);
    }
    bool isRunning() const { return m_running; }
    void useIn(QProcessEnvironment& environment) const
    {
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    // The key tool on this display; its standard output.
    QByteArray xdotool(const QStringList& arguments) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(10000);
        return tool.readAllStandardOutput();
    }
    // The visible windows of the process.
    QList<QByteArray> visibleWindows(qint64 pid) const
    {
        const QByteArray found = xdotool({ QStringLiteral("search"), QStringLiteral("--onlyvisible"),
            QStringLiteral("--pid"), QString::number(pid) });
        QList<QByteArray> windows;
        for (const QByteArray& line : found.split('\n'))
            if (!line.trimmed().isEmpty())
                windows.append(line.trimmed());
        return windows;
    }

private:
    QProcess m_server;
    QString m_display;
    bool m_running = false;
};

// What the program on the bus lists: its windows (the welcome window among
// them) or its documents; -1 while it does not answer.
qsizetype listed(const PrivateBus& bus, const QString& member)
{
    const QDBusMessage reply = bus.connection().call(QDBusMessage::createMethodCall(automationServiceName,
        QStringLiteral("/app/vellumark/Application"), QStringLiteral("app.vellumark.Application"), member));
    if (reply.type() != QDBusMessage::ReplyMessage)
        return -1;
    return qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(0)).size();
}

struct ReactivationCase {
    const char* name;
    // The person closes the welcome window (Ctrl+W) before the second start.
    bool closeWelcome;
    // Documents of the running program after the second start.
    qsizetype documentsAfter;
};
void PrintTo(const ReactivationCase& c, std::ostream* os)
{
    *os << c.name;
}

class LaterStartWithoutFiles : public ::testing::TestWithParam<ReactivationCase> { };

// The person's program runs; a second start without files ends at once and
// the running program comes forward: with its welcome window closed and no
// other window, with a new document; with the welcome window showing, with
// that one. Never two programs.
TEST_P(LaterStartWithoutFiles, IsHandedToTheRunningProgramAsAReactivation)
{
    const ReactivationCase& c = GetParam();
    ASSERT_TRUE(QFileInfo(programPath()).isExecutable()) << programPath().toStdString();
    VirtualDisplay display;
    if (c.closeWelcome && !display.isRunning())
        GTEST_SKIP() << "no virtual X server and key tool (Xvfb, xdotool) to close a window with a key";
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
    QProcessEnvironment environment = bus.programEnvironment();
    if (display.isRunning())
        display.useIn(environment);

    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(programPath(), {});
    ASSERT_TRUE(first.waitForStarted(30000));
    const auto ended = [](QProcess& program) {
        if (program.state() != QProcess::NotRunning) {
            program.terminate();
            if (!program.waitForFinished(10000))
                program.kill();
        }
    };
    const std::shared_ptr<void> endFirst(nullptr, [&](void*) { ended(first); });
    // The program serves the bus once it has started up, its welcome window shown.
    const auto windows = [&] { return listed(bus, QStringLiteral("Windows")); };
    const auto documents = [&] { return listed(bus, QStringLiteral("Documents")); };
    ASSERT_TRUE(runUntil([&] { return windows() == 1 || first.state() == QProcess::NotRunning; }, 60000));
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
    ASSERT_EQ(documents(), 0);
    if (display.isRunning()) {
        ASSERT_TRUE(runUntil([&] { return display.visibleWindows(first.processId()).size() == 1; }, 30000))
            << "the welcome window shows";
    }
    if (c.closeWelcome) {
        // As a person does it: a click into the window, then the keys, through the X server.
        const QString welcome = QString::fromLatin1(display.visibleWindows(first.processId()).value(0));
        display.xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), welcome,
            QStringLiteral("200"), QStringLiteral("15"), QStringLiteral("click"), QStringLiteral("1") });
        display.xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+w") });
        ASSERT_TRUE(runUntil(
            [&] { return display.visibleWindows(first.processId()).isEmpty() && windows() == 0; }, 30000))
            << "Ctrl+W closes the welcome window";
        ASSERT_EQ(first.state(), QProcess::Running) << "the program stays, windowless";
    }

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(programPath(), {});
    const std::shared_ptr<void> endSecond(nullptr, [&](void*) { ended(second); });
    ASSERT_TRUE(runUntil([&] { return second.state() == QProcess::NotRunning; }, 60000))
        << "the second start is handed over and ends";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    EXPECT_TRUE(runUntil([&] { return documents() == c.documentsAfter && windows() == 1; }, 30000))
        << "documents: " << documents() << ", windows: " << windows();
    if (display.isRunning()) {
        EXPECT_TRUE(runUntil([&] { return display.visibleWindows(first.processId()).size() == 1; }, 30000))
            << "one window shows";
    }

    // Once more, now that a window shows: it comes forward, nothing new opens.
    QProcess third;
    third.setProcessEnvironment(environment);
    third.start(programPath(), {});
    const std::shared_ptr<void> endThird(nullptr, [&](void*) { ended(third); });
    ASSERT_TRUE(runUntil([&] { return third.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(third.exitCode(), 0) << third.readAllStandardError().toStdString();
    EXPECT_EQ(documents(), c.documentsAfter);
    EXPECT_EQ(windows(), 1);
    EXPECT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Starts, LaterStartWithoutFiles,
    ::testing::Values(ReactivationCase { "welcome_window_closed", true, 1 },
        ReactivationCase { "welcome_window_showing", false, 0 }),
    PrintedName {});

} // namespace VELLUMARK_FILE_SCOPE
