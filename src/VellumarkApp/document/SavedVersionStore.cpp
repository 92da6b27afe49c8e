#include "VellumarkApp/document/SavedVersionStore.h"

#include <VellumarkCore/module/Identifiers.h>

#include <Platform/files/AtomicFileWriter.h>
#include <Platform/files/RegularFileReading.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumark {

namespace {

constexpr char lockSuffix[] = ".lock";

// This instance's folder, made and locked at first use; the lock file sits
// beside the folder and goes with the process.
QString instanceFolder()
{
    static const QString path = [] {
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString folder = QDir(SavedVersionStore::folder()).filePath(name);
        QDir().mkpath(folder);
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        static std::unique_ptr<QLockFile> lock
            = std::make_unique<QLockFile>(folder + QLatin1String(lockSuffix));
        lock->setStaleLockTime(0);
        lock->tryLock(0);
        return folder;
    }();
    return path;
}

// Removes the copies of a folder of this store, never following a link (a
// link is removed itself), then the folder when nothing else is in it.
void removeCopiesIn(const QString& path)
{
    const QString suffix = QLatin1Char('.') + Identifiers::documentFileExtension;
    for (const QString& name :
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!name.endsWith(suffix) || QUuid::fromString(name.chopped(suffix.size())).isNull()
            || name.size() != 36 + suffix.size())
            continue;
        const QString copy = path + u'/' + name;
        struct stat status { };
        if (::lstat(QFile::encodeName(copy).constData(), &status) == 0 && !S_ISDIR(status.st_mode))
            ::unlink(QFile::encodeName(copy).constData());
    }
    ::rmdir(QFile::encodeName(path).constData());
}

} // namespace

QString SavedVersionStore::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/Saved Versions");
}

QString SavedVersionStore::newCopyPath()
{
    return QDir(instanceFolder())
        .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.')
            + Identifiers::documentFileExtension);
}

bool SavedVersionStore::keepAside(const QString& path, const QString& copyPath)
{
    QFile::remove(copyPath);
    // The file itself, never a link to it: a link's own bytes would follow
    // the file, or name nothing from the store's folder.
    const QString file = resolvedLinkChain(path);
    if (file.isEmpty() || !kindOfNonRegularFile(file).isEmpty())
        return false;
    if (::linkat(AT_FDCWD, QFile::encodeName(file).constData(), AT_FDCWD,
            QFile::encodeName(copyPath).constData(), AT_SYMLINK_FOLLOW)
        == 0)
        return true;
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    AtomicFileWriter copy(copyPath);
    if (!copy.open())
        return false;
    QByteArray piece;
    while (!(piece = source.read(qint64(1) << 20)).isEmpty()) {
        if (copy.write(piece) != piece.size())
            return false;
    }
    return source.error() == QFileDevice::NoError && copy.commit();
}

void SavedVersionStore::removeStale()
{
    // Only what this store makes, by name and kind, and never through a
    // link: an instance's folder is named by a UUID. Paths are put
    // together by hand, absolute: a name such as ":x" would be a resource
    // path to QDir and a relative one to QLockFile.
    const QString store = QDir(folder()).absolutePath();
    for (const QString& name :
        QDir(store).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (QUuid::fromString(name).isNull() || name.size() != 36)
            continue;
        const QString path = store + u'/' + name;
        struct stat status { };
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        if (S_ISLNK(status.st_mode)) {
            QFile::remove(path);
            continue;
        }
        if (!S_ISDIR(status.st_mode))
            continue;
        // A lock whose holder no longer runs is taken over; a live one,
        // this instance's too, is not.
        QLockFile lock(path + QLatin1String(lockSuffix));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        removeCopiesIn(path);
        lock.unlock();
    }
}

} // namespace vellumark
