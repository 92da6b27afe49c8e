/*
 * Exports listed events as CSV bytes and answers them as a file output. The body first adds up
 * text lengths to refuse an oversized list early, then runs a CSV export job on the document and
 * checks the real size of its result. Failures leave the body as IntentFailure. An empty list gets
 * the same kind of file output, built in advance from no bytes.
 */
#include "VellumarkApp/automation/ExportEventsAsCSVHandler.h"

#include "VellumarkApp/automation/EventListAction.h"
#include "VellumarkApp/automation/ShortcutFileOutput.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCore/automation/ShortcutAnswerSize.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <VellumarkCSV/job/CSVExportJob.h>
#include <VellumarkCSV/spec/CSVExportSpec.h>

namespace vellumark {

namespace {

QVariantMap csvFileOutput(const QByteArray& data)
{
    return { { QStringLiteral("csvData"),
        shortcutFileOutput(QStringLiteral("events.csv"), QStringLiteral("text/csv"), data) } };
}

QString tooLargeText(qint64 limit)
{
    // Up to the shared answer limit the shared text applies. Above it the limit is named in whole
    // MiB, with any fraction dropped: 5,242,880 bytes would read as 5.
    if (limit <= maximumShortcutAnswerBytes)
        return shortcutAnswerTooLargeText();
    return QStringLiteral("The CSV file would be larger than %1 MiB; export fewer events.").arg(limit / (1024 * 1024));
}

} // namespace

AutomationActionHandler exportEventsAsCSVHandler(const IntentHandling& handling)
{
    return eventListAction(
        handling, QStringLiteral("events"), false,
        [](const ShortcutParameters& parameters, const std::shared_ptr<TimelineNSDocument>& document,
            const QList<DocumentElementID<Event>>& ids) {
            // The titles and descriptions alone are a floor under the file's size: a list that passes the
            // limit with them is refused before anything is built.
            const qint64 limit = parameters.fileOutputLimit();
            const TimelineDocument& doc = document->ec().doc();
            qint64 floor = 0;
            for (const DocumentElementID<Event>& id : ids) {
                if (const std::optional<Event> event = doc.events().lookup(id))
                    floor += event->title.string().size() + event->description.string().size();
                // Checked inside the loop, so a long list stops at the first event that takes the
                // sum over the limit.
                if (floor > limit)
                    throw IntentFailure(tooLargeText(limit));
            }
            CSVExportSpec spec = CSVExportSpec::defaultSpec();
            spec.eventsToExport = EventsToExport::byID(ids);
            CSVExportJob job(document->ec(), spec);
            job.exportRows();
            const CSVExportStatus status = job.status();
            if (status.state == CSVExportStatus::State::failed)
                throw IntentFailure(status.error);
            const QByteArray data
                = status.state == CSVExportStatus::State::finished ? job.resultData() : QByteArray();
            // The first sum leaves out the other columns and the separators, so a list that passed
            // it can still come out too large.
            if (data.size() > limit)
                throw IntentFailure(tooLargeText(limit));
            ShortcutResponse response { 4, csvFileOutput(data) };
            // The empty list is answered without this body, so no ids here means the list named
            // events but none were found in this document.
            if (ids.isEmpty())
                response.addMessage(
                    QStringLiteral("None of the listed events is in the document: the CSV file holds "
                                   "only its title row"));
            return response;
        },
        QStringLiteral("the CSV file is empty"), csvFileOutput(QByteArray()));
}

} // namespace vellumark
