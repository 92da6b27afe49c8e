#include "Platform/files/RegularFileReading.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumark {

QString kindOfNonRegularFile(const struct stat& status)
{
    if (S_ISREG(status.st_mode))
        return {};
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device");
}

QString kindOfNonRegularFile(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return kindOfNonRegularFile(status);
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
    QString refusal;
    if (::fstat(descriptor, &status) != 0)
        refusal = qt_error_string(errno);
    else if (const QString kind = kindOfNonRegularFile(status); !kind.isEmpty())
        refusal = QStringLiteral("It is %1, not a regular file.").arg(kind);
    if (!refusal.isEmpty()) {
        ::close(descriptor);
        if (why)
            *why = refusal;
        return false;
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

} // namespace vellumark
