#include "VellumarkCore/layout/records/PositionableEvent.h"

#include <utility>

namespace vellumark {

PositionableEvent::PositionableEvent(const Event& event)
    : PositionableEvent(event.id, event.title, event.date, event.end, event.isLocked)
{
}

PositionableEvent::PositionableEvent(
    DocumentElementID<Event> id, RichText title, DateValue date, DateValue end, bool isLocked)
    : id(id)
    , title(std::move(title))
    , date(date)
    , end(end)
    , isLocked(isLocked)
    , eventStyleID(std::move(id))
{
}

bool PositionableEvent::overlaps(const PositionableEvent& other) const
{
    if (date < other.end && other.date < end)
        return true;
    return isPoint() && other.isPoint() && date == other.date;
}

} // namespace vellumark
