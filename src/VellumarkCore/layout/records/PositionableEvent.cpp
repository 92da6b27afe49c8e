/*
 * Builds the layout's small copy of an event, compares such copies and changes their identifiers,
 * dropping the separate style identifier once its text matches the event's own.
 */
#include "VellumarkCore/layout/records/PositionableEvent.h"

#include <utility>

namespace vellumark {

PositionableEvent::PositionableEvent(const Event& event)
    : PositionableEvent(event.id, event.title, event.date, event.end, event.isLocked)
{
}

PositionableEvent::PositionableEvent(
    DocumentElementID<Event> id, RichText title, DateValue date, DateValue end, bool isLocked)
    : id(std::move(id))
    , title(std::move(title))
    , date(date)
    , end(end)
    , isLocked(isLocked)
{
}

void PositionableEvent::setEventStyleID(DocumentElementID<Event> styleID)
{
    // Canonically equal identifiers may differ in text: only the same text is left implicit.
    if (styleID == id && styleID.rawValue() == id.rawValue())
        m_otherStyleID = {};
    else
        m_otherStyleID = SharedValue(std::move(styleID));
}

void PositionableEvent::renameKeepingStyle(DocumentElementID<Event> newID)
{
    // The old identifier becomes the style before the new one replaces it: "a" renamed to "b"
    // stores "a", and renaming back to "a" clears it below.
    if (!m_otherStyleID.get())
        m_otherStyleID = SharedValue(std::exchange(id, std::move(newID)));
    else
        id = std::move(newID);
    if (*m_otherStyleID == id && (*m_otherStyleID).rawValue() == id.rawValue())
        m_otherStyleID = {};
}

bool PositionableEvent::overlaps(const PositionableEvent& other) const
{
    // Ends are exclusive, so spans of days 1 to 3 and 3 to 5 do not overlap.
    if (date < other.end && other.date < end)
        return true;
    return isPoint() && other.isPoint() && date == other.date;
}

bool PositionableEvent::operator==(const PositionableEvent& other) const
{
    // Compares the style in effect, however it is stored.
    return id == other.id && title == other.title && date == other.date && end == other.end
        && isLocked == other.isLocked && eventStyleID() == other.eventStyleID();
}

} // namespace vellumark
