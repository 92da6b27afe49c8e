// Opening a 100,000-event document as `vellumark FILE` does, in a fresh
// process, to the first drawn window: each iteration starts this program
// anew to open the file once (a warm process has its heap grown, its fonts
// and its caches filled, and would time less than a person waits). The time
// runs from the launch to the drawn window; reading is the reading and
// decoding of the file into a document in that same process (the part the
// program does on a worker thread). Goals: drawn within 1.3 times the
// reading, and no turn of the main thread over 100 ms until the layout is
// finished. Shapes: 0, a document as the application
// saves it; 1, one written elsewhere (no track numbers, 2,000 nested
// sections, images).
//
// VELLUMARK_BENCH_SCREENSHOT=file.png also writes the first drawn window.
#include <VellumarkApp/files/DocumentEncryptionCache.h>
#include <VellumarkApp/files/DocumentFileIO.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/layout/Layout.h>
#include <VellumarkCore/module/Identifiers.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include "support/ForeignDocuments.h"
#include "support/RealisticDocuments.h"
#include "support/StepTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <malloc.h>
#include <unistd.h>

using namespace vellumark;

namespace {

using Clock = std::chrono::steady_clock;

// The child process opens the file named here and prints its clock readings.
constexpr char childVariable[] = "VELLUMARK_BENCH_OPEN_CHILD";
constexpr char childLine[] = "vellumark-open";

// The heap in use: the main arena's allocated bytes and the blocks malloc
// mapped on their own.
long long heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

// What the process holds in memory (resident pages), as a person sees it.
long long residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

qint64 nowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// In the child: opens the file as the program does and prints the steady
// clock (shared by every process) at the start of reading, once read (the
// worker's part), once adopted by the document on the main thread, once the
// window is shown with its first pass, once drawn and once the rest of the
// layout is finished in the event loop's turns; then the longest of those
// turns, and the heap the open window holds beyond what the process held
// before reading, once read and once laid out.
void openOnceInChild(benchmark::State& state)
{
    const QString path = qEnvironmentVariable(childVariable);
    for (auto _ : state) {
        const long long heapBefore = heapInUse();
        const long long residentBefore = residentBytes();
        const qint64 start = nowNanoseconds();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the file did not open");
            return;
        }
        DocumentReadResult read = readDocumentData(file.readAll(), DocumentEncryptionCache::shared());
        if (!read.loaded) {
            state.SkipWithError("the file did not read");
            return;
        }
        const qint64 loaded = nowNanoseconds();
        const long long heapRead = heapInUse() - heapBefore;
        // The turn that takes the read document: as the document controller
        // does when a read it started ends.
        auto document = std::make_shared<TimelineNSDocument>();
        document->readFromLoaded(std::move(*read.loaded), Identifiers::documentTypeIdentifier, path,
            TimelineNSDocument::FirstLayout::byTheWindow);
        document->setFileURL(path);
        const qint64 adopted = nowNanoseconds();
        TimelineDocumentController controller;
        controller.addDocument(document);
        controller.showDocument(document);
        TimelineNSWindowController& window = *document->window();
        TimelineView& view = *window.timelineView();
        const qint64 shown = nowNanoseconds();
        QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&frame);
            window.render(&painter);
        }
        const qint64 painted = nowNanoseconds();
        const long long heapLaidOut = heapInUse() - heapBefore;
        // The rest, in the turns after: each turn timed on its own.
        const std::shared_ptr<Layout> layout = document->ec().wholeLayout();
        qint64 slowestTurn = 0;
        const auto settled = [&] {
            return view.layoutStatus().kind == TimelineView::LayoutStatus::Kind::fullyOperational
                && layout->layoutInvalidations().rawValue == 0 && !layout->hasDeferredRows()
                && !layout->hasPendingRelease();
        };
        const qint64 settleBound = nowNanoseconds() + 120'000'000'000;
        while (!settled() && nowNanoseconds() < settleBound) {
            const qint64 before = nowNanoseconds();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            slowestTurn = std::max(slowestTurn, nowNanoseconds() - before);
        }
        const qint64 finished = nowNanoseconds();
        std::printf("%s %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld\n", childLine,
            static_cast<long long>(start), static_cast<long long>(loaded), static_cast<long long>(adopted),
            static_cast<long long>(shown), static_cast<long long>(painted), static_cast<long long>(finished),
            static_cast<long long>(slowestTurn), heapInUse() - heapBefore, heapRead, heapLaidOut,
            residentBytes() - residentBefore);
        std::fflush(stdout);
        if (const QByteArray shot = qgetenv("VELLUMARK_BENCH_SCREENSHOT"); !shot.isEmpty())
            frame.save(QString::fromLocal8Bit(shot));
        // The process ends right after: closing is not what a person waits for.
        std::_Exit(0);
    }
}

