#include "VellumarkApp/document/DraftStore.h"

#include <VellumarkCore/module/Identifiers.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

namespace vellumark {

QString DraftStore::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Drafts");
}

QString DraftStore::newDraftPath()
{
    QDir().mkpath(folder());
    return QDir(folder()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('.')
        + Identifiers::documentFileExtension);
}

QStringList DraftStore::existingDrafts()
{
    const QDir dir(folder());
    QStringList paths;
    const QFileInfoList entries
        = dir.entryInfoList({ QStringLiteral("*.") + Identifiers::documentFileExtension }, QDir::Files,
            QDir::Time | QDir::Reversed);
    for (const QFileInfo& entry : entries)
        paths.append(entry.absoluteFilePath());
    return paths;
}

bool DraftStore::isDraft(const QString& path)
{
    return QFileInfo(path).absolutePath() == QFileInfo(folder()).absoluteFilePath();
}

} // namespace vellumark
