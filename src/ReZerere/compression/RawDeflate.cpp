#include "ReZerere/compression/RawDeflate.h"

#include <zlib.h>

#include <algorithm>

namespace vellumark::RawDeflate {

namespace {
// zlib counts in uInt: feed it at most this much at a time.
constexpr qsizetype zlibChunk = qsizetype(1) << 30;
constexpr qsizetype firstOutputChunk = qsizetype(64) << 10;

Bytef* bytes(const char* data)
{
    return reinterpret_cast<Bytef*>(const_cast<char*>(data));
}
} // namespace

quint32 crc32(QByteArrayView input)
{
    uLong crc = ::crc32(0L, Z_NULL, 0);
    for (qsizetype done = 0; done < input.size();) {
        const qsizetype part = std::min(input.size() - done, zlibChunk);
        crc = ::crc32(crc, bytes(input.data() + done), uInt(part));
        done += part;
    }
    return quint32(crc);
}

std::optional<qsizetype> deflateAppending(QByteArrayView input, qsizetype outputLimit, QByteArray& output)
{
    z_stream stream {};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    const qsizetype start = output.size();
    const qsizetype limit = std::max<qsizetype>(outputLimit, 0);
    // Documents shrink to a small fraction: room for a sixteenth of the input
    // is a start, doubled while the stream wants more.
    qsizetype room = std::min(limit, std::max(firstOutputChunk, input.size() / 16));
    output.resize(start + room);
    qsizetype consumed = 0;
    qsizetype produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (produced == room) {
            if (room == limit)
                break;
            room = std::min(limit, room * 2);
            output.resize(start + room);
        }
        if (stream.avail_in == 0 && consumed < input.size()) {
            const qsizetype part = std::min(input.size() - consumed, zlibChunk);
            stream.next_in = bytes(input.data() + consumed);
            stream.avail_in = uInt(part);
            consumed += part;
        }
        const qsizetype space = std::min(room - produced, zlibChunk);
        stream.next_out = reinterpret_cast<Bytef*>(output.data() + start + produced);
        stream.avail_out = uInt(space);
        const int flush = consumed == input.size() ? Z_FINISH : Z_NO_FLUSH;
        status = ::deflate(&stream, flush);
        produced += space - qsizetype(stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_out > 0)
            status = Z_OK; // more input wanted
    }
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        output.resize(start);
        return std::nullopt;
    }
    output.resize(start + produced);
    return produced;
}

InflateResult inflate(QByteArrayView input, qsizetype outputLimit, qsizetype expectedSize)
{
    InflateResult result;
    z_stream stream {};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return result;
    QByteArray& out = result.data;
    const qsizetype limit = std::max<qsizetype>(outputLimit, 0);
    qsizetype consumed = 0;
    qsizetype produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (produced == out.size()) {
            // One byte beyond the limit shows a longer stream.
            const qsizetype wanted = produced == 0 && expectedSize > 0
                ? expectedSize + 1
                : std::max(produced * 2, firstOutputChunk);
            const qsizetype grown = limit - produced < wanted - produced ? limit + 1 : wanted;
            if (grown <= produced)
                break;
            out.resize(grown);
        }
        if (stream.avail_in == 0 && consumed < input.size()) {
            const qsizetype part = std::min(input.size() - consumed, zlibChunk);
            stream.next_in = bytes(input.data() + consumed);
            stream.avail_in = uInt(part);
            consumed += part;
        }
        const qsizetype room = std::min(out.size() - produced, zlibChunk);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = uInt(room);
        status = ::inflate(&stream, Z_NO_FLUSH);
        produced += room - qsizetype(stream.avail_out);
    }
    inflateEnd(&stream);
    if (produced > limit) {
        out.truncate(limit);
        result.status = InflateStatus::tooLong;
        return result;
    }
    out.truncate(produced);
    if (status == Z_STREAM_END)
        result.status = InflateStatus::complete;
    else if (status == Z_BUF_ERROR || status == Z_OK)
        result.status = InflateStatus::cutShort;
    else
        result.status = InflateStatus::corrupt;
    return result;
}

} // namespace vellumark::RawDeflate
