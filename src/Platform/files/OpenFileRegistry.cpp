#include "Platform/files/OpenFileRegistry.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumark {

namespace {

struct flock wholeFileLock(short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

// One name for the file however it is reached: through links, or named
// before it exists.
QString canonicalPath(const QString& path)
{
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = file.absoluteDir().canonicalPath();
    return folder.isEmpty() ? file.absoluteFilePath() : QDir(folder).filePath(file.fileName());
}

bool sameFile(int descriptor, const QString& path)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(descriptor, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
        && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

QString OpenFileRegistry::sharedFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("vellumark-open-files"));
}

OpenFileRegistry& OpenFileRegistry::shared()
{
    static OpenFileRegistry* const registry = new OpenFileRegistry(sharedFolder());
    return *registry;
}

OpenFileRegistry::OpenFileRegistry(QString folder)
    : m_folder(std::move(folder))
{
    // The user's alone: another user must not make a file look open.
    m_usable = QDir().mkpath(m_folder)
        && QFile::setPermissions(
            m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!m_usable)
        qWarning("OpenFileRegistry: cannot use %s; other instances will not see the files open here",
            qPrintable(m_folder));
}

OpenFileRegistry::~OpenFileRegistry()
{
    for (auto it = m_holds.cbegin(); it != m_holds.cend(); ++it)
        letGo(it.key(), it->descriptor);
}

QString OpenFileRegistry::lockFilePath(const QString& path) const
{
    const QByteArray digest
        = QCryptographicHash::hash(canonicalPath(path).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_folder).filePath(QString::fromLatin1(digest) + QStringLiteral(".lock"));
}

void OpenFileRegistry::hold(const QString& path)
{
    if (!m_usable)
        return;
    const QString lockFile = lockFilePath(path);
    if (const auto it = m_holds.find(lockFile); it != m_holds.end()) {
        ++it->count;
        return;
    }
    const QByteArray name = QFile::encodeName(lockFile);
    // The last holder of another instance may remove the lock file between
    // our open and our lock: a lock on a removed file holds nothing, so
    // open again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int descriptor = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (descriptor < 0)
            break;
        struct flock readLock = wholeFileLock(F_RDLCK);
        if (::fcntl(descriptor, F_OFD_SETLKW, &readLock) == 0 && sameFile(descriptor, lockFile)) {
            m_holds.insert(lockFile, { descriptor, 1 });
            return;
        }
        ::close(descriptor);
    }
    qWarning("OpenFileRegistry: could not hold %s", qPrintable(path));
}

void OpenFileRegistry::release(const QString& path)
{
    const QString lockFile = lockFilePath(path);
    const auto it = m_holds.find(lockFile);
    if (it == m_holds.end() || --it->count > 0)
        return;
    const int descriptor = it->descriptor;
    m_holds.erase(it);
    letGo(lockFile, descriptor);
}

void OpenFileRegistry::letGo(const QString& lockFile, int descriptor)
{
    // The last holder removes the lock file: the exclusive lock is granted
    // only when no other instance holds the file.
    struct flock exclusive = wholeFileLock(F_WRLCK);
    if (::fcntl(descriptor, F_OFD_SETLK, &exclusive) == 0)
        ::unlink(QFile::encodeName(lockFile).constData());
    ::close(descriptor);
}

bool OpenFileRegistry::holds(const QString& path) const
{
    return m_holds.contains(lockFilePath(path));
}

bool OpenFileRegistry::isHeldElsewhere(const QString& path) const
{
    if (!m_usable)
        return false;
    const QString lockFile = lockFilePath(path);
    // Our own lock never conflicts with a probe through its own descriptor.
    const auto own = m_holds.constFind(lockFile);
    const int descriptor = own != m_holds.cend()
        ? own->descriptor
        : ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct flock probe = wholeFileLock(F_WRLCK);
    const bool probed = ::fcntl(descriptor, F_OFD_GETLK, &probe) == 0;
    if (own == m_holds.cend())
        ::close(descriptor);
    // A conflicting exclusive lock is a last holder removing the file.
    return probed && probe.l_type == F_RDLCK;
}

} // namespace vellumark
