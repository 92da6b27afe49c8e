#include "support/ThreadClock.h"

#include <VellumarkApp/window/SectionManagementTree.h>
#include <VellumarkApp/window/SectionTreeModel.h>

#include <VellumarkCore/document/TimelineDocument.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace vellumark;
using SectionID = DocumentElementID<Section>;

// Sections in groups of ten: a top-level section with nine subsections,
// each subsection holding two events.
std::unique_ptr<TimelineDocument> sectionTree(int sections)
{
    return TimelineDocument::build([sections](TimelineDocument::Mutation& m) {
        std::optional<SectionID> parent;
        for (int i = 0; i < sections; ++i) {
            Section section;
            section.id = SectionID(QStringLiteral("S%1").arg(i + 1));
            section.title = RichText::fromString(QStringLiteral("Section %1").arg(i + 1));
            section.track = i * 3;
            section.parentID = i % 10 == 0 ? std::nullopt : parent;
            if (i % 10 == 0)
                parent = section.id;
            m.addOrReplace(section);
            if (i % 10 == 0)
                continue;
            for (int e = 0; e < 2; ++e) {
                const DateValue day(2000 + i % 20, 1 + e, 1 + i % 28);
                Event event = Event::make(
                    DocumentElementID<Event>(QStringLiteral("E%1-%2").arg(i).arg(e)), section.id, day, day);
                event.track = i * 3 + 1 + e;
                m.addOrReplace(event);
            }
        }
    });
}

// The section manager's rebuild after one rename, with its outline model
// following the deltas: the tree walk, the node updates and the row
// changes. Goal: under 10 ms with 10,000 sections, linear in the sections.
void BM_RebuildAfterRename(benchmark::State& state)
{
    const int sections = int(state.range(0));
    const std::unique_ptr<TimelineDocument> doc = sectionTree(sections);
    SectionManagementTree tree;
    SectionTreeModel model(tree.root(), {});
    model.apply(tree.rebuild(*doc), true);

    std::vector<double> milliseconds;
    std::vector<double> wallMilliseconds;
    int round = 0;
    for (auto _ : state) {
        // A section in the middle renamed, outside the timing.
        const SectionID renamed(QStringLiteral("S%1").arg(sections / 2 + 2));
        doc->update(QStringLiteral("Rename Section"), [&](const TimelineDocument::Mutation& m) {
            m.updateSection(renamed, [&](Section& s) {
                s.title = RichText::fromString(QStringLiteral("Renamed %1").arg(++round));
            });
        });
        const auto wallStart = std::chrono::steady_clock::now();
        const double start = threadSeconds();
        const SectionTreeUpdate update = tree.rebuild(*doc);
        model.apply(update, false);
        const double elapsed = threadSeconds() - start;
        const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - wallStart;
        benchmark::DoNotOptimize(update.deltas.size());
        state.SetIterationTime(elapsed);
        milliseconds.push_back(elapsed * 1000);
        wallMilliseconds.push_back(wall.count());
    }
    if (milliseconds.empty())
        return;
    // Processor time of the thread (the figures the goal is judged by on a
    // shared machine), and wall time beside it.
    state.counters["first_ms"] = milliseconds.front();
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["slowest_ms"] = milliseconds.back();
    state.counters["us_per_1000_sections"] = milliseconds[milliseconds.size() / 2] * 1000.0 * 1000 / sections;
    state.counters["first_wall_ms"] = wallMilliseconds.front();
    std::sort(wallMilliseconds.begin(), wallMilliseconds.end());
    state.counters["median_wall_ms"] = wallMilliseconds[wallMilliseconds.size() / 2];
    state.counters["slowest_wall_ms"] = wallMilliseconds.back();
}

BENCHMARK(BM_RebuildAfterRename)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// A control: each section of the document in order, its parent link and its
// content summary, without a tree. The document's sections and summaries are
// scattered over the heap, so the cost per section grows once they no longer
// fit the caches; the rebuild after a rename reads neither for the sections
// it left alone, and stays linear.
void BM_ReadSectionsAndSummaries(benchmark::State& state)
{
    const int sections = int(state.range(0));
    const std::unique_ptr<TimelineDocument> doc = sectionTree(sections);
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const double start = threadSeconds();
        std::int64_t seen = 0;
        for (const Section& section : doc->sections().inOrder()) {
            seen += section.parentID ? 1 : 0;
            seen += doc->summary().summary(section.id).recursiveEventCount;
        }
        const double elapsed = threadSeconds() - start;
        benchmark::DoNotOptimize(seen);
        state.SetIterationTime(elapsed);
        milliseconds.push_back(elapsed * 1000);
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["us_per_1000_sections"] = milliseconds[milliseconds.size() / 2] * 1000.0 * 1000 / sections;
}

BENCHMARK(BM_ReadSectionsAndSummaries)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

} // namespace
