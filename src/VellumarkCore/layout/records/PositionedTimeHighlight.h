#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/EventDurationType.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <cstdint>

namespace vellumark {

struct Event;

// One highlight band on the time axis, from left to right. It carries no
// colour: the colour is looked up by its source when the band is painted.
struct PositionedTimeHighlight {
    // An event's time range, today, the ad-hoc range, the past or weekends.
    struct Source {
        enum class Kind : std::uint8_t { event, today, adhoc, past, weekend };

        Kind kind = Kind::today;
        // Of an event band only.
        EventDurationType durationType = EventDurationType::point;
        DocumentElementID<Event> eventID;

        static Source event(EventDurationType type, DocumentElementID<Event> id)
        {
            return { Kind::event, type, std::move(id) };
        }
        static Source today() { return { Kind::today, {}, {} }; }
        static Source adhoc() { return { Kind::adhoc, {}, {} }; }
        static Source past() { return { Kind::past, {}, {} }; }
        static Source weekend() { return { Kind::weekend, {}, {} }; }

        // The event fields count only for event bands.
        bool operator==(const Source& other) const
        {
            if (kind != other.kind)
                return false;
            return kind != Kind::event || (durationType == other.durationType && eventID == other.eventID);
        }
    };

    Source source;
    double left = 0;
    double right = 0;
    HighlightVerticalExtent vextent = HighlightVerticalExtent::fullDocument;

    // The drawing layer, lower first: the past and weekends under the ad-hoc
    // range, event bands above them, today on top of everything.
    int layer() const;
};

} // namespace vellumark
