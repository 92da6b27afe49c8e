#include "VellumarkCore/fileformat/DocumentFileWriting.h"

#include <Platform/errors/Error.h>

#include <QSaveFile>

namespace vellumark {

void writeDocumentFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("QFileDevice"), int(file.error()), file.errorString());
}

} // namespace vellumark
