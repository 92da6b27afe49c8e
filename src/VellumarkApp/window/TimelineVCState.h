#pragma once

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/dragging/DragClipping.h>
#include <VellumarkCore/layout/records/LayoutEdge.h>

#include <Platform/geometry/Point.h>
#include <Platform/geometry/Rect.h>

#include <optional>
#include <variant>

namespace vellumark {

struct Event;
struct Section;

// What the pointer is doing on the timeline canvas, as the window's view
// controller keeps it. Only the cases the canvas reads carry their payloads
// so far; the mouse state machine adds the others with their own payloads.
struct TimelineVCState {
    // Nothing pressed (hovering is not told apart yet).
    struct Normal {
        bool operator==(const Normal&) const = default;
    };
    // An event drag refused because a dragged event is locked.
    struct DragLock {
        DragClipping clipping;
        bool operator==(const DragLock&) const = default;
    };
    struct DraggingEvent {
        DragClipping clipping;
        bool operator==(const DraggingEvent&) const = default;
    };
    struct PlacingNewEvent {
        DragClipping clipping;
        std::optional<Point> mouseDownAt;
        bool eligibleForAutoscroll = false;
        bool operator==(const PlacingNewEvent&) const = default;
    };
    struct SizingNewEvent {
        LayoutEdge edge = LayoutEdge::end;
        DragClipping clipping;
        Point start;
        bool operator==(const SizingNewEvent&) const = default;
    };
    struct ResizingEvent {
        LayoutEdge edge = LayoutEdge::end;
        DragClipping clipping;
        bool operator==(const ResizingEvent&) const = default;
    };
    struct EditingTitleOfEvent {
        DocumentElementID<Event> id;
        bool operator==(const EditingTitleOfEvent&) const = default;
    };
    struct SelectingAdHocHighlightRange {
        DateValue fixed;
        DateValue moving;
        bool operator==(const SelectingAdHocHighlightRange&) const = default;
    };
    // A new section follows the pointer.
    struct InsertingNewSection {
        DocumentElementID<Section> id;
        bool operator==(const InsertingNewSection&) const = default;
    };
    struct Panning {
        bool operator==(const Panning&) const = default;
    };
    // The timeline is being played back.
    struct Playing {
        bool operator==(const Playing&) const = default;
    };
    // Rubber-band selection; origin at the press, size to the current point.
    struct RubberBandSelecting {
        Rect rect;
        bool operator==(const RubberBandSelecting&) const = default;
    };

    using Case = std::variant<Normal, DragLock, DraggingEvent, PlacingNewEvent, SizingNewEvent, ResizingEvent,
        EditingTitleOfEvent, SelectingAdHocHighlightRange, RubberBandSelecting, InsertingNewSection, Panning, Playing>;

    Case value = Normal {};

    template <class T> const T* as() const { return std::get_if<T>(&value); }
    template <class T> bool is() const { return std::holds_alternative<T>(value); }

    bool operator==(const TimelineVCState&) const = default;
};

} // namespace vellumark
