#pragma once

#include <QString>

class QFile;
struct stat;

namespace vellumark {

// Reading only what is a regular file. A named pipe waits for a writer that
// may never come and a device such as /dev/zero never ends: on the main
// thread either stops the program, on a worker it holds the thread for good.

// What the path names when it exists and is not a regular file ("a folder",
// "a named pipe", "a socket", "a device"); empty for a regular file or
// nothing. Links are followed.
QString kindOfNonRegularFile(const QString& path);
// The same for a file's status, as stat() or fstat() gave it.
QString kindOfNonRegularFile(const struct stat& status);

// Opens the file at `path` for reading when it is a regular file. The kind
// is checked on the file opened, without waiting for a pipe's writer, so a
// file swapped in meanwhile cannot slip through. False otherwise, with the
// reason in `why` when given.
bool openRegularFileForReading(QFile& file, const QString& path, QString* why = nullptr);

} // namespace vellumark
