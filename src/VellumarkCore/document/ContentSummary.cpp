#include <VellumarkCore/document/ContentSummary.h>

#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/time/TimeContext.h>

namespace vellumark {

void ContentSummary::accumulate(const Event& event, const TimeContext& context)
{
    ++directEventCount;
    ++recursiveEventCount;
    widen(event, context);
}

void ContentSummary::widen(const Event& event, const TimeContext& context)
{
    if (!event.isPoint()) {
        dateRange = dateRange.unionWith(DateRange::range(event.date, event.end));
        return;
    }
    // The day after the end matters only when it can move the range's end;
    // the calendar arithmetic is the expensive part.
    const std::optional<DateValue> rangeEnd = dateRange.end();
    if (rangeEnd && event.end < *rangeEnd) {
        dateRange = dateRange.unionWith(DateRange::range(event.date, event.end));
        return;
    }
    dateRange = dateRange.unionWith(DateRange::range(event.date, context.add(1, TimeUnit::day, event.end)));
}

} // namespace vellumark
