#pragma once

// Whole documents: from a file's bytes to a document with its remembered
// display state, and back.

#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/fileformat/DocumentLoadResult.h>
#include <VellumarkCore/fileformat/DocumentSavingOptions.h>

#include <DCA/DCAEncryption.h>
#include <DCA/DCAReader.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vellumark {

class TagIndex;
class TimelineDocument;

struct LoadedDocumentContents {
    std::unique_ptr<TimelineDocument> document;
    RestorableState displayState;
};

struct LoadedDocument {
    // The key the file was opened with, so that it is saved with it again;
    // none for unencrypted archives, gzip and plain files.
    std::optional<DCAEncryption> encryption;
    std::unique_ptr<TimelineDocument> document;
    RestorableState displayState;
    // The document's tags, when the reading thread indexed them.
    std::shared_ptr<TagIndex> tags;
};

// Opens the container, reads the XML, loads the images from the archive and
// checks and repairs the document (TimelineDocument::checkAndFixup). The
// handler sees the XML's single fatal problem and the check's findings.
// Never throws: an encrypted file without a fitting key gives
// needsPassword, every other failure documentError.
DocumentLoadResult<LoadedDocument> loadDocument(const QByteArray& data,
    const DCAReader::EncryptionLookup& encryptionLookup, DocumentCheckProblemHandling& problemHandler);
DocumentLoadResult<LoadedDocumentContents> loadDocumentWithoutPassword(
    const QByteArray& data, DocumentCheckProblemHandling& problemHandler);

// "Vellumark/" + the application's version + "/" + its build.
QString documentApplicationIdentifier();

// The bytes of a document file in the options' container. Throws the
// saver's DocumentWritingError, the archive's sealing errors, or the
// document's media error when a plain or gzip file is asked for a document
// with images, which such files cannot hold.
QByteArray composeDocument(const TimelineDocument& document,
    const std::optional<RestorableState>& displayState, const DocumentSavingOptions& options);

// The code of a gzip save whose compression failed.
inline constexpr int documentNotCompressibleCode = 514;

} // namespace vellumark
