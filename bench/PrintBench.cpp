#include "support/GeneratedDocuments.h"

#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/render/Pagination.h>
#include <VellumarkCore/render/PrerenderedOutput.h>
#include <VellumarkCore/render/PrintInfo.h>
#include <VellumarkCore/render/PrintingNSView.h>

#include <QBuffer>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vellumark;

// The whole document as one PDF page, as the export sheet writes it.
void BM_ExportPDF(benchmark::State& state)
{
    const auto layout = generateddocuments::laidOutGeneratedDocument(int(state.range(0)));
    PrerenderedOutput output(*layout, { 0, 0 }, { 0, 0 }, 2.0, PrerenderedOutput::RegionToRender::all(),
        Colors::BackgroundColorMode::autoUsesReplacementColor(Color::sRGB(1, 1, 1)));
    qsizetype bytes = 0;
    for (auto _ : state)
        bytes = output.renderToPDF().size();
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ExportPDF)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

// Splitting the document into A4 pages at full size: the page-range request.
void BM_Paginate(benchmark::State& state)
{
    const auto layout = generateddocuments::laidOutGeneratedDocument(int(state.range(0)));
    PrintingNSView view(*layout);
    PrintInfo info;
    int pages = 0;
    for (auto _ : state)
        pages = view.knowsPageRange(&info).value_or(0);
    state.counters["pages"] = pages;
    state.counters["per_page_us"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Paginate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Printing the document fitted to four pages across and four down into a PDF.
void BM_PrintToPDF(benchmark::State& state)
{
    const auto layout = generateddocuments::laidOutGeneratedDocument(int(state.range(0)));
    PrintingNSView view(*layout);
    PrintInfo info;
    info.setValue(PrintInfo::pageFittingKey, PageFittingInstructions { 4, 4 });
    int pages = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(300);
            pages = printPages(view, info, writer).value_or(0);
        }
        bytes = data.size();
    }
    state.counters["pages"] = pages;
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_PrintToPDF)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
