#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;

namespace vellumark {

// One running application per user and settings folder: a later start
// with files hands them to the running one over a local socket.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // The socket name for this user's settings folder.
    static QString serverName();

    // Sends the files to a running instance; true when it took them.
    static bool handOff(const QStringList& files, const QString& name = serverName());

    // Listens for files from later starts; false when another instance listens already.
    bool listen(std::function<void(const QStringList& files)> open, const QString& name = serverName());

private:
    QLocalServer* m_server = nullptr;
};

} // namespace vellumark
