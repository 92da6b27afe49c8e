#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace vellumark {

// Raw DEFLATE streams (RFC 1951, no zlib or gzip framing) and the CRC-32 of
// ISO-HDLC, over buffers of any length (zlib itself counts in 32 bits).
namespace RawDeflate {

// The standard CRC-32 (the one of gzip and PNG), started from 0.
quint32 crc32(QByteArrayView bytes);

// Appends the stream of the input to output and answers its size, if it fits
// in outputLimit bytes; none, with output as it was, when it does not fit or
// the encoder fails. The output grows as the stream does, never by the whole
// limit at once.
std::optional<qsizetype> deflateAppending(QByteArrayView input, qsizetype outputLimit, QByteArray& output);

enum class InflateStatus {
    complete,
    // The stream holds more than outputLimit bytes; data has the first outputLimit.
    tooLong,
    // The input ends before the stream does.
    cutShort,
    corrupt,
};

struct InflateResult {
    QByteArray data;
    InflateStatus status = InflateStatus::corrupt;
    bool operator==(const InflateResult&) const = default;
};

// Decodes one stream. The output grows in chunks as bytes are produced, so
// memory follows what the stream really holds, never what a header claims,
// and never goes beyond outputLimit (plus one byte to see a longer stream).
// A caller that already trusts a size (checked against its own limits) passes
// it as expectedSize: the first allocation then holds the whole output.
InflateResult inflate(QByteArrayView input, qsizetype outputLimit, qsizetype expectedSize = 0);

} // namespace RawDeflate

} // namespace vellumark
