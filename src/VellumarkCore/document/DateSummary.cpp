/*
 * Finds the events in progress on one day by a walk over the document's events, orders them by the
 * top of their tracks and builds the summary tree from their mini summaries. A horizontal position
 * is first turned into a day and then takes the same path.
 */
#include <VellumarkCore/document/DateSummary.h>

#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>

#include <algorithm>
#include <limits>

namespace vellumark {

DateSummary DateSummary::forDate(DateValue date, const EventSummaryContext& context)
{
    const DateValueFormatter dvf = context.time.standaloneDVF();
    DateSummary summary;
    summary.dateStr = dvf.string(date, DateValueRole::pointInTime);

    struct InProgress {
        const Event* event;
        double trackTop;
    };
    QList<InProgress> inProgress;
    for (const Event& event : context.doc.events()) {
        // An event from the 3rd with its end on the 5th counts on the 3rd and 4th, not on the 5th.
        if (event.date <= date && date < event.end) {
            const std::optional<double> top = context.trackTopY ? context.trackTopY(event.id) : std::nullopt;
            // Without a known track the top is infinite, which sorts the event after those with a
            // finite one.
            inProgress.append({ &event, top.value_or(std::numeric_limits<double>::infinity()) });
        }
    }
    // Equal tops, two infinite ones included, fall back to the start date; what still ties keeps
    // the document's order.
    std::stable_sort(inProgress.begin(), inProgress.end(), [](const InProgress& a, const InProgress& b) {
        if (a.trackTop != b.trackTop)
            return a.trackTop < b.trackTop;
        return a.event->date < b.event->date;
    });

    QList<EventMiniSummary> events;
    events.reserve(inProgress.size());
    for (const InProgress& entry : inProgress)
        events.append(EventMiniSummary::forEvent(*entry.event, context.doc, dvf));
    summary.onThisDate = EventSummaryTree(events);
    return summary;
}

DateSummary DateSummary::forX(double x, const EventSummaryContext& context)
{
    return forDate(context.time.dateForX(x, TimeUnit::day, DateValueRole::pointInTime), context);
}

} // namespace vellumark
