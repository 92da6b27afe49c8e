#include "VellumarkCSV/columns/EventShownValues.h"

#include <VellumarkCore/csv/EventImportDestination.h>
#include <VellumarkCore/document/TimelineDocument.h>

namespace vellumark {

EventShownValues::EventShownValues(const TimelineDocument& document, const LocaleChoice& locale)
    : m_document(document)
    , m_locale(locale.locale())
    , m_dates(document.timeContext(), locale, false)
{
}

void EventShownValues::setEvent(const Event& event)
{
    m_event = event;
    m_style.reset();
}

QString EventShownValues::formatDate(DateValue value, const DateFormula& formula, DateValueRole role) const
{
    return m_dates.text(value, formula, role);
}

EventStyle EventShownValues::effectiveEventStyle(const Event& event) const
{
    // Every style column of a row asks; the row's event is the one set.
    if (!m_event || !(event.id == m_event->id))
        return m_document.effectiveEventStyle(event);
    if (!m_style)
        m_style = m_document.effectiveEventStyle(event);
    return *m_style;
}

bool EventShownValues::cellShowsEvent(
    const CSVImportColumn& column, const QString& cell, const EventImportDestination& into) const
{
    if (!m_event || !column.isExportColumn())
        return false;
    if (cell == column.exportValue(*m_event, *this))
        return true;
    return column.kind() == CSVColumn::Kind::eventDate && dateCellShowsEvent(column, cell, into);
}

bool EventShownValues::dateCellShowsEvent(
    const CSVImportColumn& column, const QString& cell, const EventImportDestination& into) const
{
    const bool start = column.dateMode() == CSVColumn::DateMode::startDate;
    if (!start && m_event->isPoint())
        return false;
    const DateFormula& formula = start ? m_event->dateFormula : m_event->endFormula;
    if (!formula.isDateValue() && cell == m_dates.formulaText(formula, column.dateRole()))
        return true;
    // The same day in another form (a spreadsheet may rewrite the dates of a
    // file it saves); a formula typed in the cell is a change.
    try {
        const DateFormula read = into.dateFormula(cell, column.dateRole());
        return read.isDateValue() && *read.dateValue() == (start ? m_event->date : m_event->end);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace vellumark
