#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;

namespace vellumark {

// One running application per user and settings folder: a later start
// hands its files to the running one over a local socket. A start with no
// files asks too: a program that only serves automation takes it as a
// person's start, one the person runs already as a reactivation.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // The socket name for this user's settings folder.
    static QString serverName();

    // Sends the files (possibly none) to a running instance; true when it took them.
    static bool handOff(const QStringList& files, const QString& name = serverName());

    // Listens for later starts; `open` answers whether this instance takes
    // the start with those files. False when another instance listens already.
    bool listen(std::function<bool(const QStringList& files)> open, const QString& name = serverName());

private:
    QLocalServer* m_server = nullptr;
};

} // namespace vellumark
