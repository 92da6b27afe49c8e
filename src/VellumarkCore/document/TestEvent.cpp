/*
 * Builds a sample event whose start and end are evaluated to date values before Event::make gets
 * them. Taking the identifier advances the document's counter, but the event is not added to the
 * document; that is left to the caller.
 */
#include "VellumarkCore/document/TestEvent.h"

#include <VellumarkCore/document/TimelineDocument.h>

namespace vellumark {

Event testEvent(TimelineDocument& document)
{
    const TimeContext& context = document.timeContext();
    const DateFormula start = DateFormula::fromDateValue(context.today);
    const DateValue today = start.evaluate(context, std::nullopt);
    const DateValue tomorrow = start.dayAfter(context).evaluate(context, std::nullopt);
    Event event = Event::make(
        DocumentElementID<Event>(document.allocateID(QStringLiteral("E"))), std::nullopt, today, tomorrow);
    event.title = RichText::fromString(QStringLiteral("Test"));
    event.description = RichText::loremIpsumFull();
    return event;
}

} // namespace vellumark
