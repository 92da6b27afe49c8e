#pragma once

// A document file opened as the program opens one before any window exists:
// read, decoded and made into the application's document with its file URL.

#include <VellumarkApp/files/DocumentEncryptionCache.h>
#include <VellumarkApp/files/DocumentFileIO.h>
#include <VellumarkApp/document/TimelineNSDocument.h>

#include <VellumarkCore/module/Identifiers.h>

#include <QFile>
#include <QString>

#include <memory>

namespace vellumark {

// Nothing when the file cannot be read or decoded.
inline std::shared_ptr<TimelineNSDocument> openDocumentFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    DocumentReadResult read = readDocumentData(file.readAll(), DocumentEncryptionCache::shared());
    if (!read.loaded)
        return nullptr;
    auto document = std::make_shared<TimelineNSDocument>();
    document->readFromLoaded(std::move(*read.loaded), Identifiers::documentTypeIdentifier, path);
    document->setFileURL(path);
    return document;
}

} // namespace vellumark
