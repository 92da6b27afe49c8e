#include <VellumarkCore/layout/records/PositionedEventMap.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace vellumark;

PositionedEvent labelledEvent(qsizetype i)
{
    PositionedEvent event;
    event.positionableEvent = PositionableEvent(DocumentElementID<Event>(QStringLiteral("e%1").arg(i)),
        RichText::empty(), { 2021, 3, 1 }, { 2021, 3, 1 }, false);
    event.timeBounds = Rect(double(i), 10, 4, 12);
    TextFrame frame;
    frame.frame = Rect(double(i) + 6, 8, 80, 30);
    frame.lines.resize(2);
    event.textFrame = std::move(frame);
    return event;
}

// One drag step's pass over the placed events of a realistic document
// (44,265 placed, each with a two-line label): the stretches of kept rows
// carried 30 entries at a time and moved down, after one event near the top
// left its row for a later one, so that the placing order changes there.
// The second argument is how many entries stand before the change.
void BM_CarryAfterChangedOrder(benchmark::State& state)
{
    const auto count = qsizetype(state.range(0));
    const auto changeAt = qsizetype(state.range(1));
    PositionedEventMap map;
    for (qsizetype i = 0; i < count; ++i)
        map.insertOrAssign(labelledEvent(i));
    constexpr qsizetype stretch = 30;
    double dy = 20;
    for (auto _ : state) {
        map.restartCarrying();
        map.carry(0, changeAt, 0);
        // The entry at changeAt is placed again after the next stretch.
        const PositionedEvent moved = map.values().at(changeAt);
        map.carry(changeAt + 1, stretch, dy);
        map.insertOrAssign(moved);
        for (qsizetype first = changeAt + 1 + stretch; first < count; first += stretch)
            map.carry(first, std::min(stretch, count - first), dy);
        map.dropUnplaced();
        dy = -dy;
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(BM_CarryAfterChangedOrder)
    ->ArgNames({ "placed", "changeAt" })
    ->Args({ 44'265, 1'400 })
    ->Args({ 44'265, 37'500 })
    ->Unit(benchmark::kMillisecond);

// The same pass with the events after the change placed again rather than
// carried (the rows laid out anew): each is looked up by its identifier.
void BM_PlaceAfterChangedOrder(benchmark::State& state)
{
    const auto count = qsizetype(state.range(0));
    PositionedEventMap map;
    for (qsizetype i = 0; i < count; ++i)
        map.insertOrAssign(labelledEvent(i));
    for (auto _ : state) {
        state.PauseTiming();
        // Near the top, an event goes far down: the order changes there.
        QList<PositionedEvent> order = map.values();
        order.move(10, order.size() - 1);
        state.ResumeTiming();
        map.restartCarrying();
        for (PositionedEvent& event : order)
            map.insertOrAssign(std::move(event));
        map.dropUnplaced();
        benchmark::DoNotOptimize(map.size());
    }
}
BENCHMARK(BM_PlaceAfterChangedOrder)->ArgNames({ "placed" })->Arg(44'265)->Unit(benchmark::kMillisecond);

} // namespace
