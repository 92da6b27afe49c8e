// An animated time zoom on a 100,000-event document in a 1600-point-wide
// timeline area: each iteration is one frame of the animation (the scale
// set through the controller, the relayout of the view and the drawing of
// the window), the scale going from 10 to 15 points a day and back. The
// counters give the first, median and slowest frame, and (settle_*) what
// follows the end of each animation: the pass over the rows the frames left
// out and the window drawn with them, which must not block input either.
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/AnimatedTimeScaleChange.h>
#include <VellumarkApp/window/InputBarViewController.h>
#include <VellumarkApp/window/TimelineNSViewController.h>

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/layout/Layout.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include "support/ForeignDocuments.h"
#include "support/DeferredRows.h"
#include "support/StepTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace vellumark;

namespace {

// A 100,000-event document of the benchmark's shape in a 1600-point-wide
// timeline, laid out at 10 points a day and drawn once (a window has drawn
// before it zooms: the first drawing into a fresh image is not a frame).
struct ZoomFixture {
    explicit ZoomFixture(const benchmark::State& state)
        : ec(EditingContext::forDocument(std::shared_ptr<TimelineDocument>(foreigndocuments::openedDocument(
            foreigndocuments::shapeArgument(state.range(1)), int(state.range(0)),
            std::make_shared<ChangeRouter>()))))
        , vc(ec)
    {
        // Top level, so that no window is asked to save its display state.
        vc.resize(1600, 1000);
        vc.show();
        view.setPendingRestorableState({});
        settle();
        vc.setTimeScale(10);
        settle();
        draw();
    }
    void settle()
    {
        QCoreApplication::processEvents();
        view.layoutSubtreeIfNeeded();
    }
    void draw()
    {
        QPainter painter(&frame);
        vc.render(&painter);
    }

    std::shared_ptr<EditingContext> ec;
    TimelineNSViewController vc;
    TimelineView& view = *vc.timelineView();
    QImage frame { 1600, 1000, QImage::Format_ARGB32_Premultiplied };
};

void BM_AnimatedTimeZoomFrame(benchmark::State& state)
{
    ZoomFixture zoom(state);
    TimelineNSViewController& vc = zoom.vc;
    TimelineView& view = zoom.view;
    const std::shared_ptr<EditingContext>& ec = zoom.ec;
    QImage& frame = zoom.frame;
    const auto settle = [&] { zoom.settle(); };

    // Frames at 60 Hz over the 0.2 s of the animation, driven here rather
    // than by the clock so that every frame is measured.
    constexpr int frames = 12;
    AnimatedTimeScaleChange zoomIn(
        &vc, 10, 15, TimelineNSViewController::timeScaleAnimationMilliseconds, false);
    AnimatedTimeScaleChange zoomOut(
        &vc, 15, 10, TimelineNSViewController::timeScaleAnimationMilliseconds, false);
    for (AnimatedTimeScaleChange* animation : { &zoomIn, &zoomOut }) {
        animation->start();
        animation->pause();
    }
    StepTimes frameTimes;
    StepTimes settleTimes;
    StepTimes sliceTimes;
    double scaling = 0;
    double relayout = 0;
    long count = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        const long step = count % (2 * frames);
        AnimatedTimeScaleChange& animation = step < frames ? zoomIn : zoomOut;
        const int time
            = int((step % frames + 1) * TimelineNSViewController::timeScaleAnimationMilliseconds / frames);
        const StepTimes::Mark start = StepTimes::now();
        timer.start();
        animation.setCurrentTime(
            std::min(time, TimelineNSViewController::timeScaleAnimationMilliseconds - 1));
        const qint64 scaled = timer.nsecsElapsed();
        settle();
        const qint64 laidOut = timer.nsecsElapsed();
        scaling += double(scaled) / 1e6;
        relayout += double(laidOut - scaled) / 1e6;
        {
            QPainter painter(&frame);
            vc.render(&painter);
        }
        frameTimes.add(state, start);
        ++count;
        benchmark::DoNotOptimize(ec->layout().time().timeScalePoints());
        if (step % frames == frames - 1) {
            // The animation is over: the rows the frames left out are laid
            // out in the event loop's turns, as the end of an animation
            // leaves them, and the window drawn with them.
            const StepTimes::Mark settleStart = StepTimes::now();
            vc.finishAnimatedTimeScale();
            if (!runDeferredRowSlices(*ec->wholeLayout(), sliceTimes))
                state.SkipWithError("the rows left out were not laid out");
            view.layoutSubtreeIfNeeded();
            QPainter painter(&frame);
            vc.render(&painter);
            painter.end();
            settleTimes.add(settleStart);
        }
    }
    frameTimes.report(state);
    settleTimes.report(state, "settle_");
    // The longest turn of the settle is slice_slowest_ms.
    sliceTimes.report(state, "slice_");
    // Of the mean: setting the scale (with the document's layout pass) and the view's relayout.
    state.counters["meanScaleMs"] = count ? scaling / double(count) : 0;
    state.counters["meanViewLayoutMs"] = count ? relayout / double(count) : 0;
}

// The scale set at once, as the scale control, reduced motion and scripting
// set it: each iteration is one step (the scale set, the view laid out and
// the window drawn), then the rows left out laid out in the event loop's
// turns (slice_*), the scale walking 10, 12, 15, 18, 15, 12 points a day.
void BM_ScaleSetAtOnceStep(benchmark::State& state)
{
    ZoomFixture zoom(state);
    constexpr double scales[] = { 12, 15, 18, 15, 12, 10 };
    StepTimes stepTimes;
    StepTimes sliceTimes;
    long count = 0;
    for (auto _ : state) {
        const StepTimes::Mark start = StepTimes::now();
        zoom.vc.setTimeScale(scales[count % 6]);
        zoom.view.layoutSubtreeIfNeeded();
        zoom.draw();
        stepTimes.add(state, start);
        ++count;
        state.PauseTiming();
        runDeferredRowSlices(*zoom.ec->wholeLayout(), sliceTimes);
        state.ResumeTiming();
    }
    stepTimes.report(state);
    sliceTimes.report(state, "slice_");
}

} // namespace

BENCHMARK(BM_ScaleSetAtOnceStep)
    ->ArgNames({ "events", "shape" })
    ->Args({ 100'000, 0 })
    ->Args({ 100'000, 1 })
    ->Iterations(12)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Two whole animations, in and out.
BENCHMARK(BM_AnimatedTimeZoomFrame)
    ->ArgNames({ "events", "shape" })
    ->Args({ 100'000, 0 })
    ->Args({ 100'000, 1 })
    ->Iterations(24)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
