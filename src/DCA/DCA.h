#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <concepts>
#include <cstdint>

namespace vellumark {

// What the container archive's reader and writer share: block codes, the
// checksum, little-endian integers and the rule for member names.
namespace DCA {

inline constexpr QByteArrayView primaryObjectCode = "#P";
inline constexpr QByteArrayView attachmentCode = "#A";
inline constexpr QByteArrayView encryptionHeaderCode = "#E";
inline constexpr QByteArrayView sealedBlockCode = "#e";

// The longest identifier or member name, in UTF-8 bytes.
inline constexpr qsizetype maximumStringLength = 1023;
// Blocks, headers and payloads begin at multiples of this.
inline constexpr qsizetype alignment = 8;

// CRC-32 of ISO-HDLC (the one of gzip and PNG), over any length.
quint32 crc32(QByteArrayView bytes);

template <std::unsigned_integral T> void appendLittleEndian(QByteArray& buffer, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        buffer.append(char((value >> (8 * i)) & 0xFF));
}

// The integer in the sizeof(T) bytes at `at`; the caller has checked that
// they lie inside the buffer.
template <std::unsigned_integral T> T readLittleEndian(QByteArrayView bytes, qsizetype at)
{
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= T(static_cast<unsigned char>(bytes[at + qsizetype(i)])) << (8 * i);
    return value;
}

// Zero bytes up to the next multiple of modulus.
void padToMultiple(QByteArray& buffer, qsizetype modulus);

// The most bytes a member's compressed form may take and still be written
// compressed: its size × 1.00031 + 5; a longer one is stored as it is.
qsizetype compressionArea(qsizetype memberSize);

// A name of 1 to 1,023 UTF-8 bytes.
bool isLegalMemberName(const QString& name);

} // namespace DCA

} // namespace vellumark
