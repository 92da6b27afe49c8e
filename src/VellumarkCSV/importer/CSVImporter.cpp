/*
 * Turns CSV text into events of a document, with a preview that follows the specification. Changes
 * that matter to the preview go through setSpec() to refreshPreview(), which tries the first rows
 * on a scratch document. startImport() runs a job on a serial queue; its throttled statuses come
 * back through handleStatus(), which commits a completed run to the real document unless it was
 * dry or cancelled. m_job names the current job: cancel() and the end of the job empty it, and
 * statuses of any other job are not shown.
 */
#include "VellumarkCSV/importer/CSVImporter.h"

#include <VellumarkCSV/importer/CSVFileText.h>
#include <VellumarkCSV/tokenizer/CSVRowIterator.h>

#include <VellumarkCore/csv/EventImportDestination.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/icons/IconCollection.h>

#include <Platform/executors/MainThread.h>
#include <Platform/executors/SerialExecutor.h>
#include <Platform/publish/Throttle.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <chrono>

namespace vellumark {

namespace {

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// What a preview cell shows: the field without its leading white space, up
// to its first line break.
QString displayText(const QString& field)
{
    qsizetype start = 0;
    while (start < field.size() && field[start].isSpace() && !isLineBreak(field[start]))
        ++start;
    // Line breaks are white space too: a field that starts with one shows
    // what follows it.
    while (start < field.size() && field[start].isSpace())
        ++start;
    // A field of a line break, a space, "Launch", a line break and "notes" has start at 2 and end
    // at 8, and shows "Launch". A field of white space alone shows nothing.
    qsizetype end = start;
    while (end < field.size() && !isLineBreak(field[end]))
        ++end;
    return field.mid(start, end - start);
}

} // namespace

CSVImporter::CSVImporter(QString fileContents, LocaleChoice locale, std::shared_ptr<EditingContext> ec)
    : m_fileContents(std::move(fileContents))
    , m_ec(std::move(ec))
    , m_spec(CSVImportSpec(), this)
    , m_importStatus(std::nullopt, this)
    , m_columnCount(0, this)
    , m_columnNames(std::nullopt, this)
    , m_previewGrid({}, this)
    , m_previewParsingStatus({}, this)
    , m_queue(std::make_unique<SerialExecutor>())
{
    CSVImportSpec spec;
    spec.locale = locale;
    spec.detectColumns(m_fileContents, locale, &m_ec->doc());
    // Assigned directly and not through setSpec(), so the first preview has to be asked for below.
    m_spec = spec;
    refreshPreview(spec);
}

std::unique_ptr<CSVImporter> CSVImporter::fromFile(
    const QUrl& fileURL, LocaleChoice locale, std::shared_ptr<EditingContext> ec)
{
    // Bytes that are not UTF-8 become replacement characters, never an error.
    CSVFileText file = CSVFileText::read(fileURL);
    auto importer = std::make_unique<CSVImporter>(std::move(file.text), std::move(locale), std::move(ec));
    // Only the text was moved out of the file above; the notice is made from the line number,
    // which is still there.
    importer->m_fileNotice = file.notice();
    return importer;
}

CSVImporter::~CSVImporter()
{
    // The queue finishes its jobs before it goes: stop them first.
    if (m_job)
        m_job->cancel();
    // The subscription's callback uses this importer, so it is dropped before the wait for the
    // queue.
    m_jobSubscription.reset();
    m_queue.reset();
}

QString CSVImporter::documentChangedDescription()
{
    return QCoreApplication::translate("CSVImporter",
        "The document changed while the file was being imported; nothing was imported. Import again.");
}

void CSVImporter::setSpec(const CSVImportSpec& spec)
{
    // The old specification and status are read before the assignment, since the comparison below
    // needs both.
    const CSVImportSpec current = m_spec.get();
    const std::optional<CSVImportStatus> status = m_importStatus.get();
    // After a completed run without bad rows, the policy for bad rows would change nothing, so a
    // change of it alone need not count as a difference.
    const bool policyMatters = !(status && status->isCompleted() && status->badRowCount == 0);
    m_spec = spec;
    if (spec.differsForPreview(current, policyMatters)) {
        // The outcome of an earlier run no longer fits the new specification and is cleared. While
        // a job is running its status stays, as it belongs to the specification the job was
        // started with.
        if (!m_job)
            m_importStatus = std::nullopt;
        refreshPreview(spec);
    }
}

void CSVImporter::modifySpec(const std::function<void(CSVImportSpec&)>& change)
{
    // The change is made on a copy: if it throws, the current specification is untouched.
    CSVImportSpec spec = m_spec.get();
    change(spec);
    setSpec(spec);
}

void CSVImporter::refreshPreview(const CSVImportSpec& spec)
{
    // The title row is read on top of the limit, so the number of data rows previewed is the same
    // with and without titles.
    const std::int64_t limit = previewRowLimit + (spec.firstRowContainsColumnTitles ? 1 : 0);
    CSVRowIterator rows(m_fileContents, spec.fieldSeparator, limit);
    QList<QStringList> grid;
    std::optional<QStringList> first = rows.next();
    // Text without a single row clears all four preview values, so nothing is left from an earlier
    // separator.
    if (!first) {
        m_columnCount = 0;
        m_columnNames = std::nullopt;
        m_previewGrid = grid;
        m_previewParsingStatus = {};
        return;
    }
    // The first row alone sets the column count; later rows may be shorter or longer.
    m_columnCount = first->size();
    const auto display = [](const QStringList& row) {
        QStringList shown;
        shown.reserve(row.size());
        for (const QString& field : row)
            shown.append(displayText(field));
        return shown;
    };
    if (spec.firstRowContainsColumnTitles) {
        // Titles are kept as they stand in the file, while data cells are cut down to their
        // display text.
        m_columnNames = *first;
    } else {
        m_columnNames = std::nullopt;
        grid.append(display(*first));
    }
    while (std::optional<QStringList> row = rows.next())
        grid.append(display(*row));
    // The line break that ends a file leaves a last row of one empty field,
    // which the import skips: the preview does not show it either.
    while (!grid.isEmpty() && grid.last().size() == 1 && grid.last().first().isEmpty())
        grid.removeLast();
    m_previewGrid = grid;

    // Statuses from a scratch document that is dropped afterwards.
    TimelineDocument scratch(IconCollection::shared());
    EventImportDestination destination(scratch);
    destination.setLocale(spec.locale);
    QList<QList<PreviewParsingStatus>> statuses;
    statuses.reserve(grid.size());
    // Gives one status per cell in the shape of the grid, so the same row and column index both.
    // Each row starts a new event in the scratch document, so its values do not land on the event
    // of the row before.
    for (const QStringList& row : grid) {
        destination.beginNewEvent();
        QList<PreviewParsingStatus> rowStatuses;
        rowStatuses.reserve(row.size());
        for (qsizetype i = 0; i < row.size(); ++i) {
            // Columns without an import column still get an entry, or the statuses after them
            // would shift to the wrong cells.
            const CSVImportColumn* column = spec.column(i);
            if (!column) {
                rowStatuses.append({ PreviewParsingStatus::Kind::irrelevant, QString() });
                continue;
            }
            // Caught per cell, so one unreadable value marks only itself and the rest of the row
            // is still tried.
            try {
                column->importValue(row[i], destination);
                rowStatuses.append({ PreviewParsingStatus::Kind::successful, QString() });
            } catch (const std::exception& error) {
                rowStatuses.append({ PreviewParsingStatus::Kind::failed,
                    CSVImportError::from(error).localizedDescription() });
            }
        }
        statuses.append(rowStatuses);
    }
    m_previewParsingStatus = statuses;
}

void CSVImporter::cancel()
{
    if (!m_job)
        return;
    // The local pointer keeps the job alive until it is told to stop at the end. m_job and the
    // subscription are emptied before the canceled status is published: observers of it find no
    // current job, and later statuses do not overwrite it.
    const std::shared_ptr<CSVImportJob> job = std::move(m_job);
    m_job.reset();
    m_jobSubscription.reset();
    if (std::optional<CSVImportStatus> status = m_importStatus.get()) {
        // Only the state changes; the counts reached so far stay in the status shown.
        status->state = CSVImportStatus::State::canceled;
        m_importStatus = status;
    }
    job->cancel();
}

void CSVImporter::startImport(bool dryRun)
{
    Q_ASSERT(isMainThread());
    // One import runs at a time: a job still current is cancelled first, even if the new
    // specification then proves invalid.
    cancel();
    CSVImportSpec spec = m_spec.get();
    try {
        spec.validate();
    } catch (const std::exception& error) {
        m_importStatus = CSVImportStatus::failedWith(CSVImportError::from(error));
        return;
    }
    // The sections new events go to; not a change that refreshes the preview.
    spec.defaultSection = m_ec->placementForNewEvent();
    m_spec = spec;

    auto job = std::make_shared<CSVImportJob>(m_fileContents, m_ec->doc(), spec, dryRun);
    // The callback holds the job weakly, so the subscription does not itself keep the job alive.
    std::weak_ptr<CSVImportJob> weakJob = job;
    m_jobSubscription = throttleLatest(job->statusPublisher(), std::chrono::milliseconds(200))
                            .subscribe([this, weakJob](const CSVImportStatus& status) {
                                if (const auto j = weakJob.lock())
                                    handleStatus(j, status);
                            });
    m_job = job;
    m_importStatus = job->status();
    // Posted last, when m_job and the first status are in place. The posted function holds the
    // job, which therefore survives a cancel() that drops m_job while it is queued or running.
    m_queue->post([job] { job->main(); });
}

void CSVImporter::handleStatus(const std::shared_ptr<CSVImportJob>& job, const CSVImportStatus& status)
{
    // Settled before the commit, which changes the document and may set off other code.
    const bool current = job == m_job;
    CSVImportStatus shown = status;
    if (!job->dryRun() && !job->isCancelled() && status.isCompleted()) {
        // Through the document's commit path, which refuses a copy of an
        // earlier state: committing it would revert the edits made meanwhile.
        if (!job->commit(m_ec->doc(), QCoreApplication::translate("CSVImporter", "Import CSV")))
            shown
                = CSVImportStatus::failedWith(CSVImportError::withDescription(documentChangedDescription()));
    }
    // A refused commit has replaced the completed status by now, so an import that did not reach
    // the document is never shown as completed.
    if (current)
        m_importStatus = shown;
    // Compared again because observers of the status just published may have started another
    // import, whose job and subscription must not be dropped here.
    if (shown.isFinished() && job == m_job) {
        m_job.reset();
        m_jobSubscription.reset();
    }
}

} // namespace vellumark
