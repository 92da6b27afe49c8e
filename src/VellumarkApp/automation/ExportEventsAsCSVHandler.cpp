#include "VellumarkApp/automation/ExportEventsAsCSVHandler.h"

#include "VellumarkApp/automation/EventListAction.h"
#include "VellumarkApp/automation/ShortcutFileOutput.h"
#include "VellumarkApp/document/TimelineNSDocument.h"

#include <VellumarkCSV/job/CSVExportJob.h>
#include <VellumarkCSV/spec/CSVExportSpec.h>

namespace vellumark {

namespace {

QVariantMap csvFileOutput(const QByteArray& data)
{
    return { { QStringLiteral("csvData"),
        shortcutFileOutput(QStringLiteral("events.csv"), QStringLiteral("text/csv"), data) } };
}

} // namespace

AutomationActionHandler exportEventsAsCSVHandler(const IntentHandling& handling)
{
    return eventListAction(handling, QStringLiteral("events"), false,
        [](const ShortcutParameters&, const std::shared_ptr<TimelineNSDocument>& document,
            const QList<DocumentElementID<Event>>& ids) {
            CSVExportSpec spec = CSVExportSpec::defaultSpec();
            spec.eventsToExport = EventsToExport::byID(ids);
            CSVExportJob job(document->ec(), spec);
            job.exportRows();
            const CSVExportStatus status = job.status();
            if (status.state == CSVExportStatus::State::failed)
                throw IntentFailure(status.error);
            const QByteArray data
                = status.state == CSVExportStatus::State::finished ? job.resultData() : QByteArray();
            return ShortcutResponse { 4, csvFileOutput(data) };
        },
        csvFileOutput(QByteArray()));
}

} // namespace vellumark
