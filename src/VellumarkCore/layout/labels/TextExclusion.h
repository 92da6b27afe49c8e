#pragma once

#include <VellumarkCore/elements/DocumentElementID.h>

namespace vellumark {

struct Event;

// A horizontal band of the current track row taken by one event's graphic or
// label. It holds for the row's whole height; a label never avoids its own
// event's bands.
struct TextExclusion {
    DocumentElementID<Event> owner;
    double minX = 0;
    double maxX = 0;

    bool operator==(const TextExclusion&) const = default;
};

} // namespace vellumark
