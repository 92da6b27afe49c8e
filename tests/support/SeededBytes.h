#pragma once

#include <QByteArray>
#include <QRandomGenerator>

namespace vellumark::test {

// Bytes that do not compress, the same in every run for one seed.
inline QByteArray seededRandomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

} // namespace vellumark::test
