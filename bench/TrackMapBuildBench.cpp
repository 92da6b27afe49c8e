#include "support/RealisticDocuments.h"

#include <VellumarkCore/filter/EventFilter.h>
#include <VellumarkCore/filter/FilteringOptions.h>
#include <VellumarkCore/filter/TextSearchKeyCache.h>
#include <VellumarkCore/trackmap/TrackMap.h>

#include <benchmark/benchmark.h>

namespace {

using namespace vellumark;

// The track map built anew from the realistic document, as every filter
// change, paste and large delete does. Goal: well under 50 ms at 100,000.
void buildTrackMap(benchmark::State& state, const EventFilter& filter, bool packUntrackedEvents)
{
    const auto doc = realisticdocuments::realisticDocument(int(state.range(0)));
    TrackMap map(*doc);
    // The keystroke before made the search keys of the document's texts:
    // measured is a keystroke's rebuild, not the first search of a document.
    map.rebuildTrackMap(filter, FilteringOptions::hideSectionsWithoutMatches, packUntrackedEvents);
    for (auto _ : state) {
        map.rebuildTrackMap(filter, FilteringOptions::hideSectionsWithoutMatches, packUntrackedEvents);
        benchmark::DoNotOptimize(map.rootTrackGroup);
    }
    state.counters["depth"] = double(map.maximumGroupDepth);
    state.counters["searchKeys"] = double(TextSearchKeyCache::forThisThread().keyCount());
}

void BM_RebuildWithoutFilter(benchmark::State& state)
{
    buildTrackMap(state, EventFilter::any(), false);
}
BENCHMARK(BM_RebuildWithoutFilter)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A filter keystroke's filter: the text most events do not contain, negated
// (every event stays), and one that leaves about a tenth visible.
void BM_RebuildWithFilterKeepingAll(benchmark::State& state)
{
    buildTrackMap(state, EventFilter::not_(EventFilter::textContains(QStringLiteral("yyy"))), false);
}
BENCHMARK(BM_RebuildWithFilterKeepingAll)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RebuildWithFilterKeepingSome(benchmark::State& state)
{
    buildTrackMap(state, EventFilter::textContains(QStringLiteral("event 12")), false);
}
BENCHMARK(BM_RebuildWithFilterKeepingSome)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RebuildPackingUntracked(benchmark::State& state)
{
    buildTrackMap(state, EventFilter::any(), true);
}
BENCHMARK(BM_RebuildPackingUntracked)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
