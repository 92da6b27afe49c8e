#include "VellumarkApp/automation/ImportEventsFromCSVHandler.h"

#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCSV/importer/CSVFileText.h>
#include <VellumarkCSV/importer/CSVImporter.h>
#include <VellumarkCSV/job/CSVImportJob.h>
#include <VellumarkCSV/job/CSVImportStatus.h>
#include <VellumarkCSV/spec/CSVImportSpec.h>

#include <VellumarkCore/automation/ShortcutActions.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/InputError.h>

#include <Platform/executors/MainThread.h>

#include <ReZerere/logging/Log.h>
#include <ReZerere/text/LocalizedComparison.h>

#include <QDir>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>

namespace vellumark {

namespace {

// The column kinds an explicit column list names by title: the built-in
// kinds (no custom properties), then the explicit skip.
QList<CSVImportColumn> csvActionColumns()
{
    QList<CSVImportColumn> columns = CSVColumns::allImportableColumns(nullptr);
    columns.append(CSVColumn::skipColumn());
    return columns;
}

// The file's text; bytes that are not UTF-8 become replacement characters.
QString readCSVText(const QString& path)
{
    if (!QDir::isAbsolutePath(path))
        throw InputError(InputError::ErrorType::importCantReadFile(QUrl::fromLocalFile(path)));
    return CSVFileText::read(QUrl::fromLocalFile(path)).text;
}

// The description with the 1-based column and row of the error.
[[noreturn]] void failWith(const CSVImportError& error)
{
    throw IntentFailure(CSVImportStatus::errorSummary(error));
}

CSVImportSpec importSpec(const ShortcutParameters& parameters, const QString& text, const TimelineDocument& doc)
{
    CSVImportSpec spec { QList<std::optional<CSVImportColumn>>() };
    spec.detectColumns(text, LocaleChoice::useSystemSettings(), &doc);

    const QStringList titles = parameters.strings(QStringLiteral("columns"));
    if (!titles.isEmpty()) {
        const QList<CSVImportColumn> known = csvActionColumns();
        spec.columns.clear();
        for (const QString& title : titles) {
            std::optional<CSVImportColumn> column;
            for (const CSVImportColumn& candidate : known) {
                if (candidate.title() == title) {
                    column = candidate;
                    break;
                }
            }
            spec.columns.append(column);
        }
    }

    switch (parameters.enumeration<ShortcutYesNoDetect>(QStringLiteral("firstRowIsHeader"))) {
    case ShortcutYesNoDetect::yes:
        spec.firstRowContainsColumnTitles = true;
        break;
    case ShortcutYesNoDetect::no:
        spec.firstRowContainsColumnTitles = false;
        break;
    case ShortcutYesNoDetect::unknown:
    case ShortcutYesNoDetect::detect:
        break;
    }
    spec.badRowPolicy = parameters.boolean(QStringLiteral("skippingUnreadableRows")).value_or(false)
        ? CSVImportBadRowPolicy::skipAndContinue
        : CSVImportBadRowPolicy::abortAndRollback;

    spec.incrementalUpdateKey.reset();
    if (parameters.boolean(QStringLiteral("updatingExistingEvents")).value_or(false)) {
        for (qsizetype index = 0; index < spec.columns.size(); ++index) {
            if (spec.columns[index] && spec.columns[index]->kind() == CSVColumn::Kind::eventTitle) {
                spec.incrementalUpdateKey = index;
                break;
            }
        }
        if (!spec.incrementalUpdateKey)
            logError(QStringLiteral("intent requested update-by-title, but no title column present"));
    }
    // A file with the identifier column (the program's own export) updates
    // the events its identifiers name, as the import sheet does: that
    // column is the key whatever else was asked.
    spec.normalizeUpdateKey();
    return spec;
}

// How many of the rows the job stored updated an event the document has
// (rather than adding one): read before the job's copy is committed.
qsizetype matchedRows(const CSVImportJob& job, const TimelineDocument& doc)
{
    const QList<DocumentElementID<Event>> stored = job.status().eventIDs;
    return std::count_if(stored.cbegin(), stored.cend(),
        [&doc](const DocumentElementID<Event>& id) { return doc.events().contains(id); });
}

// What the answer says beside success: the rows matched to events and by
// what (also when the file's identifier column took the place of the titles
// asked for), and the rows read as written that may not be what the file
// meant, each naming its row.
void addImportMessages(ShortcutResponse& response, const ShortcutParameters& parameters,
    const CSVImportJob& job, qsizetype matched)
{
    const CSVImportSpec& spec = job.spec();
    const CSVImportColumn* key = spec.incrementalUpdateKey ? spec.column(*spec.incrementalUpdateKey) : nullptr;
    const bool byTitleAsked = parameters.boolean(QStringLiteral("updatingExistingEvents")).value_or(false);
    // "3 rows were matched to events", "1 row was matched to an event".
    const QString rows = matched == 1
        ? QStringLiteral("1 row was matched to an event")
        : QStringLiteral("%1 rows were matched to events")
              .arg(matched == 0 ? QStringLiteral("no") : QString::number(matched));
    if (key && key->kind() == CSVColumn::Kind::internalEventID && (matched > 0 || byTitleAsked)) {
        response.addMessage(
            QStringLiteral("The file has a \"%1\" column: %2 by it%3")
                .arg(key->title(), rows, byTitleAsked ? QStringLiteral(", not by their titles") : QString()));
    } else if (key && matched > 0) {
        response.addMessage(
            rows + (matched == 1 ? QStringLiteral(" by its title") : QStringLiteral(" by their titles")));
    }
    const CSVImportStatus status = job.status();
    for (const QString& warning : status.warningLog)
        response.addMessage(warning);
    if (const std::int64_t more = status.warningCount - status.warningLog.size(); more == 1)
        response.addMessage(QStringLiteral("1 more row has such a warning"));
    else if (more > 1)
        response.addMessage(QStringLiteral("%1 more rows have such warnings").arg(QString::number(more)));
}

// Any failure as the action answers it: its own failures as they are, the
// rest with the 1-based column and row of the error.
[[noreturn]] void rethrowAsFailure(const std::exception_ptr& thrown)
{
    try {
        std::rethrow_exception(thrown);
    } catch (const IntentFailure&) {
        throw;
    } catch (const std::exception& error) {
        failWith(CSVImportError::from(error));
    }
}

// Reading, detection and the rows run on worker threads, over a copy of the
// document as the import sheet's job does; the main thread only makes the
// copies and commits the result once, so its windows keep answering.
void importEvents(const ShortcutParameters& parameters, const std::shared_ptr<TimelineNSDocument>& document,
    const IntentHandling::Finish& finish)
{
    const std::optional<QString> csvFile = parameters.filePath(QStringLiteral("csvFile"));
    if (!csvFile) {
        logSNO(QStringLiteral("should have been validated earlier"));
        finish([] {
            return ShortcutResponse::failureWithMessage(5, QStringLiteral("\"csvFile\" is missing: no CSV file to import"));
        });
        return;
    }
    // Detection reads the custom property definitions: from a copy, never
    // from the live document while the main thread may edit it.
    auto snapshot = std::make_shared<const TimelineDocument>(document->ec().doc(), false);
    // The workers hand the document and the answer back to the main thread
    // rather than keep copies: what they hold is let go on their own thread.
    QThreadPool::globalInstance()->start([parameters, document, finish, snapshot, path = *csvFile]() mutable {
        QString text;
        CSVImportSpec spec;
        std::exception_ptr failure;
        try {
            text = readCSVText(path);
            spec = importSpec(parameters, text, *snapshot);
            spec.validate();
        } catch (...) {
            failure = std::current_exception();
        }
        snapshot.reset();
        postToMainThread([parameters = std::move(parameters), document = std::move(document),
                             finish = std::move(finish), text = std::move(text), spec = std::move(spec), failure] {
            if (failure) {
                finish([failure]() -> ShortcutResponse { rethrowAsFailure(failure); });
                return;
            }
            auto job = std::make_shared<CSVImportJob>(text, document->ec().doc(), spec, false);
            QThreadPool::globalInstance()->start([parameters, document, finish, job]() mutable {
                job->main();
                postToMainThread([parameters = std::move(parameters), document = std::move(document),
                                     finish = std::move(finish), job = std::move(job)] {
                    finish([&]() -> ShortcutResponse {
                        qsizetype matched = 0;
                        try {
                            const CSVImportStatus status = job->status();
                            if (status.isFailed())
                                failWith(status.error.value_or(CSVImportError::withDescription(QString())));
                            matched = matchedRows(*job, document->ec().doc());
                            // Refused when the document changed meanwhile: the
                            // copy would undo those edits.
                            if (!job->commit(document->ec().doc(), shortcutsUndoName(u"ImportEventsFromCSVIntent")))
                                throw IntentFailure(CSVImporter::documentChangedDescription());
                        } catch (...) {
                            rethrowAsFailure(std::current_exception());
                        }
                        ShortcutResponse response { 4, {} };
                        addImportMessages(response, parameters, *job, matched);
                        return response;
                    });
                });
            });
        });
    });
}

} // namespace

QStringList importableCSVColumnTitles(const std::optional<QString>& searchTerm)
{
    QStringList titles;
    for (const CSVImportColumn& column : csvActionColumns()) {
        const QString title = column.title();
        if (!searchTerm || searchTerm->isEmpty() || localizedStandardContains(title, *searchTerm))
            titles.append(title);
    }
    return titles;
}

AutomationActionHandler importEventsFromCSVHandler(const IntentHandling& handling)
{
    AutomationActionHandler handler;
    handler.perform = [&handling](const ShortcutParameters& parameters, IntentHandling::Completion completion) {
        handling.withDocumentAsync(parameters.filePath(QStringLiteral("document")), true,
            [parameters](const std::shared_ptr<TimelineNSDocument>& document, const IntentHandling::Finish& finish) {
                importEvents(parameters, document, finish);
            },
            std::move(completion));
    };
    handler.options = [](const QString& parameter, const ShortcutParameters&,
                          const std::optional<QString>& searchTerm) -> std::optional<QStringList> {
        if (parameter != u"columns")
            return std::nullopt;
        return importableCSVColumnTitles(searchTerm);
    };
    return handler;
}

} // namespace vellumark
