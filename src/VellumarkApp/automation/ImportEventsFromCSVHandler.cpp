#include "VellumarkApp/automation/ImportEventsFromCSVHandler.h"

#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCSV/job/CSVImportJob.h>
#include <VellumarkCSV/job/CSVImportStatus.h>
#include <VellumarkCSV/spec/CSVImportSpec.h>

#include <VellumarkCore/automation/ShortcutActions.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/elements/InputError.h>

#include <ReZerere/logging/Log.h>
#include <ReZerere/text/LocalizedComparison.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QUrl>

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
    const QUrl url = QUrl::fromLocalFile(path);
    QFile file(path);
    if (!QDir::isAbsolutePath(path) || !file.open(QIODevice::ReadOnly))
        throw InputError(InputError::ErrorType::importCantReadFile(url));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return decoder(file.readAll());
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
    return spec;
}

ShortcutResponse importEvents(const ShortcutParameters& parameters, TimelineNSDocument& document)
{
    const std::optional<QString> csvFile = parameters.filePath(QStringLiteral("csvFile"));
    if (!csvFile) {
        logSNO(QStringLiteral("should have been validated earlier"));
        return ShortcutResponse::failureWithMessage(5, QStringLiteral("\"csvFile\" is missing: no CSV file to import"));
    }
    TimelineDocument& doc = document.ec().doc();
    try {
        const QString text = readCSVText(*csvFile);
        const CSVImportSpec spec = importSpec(parameters, text, doc);
        spec.validate();

        CSVImportJob job(text, doc, spec, false);
        job.main();
        const CSVImportStatus status = job.status();
        if (status.isFailed())
            failWith(status.error.value_or(CSVImportError::withDescription(QString())));
        // Nothing else edits the document while the job runs on this thread.
        if (!job.commit(doc, shortcutsUndoName(u"ImportEventsFromCSVIntent")))
            throw IntentHandling::failure(IntentHandling::DocumentError::failedToCreate);
    } catch (const IntentFailure&) {
        throw;
    } catch (const std::exception& error) {
        failWith(CSVImportError::from(error));
    }
    return { 4, {} };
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
        handling.withDocument(parameters.filePath(QStringLiteral("document")), true,
            [parameters](const std::shared_ptr<TimelineNSDocument>& document) {
                return importEvents(parameters, *document);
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
