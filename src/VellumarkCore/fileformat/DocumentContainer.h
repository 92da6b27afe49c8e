#pragma once

#include <VellumarkCore/elements/BasicFileMetadata.h>
#include <VellumarkCore/fileformat/DocumentContainerFormat.h>

#include <DCA/DCAReader.h>
#include <ReZerereImages/ImageID.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace vellumark {

// The attachment asked of a container that has none by that name (or no
// archive at all).
class NoSuchAttachment : public std::exception {
public:
    explicit NoSuchAttachment(QString name)
        : name(std::move(name))
        , m_what("no such attachment: " + this->name.toStdString())
    {
    }
    const char* what() const noexcept override { return m_what.c_str(); }

    QString name;

private:
    std::string m_what;
};

// A document file opened: its XML, what it declares about its creator, how
// it was stored, and for archives the attachments.
class DocumentContainer {
public:
    struct ContainerOpenResult {
        enum class Kind : std::uint8_t {
            opened,
            // Encrypted, and no fitting key was supplied.
            needsPassword,
            // One of our archives (its identifier was accepted), but damaged:
            // `problem` says which block and which check failed.
            damaged,
        };

        Kind kind = Kind::opened;
        std::shared_ptr<const DocumentContainer> container;
        DCAEncryptedContainerParameters parameters;
        std::optional<DCAReaderProblem> problem;
    };

    // Tries the bytes as a container archive, then as gzip, then as plain
    // text. Anything that is neither our archive nor gzip opens as plain text,
    // whose failure shows when the XML is parsed.
    static ContainerOpenResult openContainer(
        QByteArray data, const DCAReader::EncryptionLookup& encryptionLookup);

    const QByteArray& primaryDocument() const { return m_primaryDocument; }
    const BasicFileMetadata& basicMetadata() const { return m_basicMetadata; }
    const DocumentContainerFormat& containerFormat() const { return m_containerFormat; }
    const std::optional<DCAReader>& dcaReader() const { return m_dcaReader; }

    // One attachment's bytes. Throws NoSuchAttachment without an archive, or
    // the archive reader's error.
    QByteArray readAttachment(const QString& name, bool skipCRCCheck) const;

    // Creator name and version from "Name/version/build" (empty parts
    // dropped); both absent with fewer than two parts.
    static BasicFileMetadata basicMetadata(const QString& applicationIdentifier);
    // Whether the identifier's first non-empty part is "Vellumark".
    static bool isAcceptableApplicationIdentifier(const QString& applicationIdentifier);

private:
    DocumentContainer(QByteArray primaryDocument, BasicFileMetadata basicMetadata,
        DocumentContainerFormat containerFormat, std::optional<DCAReader> dcaReader);

    QByteArray m_primaryDocument;
    BasicFileMetadata m_basicMetadata;
    DocumentContainerFormat m_containerFormat;
    std::optional<DCAReader> m_dcaReader;
};

// The image named by a container path such as "media/" + name: the part
// after the last "/" (the whole path when it has none or ends in one).
ImageID imageIDFromSource(const QString& source);

} // namespace vellumark
