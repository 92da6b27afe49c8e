#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include "support/ExpatPeer.h"
#include "support/ForeignDocuments.h"
#include "support/GeneratedDocuments.h"
#include "support/PeerTiming.h"
#include "support/RealisticDocuments.h"
#include "support/ThreadClock.h"

#include <malloc.h>

#include <vector>

using namespace vellumark;
using generateddocuments::Consistency;
using generateddocuments::generatedDocument;
using generateddocuments::plain;
using generateddocuments::plainFile;

namespace {

// The main arena's allocated bytes and the blocks malloc mapped on their
// own (large allocations are not in the arena); the load runs on this thread.
std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Loading a plain file (parse, readers, date computation, the check) beside
// expat's bare parse of the same bytes. bytes_per_event: the heap the loaded
// document holds, divided by its events. Closing the document is not timed.
void measureLoadOf(benchmark::State& state, const QByteArray& bytes)
{
    const int events = int(state.range(0));
    double heldBytes = 0;
    // Kept until the loop ends, so that no iteration times freeing the last one.
    std::vector<DocumentLoadResult<LoadedDocumentContents>> loaded;
    measureBesidePeer(
        state,
        [&] {
            const std::size_t before = heapInUse();
            DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
            loaded.push_back(loadDocumentWithoutPassword(bytes, problems));
            heldBytes = double(heapInUse() - before);
            if (loaded.back().kind != DocumentLoadResult<LoadedDocumentContents>::Kind::success)
                state.SkipWithError("load failed");
            benchmark::DoNotOptimize(loaded.back());
        },
        [&] { benchmark::DoNotOptimize(expatpeer::parseWithExpat(bytes)); });
    loaded.clear();
    state.counters["bytes_per_event"] = heldBytes / events;
    state.counters["file_MB"] = double(bytes.size()) / (1 << 20);
    state.counters["time_per_event"] = benchmark::Counter(
        double(events), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void measureLoad(benchmark::State& state, Consistency consistency)
{
    measureLoadOf(state, plainFile(int(state.range(0)), consistency));
}

} // namespace

// A file as the application saves it.
static void BM_DocumentLoadBesideExpat(benchmark::State& state)
{
    measureLoad(state, Consistency::asSaved);
}
BENCHMARK(BM_DocumentLoadBesideExpat)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A file that was never checked: the check repairs every event.
static void BM_DocumentLoadUncheckedBesideExpat(benchmark::State& state)
{
    measureLoad(state, Consistency::unchecked);
}
BENCHMARK(BM_DocumentLoadUncheckedBesideExpat)->Arg(10'000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A realistic document (nested and collapsed sections, computed starts,
// ends counted from the start) written without track numbers, as other
// programs write the format: the check places every event.
static void BM_RealisticDocumentWithoutTracksLoadBesideExpat(benchmark::State& state)
{
    const auto document = realisticdocuments::uncheckedRealisticDocument(int(state.range(0)));
    measureLoadOf(state, composeDocument(*document, std::nullopt, plain));
}
BENCHMARK(BM_RealisticDocumentWithoutTracksLoadBesideExpat)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A document written elsewhere (2,000 nested sections at 100,000 events, no
// track numbers, points, computed starts and ends, rich titles), its images
// left out (a plain file cannot hold them): the check places every event.
// Goal: within three times expat's bare parse.
static void BM_ForeignDocumentLoadBesideExpat(benchmark::State& state)
{
    const auto document
        = foreigndocuments::uncheckedForeignDocument(int(state.range(0)), foreigndocuments::Images::none);
    measureLoadOf(state, composeDocument(*document, std::nullopt, plain));
}
BENCHMARK(BM_ForeignDocumentLoadBesideExpat)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A chain of sections each inside the one before, an event in the deepest:
// loading must stay linear in the sections however deep they nest.
static void BM_NestedSectionChainLoad(benchmark::State& state)
{
    const int depth = int(state.range(0));
    const auto document = TimelineDocument::build([depth](TimelineDocument::Mutation& m) {
        for (int i = 1; i <= depth; ++i) {
            Section section;
            section.id = DocumentElementID<Section>(QStringLiteral("S%1").arg(i));
            if (i > 1)
                section.parentID = DocumentElementID<Section>(QStringLiteral("S%1").arg(i - 1));
            m.addOrReplace(section);
        }
        m.addOrReplace(Event::make(DocumentElementID<Event>(QStringLiteral("E1")),
            DocumentElementID<Section>(QStringLiteral("S%1").arg(depth)), DateValue(2000, 1, 1),
            DateValue(2000, 2, 1)));
    });
    const QByteArray bytes = composeDocument(*document, std::nullopt, plain);
    std::vector<DocumentLoadResult<LoadedDocumentContents>> loaded;
    for (auto _ : state) {
        const double start = threadSeconds();
        DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
        loaded.push_back(loadDocumentWithoutPassword(bytes, problems));
        state.SetIterationTime(threadSeconds() - start);
        if (loaded.back().kind != DocumentLoadResult<LoadedDocumentContents>::Kind::success)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_NestedSectionChainLoad)->Arg(1000)->Arg(10'000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The check alone, as it runs on a file the application saved once that file
// is read: each iteration checks a fresh copy of the loaded document.
static void BM_DocumentCheckOfSavedDocument(benchmark::State& state)
{
    const QByteArray bytes = plainFile(int(state.range(0)));
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    const DocumentLoadResult<LoadedDocumentContents> loaded = loadDocumentWithoutPassword(bytes, problems);
    if (loaded.kind != DocumentLoadResult<LoadedDocumentContents>::Kind::success) {
        state.SkipWithError("load failed");
        return;
    }
    std::vector<std::unique_ptr<TimelineDocument>> checked;
    for (auto _ : state) {
        auto copy = std::make_unique<TimelineDocument>(*loaded.value->document, false);
        const double start = threadSeconds();
        const bool usable = copy->checkAndFixup(problems);
        state.SetIterationTime(threadSeconds() - start);
        if (!usable)
            state.SkipWithError("check failed");
        checked.push_back(std::move(copy));
    }
}
BENCHMARK(BM_DocumentCheckOfSavedDocument)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The check alone on the realistic document as the reader hands it over
// (days not computed, no tracks, most events outside leaf sections). Each
// iteration checks a fresh copy whose events only it holds, as a document
// being opened does; making the copy is not timed.
static void BM_RealisticDocumentCheck(benchmark::State& state)
{
    const int events = int(state.range(0));
    const auto unchecked = realisticdocuments::uncheckedRealisticDocument(events);
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    std::vector<std::unique_ptr<TimelineDocument>> checked;
    for (auto _ : state) {
        auto copy = std::make_unique<TimelineDocument>(*unchecked, false);
        copy->setEvents(DocumentElementCollection<Event>(unchecked->events().inOrder().toList()));
        const double start = threadSeconds();
        const bool usable = copy->checkAndFixup(problems);
        state.SetIterationTime(threadSeconds() - start);
        if (!usable)
            state.SkipWithError("check failed");
        checked.push_back(std::move(copy));
    }
    state.counters["time_per_event"] = benchmark::Counter(
        double(events), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RealisticDocumentCheck)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The same on the foreign document: most of reading it is placing its events.
static void BM_ForeignDocumentCheck(benchmark::State& state)
{
    const int events = int(state.range(0));
    const auto unchecked = foreigndocuments::uncheckedForeignDocument(events);
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    std::vector<std::unique_ptr<TimelineDocument>> checked;
    for (auto _ : state) {
        auto copy = std::make_unique<TimelineDocument>(*unchecked, false);
        copy->setEvents(DocumentElementCollection<Event>(unchecked->events().inOrder().toList()));
        const double start = threadSeconds();
        const bool usable = copy->checkAndFixup(problems);
        state.SetIterationTime(threadSeconds() - start);
        if (!usable)
            state.SkipWithError("check failed");
        checked.push_back(std::move(copy));
    }
}
BENCHMARK(BM_ForeignDocumentCheck)
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

static void BM_DocumentSave(benchmark::State& state)
{
    const auto document = generatedDocument(int(state.range(0)));
    const DocumentSavingOptions& options = state.range(1) ? DocumentSavingOptions::standard() : plain;
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = composeDocument(*document, std::nullopt, options);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetLabel(state.range(1) ? "archive" : "plain");
    state.SetBytesProcessed(state.iterations() * size);
    // Seconds per event: the same figure for every size while saving stays linear.
    state.counters["time_per_event"] = benchmark::Counter(
        double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DocumentSave)
    ->Args({ 10'000, 0 })
    ->Args({ 10'000, 1 })
    ->Args({ 100'000, 0 })
    ->Args({ 100'000, 1 })
    ->Unit(benchmark::kMillisecond);
