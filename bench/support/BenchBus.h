#pragma once

// A bus daemon of its own for a benchmark, listening in a scratch folder
// (never the user's session bus), and the connections made to it.

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace vellumark {

// A bus daemon of its own, listening in a scratch folder (never the user's
// session bus).
class BenchBus {
public:
    // The dbus-daemon found on the path.
    BenchBus()
        : BenchBus(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")))
    {
    }

    explicit BenchBus(const QString& program)
    {
        if (program.isEmpty()) {
            m_failure = "no dbus-daemon found";
            return;
        }
        const QString config = QDir(m_folder.path()).filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!m_folder.isValid() || !file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral(
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:dir=%1</listen>\n"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                       .arg(m_folder.path())
                       .toUtf8());
        file.close();
        m_daemon.start(program,
            { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                QStringLiteral("--print-address") });
        while (m_daemon.state() != QProcess::NotRunning && !m_daemon.canReadLine())
            m_daemon.waitForReadyRead(10000);
        if (m_daemon.canReadLine())
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        if (m_address.isEmpty())
            m_failure = "dbus-daemon did not start";
    }

    ~BenchBus()
    {
        for (const QString& name : m_names)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }

    // A connection of its own to the daemon, under the name.
    QDBusConnection connect(const QString& name)
    {
        m_names.append(name);
        return QDBusConnection::connectToBus(m_address, name);
    }

    bool isRunning() const { return !m_address.isEmpty(); }
    // Why the bus is not running, for the benchmark's skip message.
    const char* failure() const { return m_failure; }

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
    const char* m_failure = "";
};

} // namespace vellumark
