#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/EventDurationType.h>

#include <cstdint>

namespace vellumark {

struct Event;

// One highlight band on the time axis. For now only what the colours read of
// it: what the band stands for.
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

        bool operator==(const Source&) const = default;
    };
};

} // namespace vellumark
