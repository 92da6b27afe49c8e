#pragma once

#include <QByteArray>
#include <QString>

namespace vellumark {

// Writes a saved document's bytes to the path atomically (AtomicFileWriter),
// so a failed or interrupted save leaves the previous file whole. Throws
// Error (domain "QFileDevice") with the system's description.
void writeDocumentFile(const QString& path, const QByteArray& bytes);

} // namespace vellumark
