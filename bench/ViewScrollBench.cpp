#include <QvAppKitExtensions/scrolling/ScrollView.h>

#include <QCoreApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace vellumark;

namespace {

// A shown window with a scroll view whose document holds `count` child views
// in rows of 20, the way a timeline holds its event and image views.
struct ScrolledDocument {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ScrollView* scroll = new ScrollView({ 0, 0, 1200, 800 }, window.get());
    CocoaView* document = new CocoaView({ 0, 0, 20 * 120, 1000 * 30 });

    explicit ScrolledDocument(int count, double magnification)
    {
        window->resize(1200, 800);
        scroll->setDocumentView(document);
        for (int i = 0; i < count; ++i)
            new CocoaView({ (i % 20) * 120.0 + 0.25, (i / 20) * 30.0 + 0.5, 100, 24 }, document);
        scroll->setMagnification(magnification);
        window->show();
        QCoreApplication::processEvents();
    }
};

// One scroll step: the clip view's origin moves, every view's placement and
// the conversions follow synchronously. Painting is the widgets' and is not
// counted: the window is never flushed while the loop runs.
void scrollSteps(benchmark::State& state, double step, double magnification)
{
    ScrolledDocument doc(int(state.range(0)), magnification);
    ClipView* clip = doc.scroll->contentView();
    double y = 0;
    for (auto _ : state) {
        y += step;
        if (y > 20000)
            y = 0;
        clip->scrollToPoint({ 0, y });
        benchmark::DoNotOptimize(clip->bounds());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ScrollStepWholePixels(benchmark::State& state)
{
    scrollSteps(state, 40, 1);
}

// A fractional step moves the document by part of a pixel: every child view
// is placed again.
void BM_ScrollStepFractional(benchmark::State& state)
{
    scrollSteps(state, 13.37, 1.5);
}

} // namespace

BENCHMARK(BM_ScrollStepWholePixels)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollStepFractional)->Arg(1000)->Unit(benchmark::kMicrosecond);
