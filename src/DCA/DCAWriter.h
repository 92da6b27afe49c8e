#pragma once

#include <DCA/DCAEncryption.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace vellumark {

namespace DCA {
// A member compressed beforehand: its raw DEFLATE stream, which must fit
// compressionArea(size), and the CRC-32 and size of what the stream holds.
struct CompressedMember {
    QByteArrayView stream;
    quint32 crc = 0;
    qsizetype size = 0;
};
} // namespace DCA

// Builds a container archive in memory: the application identifier, the
// encryption header when sealed, the primary object, then the attachments in
// the order they are added. With an encryption every member is sealed.
class DCAWriter {
public:
    // Writes the identifier ("unknown" unless it has 1 to 1,023 UTF-8 bytes),
    // the header and the primary member. Throws DCA::EncryptionError when
    // sealing fails.
    DCAWriter(const QString& applicationIdentifier, std::optional<DCAEncryption> encryption,
        QByteArrayView primaryObject, bool compress);
    // The same with a primary object compressed beforehand (for one composed
    // and compressed piece by piece); the container is the same as above.
    DCAWriter(const QString& applicationIdentifier, std::optional<DCAEncryption> encryption,
        const DCA::CompressedMember& primaryObject);

    // Appends one member. Throws DCA::WritingError for a name that is empty
    // or longer than 1,023 UTF-8 bytes (nothing is appended), and
    // DCA::EncryptionError when sealing fails (the padding before the member
    // stays, nothing of the member).
    void addAttachment(const QString& name, QByteArrayView data, bool compress);

    const QByteArray& containerData() const { return m_containerData; }
    const std::optional<DCAEncryption>& encryption() const { return m_encryption; }

private:
    void writeStart(const QString& applicationIdentifier);
    void writeEncryptionHeader(const DCAEncryptedContainerParameters& parameters);
    template <typename AppendBlock> void writeMember(AppendBlock&& appendBlock);

    QByteArray m_containerData;
    std::optional<DCAEncryption> m_encryption;
};

namespace DCA {
// A member block as it lies in a container: code, flags, CRC, sizes, name
// with padding, payload.
void appendMemberBlock(
    QByteArray& buffer, QByteArrayView payload, QByteArrayView code, bool compress, const QString* name);
// The same block for a member compressed beforehand.
void appendCompressedMemberBlock(
    QByteArray& buffer, const CompressedMember& member, QByteArrayView code, const QString* name);
} // namespace DCA

} // namespace vellumark
