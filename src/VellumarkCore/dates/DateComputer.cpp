#include "VellumarkCore/dates/DateComputer.h"

#include "VellumarkCore/dates/CandidateDates.h"
#include "VellumarkCore/dates/ComputedDays.h"
#include "VellumarkCore/dates/DateFormulaError.h"
#include "VellumarkCore/time/TimeContext.h"

#include <QList>

#include <algorithm>
#include <utility>
#include <vector>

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

void takeDays(Event& event, const ComputedDays& days)
{
    if (days.endBecomesStart)
        event.endFormula = DateFormula::eventStartDate();
    event.date = days.date;
    event.end = days.end;
}

Event evaluated(Event event, const TimeContext& context, bool repairsEndBeforeStart)
{
    takeDays(event, computeDays(event, context, repairsEndBeforeStart));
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

DocumentElementCollection<Event>::Change evaluateCandidateDates(
    const DocumentElementCollection<Event>& events, const QSet<DocumentElementID<Event>>& candidates,
    const QSet<DocumentElementID<Event>>& changedIDs, const TimeContext& timeContext,
    bool repairsEndBeforeStart)
{
    // Looked up in bulk, which overlaps the look-ups' cache misses.
    std::vector<const DocumentElementID<Event>*> ids;
    ids.reserve(std::size_t(candidates.size()));
    for (const DocumentElementID<Event>& id : candidates)
        ids.push_back(&id);
    std::vector<const Event*> concerned;
    concerned.reserve(ids.size());
    events.byKey().findEach(
        qsizetype(ids.size()),
        [&](qsizetype i) -> const DocumentElementID<Event>& { return *ids[std::size_t(i)]; },
        [&](qsizetype, const Event* stored) {
            if (stored && needsEvaluation(*stored, changedIDs))
                concerned.push_back(stored);
        });
    // Identifiers break every tie of the order, so this is the collection's order.
    const auto inOrder = [](const Event* a, const Event* b) { return Event::sortsBefore(*a, *b); };
    // Every day is evaluated before any event is copied.
    std::vector<std::pair<const Event*, ComputedDays>> differing;
    const auto evaluateAll = [&] {
        differing.clear();
        for (const Event* stored : concerned) {
            const ComputedDays days = computeDays(*stored, timeContext, repairsEndBeforeStart);
            // A repaired end formula is a change even when the days stay the same.
            if (!(days.date == stored->date) || !(days.end == stored->end)
                || (days.endBecomesStart && !(stored->endFormula == DateFormula::eventStartDate())))
                differing.emplace_back(stored, days);
        }
    };
    // Evaluated as found and only the differing ones put in order: most
    // edits change the days of few of the events they hand in. An error is
    // the one the first failing event in order gives, so after one the
    // events are evaluated again in order.
    try {
        evaluateAll();
    } catch (...) {
        std::sort(concerned.begin(), concerned.end(), inOrder);
        evaluateAll();
    }
    std::sort(differing.begin(), differing.end(),
        [&](const auto& a, const auto& b) { return inOrder(a.first, b.first); });
    DocumentElementCollection<Event>::Change change;
    change.old.reserve(qsizetype(differing.size()));
    change.new_.reserve(qsizetype(differing.size()));
    for (const auto& [stored, days] : differing) {
        change.old.append(*stored);
        Event event = *stored;
        takeDays(event, days);
        change.new_.append(std::move(event));
    }
    return change;
}

} // namespace vellumark
