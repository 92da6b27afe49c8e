#include <ReZerere/compression/Gzip.h>

#include "support/PeerTiming.h"

#include <zlib.h>

#include <benchmark/benchmark.h>

// Documents pass through gunzip whole on opening: both directions should run
// at zlib's speed, with output growth adding little.
static QByteArray sampleDocument(qsizetype size)
{
    QByteArray text;
    for (int i = 0; text.size() < size; ++i) {
        text.append("  <event id=\"E").append(QByteArray::number(i)).append("\" start=\"2020-01-");
        text.append(QByteArray::number(1 + i % 28)).append("\"><title>Event ");
        text.append(QByteArray::number(i * 7919 % 10007)).append("</title></event>\n");
    }
    text.truncate(size);
    return text;
}

// zlib's own gzip encoding at the same settings (default level, 8-level
// memory, default strategy) into a buffer sized by deflateBound.
static QByteArray gzipWithZlib(const QByteArray& input)
{
    z_stream stream {};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&stream, uLong(input.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        out.clear();
    else
        out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

static void BM_GzipBesideZlib(benchmark::State& state)
{
    const QByteArray input = sampleDocument(state.range(0));
    measureBesidePeer(
        state, [&] { benchmark::DoNotOptimize(vellumark::Gzip::gzip(input)); },
        [&] { benchmark::DoNotOptimize(gzipWithZlib(input)); });
    state.SetBytesProcessed(state.iterations() * input.size());
}
BENCHMARK(BM_GzipBesideZlib)->Arg(64 << 10)->Arg(4 << 20)->UseManualTime()->Unit(benchmark::kMicrosecond);

// zlib's own gzip decoding of the same member (CRC-32 and size checked) into
// a buffer of the known size, the least any gunzip can do.
static QByteArray gunzipWithZlib(const QByteArray& member, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    z_stream stream {};
    inflateInit2(&stream, 16 + MAX_WBITS);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(member.constData()));
    stream.avail_in = uInt(member.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    if (inflate(&stream, Z_FINISH) != Z_STREAM_END)
        out.clear();
    inflateEnd(&stream);
    return out;
}

// Per byte, the cost stays flat from 100 KB to 10 MB, beside zlib's.
static void BM_GunzipBesideZlib(benchmark::State& state)
{
    const qsizetype size = state.range(0) << 10;
    const QByteArray member = *vellumark::Gzip::gzip(sampleDocument(size));
    measureBesidePeer(
        state, [&] { benchmark::DoNotOptimize(vellumark::Gzip::gunzip(member)); },
        [&] { benchmark::DoNotOptimize(gunzipWithZlib(member, size)); });
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_GunzipBesideZlib)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
