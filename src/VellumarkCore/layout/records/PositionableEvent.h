#pragma once

#include "VellumarkCore/dates/DateValue.h"
#include "VellumarkCore/elements/DocumentElementID.h"
#include "VellumarkCore/elements/Event.h"

#include <ReZerere/richtext/RichText.h>

namespace vellumark {

// The part of an event that the layout and the track map work with, so that
// neither has to go back to the document while it places rows.
struct PositionableEvent {
    DocumentElementID<Event> id = {};
    RichText title = RichText::empty();
    DateValue date = DateValue::placeholder;
    // Exclusive for a span; equal to `date` for a point event.
    DateValue end = DateValue::placeholder;
    bool isLocked = false;
    // The identifier the event's style is looked up under.
    DocumentElementID<Event> eventStyleID = {};

    PositionableEvent() = default;
    PositionableEvent(const DocumentElementID<Event>& eventID, const RichText& eventTitle, DateValue start,
        DateValue finish, bool locked)
        : id(eventID)
        , title(eventTitle)
        , date(start)
        , end(finish)
        , isLocked(locked)
        , eventStyleID(eventID)
    {
    }
    explicit PositionableEvent(const Event& event)
        : PositionableEvent(event.id, event.title, event.date, event.end, event.isLocked)
    {
    }

    bool isPoint() const { return date == end; }
    bool isSpan() const { return !isPoint(); }

    bool operator==(const PositionableEvent&) const = default;
};

} // namespace vellumark
