// Opening a 100,000-event document as `vellumark FILE` does, to the first
// drawn window, beside loading it alone: reading and decoding the file into
// a document. Goal: open to first paint within 1.5 times the load.
//
// VELLUMARK_BENCH_SCREENSHOT=file.png also writes the first drawn window.
#include <VellumarkApp/document/DocumentEncryptionCache.h>
#include <VellumarkApp/document/DocumentFileIO.h>
#include <VellumarkApp/document/TimelineDocumentController.h>
#include <VellumarkApp/document/TimelineNSDocument.h>
#include <VellumarkApp/timeline/TimelineView.h>
#include <VellumarkApp/window/TimelineNSWindowController.h>

#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/module/Identifiers.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include "support/RealisticDocuments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

using namespace vellumark;

namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Reads the file and makes the document of it, as opening does before any window exists.
std::shared_ptr<TimelineNSDocument> load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    DocumentReadResult read = readDocumentData(file.readAll(), DocumentEncryptionCache::shared());
    if (!read.loaded)
        return nullptr;
    auto document = std::make_shared<TimelineNSDocument>();
    document->readFromLoaded(std::move(*read.loaded), Identifiers::documentTypeIdentifier, path);
    document->setFileURL(path);
    return document;
}

} // namespace

// load_ms: reading and decoding; layout_ms: building the window and laying
// out the document and the timeline; paint_ms: the first drawing of the
// window. ratio: (load + layout + paint) / load.
static void BM_WindowOpenToFirstPaint(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("big.vellumark"));
    {
        const auto document = realisticdocuments::realisticDocument(int(state.range(0)));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(composeDocument(*document, std::nullopt, DocumentSavingOptions::standard()));
    }
    TimelineDocumentController controller;
    double loadSeconds = 0;
    double layoutSeconds = 0;
    double paintSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::shared_ptr<TimelineNSDocument> document = load(path);
        const auto loaded = Clock::now();
        controller.addDocument(document);
        controller.showDocument(document);
        TimelineNSWindowController& window = *document->window();
        TimelineView& view = *window.timelineView();
        while (view.layoutStatus().kind != TimelineView::LayoutStatus::Kind::fullyOperational)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view.layoutSubtreeIfNeeded();
        const auto laidOut = Clock::now();
        QImage frame(window.size(), QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&frame);
            window.render(&painter);
        }
        const auto painted = Clock::now();
        loadSeconds += secondsBetween(start, loaded);
        layoutSeconds += secondsBetween(loaded, laidOut);
        paintSeconds += secondsBetween(laidOut, painted);
        state.SetIterationTime(secondsBetween(start, painted));
        if (const QByteArray shot = qgetenv("VELLUMARK_BENCH_SCREENSHOT"); !shot.isEmpty())
            frame.save(QString::fromLocal8Bit(shot));
        state.PauseTiming();
        document->window()->hide();
        controller.removeDocument(document);
        document.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    const auto average = [](double seconds) {
        return benchmark::Counter(seconds * 1e3, benchmark::Counter::kAvgIterations);
    };
    state.counters["load_ms"] = average(loadSeconds);
    state.counters["layout_ms"] = average(layoutSeconds);
    state.counters["paint_ms"] = average(paintSeconds);
    state.counters["ratio"]
        = loadSeconds > 0 ? (loadSeconds + layoutSeconds + paintSeconds) / loadSeconds : 0;
}
// Fixed iterations: each one opens 100,000 events.
BENCHMARK(BM_WindowOpenToFirstPaint)
    ->Arg(100'000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
