#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/layout/text/TypesetLine.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using namespace vellumark;

// Fixed-date events with titles spread over `tracks` tracks in ten sections,
// each track holding a run of non-overlapping events, as a long timeline has.
std::shared_ptr<TimelineDocument> documentOf(
    int count, int tracks, std::shared_ptr<ChangeRouter> router = nullptr)
{
    TimelineDocument built;
    built.update(QStringLiteral("sections"), [](TimelineDocument::Mutation& m) {
        for (int i = 0; i < 10; ++i) {
            Section section;
            section.id = DocumentElementID<Section>(QStringLiteral("S%1").arg(i));
            m.addOrReplace(section);
        }
    });
    QHash<DocumentElementID<Event>, Event> events;
    events.reserve(count);
    const int perTrack = std::max(1, count / tracks);
    for (int i = 0; i < count; ++i) {
        const int track = i / perTrack;
        const int slot = i % perTrack;
        const DateValue start(1900 + slot / 10, 1 + slot % 10, 1);
        const DateValue end(1900 + slot / 10, 2 + slot % 10, 1);
        Event event = Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(i)),
            DocumentElementID<Section>(QStringLiteral("S%1").arg(track % 10)), start,
            (i % 3 == 0) ? start : end);
        event.title = RichText::fromString(QStringLiteral("Event %1").arg(i));
        event.track = track;
        events.insert(event.id, event);
    }
    auto doc = std::make_shared<TimelineDocument>(nullptr, nullptr, std::move(router));
    TimelineDocument loaded(doc->iconCollection(), doc->imageLoader());
    loaded.replaceContents(built, false);
    loaded.setEvents(events);
    doc->replaceContents(loaded, false);
    return doc;
}

// A full pass that keeps what earlier passes cached: time axis, walk,
// events, labels, overflow, content and highlights. Cost must grow linearly
// with the events.
void BM_FullLayoutPass(benchmark::State& state)
{
    const auto doc = documentOf(int(state.range(0)), int(state.range(1)));
    Layout layout(doc);
    layout.performLayout();
    for (auto _ : state) {
        layout.invalidateLayout(Layout::LayoutInvalidations::everything);
        layout.performLayout();
        benchmark::DoNotOptimize(layout.positionedEventCount());
    }
    if (layout.positionedEventCount() != state.range(0))
        state.SkipWithError("not every event was positioned");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FullLayoutPass)
    ->Args({ 1000, 100 })
    ->Args({ 10000, 1000 })
    ->Args({ 100000, 1000 })
    ->Unit(benchmark::kMillisecond);

// A cold pass: every cached position and set label line is dropped first,
// as after loading the document.
void BM_ColdLayoutPass(benchmark::State& state)
{
    const auto doc = documentOf(int(state.range(0)), int(state.range(1)));
    Layout layout(doc);
    layout.performLayout();
    for (auto _ : state) {
        layout.relayoutFromScratch();
        benchmark::DoNotOptimize(layout.positionedEventCount());
    }
    if (layout.positionedEventCount() != state.range(0))
        state.SkipWithError("not every event was positioned");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ColdLayoutPass)
    ->Args({ 1000, 100 })
    ->Args({ 10000, 1000 })
    ->Args({ 100000, 1000 })
    ->Unit(benchmark::kMillisecond);

// What a user waits for when a document opens: a layout made for the loaded
// document and its first pass. Destroying the layout is not timed, as
// loading is timed without freeing the document.
void BM_FirstLayoutPass(benchmark::State& state)
{
    const auto doc = documentOf(int(state.range(0)), int(state.range(1)));
    qsizetype positioned = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto layout = std::make_unique<Layout>(doc);
        layout->performLayout();
        positioned = layout->positionedEventCount();
        benchmark::DoNotOptimize(positioned);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        layout.reset();
    }
    if (positioned != state.range(0))
        state.SkipWithError("not every event was positioned");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FirstLayoutPass)
    ->Args({ 1000, 100 })
    ->Args({ 10000, 1000 })
    ->Args({ 100000, 1000 })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A warm pass: one event's title is edited through the document, as a user
// does, and the live layout passes again; only that event's cache is dropped.
void BM_WarmLayoutPass(benchmark::State& state)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto doc = documentOf(int(state.range(0)), int(state.range(1)), router);
    Layout layout(doc);
    layout.performLayout();
    const DocumentElementID<Event> edited(QStringLiteral("E%1").arg(state.range(0) / 2));
    int edits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Event event = *doc->events().lookup(edited);
        event.title = RichText::fromString(QStringLiteral("Edited %1").arg(++edits));
        doc->update(QStringLiteral("Edit"), [&](TimelineDocument::Mutation& m) { m.addOrReplace(event); });
        state.ResumeTiming();
        layout.performLayout();
        benchmark::DoNotOptimize(layout.positionedEventCount());
    }
    if (layout.positionedEventCount() != state.range(0))
        state.SkipWithError("not every event was positioned");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WarmLayoutPass)
    ->Args({ 1000, 100 })
    ->Args({ 10000, 1000 })
    ->Args({ 100000, 1000 })
    ->Unit(benchmark::kMillisecond);

// The floor of a cold pass: setting one short label line, as every event's
// title is set at least once when nothing is cached.
void BM_TypesetOneLabelLine(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state) {
        const TypesetLine line(AttributedString(QStringLiteral("Event %1").arg(i++ % 10000)));
        benchmark::DoNotOptimize(line.width());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypesetOneLabelLine)->Unit(benchmark::kMicrosecond);

} // namespace
