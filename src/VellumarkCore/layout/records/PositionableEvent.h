#pragma once

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>

#include <ReZerere/richtext/RichText.h>

namespace vellumark {

// What the layout and the track map need of an event: its identifier, title,
// days and locked flag, and the identifier its style is looked up by.
struct PositionableEvent {
    DocumentElementID<Event> id = {};
    RichText title = RichText::empty();
    // First day.
    DateValue date = DateValue::placeholder;
    // Exclusive for a span; equal to `date` for a point event.
    DateValue end = DateValue::placeholder;
    bool isLocked = false;
    DocumentElementID<Event> eventStyleID = {};

    PositionableEvent() = default;
    explicit PositionableEvent(const Event& event);
    PositionableEvent(
        DocumentElementID<Event> id, RichText title, DateValue date, DateValue end, bool isLocked);

    bool isPoint() const { return date == end; }
    bool isSpan() const { return !isPoint(); }
    EventDurationType durationType() const
    {
        return isPoint() ? EventDurationType::point : EventDurationType::span;
    }

    // The day ranges meet; two point events overlap only on the same day (a
    // point event on a span's first day does not overlap it).
    bool overlaps(const PositionableEvent& other) const;

    bool operator==(const PositionableEvent&) const = default;
};

} // namespace vellumark
