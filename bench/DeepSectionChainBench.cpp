#include "support/ThreadClock.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/layout/Layout.h>

#include <benchmark/benchmark.h>

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace vellumark;
using SectionID = DocumentElementID<Section>;

constexpr int eventCount = 1000;

// `sections` sections, each inside the one before when `nested`, side by
// side otherwise; the events all sit in the last section, so the two shapes
// differ only in their nesting.
std::unique_ptr<TimelineDocument> chainDocument(int sections, bool nested)
{
    auto document = TimelineDocument::build([&](TimelineDocument::Mutation& m) {
        for (int i = 0; i < sections; ++i) {
            Section section;
            section.id = SectionID(QStringLiteral("S%1").arg(i));
            section.title = RichText::fromString(QStringLiteral("Level %1").arg(i));
            if (nested && i > 0)
                section.parentID = SectionID(QStringLiteral("S%1").arg(i - 1));
            m.addOrReplace(section);
        }
        const SectionID last(QStringLiteral("S%1").arg(sections - 1));
        QHash<DocumentElementID<Event>, Event> events;
        events.reserve(eventCount);
        for (int i = 0; i < eventCount; ++i) {
            const DateValue day(2000 + i % 20, 1 + i % 12, 1 + i % 28);
            Event event = Event::make(DocumentElementID<Event>(QStringLiteral("E%1").arg(i)), last, day, day);
            event.title = RichText::fromString(QStringLiteral("Item %1").arg(i));
            events.insert(event.id, std::move(event));
        }
        m.doc().setEvents(events);
    });
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    document->checkAndFixup(problems);
    return document;
}

// What the window does with an opened document: an editing context loads it
// and its layout makes the first pass. Reports the first, median and slowest
// iteration on this thread's processor clock.
void BM_OpenSectionChain(benchmark::State& state)
{
    const auto document = chainDocument(int(state.range(0)), state.range(1) != 0);
    std::vector<double> milliseconds;
    qsizetype positioned = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        auto ec = EditingContext::create(true);
        ec->reload(*document, EditingContext::ReloadType::regularDocument());
        ec->wholeLayout()->performLayout();
        positioned = ec->wholeLayout()->positionedEventCount();
        const double elapsed = threadSeconds() - start;
        state.SetIterationTime(elapsed);
        milliseconds.push_back(elapsed * 1000);
        state.PauseTiming();
        ec.reset();
        state.ResumeTiming();
    }
    if (positioned != eventCount)
        state.SkipWithError("not every event was positioned");
    if (milliseconds.empty())
        return;
    state.counters["first_ms"] = milliseconds.front();
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["slowest_ms"] = milliseconds.back();
}
// Goal: the 10,000-deep chain within 2x of the 10,000 side by side.
BENCHMARK(BM_OpenSectionChain)
    ->ArgNames({ "sections", "nested" })
    ->Args({ 10000, 0 })
    ->Args({ 10000, 1 })
    ->Args({ 2000, 1 })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
