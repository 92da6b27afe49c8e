#include "VellumarkApp/document/SavedVersionStore.h"

#include <VellumarkCore/module/Identifiers.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>

#include <memory>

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
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(copyPath).constData()) == 0)
        return true;
    return QFile::copy(path, copyPath);
}

void SavedVersionStore::removeStale()
{
    const QDir store(folder());
    for (const QString& name : store.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A lock whose holder no longer runs is taken over; a live one,
        // this instance's too, is not.
        QLockFile lock(store.filePath(name) + QLatin1String(lockSuffix));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        QDir(store.filePath(name)).removeRecursively();
        lock.unlock();
    }
}

} // namespace vellumark
