/*
 * Saves a composed document by passing its bytes to the platform's atomic file writer.
 */
#include "VellumarkCore/fileformat/DocumentFileWriting.h"

#include <Platform/files/AtomicFileWriter.h>

namespace vellumark {

void writeDocumentFile(const QString& path, const QByteArray& bytes)
{
    writeFileAtomically(path, bytes);
}

} // namespace vellumark
