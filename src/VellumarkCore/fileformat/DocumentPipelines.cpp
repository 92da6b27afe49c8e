/*
 * Joins the container, XML, image and checking code into one load and one save. Loading runs in
 * stages, each working on the result of the one before: open the container, parse the primary
 * document, attach the images, then check and repair. A container that does not open, a failed
 * parse or a failed check ends the load early, while an image that cannot be read is only logged.
 * Saving writes the same XML for every format and differs in how it is packed: compressed piece by
 * piece into an archive, gzipped whole, or left plain.
 */
#include "VellumarkCore/fileformat/DocumentPipelines.h"

#include "VellumarkCore/document/TimelineDocument.h"
#include "VellumarkCore/fileformat/DocumentContainer.h"
#include "VellumarkCore/fileformat/DocumentLoader.h"
#include "VellumarkCore/fileformat/DocumentSaver.h"
#include "VellumarkCore/fileformat/TimelineIO.h"
#include "VellumarkCore/module/Identifiers.h"

#include <DCA/DCA.h>
#include <DCA/DCAWriter.h>
#include <Platform/errors/Error.h>
#include <ReZerere/bundle/QvBundleInfo.h>
#include <ReZerere/compression/Gzip.h>
#include <ReZerere/compression/RawDeflate.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/time/QvMonotonicRawClock.h>
#include <ReZerereImages/ImageCache.h>

#include <limits>
#include <optional>
#include <utility>

