#include <Platform/attributed/AttributedString.h>
#include <Platform/attributed/RTFReader.h>

#include <benchmark/benchmark.h>

using namespace vellumark;

namespace {

// Alternating plain and bold words: one formatting run per word.
QByteArray manyRuns(int runs)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0 ";
    for (int i = 0; i < runs; ++i)
        rtf += (i % 2 ? "\\b word " : "\\b0 word ");
    return rtf + "}";
}

// One link field with many results, each its own group, and an instruction
// that grows with them.
QByteArray manyFieldResults(int results)
{
    QByteArray rtf
        = "{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"https://example.com/" + QByteArray(results, 'p') + "\"}}";
    for (int i = 0; i < results; ++i)
        rtf += "{\\fldrslt x}";
    return rtf + "}}";
}

} // namespace

// Rich text comes from the clipboard and from stored notes: reading stays
// linear in its length, so the time per byte is the same at 1x and 100x.
static void BM_ReadRTFManyRuns(benchmark::State& state)
{
    const QByteArray rtf = manyRuns(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(readRTF(rtf));
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["nsPerByte"] = benchmark::Counter(double(state.iterations()) * double(rtf.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadRTFManyRuns)->Arg(400)->Arg(40000)->Unit(benchmark::kMillisecond);

static void BM_ReadRTFManyFieldResults(benchmark::State& state)
{
    const QByteArray rtf = manyFieldResults(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(readRTF(rtf));
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["nsPerByte"] = benchmark::Counter(double(state.iterations()) * double(rtf.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadRTFManyFieldResults)->Arg(300)->Arg(30000)->Unit(benchmark::kMillisecond);

// Appending at the end is how every reader builds its text.
static void BM_AppendRuns(benchmark::State& state)
{
    const AttributeDictionary plain;
    const AttributeDictionary linked { { AttributeKey::link, QStringLiteral("https://example.com/") } };
    for (auto _ : state) {
        AttributedString text;
        for (int i = 0; i < state.range(0); ++i)
            text.append(QStringLiteral("word "), i % 2 ? linked : plain);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendRuns)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
