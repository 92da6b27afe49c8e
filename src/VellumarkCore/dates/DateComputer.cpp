#include "VellumarkCore/dates/DateComputer.h"

#include "VellumarkCore/dates/ComputedDays.h"
#include "VellumarkCore/dates/DateFormulaError.h"
#include "VellumarkCore/time/TimeContext.h"

#include <QList>

#include <utility>

namespace vellumark {

namespace {

bool needsEvaluation(const Event& event, const QSet<DocumentElementID<Event>>& changedIDs)
{
    if (changedIDs.contains(event.id))
        return true;
    if (!event.dateFormula.isDateValue())
        return true;
    return !event.endFormula.isDateValue() && !event.endFormula.isBasedOnEventStart();
}

Event evaluated(Event event, const TimeContext& context, bool repairsEndBeforeStart)
{
    const ComputedDays days = computeDays(event, context, repairsEndBeforeStart);
    if (days.endBecomesStart)
        event.endFormula = DateFormula::eventStartDate();
    event.date = days.date;
    event.end = days.end;
    return event;
}

} // namespace

ComputedDays computeDays(const Event& event, const TimeContext& context, bool repairsEndBeforeStart)
{
    const DateValue start = event.dateFormula.evaluate(context, std::nullopt);
    const DateValue end = event.endFormula.evaluate(context, start);
    if (!(end < start))
        return { start, end, false };
    if (!repairsEndBeforeStart)
        throw DateFormulaError(DateFormulaError::Case::evaluationYieldsEndBeforeStart);
    return { start, DateFormula::eventStartDate().evaluate(context, start), true };
}

DocumentElementCollection<Event>::Change DateComputer::computeDates(DocumentElementCollection<Event>& events,
    const QSet<DocumentElementID<Event>>& changedIDs, const TimeContext& timeContext,
    bool repairsEndBeforeStart, bool recomputesAll) const
{
    // Nothing is written until every event has been evaluated, so an error
    // leaves the collection as it was.
    DocumentElementCollection<Event>::Change change;
    if (recomputesAll) {
        // Handed over in chunks: no list of every event is made, and new
        // days, which seldom change the order, cost no sort.
        DocumentElementCollection<Event>::Builder builder(events.count());
        for (const Event& event : events.inOrder())
            builder.append(evaluated(event, timeContext, repairsEndBeforeStart));
        events = std::move(builder).build();
        return change;
    }
    QList<Event> working;
    for (const Event& event : events.inOrder()) {
        if (needsEvaluation(event, changedIDs))
            working.append(evaluated(event, timeContext, repairsEndBeforeStart));
    }
    for (const Event& event : working) {
        const std::optional<Event> stored = events.lookup(event.id);
        // A repaired end formula is a change even when the days stay the same.
        if (stored && stored->date == event.date && stored->end == event.end
            && stored->endFormula == event.endFormula)
            continue;
        if (stored)
            change.old.append(*stored);
        events.insertOrReplace(event);
        change.new_.append(event);
    }
    return change;
}

} // namespace vellumark
