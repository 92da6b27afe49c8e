/*
 * Lets a second start of the program pass its files to the first over a local socket. The client
 * side writes one absolute path per line, then an empty line, and blocks until it reads an answer
 * or times out. The server side collects bytes per connection until that empty line, calls the
 * `open` callback and writes back its verdict.
 */
#include "VellumarkApp/app/SingleInstance.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace vellumark {

namespace {

constexpr int connectTimeoutMilliseconds = 500;
constexpr int answerTimeoutMilliseconds = 3000;
// Both answers are three bytes long, so the reading loop in handOff ends once either one has
// arrived whole.
const QByteArray acknowledgement = QByteArrayLiteral("ok\n");
const QByteArray refusal = QByteArrayLiteral("no\n");

} // namespace

QString SingleInstance::serverName()
{
    const QString settings = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // Sixteen hex digits of the hash keep the name short and of one length, however long the
    // settings path is.
    return QStringLiteral("vellumark-")
        + QString::fromLatin1(
            QCryptographicHash::hash(settings.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

bool SingleInstance::handOff(const QStringList& files, const QString& name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(connectTimeoutMilliseconds))
        return false;
    QByteArray message;
    // Paths are made absolute here because the running instance may have another working
    // directory.
    for (const QString& file : files)
        message += QFileInfo(file).absoluteFilePath().toUtf8() + '\n';
    message += '\n';
    socket.write(message);
    if (!socket.waitForBytesWritten(answerTimeoutMilliseconds))
        return false;
    QByteArray answer;
    while (answer.size() < acknowledgement.size() && socket.waitForReadyRead(answerTimeoutMilliseconds))
        answer += socket.readAll();
    return answer.startsWith(acknowledgement);
}

bool SingleInstance::listen(std::function<bool(const QStringList& files)> open, const QString& name)
{
    // Listening would take the name over from a running instance (the
    // socket is renamed into place), so ask first whether one answers.
    {
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(connectTimeoutMilliseconds))
            return false;
    }
    // Nobody answers: a socket left by a crashed instance is removed.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this, open] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [socket, open] {
                // A message can arrive in pieces; the part read so far stays on the socket as a
                // property. Two files give "/a\n/b\n\n", none gives just "\n".
                QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
                socket->setProperty("buffer", buffer);
                // The message ends with an empty line.
                if (!buffer.endsWith("\n\n") && buffer != "\n")
                    return;
                QStringList files;
                for (const QByteArray& line : buffer.split('\n')) {
                    if (!line.isEmpty())
                        files.append(QString::fromUtf8(line));
                }
                socket->write(open(files) ? acknowledgement : refusal);
                socket->flush();
            });
        }
    });
    return true;
}

} // namespace vellumark
