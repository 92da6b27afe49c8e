#pragma once

#include <VellumarkCSV/columns/CSVDates.h>
#include <VellumarkCSV/columns/EventExportContext.h>
#include <VellumarkCSV/job/CSVExportStatus.h>
#include <VellumarkCSV/spec/CSVExportSpec.h>

#include <VellumarkCore/editing/Selection.h>
#include <VellumarkCore/filter/EventFilter.h>
#include <VellumarkCore/styles/EventStyle.h>

#include <Platform/publish/Publisher.h>
#include <Platform/publish/Subject.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace vellumark {

class EditingContext;
class TimelineDocument;

// One run of an export specification over a document: the bytes of a CSV
// file. The status is published on the running thread after every row.
class CSVExportJob final : public EventExportContext {
public:
    // Takes the document, selection and filter of the context: call on the
    // context's thread. The run may then happen on any one thread, as long
    // as nothing edits the document meanwhile (exporters give their jobs a
    // detached copy).
    CSVExportJob(const EditingContext& ec, CSVExportSpec spec);
    CSVExportJob(const CSVExportJob&) = delete;
    CSVExportJob& operator=(const CSVExportJob&) = delete;

    // The whole export; never throws, ends in finished.
    void exportRows();

    // A job that will not run: asked before it started.
    void cancel() { m_cancelled = true; }
    bool isCancelled() const { return m_cancelled; }

    CSVExportStatus status() const { return m_status.value(); }
    Publisher<CSVExportStatus> statusPublisher() const { return m_status.publisher(); }
    // Publishes a status from outside the run (a failed completion).
    void sendStatus(CSVExportStatus status) const { m_status.send(std::move(status)); }
    const CSVExportSpec& spec() const { return m_spec; }
    // Empty until the run has finished.
    const QByteArray& resultData() const { return m_resultData; }
    QString resultText() const { return QString::fromUtf8(m_resultData); }

    const TimelineDocument& document() const override { return *m_doc; }
    QString formatDate(DateValue value, const DateFormula& formula, DateValueRole role) const override;
    Locale numberLocale() const override { return m_locale; }
    EventStyle effectiveEventStyle(const Event& event) const override;

private:
    // The events to write and the total the status reports.
    QList<const Event*> eventsToWrite(std::int64_t& total) const;

    CurrentValueSubject<CSVExportStatus> m_status { CSVExportStatus::preparing() };
    std::shared_ptr<TimelineDocument> m_doc;
    Selection m_sel;
    EventFilter m_filter;
    CSVExportSpec m_spec;
    Locale m_locale;
    CSVDates m_dates;
    QByteArray m_resultData;
    std::atomic<bool> m_cancelled = false;
    // The style of the event whose row is being written.
    mutable const Event* m_styledEvent = nullptr;
    mutable std::optional<EventStyle> m_style;
};

} // namespace vellumark
