/*
 * Turns the events of a document into the UTF-8 bytes of a CSV file in a single pass. The
 * constructor captures document, selection, filter and specification; the run then picks the
 * events, and asks each column for its text, handing it the job itself as the context for dates,
 * number locale and styles. Rows gather in one string that becomes the result at the end, while a
 * status goes out after each row.
 */
#include "VellumarkCSV/job/CSVExportJob.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>

#include <QCoreApplication>

namespace vellumark {

namespace {

// Empty fields stay bare; every other field is quoted, its quotes doubled.
void appendField(QString& text, const QString& field)
{
    if (field.isEmpty())
        return;
    // Because quoting doesn't depend on the content, separators and line breaks inside a field
    // need no check of their own: a"b becomes "a""b".
    text += u'"';
    for (const QChar c : field) {
        if (c == u'"')
            text += u'"';
        text += c;
    }
    text += u'"';
}

void appendRow(QString& text, const QList<CSVExportColumn>& columns, const QString& separator,
    const std::function<QString(const CSVExportColumn&)>& field)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            text += separator;
        appendField(text, field(columns[i]));
    }
}

} // namespace

// The locale and the dates are built from m_spec and m_doc, not from the moved-from parameter, so
// those two members must stay declared before them.
CSVExportJob::CSVExportJob(const EditingContext& ec, CSVExportSpec spec)
    : m_doc(ec.documentPointer())
    , m_sel(ec.sel())
    , m_filter(ec.eventFilter().filter)
    , m_spec(std::move(spec))
    , m_locale(m_spec.locale.locale())
    , m_dates(m_doc->timeContext(), m_spec.locale, m_spec.encodeFormulae)
{
}

QString CSVExportJob::formatDate(DateValue value, const DateFormula& formula, DateValueRole role) const
{
    return m_dates.text(value, formula, role);
}

// The pointers lead into the document's own collection, so they hold only while nothing edits it.
QList<const Event*> CSVExportJob::eventsToWrite(std::int64_t& total) const
{
    QList<const Event*> events;
    const auto& collection = m_doc->events();
    switch (m_spec.eventsToExport.kind) {
    case EventsToExport::Kind::currentFilter:
        for (const Event& event : collection)
            if (m_doc->eventMatchesFilter(event, m_filter))
                events.append(&event);
        total = events.size();
        break;
    case EventsToExport::Kind::currentSelection:
        total = 0;
        for (const Selection::SelectedItem& item : m_sel.selectedItems) {
            const std::optional<Selection::EventID> id = item.eventID();
            if (!id)
                continue;
            // Counted before the lookup: with three selected events of which one is not in the
            // document, the total is 3 but two rows are written.
            ++total;
            if (const Event* event = collection.byKey().find(*id))
                events.append(event);
        }
        break;
    case EventsToExport::Kind::byID:
        for (const DocumentElementID<Event>& id : m_spec.eventsToExport.ids)
            if (const Event* event = collection.byKey().find(id))
                events.append(event);
        total = events.size();
        break;
    }
    return events;
}

EventStyle CSVExportJob::effectiveEventStyle(const Event& event) const
{
    // The events stay put for the whole run, so the address names the event.
    if (m_styledEvent != &event || !m_style) {
        m_style = m_doc->effectiveEventStyle(event);
        m_styledEvent = &event;
    }
    return *m_style;
}

void CSVExportJob::exportRows()
{
    // The flag is read only here, so a cancel that comes later does not stop the rows.
    if (m_cancelled) {
        m_status.send(CSVExportStatus::failed(
            QCoreApplication::translate("CSVExportJob", "The export was cancelled before it started.")));
        return;
    }
    const QList<CSVExportColumn>& columns = m_spec.columns;
    if (columns.isEmpty()) {
        m_status.send(CSVExportStatus::finished(0));
        return;
    }
    std::int64_t total = 0;
    const QList<const Event*> events = eventsToWrite(total);

    QString text;
    // toUtf8 below encodes this character as the bytes EF BB BF.
    if (m_spec.encoding == CSVExportSpec::Encoding::utf8WithBOM)
        text += QChar(0xFEFF);
    // Counts the title row too: every row after the first starts with a
    // line break, whatever the rows before it hold.
    std::int64_t rowsInText = 0;
    if (m_spec.firstRowContainsColumnTitles) {
        appendRow(text, columns, m_spec.fieldSeparator,
            [](const CSVExportColumn& column) { return column.title(); });
        ++rowsInText;
    }
    m_status.send(CSVExportStatus::exporting(0, total));

    std::int64_t written = 0;
    for (const Event* event : events) {
        // Tested before writing, so that a limit of 0 or less writes nothing.
        if (m_spec.rowLimit && written >= *m_spec.rowLimit)
            break;
        // Breaking before a row instead of after it leaves the file without a trailing line break.
        if (rowsInText > 0)
            text += QStringLiteral("\r\n");
        appendRow(text, columns, m_spec.fieldSeparator,
            [&](const CSVExportColumn& column) { return column.exportValue(*event, *this); });
        ++rowsInText;
        ++written;
        m_status.send(CSVExportStatus::exporting(written, total));
    }
    // Stored before finished is sent, so that a subscriber reacting to that status can already
    // read the bytes.
    m_resultData = text.toUtf8();
    m_status.send(CSVExportStatus::finished(written));
}

} // namespace vellumark
