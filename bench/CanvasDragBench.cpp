#include "support/ForeignDocuments.h"
#include "support/RealisticDocuments.h"
#include "support/StepTiming.h"

#include <VellumarkApp/window/InputBarViewController.h>
#include <VellumarkApp/window/TimelineNSViewController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/filter/EventFilter.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>
#include <VellumarkCore/layout/hittest/EventBand.h>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace vellumark;
using Item = Selection::SelectedItem;

// The calling thread's page faults so far (minor ones: fresh memory mapped in).
long threadPageFaults()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Where a drag of these events is pressed: the middle of the first one's bar.
Point pressPointOf(const Layout& layout, const QList<Selection::EventID>& ids)
{
    const PositionedEvent anchor = *layout.positionedEvent(ids.constFirst());
    return Point { anchor.timeBounds.midX(), anchor.timeBounds.midY() };
}

// The window's budget for an idle turn of layout work.
constexpr std::chrono::milliseconds idleTurnBudget { 6 };

// The rows the window lays out first with the view around y: those in view
// and a view's height around them.
HalfOpenRange<double> bandAround(double y)
{
    return { y - 1600, y + 1600 };
}

// The rows in view and a view's height around them, then the rest in slices,
// as the window settles after an edit.
void settleAround(Layout& layout, double y)
{
    layout.performLayoutVisibleFirst(bandAround(y));
    while (layout.finishDeferredRowsSlice(idleTurnBudget)) { }
}

// The window's layout step after a drag step, with the view around y: the
// changed rows in view and a view's height around them; the others wait.
void layOutStepAround(Layout& layout, double y)
{
    layout.performLayoutAround(bandAround(y));
}

// The height of the window's view.
constexpr double viewHeight = 800;

// A scroll of the view to y during a drag (an autoscroll): should rows in
// view be left pending, the window lays out those around the new view
// before the drag's step.
void scrollDuringDrag(Layout& layout, double y)
{
    if (layout.hasPendingRows() && !layout.rowsAreCurrent(y - viewHeight / 2, y + viewHeight / 2))
        layOutStepAround(layout, y);
}

struct Canvas {
    explicit Canvas(int count, std::int64_t shape = -1)
    {
        // Without a shape, the realistic document as built; with one, the
        // document of that shape read from its file.
        const auto doc = shape < 0 ? realisticdocuments::realisticDocument(count)
                                   : foreigndocuments::openedDocument(foreigndocuments::shapeArgument(shape), count);
        ec = EditingContext::create(true);
        ec->reload(*doc, EditingContext::ReloadType::regularDocument());
        layout().performLayout();
    }

    Layout& layout() const { return dynamic_cast<Layout&>(ec->layout()); }

    // `count` placed events spread evenly over the placed ones.
    QList<Selection::EventID> placedEvents(int count) const
    {
        QList<Selection::EventID> placed;
        for (const PositionedEvent& event : layout().allPositionedEvents())
            placed.append(event.positionableEvent.id);
        QList<Selection::EventID> chosen;
        const qsizetype step = std::max<qsizetype>(1, placed.size() / count);
        for (qsizetype i = 0; i < placed.size() && chosen.size() < count; i += step)
            chosen.append(placed[i]);
        return chosen;
    }

    std::shared_ptr<EditingContext> ec;
};

