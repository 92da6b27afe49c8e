// Scrolling and zooming the timeline view of a 10,000-event document in a
// 1600-point-wide window: one step, with the relayout it causes, and with
// the drawing of the window after it.
//
// VELLUMARK_BENCH_SCREENSHOT=file.png also writes the window as drawn after
// opening, to look at.
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/ContextMenuManager.h>

#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <QvAppKitExtensions/scrolling/ClipView.h>

#include "support/RealisticDocuments.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <memory>

using namespace vellumark;

namespace {

// An opened timeline with what the steps need to measure it. Members are initialized in the order
// declared: the router must come before ec and port, which are both built with it. The window
// deletes the view, as its Qt parent, and is itself destroyed before the menus and ec.
struct OpenTimeline {
    std::shared_ptr<ChangeRouter> router = std::make_shared<ChangeRouter>();
    std::shared_ptr<EditingContext> ec = EditingContext::forDocument(
        std::shared_ptr<TimelineDocument>(realisticdocuments::realisticDocument(10000, router)));
    ContextMenuManager menus;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    TimelineView* view = nullptr;
    ChangePort port { QStringLiteral("bench"), router };
    int fullLayouts = 0;
    QImage frame { 1600, 1000, QImage::Format_ARGB32_Premultiplied };

    OpenTimeline()
    {
        window->resize(1600, 1000);
        view = new TimelineView(ec, menus);
        view->setParent(window.get());
        view->setGeometry(0, 0, 1600, 1000);
        window->show();
        view->setPendingRestorableState({});
        settle();
        // Registered only after the opening has settled, so that fullLayouts starts from the
        // steps. The handler captures this, so the object has to stay where it was built for as
        // long as port lives.
        port.handle<Layout::Change>([this](const Layout::Change& change) {
            if (!change.noBodyChanges)
                ++fullLayouts;
        });
        // Unset and empty both mean no picture. This runs in the constructor, ahead of the timed
        // loop, so it adds nothing to the figures.
        if (const QByteArray path = qgetenv("VELLUMARK_BENCH_SCREENSHOT"); !path.isEmpty()) {
            draw();
            frame.save(QString::fromLocal8Bit(path));
        }
    }

    void settle() const
    {
        QCoreApplication::processEvents();
        view->layoutSubtreeIfNeeded();
    }

    // Draws into the one frame, which has the window's size, so no step pays for allocating an
    // image. The painter ends with the function, before the frame is saved.
    void draw()
    {
        QPainter painter(&frame);
        window->render(&painter);
    }
};

void scrollSteps(benchmark::State& state, bool drawn)
{
    // The library may call this function several times to find its iteration count; each call
    // opens a timeline of its own, outside the timing.
    OpenTimeline timeline;
    TimelineView& view = *timeline.view;
    const int passesBefore = view.completedLayoutPasses();
    // A tenth of the visible width per step, as a wheel or a drag moves it;
    // back and forth across the middle of the document.
    const double step = 160;
    double direction = 1;
    // The turning points are measured from here. With steps of 160 the limit is 4,800: the 31st
    // step, at 4,960, is still taken but flips the direction, and the next goes back to 4,800,
    // which is within the limit. As x builds on the position the view reports, the document needs
    // about that much room on both sides for the turn to come.
    const double start = view.targetPosition().x;
    for (auto _ : state) {
        const double x = view.targetPosition().x + direction * step;
        if (std::abs(x - start) > 30 * step)
            direction = -direction;
        view.scrollTo(x, view.targetPosition().y, false);
        timeline.settle();
        if (drawn)
            timeline.draw();
        benchmark::DoNotOptimize(view.targetPosition());
    }
    // An average per iteration, without the passes of the opening: 500 passes in 1,000 steps read
    // as 0.5. The full layouts below are a plain total for the run.
    state.counters["relayouts"] = benchmark::Counter(
        double(view.completedLayoutPasses() - passesBefore), benchmark::Counter::kAvgIterations);
    state.counters["fullDocumentLayouts"] = timeline.fullLayouts;
}

void zoomSteps(benchmark::State& state, bool drawn)
{
    OpenTimeline timeline;
    TimelineView& view = *timeline.view;
    // Alternating between two fixed values keeps the magnification from drifting, however many
    // iterations run. An iteration is one zoom in or one zoom out, so the reported time is a mean
    // of the two.
    bool in = true;
    for (auto _ : state) {
        view.setMagnification(in ? 1.25 : 1.0, false);
        in = !in;
        timeline.settle();
        if (drawn)
            timeline.draw();
        benchmark::DoNotOptimize(view.magnification());
    }
    state.counters["fullDocumentLayouts"] = timeline.fullLayouts;
}

void BM_TimelineScrollStep(benchmark::State& state)
{
    scrollSteps(state, false);
}

void BM_TimelineScrollStepDrawn(benchmark::State& state)
{
    scrollSteps(state, true);
}

void BM_TimelineZoomStep(benchmark::State& state)
{
    zoomSteps(state, false);
}

void BM_TimelineZoomStepDrawn(benchmark::State& state)
{
    zoomSteps(state, true);
}

} // namespace

BENCHMARK(BM_TimelineScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineScrollStepDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineZoomStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineZoomStepDrawn)->Unit(benchmark::kMillisecond);