const bool childRegistered = [] {
    if (qEnvironmentVariableIsSet(childVariable))
        benchmark::RegisterBenchmark("BM_OpenOnceInChild", openOnceInChild)->Iterations(1);
    return true;
}();

} // namespace

// to_drawn: launch to the drawn window (the iteration time). Each phase on
// its own: reading_ms, reading and decoding (the worker's part); adopt_ms,
// the document taking it on the main thread; first_pass_ms, building the
// window and laying out the rows in view before it is shown; paint_ms, the
// first drawing; launch_ms, process start up to reading. drawn_over_reading:
// reading to the drawn window over reading alone (goal: at most 1.3).
// main_turn_ms: the longest the main thread is held, the turn that adopts
// the document, the one that shows the window, its drawing, and every turn until the
// rest of the layout is finished (settle_ms after the drawing); goal: under
// 100 ms. heap_bytes_per_event: the heap the open window holds, by event,
// once settled (goal: under 2 KB); read_ and laid_out_heap_bytes_per_event:
// the same once read and once drawn. resident_bytes_per_event: what the
// process holds in resident pages once settled beyond what it held before
// reading (the figure a person sees; heap freed to the allocator counts).
static void BM_WindowOpenToFirstPaint(benchmark::State& state)
{
    if (qEnvironmentVariableIsSet(childVariable)) {
        state.SkipWithError("only in the parent");
        return;
    }
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("big.vellumark"));
    {
        const int events = int(state.range(0));
        const QByteArray bytes = state.range(1) == 0
            ? composeDocument(*realisticdocuments::realisticDocument(events), std::nullopt,
                  DocumentSavingOptions::standard())
            : foreigndocuments::foreignFile(events);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    StepTimes toDrawn;
    StepTimes reading;
    StepTimes adopt;
    StepTimes firstPass;
    StepTimes paint;
    StepTimes launch;
    StepTimes settle;
    StepTimes ratio;
    StepTimes mainTurn;
    double heapPerEvent = 0;
    double readHeapPerEvent = 0;
    double laidOutHeapPerEvent = 0;
    double residentPerEvent = 0;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), path);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const qint64 launched = nowNanoseconds();
        child.start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--benchmark_filter=^BM_OpenOnceInChild/"),
                QStringLiteral("--benchmark_format=json") });
        child.waitForFinished(-1);
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        bool found = false;
        for (const QByteArray& line : lines) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() != 12 || fields[0] != childLine)
                continue;
            const auto seconds = [&](int from, int to) {
                return double(fields[to].toLongLong() - fields[from].toLongLong()) * 1e-9;
            };
            toDrawn.add(state, double(fields[5].toLongLong() - launched) * 1e-9);
            launch.add(double(fields[1].toLongLong() - launched) * 1e-9);
            reading.add(seconds(1, 2));
            adopt.add(seconds(2, 3));
            firstPass.add(seconds(3, 4));
            paint.add(seconds(4, 5));
            settle.add(seconds(5, 6));
            // A ratio, reported as if it were seconds: the counters read x1000.
            ratio.add(seconds(1, 5) / seconds(1, 2) * 1e-3);
            // Adopting and showing are turns of their own, as the document
            // controller runs them.
            mainTurn.add(std::max(
                { seconds(2, 3), seconds(3, 4), seconds(4, 5), double(fields[7].toLongLong()) * 1e-9 }));
            heapPerEvent = double(fields[8].toLongLong()) / double(state.range(0));
            readHeapPerEvent = double(fields[9].toLongLong()) / double(state.range(0));
            laidOutHeapPerEvent = double(fields[10].toLongLong()) / double(state.range(0));
            residentPerEvent = double(fields[11].toLongLong()) / double(state.range(0));
            found = true;
        }
        if (!found) {
            state.SkipWithError("the child process printed no figures");
            return;
        }
    }
    toDrawn.report(state);
    reading.report(state, "reading_");
    adopt.report(state, "adopt_");
    firstPass.report(state, "first_pass_");
    paint.report(state, "paint_");
    settle.report(state, "settle_");
    launch.report(state, "launch_");
    ratio.report(state, "drawn_over_reading_");
    mainTurn.report(state, "main_turn_");
    state.counters["heap_bytes_per_event"] = heapPerEvent;
    state.counters["read_heap_bytes_per_event"] = readHeapPerEvent;
    state.counters["laid_out_heap_bytes_per_event"] = laidOutHeapPerEvent;
    state.counters["resident_bytes_per_event"] = residentPerEvent;
}
// Fixed iterations: each one opens 100,000 events in a new process.
BENCHMARK(BM_WindowOpenToFirstPaint)
    ->ArgNames({ "events", "shape" })
    ->Args({ 100'000, 0 })
    ->Args({ 100'000, 1 })
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
