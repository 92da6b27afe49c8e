/*
 * Opens a document file's bytes by trying the container archive first and falling back to gunzip,
 * whose result also covers plain text. The archive reader is handed a callback that checks the
 * application identifier, and the flag it sets decides whether a later failure means a damaged
 * archive or a file of another kind. A successful open yields a shared, constant container; an
 * archive's keeps its reader, which later attachment reads go through.
 */
#include "VellumarkCore/fileformat/DocumentContainer.h"

#include <ReZerere/compression/Gzip.h>

namespace vellumark {

DocumentContainer::DocumentContainer(QByteArray primaryDocument, BasicFileMetadata basicMetadata,
    DocumentContainerFormat containerFormat, std::optional<DCAReader> dcaReader)
    : m_primaryDocument(std::move(primaryDocument))
    , m_basicMetadata(std::move(basicMetadata))
    , m_containerFormat(std::move(containerFormat))
    , m_dcaReader(std::move(dcaReader))
{
}

namespace {
QStringList identifierParts(const QString& identifier)
{
    // Dropping empty parts keeps stray slashes from shifting the positions: "/Vellumark//2" gives
    // "Vellumark" and "2".
    return identifier.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}
} // namespace

bool DocumentContainer::isAcceptableApplicationIdentifier(const QString& applicationIdentifier)
{
    const QStringList parts = identifierParts(applicationIdentifier);
    return !parts.isEmpty() && parts.first() == QStringLiteral("Vellumark");
}

BasicFileMetadata DocumentContainer::basicMetadata(const QString& applicationIdentifier)
{
    const QStringList parts = identifierParts(applicationIdentifier);
    if (parts.size() < 2)
        return {};
    return { std::nullopt, parts[0], parts[1] };
}

DocumentContainer::ContainerOpenResult DocumentContainer::openContainer(
    QByteArray data, const DCAReader::EncryptionLookup& encryptionLookup)
{
    ContainerOpenResult result;
    // Once the identifier names us, the bytes are our archive: damage is
    // reported as such rather than read as text.
    bool ours = false;
    // Sets the flag by reference, so the catch blocks still know the answer after the reader's
    // constructor has thrown.
    const auto accept = [&ours](const QString& identifier) {
        ours = isAcceptableApplicationIdentifier(identifier);
        return ours;
    };
    try {
        // The bytes are passed without being moved, because the gzip attempt below needs them when
        // this is not our archive.
        DCAReader reader(data, encryptionLookup, false, accept);
        DocumentContainerFormat format = reader.encryption()
            ? DocumentContainerFormat::dcaEncrypted(*reader.encryption())
            : DocumentContainerFormat::dca();
        // Taken out before the constructor call, which moves the reader away; arguments of one
        // call are evaluated in no fixed order.
        QByteArray primary = reader.primaryObject();
        BasicFileMetadata metadata = basicMetadata(reader.applicationIdentifier());
        result.container = std::shared_ptr<const DocumentContainer>(new DocumentContainer(
            std::move(primary), std::move(metadata), std::move(format), std::move(reader)));
        return result;
    } catch (const DCAContainerIsEncrypted& encrypted) {
        result.kind = ContainerOpenResult::Kind::needsPassword;
        result.parameters = encrypted.parameters;
        return result;
    } catch (const DCAReaderProblem& problem) {
        // When the identifier was not accepted, the error is dropped and control goes on to the
        // gzip attempt.
        if (ours) {
            result.kind = ContainerOpenResult::Kind::damaged;
            result.problem = problem;
            return result;
        }
    } catch (const std::exception&) {
        if (ours) {
            result.kind = ContainerOpenResult::Kind::damaged;
            result.problem = DCAReaderProblem(DCAReaderProblem::Case::decryptionFailed);
            return result;
        }
    }
    Gzip::GunzipResult gunzipped = Gzip::gunzip(data);
    // Chosen before the data is moved out of the result. No identifier was accepted on this path,
    // so the metadata stays empty.
    const DocumentContainerFormat format
        = gunzipped.decompressed ? DocumentContainerFormat::gzip() : DocumentContainerFormat::plainFile();
    result.container = std::shared_ptr<const DocumentContainer>(
        new DocumentContainer(std::move(gunzipped.data), {}, format, std::nullopt));
    return result;
}

QByteArray DocumentContainer::readAttachment(const QString& name, bool skipCRCCheck) const
{
    if (!m_dcaReader)
        throw NoSuchAttachment(name);
    return m_dcaReader->extractAttachment(name, skipCRCCheck);
}

ImageID imageIDFromSource(const QString& source)
{
    // "media/a/b.png" has its last slash at 7 and gives "b.png"; "media/" has it at 5, its last
    // index, and is kept whole.
    const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
    const bool whole = slash < 0 || slash == source.size() - 1;
    return ImageID(whole ? source : source.mid(slash + 1), false);
}

} // namespace vellumark
