#include "VellumarkApp/document/DraftStore.h"

#include <VellumarkCore/module/Identifiers.h>

#include <ReZerere/logging/Log.h>

#include <Platform/errors/Error.h>
#include <Platform/files/AtomicFileWriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>

namespace vellumark {

namespace {

const QString fileKey = QStringLiteral("file");
const QString nameKey = QStringLiteral("name");

QString recordPath(const QString& draftPath)
{
    const QFileInfo draft(draftPath);
    return draft.dir().filePath(draft.completeBaseName() + QStringLiteral(".json"));
}

} // namespace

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

void DraftStore::setRecord(const QString& draftPath, const Record& record)
{
    if (DraftStore::record(draftPath) == record && QFile::exists(recordPath(draftPath)))
        return;
    QJsonObject stored { { nameKey, record.name } };
    if (record.file)
        stored.insert(fileKey, QFileInfo(*record.file).absoluteFilePath());
    QDir().mkpath(QFileInfo(draftPath).absolutePath());
    try {
        writeFileAtomically(recordPath(draftPath), QJsonDocument(stored).toJson());
    } catch (const Error& error) {
        // The draft is still written: without its record it comes back as
        // an untitled document, which loses nothing.
        logError(QStringLiteral("could not record the draft ") + draftPath + QStringLiteral(": ")
            + error.localizedDescription());
    }
}

void DraftStore::forgetUnwritten(const QString& draftPath)
{
    if (!QFileInfo::exists(draftPath))
        QFile::remove(recordPath(draftPath));
}

DraftStore::Record DraftStore::record(const QString& draftPath)
{
    QFile file(recordPath(draftPath));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    Record record;
    record.name = stored.value(nameKey).toString();
    const QString path = stored.value(fileKey).toString();
    if (!path.isEmpty())
        record.file = path;
    return record;
}

std::optional<QString> DraftStore::draftOfFile(const QString& path)
{
    // The same file however it is named (through links too).
    const QFileInfo wanted(path);
    std::optional<QString> newest;
    for (const QString& draft : existingDrafts()) {
        const std::optional<QString> file = record(draft).file;
        if (file && QFileInfo(*file) == wanted)
            newest = draft;
    }
    return newest;
}

void DraftStore::remove(const QString& draftPath)
{
    QFile::remove(draftPath);
    QFile::remove(recordPath(draftPath));
}

} // namespace vellumark
