#pragma once

#include <QByteArray>

#include <optional>

namespace vellumark {

// Gzip of whole buffers in memory: one member (RFC 1952) each way.
namespace Gzip {

// The largest output gunzip() produces by default, whatever a member claims.
inline constexpr qsizetype defaultOutputLimit = qsizetype(1) << 30;

// One member: header 1F 8B 08 00 00000000 00 FF, raw DEFLATE, CRC-32 and
// ISIZE. None (and an error line in the log) when compression fails.
std::optional<QByteArray> gzip(const QByteArray& input);

struct GunzipResult {
    QByteArray data;
    bool decompressed = false;
    bool operator==(const GunzipResult&) const = default;
};

// The content of a gzip member and true; or the input unchanged and false
// when it is not a member this reader accepts (anything not starting with
// 1F 8B 08, which is passed through silently, or a damaged member, which is
// also logged). A member is damaged when its header runs into the trailer,
// it claims more than a thousand times its own size or more than
// outputLimit, its stream is corrupt or cut short, or its content does not
// match the trailer's size and CRC-32. The output is allocated once, at the
// size the trailer claims (within the limits above).
GunzipResult gunzip(const QByteArray& input, qsizetype outputLimit = defaultOutputLimit);

} // namespace Gzip

} // namespace vellumark
