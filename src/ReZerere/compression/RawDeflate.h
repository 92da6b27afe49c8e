#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>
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

// One stream made from pieces of its input as they come, several pieces
// encoded at once on threads of its own while the caller makes the next. Each
// piece is encoded alone, primed with the 32 KiB of input before it, and ends
// on a byte boundary without ending the stream (a sync flush), so that the
// pieces' codes joined in order and one closing empty block are a single
// stream that any inflater reads, slightly longer than one stream of the
// whole would be.
class PieceDeflater {
public:
    // The stream, the CRC-32 of its input and the input's size.
    struct Stream {
        QByteArray data;
        quint32 crc = 0;
        qsizetype inputSize = 0;
    };

    PieceDeflater();
    // Waits for the pieces under way; the stream is dropped.
    ~PieceDeflater();
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;

    // The next piece of the input. While the encoders are a few pieces behind,
    // the caller encodes one itself, so that memory holds a few pieces, not
    // the whole input.
    void add(QByteArray piece);
    // An empty buffer with the room of a piece already encoded, if there is
    // one: pieces written into it reuse memory that is already mapped.
    QByteArray spareBuffer();
    // Waits for every piece and joins their codes; none when the encoder failed.
    std::optional<Stream> finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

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
