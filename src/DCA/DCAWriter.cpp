#include "DCA/DCAWriter.h"

#include "DCA/DCA.h"
#include "DCA/DCAWritingError.h"

#include <ReZerere/compression/RawDeflate.h>

#include <QtEndian>

namespace vellumark {

namespace DCA {

void appendMemberBlock(
    QByteArray& buffer, QByteArrayView payload, QByteArrayView code, bool compress, const QString* name)
{
    buffer.append(code);
    const quint32 crc = crc32(payload);
    QByteArray preparedName;
    if (name) {
        preparedName = name->toUtf8();
        preparedName.append('\0');
    }
    const auto appendHeader = [&](bool compressed, qsizetype storedSize) {
        appendLittleEndian(buffer, quint16(compressed ? 1 : 0));
        appendLittleEndian(buffer, crc);
        appendLittleEndian(buffer, quint64(storedSize));
        if (compressed)
            appendLittleEndian(buffer, quint64(payload.size()));
        if (name) {
            buffer.append(preparedName);
            padToMultiple(buffer, alignment);
        }
    };
    if (compress) {
        // The stream goes straight behind its header; its size is filled in
        // once known.
        const qsizetype headerStart = buffer.size();
        appendHeader(true, 0);
        const auto area = qsizetype(double(payload.size()) * 1.00031 + 5.0);
        if (const std::optional<qsizetype> encoded = RawDeflate::deflateAppending(payload, area, buffer);
            encoded && *encoded > 0) {
            qToLittleEndian(quint64(*encoded), buffer.data() + headerStart + 2 + 4);
            return;
        }
        buffer.truncate(headerStart);
    }
    appendHeader(false, payload.size());
    buffer.append(payload);
}

} // namespace DCA

DCAWriter::DCAWriter(const QString& applicationIdentifier, std::optional<DCAEncryption> encryption,
    QByteArrayView primaryObject, bool compress)
    : m_encryption(std::move(encryption))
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
    writeMember(DCA::primaryObjectCode, primaryObject, compress, nullptr);
}

void DCAWriter::addAttachment(const QString& name, QByteArrayView data, bool compress)
{
    if (!DCA::isLegalMemberName(name) || name.contains(QChar(0)))
        throw DCA::WritingError(DCA::WritingError::Case::illegalMemberName, name);
    DCA::padToMultiple(m_containerData, DCA::alignment);
    writeMember(DCA::attachmentCode, data, compress, &name);
}

void DCAWriter::writeMember(QByteArrayView code, QByteArrayView payload, bool compress, const QString* name)
{
    if (!m_encryption) {
        DCA::appendMemberBlock(m_containerData, payload, code, compress, name);
        return;
    }
    QByteArray block;
    DCA::appendMemberBlock(block, payload, code, compress, name);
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
