#pragma once

// A private message bus for one test: a bus daemon started with its own
// configuration in a scratch folder (never the user's bus), and the client
// program run against it. The bus's socket lives in a short folder of its
// own: a socket path past the Unix limit (a long TMPDIR) cannot be listened on.

#include "VellumarkApp/AppTestSupport.h"

#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace vellumark::test {

// The built program, beside the test programs' folder.
inline QString programPath()
{
    return QDir::cleanPath(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/vellumark")));
}

class PrivateBus {
public:
    // With a service folder, the bus starts the programs its activation
    // files name, headless and with settings in a scratch folder;
    // `adjustEnvironment` changes what they are started with.
    explicit PrivateBus(const QString& serviceFolder = QString(),
        const std::function<void(QProcessEnvironment&)>& adjustEnvironment = {})
        : m_socketFolder(QStringLiteral("/tmp/vkbus-XXXXXX"))
    {
        const QString folder = makeScratchFolder(QStringLiteral("private-bus"));
        const QString socketFolder = m_socketFolder.isValid() ? m_socketFolder.path() : folder;
        const QString config = QDir(folder).filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir=%1</listen>%2\n"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                       .arg(socketFolder,
                           serviceFolder.isEmpty()
                               ? QString()
                               : QStringLiteral("<servicedir>%1</servicedir>").arg(serviceFolder))
                       .toUtf8());
        file.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME" })
            environment.insert(QString::fromLatin1(name), QDir(folder).filePath(QString::fromLatin1(name)));
        // The programs' own sockets (the single instance's) too.
        environment.insert(QStringLiteral("TMPDIR"), socketFolder);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), socketFolder);
        if (adjustEnvironment)
            adjustEnvironment(environment);
        m_programEnvironment = environment;
        m_daemon.setProcessEnvironment(environment);
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address") });
        if (!runUntil([this] { return m_daemon.canReadLine() || m_daemon.state() == QProcess::NotRunning; }, 60000))
            return;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        m_connection = QDBusConnection::connectToBus(m_address, m_connectionName);
    }

    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(m_connectionName);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    bool isRunning() const { return m_connection && m_connection->isConnected(); }
    // What the programs the bus starts run with, the bus's address added.
    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment environment = m_programEnvironment;
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        return environment;
    }
    QDBusConnection connection() const { return *m_connection; }
    const QString& address() const { return m_address; }

    struct CtlRun {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
        QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
    };

    // Runs the client program on this bus, serving the calls meanwhile.
    CtlRun ctl(const QStringList& arguments, const QString& workingFolder = QDir::tempPath()) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingFolder);
        process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/vellumark-ctl")),
            arguments);
        EXPECT_TRUE(runUntil([&process] { return process.state() == QProcess::NotRunning; }, 60000));
        CtlRun run { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError() };
        return run;
    }

private:
    // A name of its own: two buses may run in one test.
    static QString nextConnectionName()
    {
        static int made = 0;
        return QStringLiteral("vellumark-test-bus-%1").arg(++made);
    }

    QString m_connectionName = nextConnectionName();
    QTemporaryDir m_socketFolder;
    QProcessEnvironment m_programEnvironment;
    QProcess m_daemon;
    QString m_address;
    std::optional<QDBusConnection> m_connection;
};

} // namespace vellumark::test
