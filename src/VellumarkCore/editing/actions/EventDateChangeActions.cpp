/*
 * Applies one start or end formula to the selected events as a single named update. The setters
 * pass a body to change, which collects the event ids and runs the body on the update's working
 * copy. applyStartDate and applyEndDate then check and rewrite event by event, and a refused event
 * throws, which drops the edits already made to earlier ones.
 */
#include "VellumarkCore/editing/actions/EventDateChangeActions.h"

#include "VellumarkCore/editing/EditingContext.h"
#include "VellumarkCore/editing/actions/CountedIntent.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/time/TimeContext.h>

namespace vellumark {

namespace {

bool changeStartsYear(DateValue date)
{
    return date.month() == 1 && date.day() == 1;
}

// The end moved by the distance from the old start to the new one.
DateValue shiftedEnd(DateValue end, DateValue oldStart, DateValue newStart, const TimeContext& context)
{
    // Whole years keep a January 1 end on January 1. For a span from 1 January 2000 to 1 January
    // 2010 whose start moves to 1 January 2001, this gives 1 January 2011; adding the 366 days
    // between the starts would give 2 January.
    if (changeStartsYear(oldStart) && changeStartsYear(newStart))
        return context.add(context.unitsBetween(TimeUnit::year, oldStart, newStart), TimeUnit::year, end);
    return context.add(context.unitsBetween(TimeUnit::day, oldStart, newStart), TimeUnit::day, end);
}

} // namespace

QString EventDateChangeActions::dateChangeIntent(qsizetype count)
{
    return countedIntent(QStringLiteral("Change Event Date"), QStringLiteral("Change Date of "), count,
        QStringLiteral(" Events"));
}

void EventDateChangeActions::change(
    const std::function<void(TimelineDocument&, const QList<EventID>&)>& apply)
{
    const QList<EventID> ids = ec()->sel().selectedEventIDs();
    // A throwing body leaves the live document untouched.
    ec()->doc().update(dateChangeIntent(ids.size()),
        [&](const TimelineDocument::Mutation& mutation) { apply(mutation.doc(), ids); });
}

void EventDateChangeActions::setStartDate(const DateFormula& formula)
{
    const TimeContext context = ec()->doc().timeContext();
    change([&](TimelineDocument& copy, const QList<EventID>& ids) {
        applyStartDate(copy, ids, formula, context);
    });
}

void EventDateChangeActions::setEndDate(const DateFormula& formula)
{
    change([&](TimelineDocument& copy, const QList<EventID>& ids) { applyEndDate(copy, ids, formula); });
}

void EventDateChangeActions::applyStartDate(TimelineDocument& workingCopy, const QList<EventID>& ids,
    const DateFormula& formula, const TimeContext& context)
{
    const TimelineDocument::Mutation mutation(workingCopy);
    const std::optional<DateValue> newStart = formula.dateValue();
    for (const EventID& id : ids) {
        // The lookup fills a local copy, so edits reach the document only through addOrReplace.
        std::optional<Event> event = workingCopy.events().lookup(id);
        if (!event)
            continue;
        const std::optional<DateValue> fixedEnd = event->endFormula.dateValue();
        // With a fixed new start and a computed end neither branch applies, and the end formula
        // stays.
        if (newStart && fixedEnd) {
            event->endFormula
                = DateFormula::fromDateValue(shiftedEnd(*fixedEnd, event->date, *newStart, context));
        } else if (!newStart && event->endFormula != DateFormula::eventStartDate()) {
            // Differing formulas are still accepted when both resolve to the same day: 3 May to 3
            // May becomes a point, 3 May to 5 May throws.
            if (event->dateFormula != event->endFormula && event->date != event->end)
                throw InputError(InputError::ErrorType::Case::startOfSpanMayNotBeComputed);
            event->endFormula = DateFormula::eventStartDate();
        }
        event->dateFormula = formula;
        mutation.addOrReplace(*event);
    }
}

void EventDateChangeActions::applyEndDate(
    TimelineDocument& workingCopy, const QList<EventID>& ids, const DateFormula& formula)
{
    const TimelineDocument::Mutation mutation(workingCopy);
    const std::optional<DateValue> newEnd = formula.dateValue();
    for (const EventID& id : ids) {
        std::optional<Event> event = workingCopy.events().lookup(id);
        if (!event)
            continue;
        const std::optional<DateValue> start = event->dateFormula.dateValue();
        // An end equal to the start passes. The order is checked only when both dates are fixed.
        if (start && newEnd && *newEnd < *start)
            throw InputError(InputError::ErrorType::endBeforeStart(*start, *newEnd));
        if (!start && formula != DateFormula::eventStartDate())
            throw InputError(InputError::ErrorType::Case::startOfSpanMayNotBeComputed);
        event->endFormula = formula;
        mutation.addOrReplace(*event);
    }
}

} // namespace vellumark
