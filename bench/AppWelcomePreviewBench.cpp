// One preview of the welcome window and the template browser: the 10,000-event
// realistic document loaded from its file's bytes, laid out and drawn at
// 200 × 150 points. Beside it, on the same bytes, what opening costs without
// the picture: loading plus one layout pass. Goal: the preview within 1.3×
// of that. Each reports its first, median and slowest run; `ratio` compares
// the medians.

#include "support/RealisticDocuments.h"

#include <VellumarkApp/welcome/DocumentPreviewImage.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/layout/Layout.h>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

using namespace vellumark;

const QByteArray& documentBytes()
{
    static const QByteArray bytes = composeDocument(
        *realisticdocuments::realisticDocument(10'000), std::nullopt, DocumentSavingOptions::standard());
    return bytes;
}

LoadedDocumentContents load()
{
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    auto loaded = loadDocumentWithoutPassword(documentBytes(), problems);
    return std::move(*loaded.value);
}

double loadAndLayOutMs()
{
    QElapsedTimer timer;
    timer.start();
    LoadedDocumentContents loaded = load();
    auto layout = std::make_shared<Layout>(std::shared_ptr<TimelineDocument>(std::move(loaded.document)));
    layout->applyDisplayState(loaded.displayState);
    layout->performLayout();
    benchmark::DoNotOptimize(layout.get());
    return double(timer.nsecsElapsed()) / 1e6;
}

double previewMs()
{
    QElapsedTimer timer;
    timer.start();
    const QImage image
        = renderDocumentPreview(load(), Size { 200, 150 }, 0.5, 2, Colors::BackgroundColorMode::automatic());
    benchmark::DoNotOptimize(image.constBits());
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Spread {
    double first = 0;
    double median = 0;
    double slowest = 0;
};

Spread spread(std::vector<double> times)
{
    Spread result { times.front(), 0, *std::max_element(times.begin(), times.end()) };
    std::sort(times.begin(), times.end());
    result.median = times[times.size() / 2];
    return result;
}

void BM_PreviewBesideLoadAndLayout(benchmark::State& state)
{
    std::vector<double> previews;
    std::vector<double> baselines;
    documentBytes();
    for (auto _ : state) {
        // Alternated, so that both meet the same machine state.
        baselines.push_back(loadAndLayOutMs());
        previews.push_back(previewMs());
    }
    const Spread preview = spread(previews);
    const Spread baseline = spread(baselines);
    state.counters["first_ms"] = preview.first;
    state.counters["median_ms"] = preview.median;
    state.counters["slowest_ms"] = preview.slowest;
    state.counters["base_first_ms"] = baseline.first;
    state.counters["base_median_ms"] = baseline.median;
    state.counters["base_slowest_ms"] = baseline.slowest;
    state.counters["ratio"] = preview.median / baseline.median;
}
BENCHMARK(BM_PreviewBesideLoadAndLayout)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
