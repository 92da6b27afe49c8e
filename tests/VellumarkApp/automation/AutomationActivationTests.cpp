#include "VellumarkApp/automation/AutomationBusSupport.h"

#include <Platform/automation/AutomationBus.h>

#include <QDBusMessage>
#include <QFile>
#include <QFileInfo>

#include <csignal>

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

TEST(AutomationActivation, WithNoProgramRunningTheBusStartsItForTheClient)
{
    const QString services = makeScratchFolder(QStringLiteral("bus-services"));
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/vellumark"));
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QFile service(QDir(services).filePath(automationServiceName + QStringLiteral(".service")));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    service.write(QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 --automation\n")
                      .arg(automationServiceName, QDir::cleanPath(program))
                      .toUtf8());
    service.close();
    PrivateBus bus(services);
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon could not be started";
    ASSERT_EQ(ownerProcess(bus.connection(), automationServiceName), 0u);

    // No document is open in the program just started: the action answers that there is none.
    const PrivateBus::CtlRun run = bus.ctl({ QStringLiteral("GetTopmostOpenTimeline") });
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.json().value(QStringLiteral("code")).toInt(), 100) << run.out.toStdString();
    const uint started = ownerProcess(bus.connection(), automationServiceName);
    EXPECT_NE(started, 0u);

    // The program would leave by itself once idle; the test does not wait for that.
    if (started != 0)
        ::kill(pid_t(started), SIGTERM);
}

} // namespace
