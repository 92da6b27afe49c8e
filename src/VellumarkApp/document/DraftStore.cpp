/*
 * Keeps unsaved documents as files in one folder of the application's data, each with a JSON
 * record beside it that says what the draft stands for. Nothing is held in memory between calls,
 * so every answer comes from the disk. A path from newDraftPath is the handle that the other
 * functions take, and the record's path is derived from it. A caller writes the record first, then
 * the draft, and calls forgetUnwritten when that second write fails.
 */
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
#include <QJsonValue>
#include <QStandardPaths>
#include <QUuid>

namespace vellumark {

namespace {

const QString fileKey = QStringLiteral("file");
const QString nameKey = QStringLiteral("name");
const QString versionKey = QStringLiteral("version");
const QString sizeKey = QStringLiteral("size");
const QString modifiedKey = QStringLiteral("modified");
const QString metadataChangedKey = QStringLiteral("metadataChanged");
const QString digestKey = QStringLiteral("digest");

// A missing version becomes a JSON null rather than a missing key, so "recorded, but none known"
// stays apart from "never recorded" when the record is read back.
QJsonValue storedVersion(const std::optional<FileVersion>& version)
{
    if (!version)
        return QJsonValue::Null;
    // Numbers that a JSON double may not hold exactly are kept as text.
    QJsonObject stored { { sizeKey, QString::number(version->size) },
        { modifiedKey, QString::number(version->modified.toMSecsSinceEpoch()) },
        { metadataChangedKey, QString::number(version->metadataChanged.toMSecsSinceEpoch()) } };
    if (version->digest)
        stored.insert(digestKey, QString::number(quint64(*version->digest)));
    return stored;
}

std::optional<FileVersion> readVersion(const QJsonValue& stored)
{
    // A JSON null gives an empty object here, so the three numbers below fail to parse and the
    // result is no version, just as storedVersion was given.
    const QJsonObject object = stored.toObject();
    bool sizeRead = false;
    bool modifiedRead = false;
    bool metadataChangedRead = false;
    FileVersion version;
    version.size = object.value(sizeKey).toString().toLongLong(&sizeRead);
    version.modified
        = QDateTime::fromMSecsSinceEpoch(object.value(modifiedKey).toString().toLongLong(&modifiedRead));
    version.metadataChanged = QDateTime::fromMSecsSinceEpoch(
        object.value(metadataChangedKey).toString().toLongLong(&metadataChangedRead));
    // A version not read whole is no known version: the file counts as changed.
    if (!sizeRead || !modifiedRead || !metadataChangedRead)
        return std::nullopt;
    // Unlike the three numbers above, the digest may be missing: its empty text does not parse,
    // and the version is returned without one.
    bool digestRead = false;
    const quint64 digest = object.value(digestKey).toString().toULongLong(&digestRead);
    if (digestRead)
        version.digest = std::size_t(digest);
    return version;
}

// Only the last extension is replaced, so a draft "a.b.ext" has its record in "a.b.json" in the
// same folder.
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

// Creates the folder but not the file; the random UUID keeps names apart without a look at the
// existing drafts.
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
    // Compares the parent folder as text, without resolving links. The file need not exist, and
    // one in a subfolder does not count.
    return QFileInfo(path).absolutePath() == QFileInfo(folder()).absoluteFilePath();
}

void DraftStore::setRecord(const QString& draftPath, const Record& record)
{
    // A missing record reads back as a default Record, so equality alone would skip the first
    // write of a default one; the existence check prevents that.
    if (DraftStore::record(draftPath) == record && QFile::exists(recordPath(draftPath)))
        return;
    QJsonObject stored { { nameKey, record.name } };
    if (record.file)
        stored.insert(fileKey, QFileInfo(*record.file).absoluteFilePath());
    if (record.versionRecorded)
        stored.insert(versionKey, storedVersion(record.version));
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

// A record that is missing, unreadable or not a JSON object gives the defaults: no file, an empty
// name and no version recorded.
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
    record.versionRecorded = stored.contains(versionKey);
    if (record.versionRecorded)
        record.version = readVersion(stored.value(versionKey));
    return record;
}

std::optional<QString> DraftStore::draftOfFile(const QString& path)
{
    // The same file however it is named (through links too).
    const QFileInfo wanted(path);
    std::optional<QString> newest;
    // Drafts come oldest first, so the loop runs to the end and a later match replaces an earlier
    // one.
    for (const QString& draft : existingDrafts()) {
        const std::optional<QString> file = record(draft).file;
        if (file && QFileInfo(*file) == wanted)
            newest = draft;
    }
    return newest;
}

void DraftStore::remove(const QString& draftPath)
{
    // The draft goes first: if the record went first and the draft then stayed, it would come back
    // as an untitled document.
    QFile::remove(draftPath);
    QFile::remove(recordPath(draftPath));
}

} // namespace vellumark
