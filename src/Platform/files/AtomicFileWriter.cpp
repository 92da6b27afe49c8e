#include "Platform/files/AtomicFileWriter.h"

#include "Platform/errors/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumark {

namespace {

// A hidden name beside the destination; the destination's own name is cut
// short so that the temporary name stays within the system's limit.
QString temporaryNameIn(const QString& folder, const QString& fileName)
{
    constexpr int keptCharacters = 60;
    static const QLatin1StringView letters("abcdefghijklmnopqrstuvwxyz0123456789");
    QString suffix;
    for (int i = 0; i < 8; ++i)
        suffix += letters.at(QRandomGenerator::global()->bounded(int(letters.size())));
    return folder + u"/." + fileName.left(keptCharacters) + u'.' + suffix + u".tmp";
}

} // namespace

AtomicFileWriter::AtomicFileWriter(QString path)
    : m_path(std::move(path))
{
    const QFileInfo info(m_path);
    // A link stays a link: the file it points to is the one replaced.
    m_destination = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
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
    const QFileInfo destination(m_destination);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = temporaryNameIn(destination.absolutePath(), destination.fileName());
        // 0666 before the umask: a new file gets the permissions any new file would.
        const int descriptor
            = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            m_descriptor = descriptor;
            m_temporary = candidate;
            break;
        }
        if (errno != EEXIST) {
            fail(errno, QFileDevice::OpenError);
            return false;
        }
    }
    if (m_descriptor < 0) {
        fail(EEXIST, QFileDevice::OpenError);
        return false;
    }
    struct stat existing { };
    if (::stat(QFile::encodeName(m_destination).constData(), &existing) == 0) {
        // Only the superuser may give a file away; for anyone else the file
        // is theirs already, so a refusal changes nothing. Before the mode:
        // a change of owner clears the set-id bits.
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
            (void)::fchown(m_descriptor, existing.st_uid, existing.st_gid);
        if (::fchmod(m_descriptor, existing.st_mode & 07777) != 0) {
            fail(errno, QFileDevice::PermissionsError);
            cancel();
            return false;
        }
    }
    return QIODevice::open(WriteOnly | Unbuffered);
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
    // Some file systems tell of a failed write only at the close.
    if (::close(descriptor) != 0 && errno != EINTR && m_systemError == 0)
        fail(errno, QFileDevice::WriteError);
    QIODevice::close();
    if (m_systemError != 0) {
        removeTemporary();
        return false;
    }
    if (::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_destination).constData())
        != 0) {
        fail(errno, QFileDevice::RenameError);
        removeTemporary();
        return false;
    }
    m_temporary.clear();
    // The rename itself reaches the disk with the folder; the file is whole
    // either way, so a folder that cannot be synced is no failure.
    const int folder = ::open(QFile::encodeName(QFileInfo(m_destination).absolutePath()).constData(),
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

void AtomicFileWriter::fail(int systemError, QFileDevice::FileError kind)
{
    if (m_systemError != 0)
        return;
    m_systemError = systemError;
    m_kind = kind;
    setErrorString(qt_error_string(systemError));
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
