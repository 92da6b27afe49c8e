/*
 * Implements the checksum, padding, size limit and name check declared in the header.
 */
#include "DCA/DCA.h"

#include <ReZerere/compression/RawDeflate.h>

namespace vellumark::DCA {

quint32 crc32(QByteArrayView bytes)
{
    return RawDeflate::crc32(bytes);
}

void padToMultiple(QByteArray& buffer, qsizetype modulus)
{
    // With modulus 8, 13 bytes leave remainder 5 and gain 3 zeros; 16 bytes stay unchanged.
    const qsizetype remainder = buffer.size() % modulus;
    if (remainder != 0)
        buffer.append(modulus - remainder, '\0');
}

qsizetype compressionArea(qsizetype memberSize)
{
    return qsizetype(double(memberSize) * 1.00031 + 5.0);
}

bool isLegalMemberName(const QString& name)
{
    const qsizetype length = name.toUtf8().size();
    return length >= 1 && length <= maximumStringLength;
}

} // namespace vellumark::DCA
