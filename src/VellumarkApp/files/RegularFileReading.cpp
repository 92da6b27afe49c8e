/*
 * Tells regular files from everything else by the mode bits the system reports, either for a path
 * or for a descriptor already open. Opening checks the descriptor before the QFile gets it.
 */
#include "VellumarkApp/files/RegularFileReading.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumark {

namespace {

std::optional<QString> kindOf(const struct stat& status)
{
    if (S_ISREG(status.st_mode))
        return std::nullopt;
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device");
}

} // namespace

std::optional<QString> notRegularFileKind(const QString& path)
{
    struct stat status = {};
    // A failed stat gives none as well, whether the file is missing or a folder on the way is
    // closed to the user, so none does not mean the path can be opened.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return kindOf(status);
}

bool openRegularFileForReading(QFile& file, const QString& path, QString* why)
{
    // Without O_NONBLOCK opening a pipe waits for its writer; for a regular
    // file the flag changes nothing.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (why)
            *why = qt_error_string(errno);
        return false;
    }
    struct stat status = {};
    std::optional<QString> kind;
    // The text is made from errno before the descriptor is closed, since close() may change errno.
    if (::fstat(descriptor, &status) != 0)
        kind = qt_error_string(errno);
    else if (const std::optional<QString> other = kindOf(status))
        kind = QStringLiteral("It is %1, not a regular file.").arg(*other);
    if (kind) {
        ::close(descriptor);
        if (why)
            *why = *kind;
        return false;
    }
    // Once this succeeds the QFile owns the descriptor and closes it.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

} // namespace vellumark
