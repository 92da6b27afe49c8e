#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/Event.h>

#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

namespace {

using namespace vellumark;

Event eventNumber(int i)
{
    const DateValue day(1800 + i % 400, 1 + i % 12, 1 + i % 28);
    return Event { .id = DocumentElementID<Event>(QStringLiteral("E%1").arg(i)),
        .dateFormula = DateFormula::fromDateValue(day),
        .date = day,
        .endFormula = DateFormula::adding(2, TimeUnit::week, DateFormula::eventStartDate()),
        .end = day,
        .title = RichText::fromString(QStringLiteral("Event %1").arg(i), RichText::noteStorageFont()) };
}

DocumentElementCollection<Event> documentEvents(int count)
{
    QList<Event> events;
    events.reserve(count);
    for (int i = 0; i < count; ++i)
        events.append(eventNumber(i));
    return DocumentElementCollection<Event>(std::move(events));
}

// Every edit works on a copy of the document: copying the events and
// replacing one must not cost a copy of every event (goal: under 1 ms at
// 100,000 events).
void BM_CopyAndReplaceOne(benchmark::State& state)
{
    const DocumentElementCollection<Event> original = documentEvents(int(state.range(0)));
    Event retitled = *original.lookup(DocumentElementID<Event>(QStringLiteral("E777")));
    retitled.isBookmarked = true;
    for (auto _ : state) {
        DocumentElementCollection<Event> events = original;
        events.insertOrReplace(retitled);
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(BM_CopyAndReplaceOne)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same with a new start day, which moves the event.
void BM_CopyAndMoveOne(benchmark::State& state)
{
    const DocumentElementCollection<Event> original = documentEvents(int(state.range(0)));
    Event moved = *original.lookup(DocumentElementID<Event>(QStringLiteral("E777")));
    moved.setFixedStart(DateValue(2150, 6, 1));
    for (auto _ : state) {
        DocumentElementCollection<Event> events = original;
        events.insertOrReplace(moved);
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(BM_CopyAndMoveOne)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Copying, deleting one event and comparing with the original, as a commit does.
void BM_CopyRemoveOneAndDiff(benchmark::State& state)
{
    const DocumentElementCollection<Event> original = documentEvents(int(state.range(0)));
    const QList<DocumentElementID<Event>> removing { DocumentElementID<Event>(QStringLiteral("E777")) };
    for (auto _ : state) {
        DocumentElementCollection<Event> events = original;
        events.removeIDs(removing);
        benchmark::DoNotOptimize(original.changesTo(events));
    }
    state.counters["per_event"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CopyRemoveOneAndDiff)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Building from a list: the cost per event ("per_event", seconds) must not
// grow with the count.
void BM_BuildFromList(benchmark::State& state)
{
    QList<Event> events;
    for (int i = 0; i < state.range(0); ++i)
        events.append(eventNumber(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(DocumentElementCollection<Event>(events));
    state.counters["per_event"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildFromList)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Inserting one by one, in the order a document is typed in.
void BM_InsertInIdentifierOrder(benchmark::State& state)
{
    QList<Event> events;
    for (int i = 0; i < state.range(0); ++i)
        events.append(eventNumber(i));
    for (auto _ : state) {
        DocumentElementCollection<Event> collection;
        for (const Event& event : std::as_const(events))
            collection.insertOrReplace(event);
        benchmark::DoNotOptimize(collection);
    }
    state.counters["per_event"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InsertInIdentifierOrder)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every tenth event, as a selection spread over the document would give.
QList<Event> everyTenth(const DocumentElementCollection<Event>& events)
{
    QList<Event> picked;
    for (qsizetype i = 0; i < events.count(); i += 10)
        picked.append(events[i]);
    return picked;
}

// A tenth of the events moved one day in a copy of the document, as a nudge
// of a large selection stores them.
void BM_CopyAndReplaceEveryTenth(benchmark::State& state)
{
    const DocumentElementCollection<Event> original = documentEvents(int(state.range(0)));
    // Copies of the stored events, whose identifiers share their texts.
    QList<Event> moved = everyTenth(original);
    for (qsizetype i = 0; i < moved.size(); ++i)
        moved[i].setFixedStart(DateValue(1800 + i % 400, 1 + i % 12, 1 + (i + 1) % 28));
    for (auto _ : state) {
        DocumentElementCollection<Event> events = original;
        events.insertOrReplaceAll(moved);
        benchmark::DoNotOptimize(events);
    }
}
BENCHMARK(BM_CopyAndReplaceEveryTenth)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same as a nudge stores them: handles to the moved events made
// beforehand, written into a copy of the document whose events and index
// were pushed out of the nearer caches by the rest of the edit. Only the
// write is timed. Each moves a year on, and so changes place.
void BM_StoreMovedHandlesEveryTenth(benchmark::State& state)
{
    const DocumentElementCollection<Event> original = documentEvents(int(state.range(0)));
    QList<Event> picked = everyTenth(original);
    DocumentElementCollection<Event>::List moved;
    moved.reserve(picked.size());
    for (Event& event : picked) {
        const DateValue day = event.date;
        event.setFixedStart(DateValue(day.year() + 1, day.month(), day.day()));
        event.end = event.date;
        moved.append(std::move(event));
    }
    std::vector<char> elsewhere(std::size_t(64) << 20, 1);
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<DocumentElementCollection<Event>> events = original;
        for (std::size_t i = 0; i < elsewhere.size(); i += 64)
            elsewhere[i] = char(elsewhere[i] + 1);
        benchmark::ClobberMemory();
        state.ResumeTiming();
        events->insertOrReplaceAll(moved);
        benchmark::DoNotOptimize(*events);
        state.PauseTiming();
        events.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreMovedHandlesEveryTenth)->Arg(100000)->Unit(benchmark::kMillisecond);

// A tenth of the events deleted from a copy, and the copy compared with the
// original, as a commit of a large delete does.
void BM_CopyRemoveEveryTenthAndDiff(benchmark::State& state)
{
    const DocumentElementCollection<Event> original = documentEvents(int(state.range(0)));
    QList<DocumentElementID<Event>> removing;
    for (const Event& event : everyTenth(original))
        removing.append(event.id);
    for (auto _ : state) {
        DocumentElementCollection<Event> events = original;
        events.removeIDs(removing);
        benchmark::DoNotOptimize(original.changesTo(events));
    }
}
BENCHMARK(BM_CopyRemoveEveryTenthAndDiff)->Arg(100000)->Unit(benchmark::kMillisecond);

// Looking up a tenth of the events by identifiers that share their text
// with the stored ones, one by one and all at once. Between rounds a walk
// through a large block of memory, untimed, pushes the index and the events
// out of the nearer caches, as the rest of an edit would.
void BM_LookUpEveryTenth(benchmark::State& state)
{
    const DocumentElementCollection<Event> events = documentEvents(int(state.range(0)));
    QList<DocumentElementID<Event>> ids;
    for (const Event& event : everyTenth(events))
        ids.append(event.id);
    const bool atOnce = state.range(1) != 0;
    std::vector<char> elsewhere(std::size_t(64) << 20, 1);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < elsewhere.size(); i += 64)
            elsewhere[i] = char(elsewhere[i] + 1);
        benchmark::ClobberMemory();
        state.ResumeTiming();
        qsizetype tracks = 0;
        if (atOnce) {
            events.byKey().findEach(
                ids.size(), [&](qsizetype i) -> const DocumentElementID<Event>& { return ids.at(i); },
                [&](qsizetype, const Event* event) { tracks += event->track.value_or(0); });
        } else {
            for (const DocumentElementID<Event>& id : std::as_const(ids))
                tracks += events.byKey().find(id)->track.value_or(0);
        }
        benchmark::DoNotOptimize(tracks);
    }
}
BENCHMARK(BM_LookUpEveryTenth)->ArgsProduct({ { 100000 }, { 0, 1 } })->Unit(benchmark::kMicrosecond);

} // namespace
