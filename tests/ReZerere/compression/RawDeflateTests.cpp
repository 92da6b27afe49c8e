#include <ReZerere/compression/RawDeflate.h>

#include "support/SeededBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

QByteArray incompressibleBytes(qsizetype size)
{
    return test::seededRandomBytes(size, 7);
}

struct AppendingCase {
    std::string name;
    QByteArray input;
    // Extra output room allowed beyond the input's size; negative is less.
    qsizetype slack;
    bool fits;
};

class RawDeflateAppending : public testing::TestWithParam<AppendingCase> { };

// The stream lands behind what the buffer already held and inflates back to
// the input; one that does not fit leaves the buffer as it was.
TEST_P(RawDeflateAppending, AppendsTheStreamOrNothing)
{
    const AppendingCase& c = GetParam();
    const QByteArray before("earlier bytes");
    QByteArray output = before;
    const std::optional<qsizetype> size
        = RawDeflate::deflateAppending(c.input, c.input.size() + c.slack, output);
    if (!c.fits) {
        EXPECT_FALSE(size);
        EXPECT_EQ(output, before);
        return;
    }
    ASSERT_TRUE(size);
    ASSERT_EQ(output.size(), before.size() + *size);
    EXPECT_TRUE(output.startsWith(before));
    const RawDeflate::InflateResult inflated
        = RawDeflate::inflate(QByteArrayView(output).sliced(before.size()), c.input.size());
    EXPECT_EQ(inflated.status, RawDeflate::InflateStatus::complete);
    EXPECT_EQ(inflated.data, c.input);
}

INSTANTIATE_TEST_SUITE_P(Inputs, RawDeflateAppending,
    testing::Values(AppendingCase { "empty", QByteArray(), 5, true },
        AppendingCase { "text", QByteArray("<event id=\"E1\"/>\n").repeated(20000), 0, true },
        // Far more than the first room, which the output outgrows twice.
        AppendingCase { "incompressible_outgrows_first_room", incompressibleBytes(300'000), 1000, true },
        AppendingCase { "incompressible_beyond_limit", incompressibleBytes(300'000), -1, false },
        AppendingCase { "limit_zero", QByteArray("abc"), -3, false }),
    [](const testing::TestParamInfo<AppendingCase>& info) { return info.param.name; });

struct PiecesCase {
    std::string name;
    std::vector<QByteArray> pieces;
};

void PrintTo(const PiecesCase& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray joined(const std::vector<QByteArray>& pieces)
{
    QByteArray all;
    for (const QByteArray& piece : pieces)
        all += piece;
    return all;
}

// Text whose repeats reach back across pieces, as a document's do.
std::vector<QByteArray> documentPieces(int count, qsizetype size)
{
    std::vector<QByteArray> pieces;
    for (int n = 0; n < count; ++n) {
        QByteArray piece;
        for (int line = 0; piece.size() < size; ++line)
            piece += "    <event id=\"E" + QByteArray::number(n * 100'000 + line) + "\"/>\n";
        pieces.push_back(piece);
    }
    return pieces;
}

class RawDeflatePieces : public testing::TestWithParam<PiecesCase> { };

// The pieces' codes make one stream: zlib inflates it to the whole input,
// and the CRC and size are the whole input's.
TEST_P(RawDeflatePieces, MakeOneStreamOfTheWholeInput)
{
    const PiecesCase& c = GetParam();
    const QByteArray all = joined(c.pieces);
    std::optional<RawDeflate::PieceDeflater::Stream> stream;
    {
        RawDeflate::PieceDeflater deflater;
        for (const QByteArray& piece : c.pieces)
            deflater.add(piece);
        stream = deflater.finish();
    }
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->inputSize, all.size());
    EXPECT_EQ(stream->crc, RawDeflate::crc32(all));
    const RawDeflate::InflateResult inflated = RawDeflate::inflate(stream->data, all.size());
    EXPECT_EQ(inflated.status, RawDeflate::InflateStatus::complete);
    EXPECT_TRUE(inflated.data == all);
}

INSTANTIATE_TEST_SUITE_P(Inputs, RawDeflatePieces,
    testing::Values(PiecesCase { "none", {} }, PiecesCase { "one_empty", { QByteArray() } },
        PiecesCase { "one", documentPieces(1, 5000) },
        // Each shorter than the window, so the primer spans several.
        PiecesCase { "small_pieces", documentPieces(40, 3000) },
        // More than the encoders keep in hand, so the caller encodes some.
        PiecesCase { "many_pieces", documentPieces(60, 70'000) },
        PiecesCase { "incompressible", { incompressibleBytes(100'000), incompressibleBytes(50'000) } }),
    [](const testing::TestParamInfo<PiecesCase>& info) { return info.param.name; });

// Pieces, at their faster level, stay within a few percent of one stream of
// the whole at the default level.
TEST(RawDeflatePieces, AreAboutAsSmallAsOneStream)
{
    const std::vector<QByteArray> pieces = documentPieces(20, 200'000);
    const QByteArray all = joined(pieces);
    QByteArray whole;
    ASSERT_TRUE(RawDeflate::deflateAppending(all, all.size(), whole));
    RawDeflate::PieceDeflater deflater;
    for (const QByteArray& piece : pieces)
        deflater.add(piece);
    const std::optional<RawDeflate::PieceDeflater::Stream> stream = deflater.finish();
    ASSERT_TRUE(stream);
    EXPECT_LT(stream->data.size(), whole.size() + whole.size() / 20);
}

// A composition that fails drops its deflater with pieces still under way:
// the threads end and nothing is left running.
TEST(RawDeflatePieces, DroppedUnfinishedEndsItsThreads)
{
    const std::vector<QByteArray> pieces = documentPieces(30, 100'000);
    for (int round = 0; round < 3; ++round) {
        RawDeflate::PieceDeflater deflater;
        for (const QByteArray& piece : pieces)
            deflater.add(piece);
    }
    SUCCEED();
}

// Buffers handed back hold no bytes; the pieces written into them are encoded
// as any others.
TEST(RawDeflatePieces, SpareBuffersAreEmptyAndReusable)
{
    const std::vector<QByteArray> pieces = documentPieces(12, 100'000);
    RawDeflate::PieceDeflater deflater;
    QByteArray buffer;
    for (const QByteArray& piece : pieces) {
        buffer.append(piece);
        deflater.add(std::exchange(buffer, deflater.spareBuffer()));
        EXPECT_TRUE(buffer.isEmpty());
    }
    const std::optional<RawDeflate::PieceDeflater::Stream> stream = deflater.finish();
    ASSERT_TRUE(stream);
    const QByteArray all = joined(pieces);
    EXPECT_TRUE(RawDeflate::inflate(stream->data, all.size()).data == all);
}

} // namespace
} // namespace vellumark
