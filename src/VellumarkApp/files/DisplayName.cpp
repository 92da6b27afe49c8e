/*
 * Compares a path's last suffix, lower-cased, with the two document extensions: “Plan.v2” stays
 * whole when a document extension follows it.
 */
#include "VellumarkApp/files/DisplayName.h"

#include <VellumarkCore/module/Identifiers.h>

#include <QFileInfo>

namespace vellumark {

QString displayNameForPath(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    if (suffix == Identifiers::documentFileExtension || suffix == Identifiers::templateFileExtension)
        return info.completeBaseName();
    return info.fileName();
}

} // namespace vellumark
