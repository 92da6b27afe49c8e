#include "ReZerere/storage/ApplicationSupportSubdirectory.h"

#include "ReZerere/logging/Log.h"
#include "ReZerere/storage/BlobStorageError.h"

#include <Platform/files/AtomicFileWriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vellumark {

namespace {
Error fileError(const QFileDevice& file)
{
    return Error(QStringLiteral("QFileDevice"), int(file.error()), file.errorString());
}
} // namespace

QString ApplicationSupportSubdirectory::applicationSupportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/marrowby");
}

ApplicationSupportSubdirectory::ApplicationSupportSubdirectory(QString storeName, const QString& folderName)
    : m_storeName(std::move(storeName))
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString folder = applicationSupportFolder() + QStringLiteral("/Vellumark/") + folderName;
    if (base.isEmpty() || !isValidBlobItemName(folderName) || !QDir().mkpath(folder)
        || !QFileInfo(folder).isDir()) {
        logError(QStringLiteral("can't get app support subdir `") + folderName + u'`');
        return;
    }
    m_folder = folder;
}

QString ApplicationSupportSubdirectory::checkedPath(const QString& name) const
{
    if (!m_folder)
        throw BlobStorageError::storageFailed(m_storeName);
    if (!isValidBlobItemName(name))
        throw BlobStorageError::invalidItemName(name, m_storeName);
    return *m_folder + u'/' + name;
}

bool ApplicationSupportSubdirectory::itemExists(const QString& name) const
{
    return m_folder && isValidBlobItemName(name) && QFileInfo::exists(*m_folder + u'/' + name);
}

QByteArray ApplicationSupportSubdirectory::readItem(const QString& name) const
{
    QFile file(checkedPath(name));
    if (!file.exists())
        throw BlobStorageError::noSuchItem(name, m_storeName);
    if (!file.open(QIODevice::ReadOnly)) {
        logError(QStringLiteral("failed to read contents of ") + *m_folder + QStringLiteral(": ")
            + file.errorString());
        throw fileError(file);
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        logError(QStringLiteral("failed to read contents of ") + *m_folder + QStringLiteral(": ")
            + file.errorString());
        throw fileError(file);
    }
    return data;
}

QStringList ApplicationSupportSubdirectory::itemNames() const
{
    if (!m_folder)
        return {};
    const QDir folder(*m_folder);
    if (!folder.exists())
        return {};
    return folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
}

std::optional<QUrl> ApplicationSupportSubdirectory::itemURL(const QString& name) const
{
    if (!itemExists(name))
        return std::nullopt;
    return QUrl::fromLocalFile(*m_folder + u'/' + name);
}

void ApplicationSupportSubdirectory::deleteItem(const QString& name)
{
    QFile file(checkedPath(name));
    if (!file.remove())
        throw fileError(file);
    m_itemsDidChange.send();
}

void ApplicationSupportSubdirectory::trashItem(const QString& name)
{
    QFile file(checkedPath(name));
    if (!file.moveToTrash())
        throw fileError(file);
    m_itemsDidChange.send();
}

void ApplicationSupportSubdirectory::writeItem(const QByteArray& data, const QString& name)
{
    // Whole or not at all: a crash or a full disk never leaves a truncated item behind.
    writeFileAtomically(checkedPath(name), data);
    m_itemsDidChange.send();
}

void ApplicationSupportSubdirectory::renameItem(const QString& oldName, const QString& newName)
{
    QFile file(checkedPath(oldName));
    const QString target = checkedPath(newName);
    if (!file.rename(target))
        throw fileError(file);
    m_itemsDidChange.send();
}

} // namespace vellumark
