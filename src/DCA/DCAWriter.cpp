#include "DCA/DCAWriter.h"

#include "DCA/DCA.h"
#include "DCA/DCAWritingError.h"

#include <ReZerere/compression/RawDeflate.h>
#include <ReZerere/numbers/Precondition.h>

#include <QtEndian>

namespace vellumark {

namespace DCA {

namespace {

// Flags, CRC, sizes and the name with its padding; the payload follows.
void appendHeader(QByteArray& buffer, bool compressed, quint32 crc, qsizetype storedSize, qsizetype size,
    const QByteArray* preparedName)
{
    appendLittleEndian(buffer, quint16(compressed ? 1 : 0));
    appendLittleEndian(buffer, crc);
    appendLittleEndian(buffer, quint64(storedSize));
    if (compressed)
        appendLittleEndian(buffer, quint64(size));
    if (preparedName) {
        buffer.append(*preparedName);
        padToMultiple(buffer, alignment);
    }
}

// The name's UTF-8 bytes and the 0 that ends them.
std::optional<QByteArray> preparedName(const QString* name)
{
    if (!name)
        return std::nullopt;
    QByteArray prepared = name->toUtf8();
    prepared.append('\0');
    return prepared;
}

} // namespace

void appendMemberBlock(
    QByteArray& buffer, QByteArrayView payload, QByteArrayView code, bool compress, const QString* name)
{
    buffer.append(code);
    const quint32 crc = crc32(payload);
    const std::optional<QByteArray> prepared = preparedName(name);
    const QByteArray* namePart = prepared ? &*prepared : nullptr;
    if (compress) {
        // The stream goes straight behind its header; its size is filled in
        // once known.
        const qsizetype headerStart = buffer.size();
        appendHeader(buffer, true, crc, 0, payload.size(), namePart);
        if (const std::optional<qsizetype> encoded
            = RawDeflate::deflateAppending(payload, compressionArea(payload.size()), buffer);
            encoded && *encoded > 0) {
            qToLittleEndian(quint64(*encoded), buffer.data() + headerStart + 2 + 4);
            return;
        }
        buffer.truncate(headerStart);
    }
    appendHeader(buffer, false, crc, payload.size(), payload.size(), namePart);
    buffer.append(payload);
}

void appendCompressedMemberBlock(
    QByteArray& buffer, const CompressedMember& member, QByteArrayView code, const QString* name)
{
    precondition(member.stream.size() > 0 && member.stream.size() <= compressionArea(member.size),
        "a compressed member must fit its compression area");
    const std::optional<QByteArray> prepared = preparedName(name);
    buffer.append(code);
    appendHeader(
        buffer, true, member.crc, member.stream.size(), member.size, prepared ? &*prepared : nullptr);
    buffer.append(member.stream);
}

} // namespace DCA

DCAWriter::DCAWriter(const QString& applicationIdentifier, std::optional<DCAEncryption> encryption,
    QByteArrayView primaryObject, bool compress)
    : m_encryption(std::move(encryption))
{
    writeStart(applicationIdentifier);
    writeMember([&](QByteArray& buffer) {
        DCA::appendMemberBlock(buffer, primaryObject, DCA::primaryObjectCode, compress, nullptr);
    });
}

DCAWriter::DCAWriter(const QString& applicationIdentifier, std::optional<DCAEncryption> encryption,
    const DCA::CompressedMember& primaryObject)
    : m_encryption(std::move(encryption))
{
    writeStart(applicationIdentifier);
    writeMember([&](QByteArray& buffer) {
        DCA::appendCompressedMemberBlock(buffer, primaryObject, DCA::primaryObjectCode, nullptr);
    });
}

void DCAWriter::writeStart(const QString& applicationIdentifier)
{
    const QByteArray identifier = applicationIdentifier.toUtf8();
    // A zero byte would end the identifier early: such a text is not one.
    if (identifier.size() >= 1 && identifier.size() <= DCA::maximumStringLength && !identifier.contains('\0'))
        m_containerData.append(identifier);
    else
        m_containerData.append("unknown");
    m_containerData.append('\0');
    if (m_encryption)
        writeEncryptionHeader(m_encryption->parameters());
    DCA::padToMultiple(m_containerData, DCA::alignment);
}

void DCAWriter::addAttachment(const QString& name, QByteArrayView data, bool compress)
{
    if (!DCA::isLegalMemberName(name) || name.contains(QChar(0)))
        throw DCA::WritingError(DCA::WritingError::Case::illegalMemberName, name);
    DCA::padToMultiple(m_containerData, DCA::alignment);
    writeMember([&](QByteArray& buffer) {
        DCA::appendMemberBlock(buffer, data, DCA::attachmentCode, compress, &name);
    });
}

// Unsealed, the block goes straight into the container; sealed, it is built
// apart and its box appended.
template <typename AppendBlock> void DCAWriter::writeMember(AppendBlock&& appendBlock)
{
    if (!m_encryption) {
        appendBlock(m_containerData);
        return;
    }
    QByteArray block;
    appendBlock(block);
    const QByteArray box = m_encryption->sealBlock(block);
    m_containerData.append(DCA::sealedBlockCode);
    DCA::padToMultiple(m_containerData, DCA::alignment);
    DCA::appendLittleEndian(m_containerData, quint64(box.size()));
    m_containerData.append(box);
}

void DCAWriter::writeEncryptionHeader(const DCAEncryptedContainerParameters& parameters)
{
    QByteArray record;
    if (!parameters.passwordHint.isEmpty()) {
        const QByteArray hint = parameters.passwordHint.toUtf8();
        DCA::appendLittleEndian(record, quint32(1));
        DCA::appendLittleEndian(record, quint32(hint.size()));
        record.append(hint);
    }
    DCA::padToMultiple(m_containerData, DCA::alignment);
    m_containerData.append(DCA::encryptionHeaderCode);
    m_containerData.append(char(parameters.modeAndFlags));
    m_containerData.append(char(record.isEmpty() ? 0 : 1));
    DCA::appendLittleEndian(m_containerData, parameters.pbkdf2IterationCount);
    m_containerData.append(
        reinterpret_cast<const char*>(parameters.pbkdf2Salt.data()), qsizetype(parameters.pbkdf2Salt.size()));
    m_containerData.append(reinterpret_cast<const char*>(parameters.fileEncryptionIdentifier.data()),
        qsizetype(parameters.fileEncryptionIdentifier.size()));
    if (!record.isEmpty()) {
        DCA::padToMultiple(m_containerData, DCA::alignment);
        m_containerData.append(record);
    }
}

} // namespace vellumark
