#include <Roza/reader/SVGLookup.h>
#include <Roza/reader/SVGReader.h>
#include <Roza/style/CSSStyleSheet.h>

#include <QStringList>

#include <benchmark/benchmark.h>

using namespace vellumark;

namespace {

// Many rules for a few classes, as icon sheets have them.
QString styleSheet()
{
    QString sheet;
    for (int i = 0; i < 200; ++i)
        sheet += QStringLiteral(".%1 { fill: #%2 } ")
                     .arg(QChar(u'a' + i % 4))
                     .arg(i * 997 % 0xffffff, 6, 16, QChar(u'0'));
    return sheet;
}

} // namespace

// A class attribute naming the same few classes over and over: matching stays
// linear in its length, so the time per class name is the same at 1x and 100x.
static void BM_MatchRepeatedClasses(benchmark::State& state)
{
    SVGLookup lookup;
    lookup.appendCSSRules(parseSVGStyleSheet(styleSheet(), false));
    QStringList classes;
    for (int i = 0; i < state.range(0); ++i)
        classes << QString(QChar(u'a' + i % 4));
    for (auto _ : state)
        benchmark::DoNotOptimize(lookup.cssPresentationAttributes(std::nullopt, classes));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["nsPerClass"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MatchRepeatedClasses)->Arg(640)->Arg(64000)->Unit(benchmark::kMillisecond);

// The same through the reader: one shape whose class attribute repeats.
static void BM_ReadRepeatedClassAttribute(benchmark::State& state)
{
    QByteArray classes;
    for (int i = 0; i < state.range(0); ++i)
        classes += i % 2 ? "a " : "b ";
    const QByteArray document = "<svg xmlns='http://www.w3.org/2000/svg'><style>" + styleSheet().toUtf8()
        + "</style><rect width='1' height='1' class='" + classes + "'/></svg>";
    for (auto _ : state)
        benchmark::DoNotOptimize(SVGReader {}.read(document, false));
    state.SetBytesProcessed(state.iterations() * document.size());
    state.counters["nsPerByte"] = benchmark::Counter(double(state.iterations()) * double(document.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadRepeatedClassAttribute)->Arg(320)->Arg(32000)->Unit(benchmark::kMillisecond);
