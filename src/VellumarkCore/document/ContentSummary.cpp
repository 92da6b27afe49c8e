#include <VellumarkCore/document/ContentSummary.h>

#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/time/TimeContext.h>

namespace vellumark {

namespace {

// Event::isPoint, without simplifying formulas that have nothing to
// simplify: most events' formulas are a day or the start alone.
bool isPoint(const Event& event)
{
    if (event.endFormula.nestingDepth() != 0 || event.dateFormula.nestingDepth() != 0)
        return event.isPoint();
    return event.endFormula.isBasedOnEventStart() || event.endFormula == event.dateFormula;
}

} // namespace

void ContentSummary::accumulate(const Event& event, const TimeContext& context)
{
    ++directEventCount;
    ++recursiveEventCount;
    widen(event, context);
}

void ContentSummary::widen(const Event& event, const TimeContext& context)
{
    if (!isPoint(event)) {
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