namespace vellumark {

namespace {

using Reason = DocumentUnloadableReason::Case;

} // namespace

// composeArchive() gives this string to the archive writer whether the primary object is
// compressed or stored.
QString documentApplicationIdentifier()
{
    return Identifiers::productName + QLatin1Char('/') + QvBundleProperties::version() + QLatin1Char('/')
        + QvBundleProperties::buildStr();
}

DocumentLoadResult<LoadedDocument> loadDocument(const QByteArray& data,
    const DCAReader::EncryptionLookup& encryptionLookup, DocumentCheckProblemHandling& problemHandler)
{
    using Result = DocumentLoadResult<LoadedDocument>;
    // One clock serves all stages; it is reset before each, so every logged time covers that stage
    // alone.
    QvMonotonicRawClock clock;
    const DocumentContainer::ContainerOpenResult opened
        = DocumentContainer::openContainer(data, encryptionLookup);
    switch (opened.kind) {
    case DocumentContainer::ContainerOpenResult::Kind::needsPassword:
        return Result::needsPassword(opened.parameters);
    case DocumentContainer::ContainerOpenResult::Kind::damaged:
        // Nothing of the document has been read at this point, so the metadata is empty. The
        // failure text is empty too when the container gives no problem.
        return Result::documentError(DocumentUnloadableReason::damagedContainer(
                                         opened.problem ? opened.problem->failureReason() : QString()),
            {});
    case DocumentContainer::ContainerOpenResult::Kind::opened:
        break;
    }
    logTiming(QStringLiteral("open document container"), clock, std::numeric_limits<qint64>::max());
    const DocumentContainer& container = *opened.container;
    // Stays empty when the container has no archive reader; otherwise it goes back to the caller
    // with the document.
    std::optional<DCAEncryption> encryption;
    if (container.dcaReader())
        encryption = container.dcaReader()->encryption();

    clock.reset();
    // The first function may return no reader, which refuses the root element. The second runs at
    // the root's end tag, inside parse(), and takes the document out of its reader before that
    // reader is destroyed.
    DocumentLoader<LoadedDocumentContents, TimelineDocumentReader> loader(
        container.primaryDocument(), problemHandler,
        [](const QString& namespaceURI, const QString& name) {
            return TimelineDocumentReader::make(namespaceURI, name);
        },
        [](TimelineDocumentReader& reader) {
            return LoadedDocumentContents { reader.takeDocument(), reader.savedDisplayState() };
        });
    // Must come before parse(): the readers add to this metadata as they go, and a failed parse
    // returns it. Set later, it would overwrite what they found.
    loader.setMetadataFromLoadAttempt(container.basicMetadata());
    DocumentLoadResult<LoadedDocumentContents> parsed = loader.parse();
    if (parsed.kind != DocumentLoadResult<LoadedDocumentContents>::Kind::success)
        return Result::documentError(parsed.reason, parsed.metadata);
    logTiming(QStringLiteral("load primary document"), clock, 3000);
    LoadedDocumentContents contents = std::move(*parsed.value);

    clock.reset();
    const std::optional<QString>& declared = loader.metadataFromLoadAttempt().declaredDocumentFormatVersion;
    // A file that declares no version, or one that does not parse as a version number, is treated
    // as having the current format version.
    const VersionNumber formatVersion = declared
        ? VersionNumber::parse(*declared).value_or(Identifiers::documentFormatVersion)
        : Identifiers::documentFormatVersion;
    contents.document->loadEmbeddedImages(formatVersion,
        [&container, &document = *contents.document](
            const ImageID& id, const QString& src) -> std::shared_ptr<const LoadedImage> {
            QByteArray bytes;
            // Caught here so that one unreadable attachment costs only its own image: the null
            // result is handed back and the load goes on with the next.
            try {
                bytes = container.readAttachment(src, true);
            } catch (const std::exception& error) {
                logError(QStringLiteral("failed to load attachment ") + id.containerPath()
                    + QStringLiteral(": ") + QString::fromUtf8(error.what()));
                return nullptr;
            }
            // Bytes that do not decode are kept, so that saving writes them back.
            return document.imageLoader()->loadImageKeepingBytes(bytes, id, src);
        });
    logTiming(QStringLiteral("load document attachments"), clock, 3000);

    clock.reset();
    // Runs after the images are loaded, so the check sees the document together with them. A false
    // result rejects the whole document even though its XML was read without error.
    if (!contents.document->checkAndFixup(problemHandler)) {
        logError(QStringLiteral("document failed post-load processing, rejecting"));
        return Result::documentError(
            unloadableBecause(Reason::failedPostLoadChecks), loader.metadataFromLoadAttempt());
    }
    logTiming(QStringLiteral("check & fixup document"), clock, 1000);
    // The last member, the tag index, is left null because nothing here builds one.
    return Result::success(LoadedDocument {
        std::move(encryption), std::move(contents.document), std::move(contents.displayState), nullptr });
}

DocumentLoadResult<LoadedDocumentContents> loadDocumentWithoutPassword(
    const QByteArray& data, DocumentCheckProblemHandling& problemHandler)
{
    using Result = DocumentLoadResult<LoadedDocumentContents>;
    // The lookup never has a key to offer, so an encrypted file comes back as a password request.
    // The encryption member of the result is dropped, as the return type has no place for it.
    DocumentLoadResult<LoadedDocument> loaded = loadDocument(
        data, [](const auto&) { return std::nullopt; }, problemHandler);
    switch (loaded.kind) {
    case DocumentLoadResult<LoadedDocument>::Kind::success:
        return Result::success(LoadedDocumentContents {
            std::move(loaded.value->document), std::move(loaded.value->displayState) });
    case DocumentLoadResult<LoadedDocument>::Kind::needsPassword:
        return Result::needsPassword(loaded.parameters);
    case DocumentLoadResult<LoadedDocument>::Kind::documentError:
        break;
    }
    return Result::documentError(loaded.reason, loaded.metadata);
}

namespace {

// The size of the pieces in which an archive's text goes to the compressor
// while the rest is composed: small enough to be compressed while it is
// still in the processor's caches.
constexpr qsizetype compressedPieceSize = qsizetype(1) << 20;

// Keeps the order the saver needs: prolog, one root element, end. finishDocument() throws if an
// element is still open, and it also hands on the last piece when a piece consumer is set.
void composeXML(const TimelineDocument& document, const std::optional<RestorableState>& displayState,
    DocumentSaver& saver)
{
    saver.startDocument();
    writeTimelineElement(document, displayState, saver);
    saver.finishDocument();
}

// The archive's primary object compressed as it is composed; a text that does
// not compress into its area is stored, composed again whole.
DCAWriter composeArchive(const TimelineDocument& document, const std::optional<RestorableState>& displayState,
    const DocumentSavingOptions& options)
{
    // A key is used for the encrypted kind alone; one that happens to be set in the options of an
    // unencrypted archive is ignored.
    const std::optional<DCAEncryption> encryption
        = options.containerFormat.kind == DocumentContainerFormat::Kind::dcaEncrypted
        ? options.containerFormat.encryption
        : std::nullopt;
    std::optional<RawDeflate::PieceDeflater::Stream> stream;
    {
        // Declared before the saver, whose consumer refers to it, so it is destroyed after the
        // saver. The block frees both before a possible second composition.
        RawDeflate::PieceDeflater deflater;
        DocumentSaver saver(options);
        // Gives the full buffer to the deflater and leaves the saver a spare one in its place, so
        // the text is passed on without being copied. The saver then empties that buffer and goes
        // on writing into it.
        saver.handOnPieces(compressedPieceSize,
            [&deflater](QByteArray& piece) { deflater.add(std::exchange(piece, deflater.spareBuffer())); });
        composeXML(document, displayState, saver);
        // Only valid after composeXML() has returned, because the text since the last full piece
        // reaches the deflater from finishDocument().
        stream = deflater.finish();
    }
    // The limit depends on the uncompressed size, which is known only once the whole text has gone
    // through. No stream at all leads to the same fallback as one that is too big.
    if (stream && stream->data.size() <= DCA::compressionArea(stream->inputSize))
        return DCAWriter(documentApplicationIdentifier(), encryption,
            DCA::CompressedMember { stream->data, stream->crc, stream->inputSize });
    // The first saver gave its text away piece by piece, so nothing is left of it to store. This
    // one has no consumer and keeps the whole text in xmlData().
    DocumentSaver saver(options);
    composeXML(document, displayState, saver);
    return DCAWriter(documentApplicationIdentifier(), encryption, saver.xmlData(), true);
}

} // namespace

QByteArray composeDocument(const TimelineDocument& document,
    const std::optional<RestorableState>& displayState, const DocumentSavingOptions& options)
{
    QvMonotonicRawClock clock;
    // Checked before any composing, so a refused save costs no work and produces no bytes.
    const DocumentContainerFormat::Kind format = options.containerFormat.kind;
    // Plain and gzip files hold no attachments: saving would silently lose the images.
    if (std::optional<Error> error = document.mediaStorageError(format))
        throw *error;

    QByteArray result;
    switch (format) {
    case DocumentContainerFormat::Kind::dcaEncrypted:
    case DocumentContainerFormat::Kind::dca: {
        DCAWriter writer = composeArchive(document, displayState, options);
        // The media go into the writer after the primary object and must all be there before
        // containerData() builds the bytes.
        document.exportMedia(writer);
        result = writer.containerData();
        break;
    }
    case DocumentContainerFormat::Kind::gzip: {
        // No piece consumer is set, as the compressor below takes the complete text in one call.
        DocumentSaver saver(options);
        composeXML(document, displayState, saver);
        std::optional<QByteArray> compressed = Gzip::gzip(saver.xmlData());
        // An empty result means the compression failed; throwing keeps the caller from getting an
        // empty file to write.
        if (!compressed)
            throw Error(Error::fileDomain(), documentNotCompressibleCode,
                QStringLiteral("The document could not be compressed."));
        result = std::move(*compressed);
        break;
    }
    case DocumentContainerFormat::Kind::plainFile: {
        DocumentSaver saver(options);
        composeXML(document, displayState, saver);
        // The saver's UTF-8 text is the file itself, with nothing added around it.
        result = saver.xmlData();
        break;
    }
    }
    logTiming(QStringLiteral("compose document"), clock, 3000);
    return result;
}

} // namespace vellumark
