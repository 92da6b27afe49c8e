/*
 * Runs CSV exports of a copied editing context, either at once for a short preview or on a thread
 * pool for the full result. exportData() is the path the file, pasteboard and progress variants
 * share: it queues a job, gives the finished bytes to a completion on the job's thread, and only
 * then publishes the final status. The list of jobs is touched on the main thread alone, so a
 * job's thread posts its removal there.
 */
#include "VellumarkCSV/exporter/CSVExporter.h"

#include <VellumarkCore/editing/EditingContext.h>

#include <Platform/executors/MainThread.h>
#include <Platform/files/AtomicFileWriter.h>
#include <Platform/publish/Subject.h>
#include <Platform/publish/Throttle.h>

#include <ReZerere/files/UTTypes.h>
#include <ReZerere/logging/Log.h>

#include <QCoreApplication>
#include <QThreadPool>

#include <chrono>

namespace vellumark {

// Whatever choice of events the caller's specification holds is replaced by the current filter
// before it is stored. The comma expression makes that change first and then moves the
// specification into the published value.
CSVExporter::CSVExporter(const EditingContext& ec, CSVExportSpec spec)
    : m_ec(EditingContext::copying(ec))
    , m_spec((spec.eventsToExport = EventsToExport::currentFilter(), std::move(spec)), this)
    , m_queue(std::make_unique<QThreadPool>())
    , m_jobs(std::make_shared<QList<std::shared_ptr<CSVExportJob>>>())
{
}

CSVExporter::~CSVExporter()
{
    // Jobs not started yet are dropped; a running one is waited for.
    m_queue->clear();
    // The pool must be emptied before this wait, or the wait would also run each job still queued.
    m_queue->waitForDone();
}

QString CSVExporter::contentType() const
{
    // Only a tab counts as TSV; a semicolon, for instance, still gives the CSV type.
    return spec().fieldSeparator == u"\t" ? UTTypes::idTSV() : UTTypes::idCSV();
}

CSVExporter::Preview CSVExporter::exportNow() const
{
    // Works on a copy, so the specification being edited keeps its own limit. A limit of 10 stays
    // 10, while none or 200 becomes 50.
    CSVExportSpec copy = spec();
    if (!copy.rowLimit || *copy.rowLimit >= previewRowLimit)
        copy.rowLimit = previewRowLimit;
    CSVExportJob job(*m_ec, std::move(copy));
    job.exportRows();
    const CSVExportStatus status = job.status();
    switch (status.state) {
    case CSVExportStatus::State::finished:
        return { job.resultText(), status.total, status.total == previewRowLimit };
    case CSVExportStatus::State::failed:
        return { QCoreApplication::translate("CSVExporter", "Error: %1").arg(status.error), 0, false };
    // exportRows() has returned, so a state that is neither finished nor failed is unexpected: it
    // is logged and gives an empty preview.
    default:
        logSNO(QStringLiteral("csv export job returned without completing"));
        return {};
    }
}

void CSVExporter::cancel()
{
    // The job stays in the list until its turn on the pool has ended, so isExporting() remains
    // true and a second call reaches the same job.
    if (!m_jobs->isEmpty())
        m_jobs->first()->cancel();
}

Publisher<CSVExportStatus> CSVExporter::exportData(Completion completion)
{
    Q_ASSERT(isMainThread());
    // The job takes the specification as it is now; a later setSpec() does not change an export
    // already queued.
    auto job = std::make_shared<CSVExportJob>(*m_ec, spec());
    // What the caller sees: the job's statuses, with its finished one
    // replaced by failed when the completion throws.
    auto outcome = std::make_shared<CurrentValueSubject<CSVExportStatus>>(CSVExportStatus::preparing());
    m_jobs->append(job);
    std::weak_ptr<QList<std::shared_ptr<CSVExportJob>>> jobs = m_jobs;
    m_queue->start([job, outcome, completion = std::move(completion), jobs] {
        {
            // Final statuses are held back here, because the completion has yet to run and can
            // still turn success into failure. The inner block ends the subscription before the
            // outcome is settled.
            const Subscription forwarding
                = job->statusPublisher().subscribe([&](const CSVExportStatus& status) {
                      if (!status.isFinal())
                          outcome->send(status);
                  });
            job->exportRows();
        }
        CSVExportStatus final = job->status();
        if (final.state == CSVExportStatus::State::finished) {
            try {
                completion(job->resultData());
            } catch (const std::exception& error) {
                final = CSVExportStatus::failed(QString::fromUtf8(error.what()));
            }
        }
        outcome->send(final);
        // The list is held weakly because this step may run after the exporter is gone.
        // isExporting() changes here, not when the final status is sent.
        postToMainThread([job, jobs] {
            if (const auto held = jobs.lock())
                held->removeIf([&](const std::shared_ptr<CSVExportJob>& j) { return j == job; });
        });
    });
    return throttleLatest(outcome->publisher(), std::chrono::milliseconds(200));
}

double CSVExporter::progressFraction(const CSVExportStatus& status)
{
    switch (status.state) {
    case CSVExportStatus::State::preparing:
        return 0.0;
    case CSVExportStatus::State::exporting:
        // 30 of 120 events give 0.25. With no events the divisor is 1, so the result is 0.0
        // instead of a division by zero.
        return double(status.completed) / double(status.ofTotal == 0 ? 1 : status.ofTotal);
    case CSVExportStatus::State::finished:
    case CSVExportStatus::State::failed:
        break;
    }
    // A failed export also reports 1.0, so a full bar alone does not mean success.
    return 1.0;
}

void CSVExporter::exportWithProgressUpdates(
    std::function<void(double)> progress, std::function<void(Outcome)> done)
{
    // Written on the job's thread before its final status is published; read
    // once that status has reached the main thread.
    auto data = std::make_shared<QByteArray>();
    auto watching = std::make_shared<Subscription>();
    *watching = exportData([data](const QByteArray& bytes) { *data = bytes; })
                    .subscribe([progress = std::move(progress), done = std::move(done), data,
                                   watching](const CSVExportStatus& status) {
                        // The final status comes through here too, so progress gets its 1.0 before
                        // done is called. An empty progress function is allowed; done must be
                        // callable.
                        if (progress)
                            progress(progressFraction(status));
                        if (!status.isFinal())
                            return;
                        Outcome outcome;
                        if (status.state == CSVExportStatus::State::failed)
                            outcome.error = status.error;
                        else
                            outcome.data = std::move(*data);
                        done(std::move(outcome));
                        // Ends the watch after this delivery; the subscription
                        // holds this very function.
                        postToMainThread([watching] { watching->cancel(); });
                    });
}

Publisher<CSVExportStatus> CSVExporter::exportTo(const QString& filePath)
{
    // The write is the export's completion, so it runs on the job's thread and a finished status
    // is sent only after it has returned.
    return exportData([filePath](const QByteArray& bytes) { writeFileAtomically(filePath, bytes); });
}

Publisher<CSVExportStatus> CSVExporter::copyToPasteboard(CocoaPasteboard pasteboard)
{
    // Read now, because the specification may be edited while the job runs and the types below
    // must match the bytes it wrote.
    const QString separator = spec().fieldSeparator;
    return exportData([pasteboard, separator](const QByteArray& bytes) {
        // The pasteboard is written on the main thread, from a step posted before the final status
        // is sent. With a separator other than a comma or tab, the item holds plain text alone.
        postToMainThread([pasteboard, separator, bytes] {
            PasteboardItem item;
            item.representations.append(std::pair(UTTypes::idUTF8PlainText(), bytes));
            if (separator == u",")
                item.representations.append(std::pair(UTTypes::idCSV(), bytes));
            else if (separator == u"\t")
                item.representations.append(std::pair(UTTypes::idTSV(), bytes));
            pasteboard.write({ item });
        });
    });
}

} // namespace vellumark
