#pragma once

#include <VellumarkCSV/columns/CSVColumn.h>
#include <VellumarkCSV/columns/CSVDates.h>
#include <VellumarkCSV/columns/EventExportContext.h>

#include <VellumarkCore/styles/EventStyle.h>

#include <optional>

namespace vellumark {

// What an existing event shows now, in the words an export in the import's
// locale would use. A row that updates the event leaves alone every value
// whose cell still shows it, so that a file exported, edited and imported
// again changes only what was edited in it: a date formula stays a formula,
// a styled title keeps its styling, an icon keeps its own colours.
class EventShownValues final : public EventExportContext {
public:
    EventShownValues(const TimelineDocument& document, const LocaleChoice& locale);

    // The event of the next row as the document holds it before the row.
    void setEvent(const Event& event);
    // Whether the cell shows the column's value of that event: the same
    // text, or for a date the formula's text or the same day written as a
    // plain date in any form the import reads.
    bool cellShowsEvent(
        const CSVImportColumn& column, const QString& cell, const EventImportDestination& into) const;

    const TimelineDocument& document() const override { return m_document; }
    QString formatDate(DateValue value, const DateFormula& formula, DateValueRole role) const override;
    Locale numberLocale() const override { return m_locale; }
    EventStyle effectiveEventStyle(const Event& event) const override;

private:
    bool dateCellShowsEvent(
        const CSVImportColumn& column, const QString& cell, const EventImportDestination& into) const;

    const TimelineDocument& m_document;
    Locale m_locale;
    CSVDates m_dates;
    std::optional<Event> m_event;
    mutable std::optional<EventStyle> m_style;
};

} // namespace vellumark