// One step of a mouse drag of 1,000 selected events through a 100,000-event
// document of the given shape: the live move in the track map and the layout
// pass that follows (no drawing). The pointer swings between two points 40
// and 80 points away from the press. Every step is timed, the first (which
// also lays out what the press changed, the rows it kept) included. Goal:
// within a 16 ms frame, first and slowest too. The third argument says what
// came before the press: 0, the pass of the opened document; 1, a drag of
// the same events let go; 2, a filter typed and cleared. The window lays out
// the rows of these in view first and then the rest in slices on a copy of
// the layout, taken over when done.
// Each step's pass is the window's: the changed rows around the view now,
// the others left pending until the drag ends (a rest lays out nothing).
// Every fifth step autoscrolls: the view moves a view's height down, and
// back up at the next such step; the scroll and the step are timed as one,
// among the others and apart (scroll_*).
// Then the events are let go where they stand: the commit and the window's
// pass for it (the rows around the view first) are timed as one frame
// (letgo_ms, letgo_cpu_ms), and the idle turns after it, which lay out the
// rest and free what it replaced, apart (letgo_slice_*; letgo_slices turns);
// letgo_pending_rows says whether any row was left pending after them.
// The page faults of the first step and of the one with most are counted
// too (first_faults, most_faults, and most_faults_step counting from 0):
// fresh memory is what a first step pays most for, and the first step that
// changes the placing order (it needs a second list of placed events).
void BM_DragStepOfThousandSelectedEvents(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)), state.range(1));
    const QList<Selection::EventID> ids = canvas.placedEvents(1000);
    EventDragging dragging = LayoutEditing::eventDragging(canvas.layout());
    Layout& layout = canvas.layout();
    const auto pressPoint = [&] { return pressPointOf(layout, ids); };
    const auto settle = [&](double y) {
        state.counters["settled_in_slices"] = layout.laysOutVisibleRowsFirst() ? 1 : 0;
        settleAround(layout, y);
    };
    if (state.range(2) == 1) {
        const Point from = pressPoint();
        DragClipping earlier = dragging.beginDraggingEvents(ids,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, std::nullopt, from.x, from.y, 15.0);
        const Point to { from.x + 120, from.y + 20 };
        earlier = dragging.dragEvents(std::move(earlier), false, std::nullopt, to);
        layOutStepAround(layout, from.y);
        dragging.dragEvents(std::move(earlier), false, QStringLiteral("Move Events"), to);
        settle(to.y);
    } else if (state.range(2) == 2) {
        const double y = pressPoint().y;
        const EventFilter typed = EventFilter::textContains(QStringLiteral("1"));
        for (const EventFilter& filter : { typed, EventFilter::any() }) {
            layout.setEventFilter(filter, {});
            settle(y);
        }
    }
    const Point press = pressPoint();
    DragClipping clipping = dragging.beginDraggingEvents(ids,
        EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, std::nullopt, press.x, press.y, 15.0);
    state.counters["dragged"] = double(clipping.draggedEventCount());
    bool far = false;
    Point to = press;
    double viewY = press.y;
    bool scrolledDown = false;
    StepTimes steps;
    StepTimes scrollSteps;
    std::vector<long> faults;
    int mended = 0;
    for (auto _ : state) {
        const long faultsBefore = threadPageFaults();
        const bool autoscrolls = (faults.size() + 1) % 5 == 0;
        const StepTimes::Mark start = StepTimes::now();
        if (autoscrolls) {
            scrolledDown = !scrolledDown;
            viewY = press.y + (scrolledDown ? viewHeight : 0);
            scrollDuringDrag(layout, viewY);
        }
        far = !far;
        to = { press.x + (far ? 80 : 40), press.y + (far ? 30 : 10) };
        clipping = dragging.dragEvents(std::move(clipping), false, std::nullopt, to);
        layOutStepAround(layout, viewY);
        steps.add(state, start);
        if (autoscrolls)
            scrollSteps.add(start);
        faults.push_back(threadPageFaults() - faultsBefore);
        mended += layout.lastPassMendedItsWalk() ? 1 : 0;
    }
    // The steps whose pass mended the walk of the step before rather than
    // walking the whole track map.
    state.counters["mended_steps"] = mended;
    steps.report(state);
    // The autoscroll steps again, apart.
    scrollSteps.report(state, "scroll_");
    if (!faults.empty()) {
        state.counters["first_faults"] = double(faults.front());
        const auto most = std::max_element(faults.cbegin(), faults.cend());
        state.counters["most_faults"] = double(*most);
        state.counters["most_faults_step"] = double(most - faults.cbegin());
    }

    const StepTimes::Mark letGo = StepTimes::now();
    dragging.dragEvents(std::move(clipping), false, QStringLiteral("Move Events"), to);
    layout.performLayoutVisibleFirst(bandAround(viewY));
    state.counters["letgo_cpu_ms"] = (threadSeconds() - letGo.cpu) * 1e3;
    state.counters["letgo_ms"] = StepTimes::secondsSince(letGo.wall) * 1e3;
    StepTimes slices;
    int turns = 0;
    for (bool more = true; more; ++turns) {
        const StepTimes::Mark turn = StepTimes::now();
        more = layout.hasDeferredRows() ? layout.finishDeferredRowsSlice(idleTurnBudget) || layout.hasPendingRelease()
                                        : layout.releaseSlice(idleTurnBudget);
        slices.add(turn);
    }
    slices.report(state, "letgo_slice_");
    state.counters["letgo_slices"] = turns;
    state.counters["letgo_pending_rows"] = layout.hasPendingRows() ? 1 : 0;
}
BENCHMARK(BM_DragStepOfThousandSelectedEvents)
    ->ArgNames({ "events", "shape", "after" })
    ->ArgsProduct({ { 100'000 }, { 0, 1 }, { 0, 1, 2 } })
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Fresh drags of the same 1,000 events through one layout, a drag per
// iteration: the press, its first step, then three steps more, swinging as
// above. What only a drag's first step pays shows beside what every step
// pays: step1_* are the first steps of the drags (the benchmark's time),
// later_* their other steps, press_* the presses (a frame the person waits
// for too). The third argument says what comes before each press: 0, the
// drag before let go by cancelling and the layout settled; 1, the drag
// before let go where it stands and the layout settled; 2, that cancel, then
// a filter typed and cleared.
void BM_FreshDragsOfThousandSelectedEvents(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)), state.range(1));
    const QList<Selection::EventID> ids = canvas.placedEvents(1000);
    EventDragging dragging = LayoutEditing::eventDragging(canvas.layout());
    Layout& layout = canvas.layout();
    const auto pressPoint = [&] { return pressPointOf(layout, ids); };
    const auto settle = [&](double y) { settleAround(layout, y); };
    const std::int64_t after = state.range(2);
    StepTimes presses;
    StepTimes firstSteps;
    StepTimes laterSteps;
    int mended = 0;
    for (auto _ : state) {
        const Point press = pressPoint();
        const StepTimes::Mark pressed = StepTimes::now();
        DragClipping clipping = dragging.beginDraggingEvents(ids,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, std::nullopt, press.x, press.y, 15.0);
        presses.add(pressed);
        Point to = press;
        for (int step = 0; step < 4; ++step) {
            const bool far = step % 2 == 0;
            to = { press.x + (far ? 80 : 40), press.y + (far ? 30 : 10) };
            const StepTimes::Mark start = StepTimes::now();
            clipping = dragging.dragEvents(std::move(clipping), false, std::nullopt, to);
            layOutStepAround(layout, press.y);
            if (step == 0)
                firstSteps.add(state, start);
            else
                laterSteps.add(start);
            mended += layout.lastPassMendedItsWalk() ? 1 : 0;
        }
        if (after == 1) {
            dragging.dragEvents(std::move(clipping), false, QStringLiteral("Move Events"), to);
            settle(to.y);
            continue;
        }
        // The window lays out a cancel's rows as a commit's: those in view first.
        dragging.cancelEventDrag(clipping);
        settle(press.y);
        if (after == 2) {
            for (const EventFilter& filter : { EventFilter::textContains(QStringLiteral("1")), EventFilter::any() }) {
                layout.setEventFilter(filter, {});
                settle(press.y);
            }
        }
    }
    // Of the drags' steps, those whose pass mended the walk of the step before.
    state.counters["mended_steps"] = mended;
    presses.report(state, "press_");
    firstSteps.report(state, "step1_");
    laterSteps.report(state, "later_");
}
BENCHMARK(BM_FreshDragsOfThousandSelectedEvents)
    ->ArgNames({ "events", "shape", "after" })
    ->ArgsProduct({ { 100'000 }, { 0, 1 }, { 0, 1, 2 } })
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same step without the layout pass: the move in the track map alone.
void BM_DragStepOfThousandSelectedEventsTrackMapOnly(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    const QList<Selection::EventID> ids = canvas.placedEvents(1000);
    const PositionedEvent anchor = *canvas.layout().positionedEvent(ids.constFirst());
    const Point press { anchor.timeBounds.midX(), anchor.timeBounds.midY() };
    EventDragging dragging = LayoutEditing::eventDragging(canvas.layout());
    DragClipping clipping = dragging.beginDraggingEvents(ids,
        EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, std::nullopt, press.x, press.y, 15.0);
    bool far = false;
    for (auto _ : state) {
        far = !far;
        const Point to { press.x + (far ? 80 : 40), press.y + (far ? 30 : 10) };
        clipping = dragging.dragEvents(std::move(clipping), false, std::nullopt, to);
        state.PauseTiming();
        canvas.layout().performLayout();
        state.ResumeTiming();
    }
    dragging.cancelEventDrag(clipping);
}
BENCHMARK(BM_DragStepOfThousandSelectedEventsTrackMapOnly)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// The press that begins the drag above: the dragged events gathered, their
// rows kept, and where they stand noted for the first step.
void BM_DragStartOfThousandSelectedEvents(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    const QList<Selection::EventID> ids = canvas.placedEvents(1000);
    const PositionedEvent anchor = *canvas.layout().positionedEvent(ids.constFirst());
    const Point press { anchor.timeBounds.midX(), anchor.timeBounds.midY() };
    EventDragging dragging = LayoutEditing::eventDragging(canvas.layout());
    for (auto _ : state) {
        DragClipping clipping
            = dragging.beginDraggingEvents(ids, EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
                std::nullopt, press.x, press.y, 15.0);
        state.PauseTiming();
        dragging.cancelEventDrag(clipping);
        canvas.layout().performLayout();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DragStartOfThousandSelectedEvents)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// One step of a shift-held rubber band over 10,000 visible events: the
// events in the band, toggled against the baseline, stored as the
// selection. Goal: within a 16 ms frame.
void BM_RubberBandOverTenThousandEvents(benchmark::State& state)
{
    Canvas canvas(int(state.range(0)));
    const Rect band = canvas.layout().contentRect();
    Selection start;
    for (const Selection::EventID& id : canvas.placedEvents(100))
        start.selectedItems.insert(Item::event(id));
    start.setBaselineToSelection();
    canvas.ec->setSel(start);
    qsizetype banded = 0;
    for (auto _ : state) {
        const QList<Selection::EventID> ids
            = eventsInBand(canvas.layout().positionedEvents, band.standardized());
        QList<Item> items;
        items.reserve(ids.size());
        for (const Selection::EventID& id : ids)
            items.append(Item::event(id));
        banded = items.size();
        canvas.ec->setSel(TimelineNSViewController::bandSelection(canvas.ec->sel(), items, true));
    }
    state.counters["banded"] = double(banded);
}
BENCHMARK(BM_RubberBandOverTenThousandEvents)->Arg(22500)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
