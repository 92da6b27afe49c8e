// Opening a 100,000-event document as `vellumark FILE` does, in a fresh
// process, to the first drawn window: each iteration starts this program
// anew to open the file once (a warm process has its heap grown, its fonts
// and its caches filled, and would time less than a person waits). The time
// runs from the launch to the drawn window; reading is the reading and
// decoding of the file into a document in that same process. Goal: drawn
// within 1.5 times the reading. Shapes: 0, a document as the application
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

#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/module/Identifiers.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include "support/ForeignDocuments.h"
#include "support/OpenedDocuments.h"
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

#include <chrono>
#include <cstdio>

#include <malloc.h>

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

qint64 nowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// In the child: opens the file to a drawn window once and prints the
// steady clock (shared by every process) at the start of reading, once read,
// once laid out and once drawn, and the heap the open window holds beyond
// what the process held before reading; then the same heap once read and
// once laid out.
void openOnceInChild(benchmark::State& state)
{
    const QString path = qEnvironmentVariable(childVariable);
    for (auto _ : state) {
        const long long heapBefore = heapInUse();
        const qint64 start = nowNanoseconds();
        std::shared_ptr<TimelineNSDocument> document = openDocumentFile(path);
        if (!document) {
            state.SkipWithError("the file did not open");
            return;
        }
        const qint64 loaded = nowNanoseconds();
        const long long heapRead = heapInUse() - heapBefore;
        TimelineDocumentController controller;
        controller.addDocument(document);
        controller.showDocument(document);
        TimelineNSWindowController& window = *document->window();
        TimelineView& view = *window.timelineView();
        while (view.layoutStatus().kind != TimelineView::LayoutStatus::Kind::fullyOperational)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view.layoutSubtreeIfNeeded();
        const qint64 laidOut = nowNanoseconds();
        QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&frame);
            window.render(&painter);
        }
        const qint64 painted = nowNanoseconds();
        const long long heapLaidOut = heapInUse() - heapBefore;
        std::printf("%s %lld %lld %lld %lld %lld %lld %lld\n", childLine, static_cast<long long>(start),
            static_cast<long long>(loaded), static_cast<long long>(laidOut), static_cast<long long>(painted),
            heapInUse() - heapBefore, heapRead, heapLaidOut);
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

// to_drawn: launch to the drawn window (the iteration time); reading_ms:
// reading and decoding; layout_ms: building the window and laying out;
// paint_ms: the first drawing; launch_ms: process start up to reading.
// heap_bytes_per_event: the heap the open window holds, by event. Goal:
// under 2 KB. read_ and laid_out_heap_bytes_per_event: the same once the
// file is opened (the document and the layout opening makes for it) and
// once the window is laid out (before drawing).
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
    StepTimes layout;
    StepTimes paint;
    StepTimes launch;
    double heapPerEvent = 0;
    double readHeapPerEvent = 0;
    double laidOutHeapPerEvent = 0;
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
            if (fields.size() != 8 || fields[0] != childLine)
                continue;
            const auto seconds = [&](int from, int to) {
                return double(fields[to].toLongLong() - fields[from].toLongLong()) * 1e-9;
            };
            toDrawn.add(state, double(fields[4].toLongLong() - launched) * 1e-9);
            launch.add(double(fields[1].toLongLong() - launched) * 1e-9);
            reading.add(seconds(1, 2));
            layout.add(seconds(2, 3));
            paint.add(seconds(3, 4));
            heapPerEvent = double(fields[5].toLongLong()) / double(state.range(0));
            readHeapPerEvent = double(fields[6].toLongLong()) / double(state.range(0));
            laidOutHeapPerEvent = double(fields[7].toLongLong()) / double(state.range(0));
            found = true;
        }
        if (!found) {
            state.SkipWithError("the child process printed no figures");
            return;
        }
    }
    toDrawn.report(state);
    reading.report(state, "reading_");
    layout.report(state, "layout_");
    paint.report(state, "paint_");
    launch.report(state, "launch_");
    state.counters["heap_bytes_per_event"] = heapPerEvent;
    state.counters["read_heap_bytes_per_event"] = readHeapPerEvent;
    state.counters["laid_out_heap_bytes_per_event"] = laidOutHeapPerEvent;
}
// Fixed iterations: each one opens 100,000 events in a new process.
BENCHMARK(BM_WindowOpenToFirstPaint)
    ->ArgNames({ "events", "shape" })
    ->Args({ 100'000, 0 })
    ->Args({ 100'000, 1 })
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
