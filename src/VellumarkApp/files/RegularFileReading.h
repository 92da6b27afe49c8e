#pragma once

#include <QString>

#include <optional>

class QFile;

namespace vellumark {

// Reading only what is a regular file. A named pipe waits for a writer that
// may never come and a device such as /dev/zero never ends: on the main
// thread either stops the program, on a worker it holds the thread for good.

// What the path names when it exists and is not a regular file ("a named
// pipe", "a device", "a socket", "a folder"); none for a regular file or a
// missing one. Follows links.
std::optional<QString> notRegularFileKind(const QString& path);

// Opens the file at `path` for reading when it is a regular file. The kind
// is checked on the file opened, without waiting for a pipe's writer, so a
// file swapped in meanwhile cannot slip through. False otherwise, with the
// reason in `why` when given.
bool openRegularFileForReading(QFile& file, const QString& path, QString* why = nullptr);

} // namespace vellumark
