/*
 * Fills two function slots, one with a D-Bus call and one with a folder opener, and tries them in
 * that order until one reports success; reveal() works the same with other functions in the slots,
 * or with a slot left empty.
 */
#include "VellumarkApp/desktop/RevealInFileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>

namespace vellumark {

RevealInFileManager RevealInFileManager::desktop()
{
    RevealInFileManager reveal;
    reveal.showItems = [](const QStringList& fileURLs) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        // Arguments travel as D-Bus values: nothing is run through a shell.
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("ShowItems"));
        // ShowItems takes the address list and then a startup id string, so both go along, in this
        // order.
        call << fileURLs << QString();
        // Blocks the calling thread for up to 3000 ms; a timeout comes back as an error message
        // and so counts as not taken.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
        return reply.type() == QDBusMessage::ReplyMessage;
    };
    reveal.openFolder = [](const QUrl& folder) { return QDesktopServices::openUrl(folder); };
    return reveal;
}

bool RevealInFileManager::reveal(const QStringList& paths) const
{
    if (paths.isEmpty())
        return false;
    QStringList fileURLs;
    for (const QString& path : paths)
        fileURLs.append(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
    if (showItems && showItems(fileURLs))
        return true;
    // For "/home/a/x.txt" this opens "/home/a"; the other paths play no part here.
    return openFolder && openFolder(QUrl::fromLocalFile(QFileInfo(paths.first()).absolutePath()));
}

} // namespace vellumark
