#include "ReZerere/compression/Gzip.h"

#include "ReZerere/compression/RawDeflate.h"
#include "ReZerere/logging/Log.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace vellumark::Gzip {

namespace {
constexpr unsigned char header[10] = { 0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF };
constexpr unsigned char FHCRC = 0x02;
constexpr unsigned char FEXTRA = 0x04;
constexpr unsigned char FNAME = 0x08;
constexpr unsigned char FCOMMENT = 0x10;
// zlib counts in uInt: feed it at most this much at a time.
constexpr qsizetype zlibChunk = qsizetype(1) << 30;

void putLittleEndian32(char* at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = char((value >> (8 * i)) & 0xFF);
}

quint32 littleEndian32(const unsigned char* at)
{
    return quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16 | quint32(at[3]) << 24;
}

// Decodes the raw DEFLATE stream into at most `expected` bytes. False (after
// logging why) when the stream is corrupt, cut short, or longer.
bool inflateRaw(const unsigned char* in, qsizetype inSize, qsizetype expected, QByteArray& out)
{
    RawDeflate::InflateResult result
        = RawDeflate::inflate(QByteArrayView(reinterpret_cast<const char*>(in), inSize), expected, expected);
    switch (result.status) {
    case RawDeflate::InflateStatus::complete:
        out = std::move(result.data);
        return true;
    case RawDeflate::InflateStatus::tooLong:
        logError(QStringLiteral("wrong gunzipped size"));
        return false;
    case RawDeflate::InflateStatus::cutShort:
        logError(QStringLiteral("compressed stream cut short"));
        return false;
    case RawDeflate::InflateStatus::corrupt:
        logError(QStringLiteral("corrupt compressed stream"));
        return false;
    }
    return false;
}
} // namespace

std::optional<QByteArray> gzip(const QByteArray& input)
{
    z_stream stream {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        logError(QStringLiteral("failed to compress!!!!"));
        return std::nullopt;
    }
    QByteArray member(sizeof header, Qt::Uninitialized);
    std::memcpy(member.data(), header, sizeof header);
    qsizetype consumed = 0;
    int status = Z_OK;
    int flush = Z_NO_FLUSH;
    do {
        const qsizetype part = std::min(input.size() - consumed, zlibChunk);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData() + consumed));
        stream.avail_in = uInt(part);
        consumed += part;
        flush = consumed == input.size() ? Z_FINISH : Z_NO_FLUSH;
        do {
            const qsizetype before = member.size();
            const qsizetype room = qsizetype(deflateBound(&stream, stream.avail_in)) + 64;
            member.resize(before + room);
            stream.next_out = reinterpret_cast<Bytef*>(member.data() + before);
            stream.avail_out = uInt(room);
            status = deflate(&stream, flush);
            member.resize(before + room - qsizetype(stream.avail_out));
        } while (status == Z_OK && (stream.avail_out == 0 || flush == Z_FINISH));
    } while (status == Z_OK && flush != Z_FINISH);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        logError(QStringLiteral("failed to compress!!!!"));
        return std::nullopt;
    }
    const qsizetype trailerAt = member.size();
    member.resize(trailerAt + 8);
    putLittleEndian32(member.data() + trailerAt, RawDeflate::crc32(input));
    putLittleEndian32(member.data() + trailerAt + 4, quint32(quint64(input.size()) & 0xFFFFFFFFu));
    return member;
}

GunzipResult gunzip(const QByteArray& input, qsizetype outputLimit)
{
    const qsizetype count = input.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.constData());
    if (count < 19 || bytes[0] != 0x1F || bytes[1] != 0x8B || bytes[2] != 0x08)
        return { input, false };

    const unsigned char flags = bytes[3];
    qsizetype offset = 10;
    if (flags & FEXTRA)
        offset = 12 + qsizetype(bytes[10]) + 256 * qsizetype(bytes[11]);
    auto skipZeroTerminated = [&] {
        qsizetype i = offset;
        while (i < count && bytes[i] != 0)
            ++i;
        offset = i < count ? i + 1 : count + 1;
    };
    if (flags & FNAME)
        skipZeroTerminated();
    if (flags & FCOMMENT)
        skipZeroTerminated();
    if (flags & FHCRC)
        offset += 2;
    if (offset >= count - 8) {
        logError(QStringLiteral("header too big, or trailer missing"));
        return { input, false };
    }

    const quint32 crc = littleEndian32(bytes + count - 8);
    const quint32 isize = littleEndian32(bytes + count - 4);
    if (quint64(count) < isize / 1000) {
        logError(QStringLiteral("trailer-defined size is SUSPICIOUSLY LARGE (") + QString::number(isize)
            + QStringLiteral("); not decompressing"));
        return { input, false };
    }
    if (qint64(isize) > qint64(outputLimit)) {
        logError(QStringLiteral("trailer-defined size is beyond the limit of ") + QString::number(outputLimit)
            + QStringLiteral(" bytes (") + QString::number(isize) + QStringLiteral("); not decompressing"));
        return { input, false };
    }

    QByteArray output;
    if (!inflateRaw(bytes + offset, count - 8 - offset, qsizetype(isize), output))
        return { input, false };
    if (output.size() != qsizetype(isize)) {
        logError(QStringLiteral("wrong gunzipped size"));
        return { input, false };
    }
    if (RawDeflate::crc32(output) != crc) {
        logError(QStringLiteral("wrong gunzipped CRC-32"));
        return { input, false };
    }
    return { output, true };
}

} // namespace vellumark::Gzip
