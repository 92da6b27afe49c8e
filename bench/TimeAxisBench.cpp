#include <VellumarkCore/layout/axis/TimeLayout.h>

#include <benchmark/benchmark.h>

namespace {

using namespace vellumark;

// A day axis over the given number of years, centred on 2000, 20 points
// per day, 1500 points in view.
TimeLayout dayAxis(std::int64_t years)
{
    // Label measuring needs the font database of a GUI application: the
    // shared benchmark main has made it.
    TimeContext context;
    context.setFirstWeekday(DayOfWeek::sunday);
    context.bounds = TimeBounds({ 2000 - years / 2, 2000 + years / 2 }, TimeBounds::defaultPrecisionMode);
    DocumentStyle::TimelineHeaderStyle header;
    header.primaryLabelFont = Font::withFamily(QStringLiteral("DejaVu Sans"), 12);
    TimeLayout layout(context, header, Locale::withIdentifier(QStringLiteral("en_US")));
    layout.updateTimeLayout();
    layout.setIndexConfig(TimeIndexStyle::dayStyle(), false);
    layout.setTimeScalePoints(20);
    const double x = layout.xForDate(DateValue(1990, 3, 1));
    layout.setTimeIndexRange(x, x + 1500);
    layout.updateTimeLayout();
    return layout;
}

qsizetype cellCount(const TimeLayout& layout)
{
    qsizetype cells = 0;
    for (const auto& row : layout.xgrid())
        cells += row.size();
    return cells;
}

// A scroll re-walks the visible cells and reuses labelers and measured
// lines: its cost must not depend on how long the timeline is.
void BM_ScrollUpdate(benchmark::State& state)
{
    TimeLayout layout = dayAxis(state.range(0));
    const double x = layout.timeIndexRange().lowerBound;
    bool right = false;
    for (auto _ : state) {
        right = !right;
        layout.setTimeIndexRange(x + (right ? 100 : 0), x + 1500 + (right ? 100 : 0));
        benchmark::DoNotOptimize(layout.updateTimeLayout());
    }
    state.counters["cells"] = double(cellCount(layout));
    state.counters["years"] = double(state.range(0));
}
BENCHMARK(BM_ScrollUpdate)->Arg(100)->Arg(10000)->Arg(1000000);

void BM_ZoomUpdate(benchmark::State& state)
{
    TimeLayout layout = dayAxis(state.range(0));
    bool in = false;
    for (auto _ : state) {
        in = !in;
        layout.setTimeScalePoints(in ? 24 : 20);
        benchmark::DoNotOptimize(layout.updateTimeLayout());
    }
    state.counters["cells"] = double(cellCount(layout));
}
BENCHMARK(BM_ZoomUpdate)->Arg(100)->Arg(10000)->Arg(1000000);

// A style change drops every cache and measures the scale limits anew.
void BM_StyleChangeUpdate(benchmark::State& state)
{
    TimeLayout layout = dayAxis(state.range(0));
    bool weeks = false;
    for (auto _ : state) {
        weeks = !weeks;
        layout.setIndexConfig(weeks ? TimeIndexStyle::weekStyle() : TimeIndexStyle::dayStyle(), true);
        benchmark::DoNotOptimize(layout.updateTimeLayout());
    }
}
BENCHMARK(BM_StyleChangeUpdate)->Arg(100)->Arg(10000)->Arg(1000000);

// The whole timeline in view at the smallest scale: the walk is bounded by
// what is shown, and at that scale the finer rows draw nothing.
void BM_WholeTimelineInView(benchmark::State& state)
{
    TimeLayout layout = dayAxis(state.range(0));
    layout.setTimeScalePoints(0);
    layout.setTimeIndexRange(layout.absoluteXRange().lowerBound, layout.absoluteXRange().upperBound);
    layout.updateTimeLayout();
    bool right = false;
    const auto [lo, hi] = layout.timeIndexRange();
    for (auto _ : state) {
        right = !right;
        layout.setTimeIndexRange(lo + (right ? 2 : 0), hi);
        benchmark::DoNotOptimize(layout.updateTimeLayout());
    }
    state.counters["cells"] = double(cellCount(layout));
    state.counters["width"] = hi - lo;
}
BENCHMARK(BM_WholeTimelineInView)->Arg(100)->Arg(10000)->Arg(1000000);

} // namespace
