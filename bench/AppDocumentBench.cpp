// Opening and saving a 100,000-event document as the application does.
#include <VellumarkApp/files/DocumentEncryptionCache.h>
#include <VellumarkApp/files/DocumentFileIO.h>
#include <VellumarkApp/document/TimelineNSDocument.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/module/Identifiers.h>

#include "support/GeneratedDocuments.h"
#include "support/StepTiming.h"
#include "support/ThreadClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace vellumark;
using generateddocuments::generatedDocument;

namespace {

QByteArray containerFile(int events)
{
    return composeDocument(*generatedDocument(events), std::nullopt, DocumentSavingOptions::standard());
}

// Waits for the save's events instead of polling, so that the main thread
// leaves the processors to the save.
void runUntilSaved(TimelineNSDocument& document)
{
    while (document.isSaving())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The generated document of that many events, read into `document` as
// opening the file at `path` would.
void openAt(TimelineNSDocument& document, int events, const QString& path)
{
    DocumentReadResult read = readDocumentData(containerFile(events), DocumentEncryptionCache::shared());
    document.readFromLoaded(std::move(*read.loaded), Identifiers::documentTypeIdentifier, path);
}

// An edit before each save, so that every save has something new to write.
void renameOneEvent(TimelineNSDocument& document, int round)
{
    document.ec().doc().update(QStringLiteral("Rename"), [round](TimelineDocument::Mutation& m) {
        m.updateEvent(DocumentElementID<Event>(QStringLiteral("E1")), [round](Event& event) {
            event.title = RichText::fromString(QStringLiteral("Round %1").arg(round));
        });
    });
}

} // namespace

// Opening as the application does (decoding, then the document's reload,
// layout and undo reset on the main thread) beside loadDocument and one
// layout pass of the loaded document. Goal: ratio under 1.2. Each side's
// documents are closed after the timing.
static void BM_AppOpenBesideLoadAndLayout(benchmark::State& state)
{
    const QByteArray bytes = containerFile(int(state.range(0)));
    double peerSeconds = 0;
    double oursSeconds = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeDefault();
        DocumentLoadResult<LoadedDocument> loaded = loadDocument(
            bytes, [](const auto&) { return std::nullopt; }, problems);
        std::shared_ptr<TimelineDocument> peerDocument = std::move(loaded.value->document);
        auto layout = std::make_unique<Layout>(peerDocument);
        layout->performLayout();
        const double between = threadSeconds();
        DocumentReadResult read = readDocumentData(bytes, DocumentEncryptionCache::shared());
        auto document = std::make_unique<TimelineNSDocument>();
        document->readFromLoaded(std::move(*read.loaded), Identifiers::documentTypeIdentifier, std::nullopt);
        const double end = threadSeconds();
        peerSeconds += between - start;
        oursSeconds += end - between;
        state.SetIterationTime(end - between);
        benchmark::DoNotOptimize(document);
    }
    state.counters["peer_ms"] = benchmark::Counter(peerSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
}
// Fixed iterations: each one opens 100,000 events.
BENCHMARK(BM_AppOpenBesideLoadAndLayout)
    ->Arg(100'000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// How long a save holds the main thread: collecting the display state, the
// snapshot and handing the rest to a worker. Goal: under 20 ms. Each
// iteration edits one event first, so every save has something new to write;
// write_ms is the worker's composing and writing, untimed here.
static void BM_AppSaveMainThreadPart(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("big.vellumark"));
    TimelineNSDocument document;
    openAt(document, int(state.range(0)), path);
    double writeSeconds = 0;
    int round = 0;
    for (auto _ : state) {
        renameOneEvent(document, round++);
        const auto start = std::chrono::steady_clock::now();
        document.saveToURL(path, TimelineNSDocument::SaveOperation::save);
        const auto handedOver = std::chrono::steady_clock::now();
        runUntilSaved(document);
        const auto written = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(handedOver - start).count());
        writeSeconds += std::chrono::duration<double>(written - handedOver).count();
    }
    state.counters["write_ms"] = benchmark::Counter(writeSeconds * 1e3, benchmark::Counter::kAvgIterations);
}
// Fixed iterations: the timed part is short, the untimed write is not.
BENCHMARK(BM_AppSaveMainThreadPart)
    ->Arg(100'000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The whole save a person waits for, from the command to the file on disk:
// the main thread's part, the worker's composing, compressing and writing,
// and the main thread taking the result. Goal: a second at 100,000 events.
// Each iteration edits one event first; file_MB is the size on disk.
static void BM_AppSaveUntilOnDisk(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("big.vellumark"));
    TimelineNSDocument document;
    openAt(document, int(state.range(0)), path);
    StepTimes steps;
    int round = 0;
    for (auto _ : state) {
        renameOneEvent(document, round++);
        const StepTimes::Mark start = StepTimes::now();
        document.saveToURL(path, TimelineNSDocument::SaveOperation::save);
        runUntilSaved(document);
        steps.add(state, start);
    }
    steps.report(state);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1 << 20);
}
// Fixed iterations: each one saves 100,000 events.
BENCHMARK(BM_AppSaveUntilOnDisk)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
