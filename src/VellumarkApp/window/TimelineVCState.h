#pragma once

#include <VellumarkCore/layout/dragging/DragClipping.h>

#include <cstdint>
#include <optional>

namespace vellumark {

// The interaction state of the timeline canvas, as far as the window's
// commands need it: which gesture runs, and for a placement the events
// being placed. The mouse and keyboard code set it.
struct TimelineVCState {
    enum class Kind : std::uint8_t {
        normal,
        mouseDown,
        dragging,
        placingNewEvent,
        sizingNewEvent,
        insertingNewSection,
        editingTitleOfEvent,
        panning,
        playing,
    };

    Kind kind = Kind::normal;
    // The placeholder events while placingNewEvent.
    std::optional<DragClipping> placing = std::nullopt;

    static TimelineVCState placingNewEvent(DragClipping clipping)
    {
        return { Kind::placingNewEvent, std::move(clipping) };
    }

    bool operator==(const TimelineVCState&) const = default;
};

} // namespace vellumark
