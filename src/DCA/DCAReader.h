#pragma once

#include <DCA/DCAContainerIsEncrypted.h>
#include <DCA/DCAEncryption.h>
#include <DCA/DCAMemberInfo.h>
#include <DCA/DCAReaderProblem.h>

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace vellumark {

// Opens a container archive held in memory: checks the identifier, reads the
// encryption header (asking the caller for the key), catalogs every member
// and extracts the primary object. Attachments are extracted on request.
// Strict about the layout; every size in the file is checked against the
// data before it is used, and none decides an allocation on its own.
class DCAReader {
public:
    using Problem = DCAReaderProblem;
    using MemberInfo = DCAMemberInfo;
    using MemberExtractionInstruction = DCAMemberExtractionInstruction;
    using ContainerIsEncrypted = DCAContainerIsEncrypted;
    using FileEncryptionIdentifier = std::array<std::uint8_t, 16>;
    using EncryptionLookup = std::function<std::optional<DCAEncryption>(const FileEncryptionIdentifier&)>;

    // Throws Problem, ContainerIsEncrypted, or the CryptoError of a sealed
    // primary member that no longer opens. With requireIntactAttachments
    // false, the first damaged attachment block silently ends the catalog.
    DCAReader(QByteArray containerData, const EncryptionLookup& encryptionLookup,
        bool requireIntactAttachments,
        const std::function<bool(const QString&)>& acceptApplicationIdentifier);

    // The attachment's content. Throws Problem (noSuchAttachment,
    // memberCRCMismatch unless skipped, memberSizeMismatch) or CryptoError.
    QByteArray extractAttachment(const QString& name, bool skipCRCCheck) const;

    const QString& applicationIdentifier() const { return m_applicationIdentifier; }
    const std::optional<DCAEncryption>& encryption() const { return m_encryption; }
    const QByteArray& primaryObject() const { return m_primaryObject; }
    const QHash<QString, MemberInfo>& attachmentCatalog() const { return m_attachmentCatalog; }
    const QByteArray& containerData() const { return m_containerData; }

private:
    QString m_applicationIdentifier;
    std::optional<DCAEncryption> m_encryption;
    QByteArray m_primaryObject;
    QHash<QString, MemberInfo> m_attachmentCatalog;
    QByteArray m_containerData;
};

// Reads any bytes as a container with every option the application uses,
// and extracts every member; returns normally whatever the bytes are. For
// fuzzing harnesses.
void exerciseDCAReader(QByteArrayView bytes);

} // namespace vellumark
