#pragma once

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/Event.h>

#include <ReZerere/collections/SharedValue.h>
#include <ReZerere/richtext/RichText.h>

namespace vellumark {

// What the layout and the track map need of an event: its identifier, title,
// days and locked flag, and the identifier its style is looked up by.
struct PositionableEvent {
    // Assigning it directly also moves the style to the new identifier
    // unless another one was set; renameKeepingStyle() keeps the old one.
    DocumentElementID<Event> id = {};
    RichText title = RichText::empty();
    // First day.
    DateValue date = DateValue::placeholder;
    // Exclusive for a span; equal to `date` for a point event.
    DateValue end = DateValue::placeholder;

    PositionableEvent() = default;
    explicit PositionableEvent(const Event& event);
    PositionableEvent(
        DocumentElementID<Event> id, RichText title, DateValue date, DateValue end, bool isLocked);

    // The event's own identifier unless it is drawn in another's style (a
    // copy being dragged, in its original's).
    const DocumentElementID<Event>& eventStyleID() const { return m_otherStyleID.get() ? *m_otherStyleID : id; }
    void setEventStyleID(DocumentElementID<Event> styleID);
    // Takes a new identifier; the style stays the one of the identifier before.
    void renameKeepingStyle(DocumentElementID<Event> newID);

    bool isPoint() const { return date == end; }
    bool isSpan() const { return !isPoint(); }
    EventDurationType durationType() const
    {
        return isPoint() ? EventDurationType::point : EventDurationType::span;
    }

    // The day ranges meet; two point events overlap only on the same day (a
    // point event on a span's first day does not overlap it).
    bool overlaps(const PositionableEvent& other) const;

    bool operator==(const PositionableEvent& other) const;

private:
    // Set only for the few events drawn in another's style, so that every
    // placed event and track list entry does not carry a second identifier;
    // copies share it.
    SharedValue<DocumentElementID<Event>> m_otherStyleID;

public:
    // Last, so that a record holding this one can use the room after it.
    bool isLocked = false;
};

} // namespace vellumark
