#include <Platform/attributed/AttributedString.h>
#include <Platform/attributed/RTFReader.h>
#include <Platform/attributed/RTFWriter.h>

#include "support/PeerTiming.h"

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

// Titles as the application writes them: plain in one font, two lines
// with bold and italic runs, and words with characters beyond ASCII.
QList<QString> titleRTFs(int count)
{
    const Font plain = Font::withFamily(QStringLiteral("Helvetica"), 12);
    const Font bold = Font::withFamily(QStringLiteral("Helvetica"), 12, boldTrait);
    const Font italic = Font::withFamily(QStringLiteral("Helvetica"), 12, italicTrait);
    QList<QString> titles;
    for (int i = 0; i < count; ++i) {
        AttributedString title;
        switch (i % 3) {
        case 0:
            title.append(QStringLiteral("Row %1 from the export").arg(i), { { AttributeKey::font, plain } });
            break;
        case 1:
            title.append(
                QStringLiteral("Row %1 from the export\n").arg(i), { { AttributeKey::font, plain } });
            title.append(QStringLiteral("owner "), { { AttributeKey::font, bold } });
            title.append(QStringLiteral("team %1").arg(i % 23), { { AttributeKey::font, italic } });
            break;
        default:
            title.append(QStringLiteral("R\u00E9union \u00E0 Gen\u00E8ve n\u00BA %1 \u2014 "
                                        "\u0412\u0441\u0442\u0440\u0435\u0447\u0430")
                             .arg(i),
                { { AttributeKey::font, plain } });
            break;
        }
        titles.append(QString::fromLatin1(writeRTF(title)));
    }
    return titles;
}

} // namespace

// Reading stored titles (a third plain, a third with bold and italic runs, a
// third beyond ASCII), beside the full reader on the same titles: the ratio
// is what the short way for such titles leaves of the full reader's time.
static void BM_ReadTitleRTFBesideFullReader(benchmark::State& state)
{
    const QList<QString> titles = titleRTFs(int(state.range(0)));
    measureBesidePeer(
        state,
        [&] {
            for (const QString& title : titles)
                benchmark::DoNotOptimize(readRTF(QStringView(title)));
        },
        [&] {
            for (const QString& title : titles)
                benchmark::DoNotOptimize(readRTFInFull(QStringView(title)));
        });
}
BENCHMARK(BM_ReadTitleRTFBesideFullReader)
    ->Arg(1000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
