#pragma once

// Byte-level building blocks of container fixtures.

#include <DCA/DCA.h>
#include <DCA/DCAEncryption.h>
#include <DCA/DCAReader.h>

#include <QByteArray>

#include <initializer_list>
#include <ostream>

namespace vellumark {
inline void PrintTo(const DCAReaderProblem& problem, std::ostream* out)
{
    *out << problem.what() << " [offset " << problem.offset() << ", " << problem.expected() << "/"
         << problem.actual() << "]";
}
} // namespace vellumark

namespace vellumark::test {

inline QByteArray le16(quint16 value)
{
    QByteArray bytes;
    DCA::appendLittleEndian(bytes, value);
    return bytes;
}

inline QByteArray le32(quint32 value)
{
    QByteArray bytes;
    DCA::appendLittleEndian(bytes, value);
    return bytes;
}

inline QByteArray le64(quint64 value)
{
    QByteArray bytes;
    DCA::appendLittleEndian(bytes, value);
    return bytes;
}

inline QByteArray zeros(qsizetype count)
{
    return QByteArray(count, '\0');
}

inline QByteArray concat(std::initializer_list<QByteArray> parts)
{
    QByteArray bytes;
    for (const QByteArray& part : parts)
        bytes.append(part);
    return bytes;
}

// A stored member block: code, flags 0, CRC, size, then the name (with its 0
// and padding counted from the block start) and the payload.
inline QByteArray storedBlock(const char* code, const QByteArray& payload, const QByteArray& name = {})
{
    QByteArray block = concat({ code, le16(0), le32(DCA::crc32(payload)), le64(quint64(payload.size())) });
    if (!name.isNull()) {
        block.append(name).append('\0');
        DCA::padToMultiple(block, 8);
    }
    return block + payload;
}

// An encryption with few rounds: fixtures need some key, not a strong one.
inline DCAEncryption cheapEncryption(const QString& password, std::uint8_t salt = 7)
{
    DCAEncryptedContainerParameters parameters;
    parameters.pbkdf2IterationCount = 1000;
    parameters.pbkdf2Salt.fill(salt);
    parameters.fileEncryptionIdentifier.fill(0xA5);
    parameters.passwordHint = QStringLiteral("the usual");
    return DCAEncryption(password, parameters);
}

inline bool acceptAny(const QString&)
{
    return true;
}

inline DCAReader::EncryptionLookup noKey()
{
    return [](const DCAReader::FileEncryptionIdentifier&) { return std::optional<DCAEncryption>(); };
}

inline DCAReader::EncryptionLookup keyOf(const DCAEncryption& encryption)
{
    return [encryption](const DCAReader::FileEncryptionIdentifier&) { return std::optional(encryption); };
}

} // namespace vellumark::test
