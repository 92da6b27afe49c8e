#pragma once

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/document/EventSummaryContext.h>
#include <VellumarkCore/document/EventSummaryTree.h>

#include <QString>

namespace vellumark {

// One day for display: its text and the events in progress on it (first day
// included, exclusive end excluded), grouped by section in the order of
// their tracks. A value made on demand.
struct DateSummary {
    QString dateStr;
    EventSummaryTree onThisDate;

    static DateSummary forDate(DateValue date, const EventSummaryContext& context);
    // The day that contains the horizontal position on the time axis.
    static DateSummary forX(double x, const EventSummaryContext& context);

    bool operator==(const DateSummary&) const = default;
};

} // namespace vellumark
