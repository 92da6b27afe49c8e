#include <VellumarkCore/dates/DateComputer.h>
#include <VellumarkCore/time/TimeContext.h>

#include <benchmark/benchmark.h>

namespace {

using namespace vellumark;

// Committing an edit recomputes only the touched events and those that
// depend on today; a document of many fixed-date events must not pay for all.
DocumentElementCollection<Event> documentEvents(int count)
{
    QList<Event> events;
    events.reserve(count);
    for (int i = 0; i < count; ++i) {
        const DateValue day(1800 + i % 400, 1 + i % 12, 1 + i % 28);
        Event event { .id = DocumentElementID<Event>(QStringLiteral("E%1").arg(i)),
            .dateFormula = DateFormula::fromDateValue(day),
            .date = day,
            .endFormula = i % 100 == 0
                ? DateFormula::adding(3, TimeUnit::day, DateFormula::today())
                : DateFormula::adding(2, TimeUnit::week, DateFormula::eventStartDate()),
            .end = day };
        events.append(event);
    }
    // Built at once: inserting one by one in identifier order would move
    // half the collection per event.
    return DocumentElementCollection<Event>(std::move(events));
}

void BM_ComputeDatesIncremental(benchmark::State& state)
{
    TimeContext context;
    context.today = DateValue(2024, 6, 1);
    const DocumentElementCollection<Event> original = documentEvents(int(state.range(0)));
    const QSet<DocumentElementID<Event>> changed { DocumentElementID<Event>(QStringLiteral("E7")) };
    for (auto _ : state) {
        DocumentElementCollection<Event> events = original;
        benchmark::DoNotOptimize(DateComputer().computeDates(events, changed, context, true, false));
    }
}
BENCHMARK(BM_ComputeDatesIncremental)->Arg(20000);

// Opening a document recomputes every event: the cost per event
// ("per_event", seconds) must not grow with the document.
void BM_ComputeDatesAll(benchmark::State& state)
{
    TimeContext context;
    context.today = DateValue(2024, 6, 1);
    const DocumentElementCollection<Event> original = documentEvents(int(state.range(0)));
    for (auto _ : state) {
        DocumentElementCollection<Event> events = original;
        benchmark::DoNotOptimize(DateComputer().computeDates(events, {}, context, true, true));
    }
    state.counters["per_event"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComputeDatesAll)->Arg(100)->Arg(1000)->Arg(10000)->Arg(20000);

// Adding days costs the same whatever the count.
void BM_AddDays(benchmark::State& state)
{
    TimeContext context;
    const DateValue start(1582, 10, 4);
    std::int64_t count = state.range(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(context.add(count, TimeUnit::day, start));
}
BENCHMARK(BM_AddDays)->Arg(1)->Arg(1000000)->Arg(1000000000);

} // namespace
