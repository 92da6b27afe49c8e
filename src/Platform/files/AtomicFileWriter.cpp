#include "Platform/files/AtomicFileWriter.h"

#include "Platform/errors/Error.h"
#include "Platform/files/RegularFileReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumark {

namespace {

constexpr int keptCharacters = 60;
constexpr int suffixLength = 8;
constexpr QLatin1StringView temporarySuffix(".tmp");

// A hidden name beside the destination; the destination's own name is cut
// short so that the temporary name stays within the system's limit.
QString temporaryNameIn(const QString& folder, const QString& fileName)
{
    static const QLatin1StringView letters("abcdefghijklmnopqrstuvwxyz0123456789");
    QString suffix;
    for (int i = 0; i < suffixLength; ++i)
        suffix += letters.at(QRandomGenerator::global()->bounded(int(letters.size())));
    return folder + u"/." + fileName.left(keptCharacters) + u'.' + suffix + temporarySuffix;
}

// The folder and the name of an absolute path, split where the last slash is.
std::pair<QString, QString> folderAndName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return { slash <= 0 ? QStringLiteral("/") : path.left(slash), path.mid(slash + 1) };
}

// True for the names temporaryNameIn() gives for the file name.
bool isTemporaryNameOf(const char* entry, const QByteArray& prefix)
{
    const size_t length = std::strlen(entry);
    if (length != size_t(prefix.size()) + suffixLength + size_t(temporarySuffix.size())
        || std::memcmp(entry, prefix.constData(), size_t(prefix.size())) != 0
        || std::memcmp(
               entry + prefix.size() + suffixLength, temporarySuffix.data(), size_t(temporarySuffix.size()))
            != 0)
        return false;
    for (int i = 0; i < suffixLength; ++i) {
        const char c = entry[prefix.size() + i];
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

void removeLeftoverTemporariesOf(const QString& folder, const QString& name);

const QString makeWritable = QStringLiteral("To save over it, make it writable by changing its permissions.");

} // namespace

QString resolvedLinkChain(const QString& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    // The system's own limit on the links of one path.
    for (int hop = 0; hop < 40; ++hop) {
        const QByteArray encoded = QFile::encodeName(current);
        struct stat status { };
        if (::lstat(encoded.constData(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            // The folder as the system names it, so that no ".." of a link's
            // target is read against the wrong folder.
            auto [folder, name] = folderAndName(current);
            char canonical[PATH_MAX];
            if (::realpath(QFile::encodeName(folder).constData(), canonical))
                folder = QFile::decodeName(canonical);
            return folder == u"/" ? QString(u'/' + name) : QString(folder + u'/' + name);
        }
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(encoded.constData(), target.data(), size_t(target.size()));
        if (length <= 0 || length >= target.size())
            return {};
        target.truncate(length);
        const QString next = QFile::decodeName(target);
        current = next.startsWith(u'/') ? next : folderAndName(current).first + u'/' + next;
    }
    return {};
}

void removeLeftoverTemporaries(const QString& path)
{
    const QString destination = resolvedLinkChain(path);
    if (destination.isEmpty())
        return;
    const auto [folder, name] = folderAndName(destination);
    removeLeftoverTemporariesOf(folder, name);
}

namespace {

void removeLeftoverTemporariesOf(const QString& folder, const QString& name)
{
    const QByteArray prefix = '.' + QFile::encodeName(name.left(keptCharacters)) + '.';
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return;
    const int folderDescriptor = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        if (!isTemporaryNameOf(entry->d_name, prefix))
            continue;
        // Never a link's target, never a pipe that would wait for a writer.
        const int descriptor
            = ::openat(folderDescriptor, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        struct stat opened { };
        struct stat named { };
        // A writer holds its temporary file locked from its making to its
        // end; the system drops the lock of a writer that was killed.
        if (::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode)
            && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(folderDescriptor, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(folderDescriptor, entry->d_name, 0);
        ::close(descriptor);
    }
    ::closedir(listing);
}

} // namespace

AtomicFileWriter::AtomicFileWriter(QString path)
    : m_path(std::move(path))
    // A link stays a link: the file at the end of its chain is the one replaced.
    , m_destination(resolvedLinkChain(m_path))
{
}

AtomicFileWriter::~AtomicFileWriter()
{
    cancel();
}

bool AtomicFileWriter::open(OpenMode mode)
{
    if (isOpen() || (mode & ~(WriteOnly | Truncate | Unbuffered)) || !(mode & WriteOnly)) {
        setErrorString(QStringLiteral("The file can only be opened once, for writing."));
        return false;
    }
    m_systemError = 0;
    m_kind = QFileDevice::NoError;
    if (m_destination.isEmpty()) {
        fail(ELOOP, QFileDevice::OpenError);
        return false;
    }
    const QByteArray encodedDestination = QFile::encodeName(m_destination);
    struct stat existing { };
    const bool exists = ::stat(encodedDestination.constData(), &existing) == 0;
    if (exists && !mayReplace(existing))
        return false;
    const auto [folder, name] = folderAndName(m_destination);
    removeLeftoverTemporariesOf(folder, name);
    for (int attempt = 0; attempt < 100 && m_descriptor < 0; ++attempt) {
        const QString candidate = temporaryNameIn(folder, name);
        const QByteArray encodedCandidate = QFile::encodeName(candidate);
        // 0666 before the umask: a new file gets the permissions any new file would.
        const int descriptor
            = ::open(encodedCandidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            if (errno != EEXIST) {
                fail(errno, QFileDevice::OpenError);
                return false;
            }
            continue;
        }
        // Held until the end, so that no other writer's cleaning takes it
        // for a killed save's; one that came first and removed it means
        // another name.
        struct stat opened { };
        struct stat named { };
        while (::flock(descriptor, LOCK_EX) != 0 && errno == EINTR) { }
        if (::fstat(descriptor, &opened) == 0 && ::lstat(encodedCandidate.constData(), &named) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            m_descriptor = descriptor;
            m_temporary = candidate;
        } else {
            ::close(descriptor);
        }
    }
    if (m_descriptor < 0) {
        fail(EEXIST, QFileDevice::OpenError);
        return false;
    }
    if (exists) {
        // The new file keeps the old one's owner and group; where the
        // system will not have it (only the superuser may give a file to
        // another user), the file is not given away: nothing is replaced.
        // Before the mode: a change of owner clears the set-id bits.
        const uid_t owner = existing.st_uid == ::geteuid() ? uid_t(-1) : existing.st_uid;
        const gid_t group = existing.st_gid == ::getegid() ? gid_t(-1) : existing.st_gid;
        if ((owner != uid_t(-1) || group != gid_t(-1)) && ::fchown(m_descriptor, owner, group) != 0) {
            const int error = errno;
            cancel();
            fail(error, QFileDevice::PermissionsError,
                QStringLiteral("Its owner or group could not be kept (%1), and saving would make it yours; "
                               "it was left as it was.")
                    .arg(qt_error_string(error)));
            return false;
        }
        if (::fchmod(m_descriptor, existing.st_mode & 07777) != 0) {
            const int error = errno;
            cancel();
            fail(error, QFileDevice::PermissionsError);
            return false;
        }
    }
    return QIODevice::open(WriteOnly | Unbuffered);
}

bool AtomicFileWriter::mayReplace(const struct stat& existing)
{
    if (!S_ISREG(existing.st_mode)) {
        fail(S_ISDIR(existing.st_mode) ? EISDIR : EINVAL, QFileDevice::OpenError,
            QStringLiteral("It is %1, not a regular file.").arg(kindOfNonRegularFile(existing)));
        return false;
    }
    // The owner's write permission rather than access(): the lock holds for
    // every user, the superuser too.
    if (!(existing.st_mode & S_IWUSR)) {
        fail(EACCES, QFileDevice::PermissionsError, QStringLiteral("It is locked. ") + makeWritable);
        return false;
    }
    if (::access(QFile::encodeName(m_destination).constData(), W_OK) != 0) {
        const int error = errno;
        fail(error, QFileDevice::PermissionsError,
            error == EACCES || error == EPERM ? QStringLiteral(
                "You may not write it. Its owner may make it writable by changing its permissions.")
                                              : qt_error_string(error));
        return false;
    }
    return true;
}

qint64 AtomicFileWriter::readData(char*, qint64)
{
    return -1;
}

qint64 AtomicFileWriter::writeData(const char* data, qint64 length)
{
    if (m_systemError != 0 || m_descriptor < 0)
        return -1;
    constexpr qint64 largestWrite = qint64(1) << 30;
    qint64 written = 0;
    while (written < length) {
        const ssize_t step
            = ::write(m_descriptor, data + written, size_t(std::min(length - written, largestWrite)));
        if (step < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, QFileDevice::WriteError);
            return -1;
        }
        if (step == 0) {
            fail(EIO, QFileDevice::WriteError);
            return -1;
        }
        written += step;
    }
    return length;
}

bool AtomicFileWriter::commit()
{
    if (m_descriptor < 0) {
        if (m_systemError == 0)
            fail(EBADF, QFileDevice::WriteError);
        return false;
    }
    if (m_systemError == 0 && ::fsync(m_descriptor) != 0)
        fail(errno, QFileDevice::WriteError);
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    // The lock goes with the last descriptor: held until the rename is done.
    const int held = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    // Some file systems tell of a failed write only at the close.
    if (::close(descriptor) != 0 && errno != EINTR && m_systemError == 0)
        fail(errno, QFileDevice::WriteError);
    QIODevice::close();
    if (m_systemError == 0
        && ::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_destination).constData())
            != 0)
        fail(errno, QFileDevice::RenameError);
    if (m_systemError != 0)
        removeTemporary();
    m_temporary.clear();
    if (held >= 0)
        ::close(held);
    if (m_systemError != 0)
        return false;
    // The rename itself reaches the disk with the folder; the file is whole
    // either way, so a folder that cannot be synced is no failure.
    const int folder = ::open(QFile::encodeName(folderAndName(m_destination).first).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return true;
}

void AtomicFileWriter::cancel()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (isOpen())
        QIODevice::close();
    removeTemporary();
}

Error AtomicFileWriter::error() const
{
    return Error(QStringLiteral("QFileDevice"), int(m_kind), errorString(), {},
        { { QStringLiteral("NSFilePath"), m_path } });
}

void AtomicFileWriter::fail(int systemError, QFileDevice::FileError kind, const QString& reason)
{
    if (m_systemError != 0)
        return;
    m_systemError = systemError;
    m_kind = kind;
    setErrorString(reason.isEmpty() ? qt_error_string(systemError) : reason);
}

void AtomicFileWriter::removeTemporary()
{
    if (m_temporary.isEmpty())
        return;
    ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    AtomicFileWriter writer(path);
    if (!writer.open() || writer.write(bytes) != bytes.size() || !writer.commit())
        throw writer.error();
}

} // namespace vellumark
