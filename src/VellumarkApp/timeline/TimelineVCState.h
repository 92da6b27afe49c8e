#pragma once

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/layout/dragging/DragClipping.h>
#include <VellumarkCore/layout/images/ImageResizeHandle.h>
#include <VellumarkCore/layout/records/LayoutEdge.h>
#include <VellumarkCore/layout/text/ActiveRegion.h>

#include <Platform/geometry/Point.h>
#include <Platform/geometry/Rect.h>

#include <memory>
#include <variant>

namespace vellumark {

struct EmbeddedObject;
struct Event;
struct Section;
class TimelinePlayerController;

// What the pointer hovers over while nothing is pressed.
struct HoverState {
    struct NotHovering {
        bool operator==(const NotHovering&) const = default;
    };
    struct OverActiveRegionOfEvent {
        ActiveRegion region;
        bool operator==(const OverActiveRegionOfEvent&) const = default;
    };
    struct OverActiveRegionOfSectionHeader {
        ActiveRegion region;
        bool operator==(const OverActiveRegionOfSectionHeader&) const = default;
    };
    struct OverResizeHandleOfEmbeddedObject {
        ImageResizeHandle handle = ImageResizeHandle::nw;
        bool operator==(const OverResizeHandleOfEmbeddedObject&) const = default;
    };
    struct OverResizeZone {
        bool operator==(const OverResizeZone&) const = default;
    };

    using Case = std::variant<NotHovering, OverActiveRegionOfEvent, OverActiveRegionOfSectionHeader,
        OverResizeHandleOfEmbeddedObject, OverResizeZone>;

    Case value = NotHovering {};

    template <class T> const T* as() const { return std::get_if<T>(&value); }
    template <class T> bool is() const { return std::holds_alternative<T>(value); }

    bool operator==(const HoverState&) const = default;
};

// What the pointer is doing on the timeline canvas, as the window's view
// controller keeps it. Points are in body (layout) coordinates unless named
// window points. A state is a value: the controller owns the drag clippings
// it holds.
struct TimelineVCState {
    // Nothing pressed; the payload says what the pointer hovers over.
    struct Normal {
        HoverState hover;
        bool operator==(const Normal&) const = default;
    };
    // Pressed on empty body, or shift- or command-pressed on an event.
    struct MouseDownOnBackground {
        Point point;
        bool operator==(const MouseDownOnBackground&) const = default;
    };
    struct MouseDownOnLeftPanel {
        Point windowPoint;
        bool operator==(const MouseDownOnLeftPanel&) const = default;
    };
    struct MouseDownOnIndex {
        Point point;
        bool operator==(const MouseDownOnIndex&) const = default;
    };
    struct MouseDownOnEvent {
        DocumentElementID<Event> id;
        Point point;
        bool operator==(const MouseDownOnEvent&) const = default;
    };
    struct MouseDownOnEventResizeZone {
        DocumentElementID<Event> id;
        Point point;
        LayoutEdge edge = LayoutEdge::end;
        bool operator==(const MouseDownOnEventResizeZone&) const = default;
    };
    // Pressed on a link inside an event's text.
    struct MouseDownOnActiveRegionOfEvent {
        ActiveRegion region;
        DocumentElementID<Event> id;
        Point point;
        bool operator==(const MouseDownOnActiveRegionOfEvent&) const = default;
    };
    // Pressed on an attached image; the offset is the point minus the image centre.
    struct MouseDownOnEmbeddedObject {
        DocumentElementID<EmbeddedObject> id;
        Point startPoint;
        Point offsetFromCenter;
        bool operator==(const MouseDownOnEmbeddedObject&) const = default;
    };
    struct MouseDownOnResizeHandleOfEmbeddedObject {
        DocumentElementID<EmbeddedObject> id;
        ImageResizeHandle handle = ImageResizeHandle::nw;
        Point point;
        bool operator==(const MouseDownOnResizeHandleOfEmbeddedObject&) const = default;
    };
    // Incremental: the press toggled the section's selection.
    struct MouseDownOnSectionHeader {
        DocumentElementID<Section> id;
        Point windowPoint;
        bool incremental = false;
        bool operator==(const MouseDownOnSectionHeader&) const = default;
    };
    struct MouseDownOnActiveRegionOfSectionHeader {
        ActiveRegion region;
        DocumentElementID<Section> id;
        Point windowPoint;
        bool operator==(const MouseDownOnActiveRegionOfSectionHeader&) const = default;
    };
    struct MouseDownOnHeaderColumnResizeZone {
        int column = 0;
        double windowX = 0;
        bool operator==(const MouseDownOnHeaderColumnResizeZone&) const = default;
    };
    // An event drag refused because a dragged event is locked.
    struct DragLock {
        DragClipping clipping;
        bool operator==(const DragLock&) const = default;
    };
    // Rubber-band selection; origin at the press, size to the current point
    // (either may be negative).
    struct RubberBandSelecting {
        Rect rect;
        bool operator==(const RubberBandSelecting&) const = default;
    };
    struct DraggingEvent {
        DragClipping clipping;
        bool operator==(const DraggingEvent&) const = default;
    };
    // A new event follows the pointer.
    struct PlacingNewEvent {
        DragClipping clipping;
        std::optional<Point> mouseDownAt;
        bool eligibleForAutoscroll = false;
        bool operator==(const PlacingNewEvent&) const = default;
    };
    // A new span event is being stretched.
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
    // A new section follows the pointer.
    struct InsertingNewSection {
        DocumentElementID<Section> id;
        bool operator==(const InsertingNewSection&) const = default;
    };
    struct DraggingSectionHeader {
        DocumentElementID<Section> id;
        Point startingWindowPoint;
        bool operator==(const DraggingSectionHeader&) const = default;
    };
    struct ResizingHeaderColumn {
        int column = 0;
        double startingWindowX = 0;
        bool operator==(const ResizingHeaderColumn&) const = default;
    };
    struct DraggingEmbeddedObject {
        DocumentElementID<EmbeddedObject> id;
        Point offsetFromCenter;
        bool operator==(const DraggingEmbeddedObject&) const = default;
    };
    struct ResizingEmbeddedObject {
        DocumentElementID<EmbeddedObject> id;
        ImageResizeHandle handle = ImageResizeHandle::nw;
        Point point;
        bool operator==(const ResizingEmbeddedObject&) const = default;
    };
    struct SelectingAdHocHighlightRange {
        DateValue fixed;
        DateValue moving;
        bool operator==(const SelectingAdHocHighlightRange&) const = default;
    };
    // Panning with the hand held down.
    struct ClosedPanningHand {
        Point startingWindowPoint;
        Point startingTopCenter;
        bool operator==(const ClosedPanningHand&) const = default;
    };
    // The timeline is being played back by `with`.
    struct Playing {
        std::shared_ptr<TimelinePlayerController> with;
        bool operator==(const Playing&) const = default;
    };
    // Hand-panning mode with the button up.
    struct OpenPanningHand {
        bool operator==(const OpenPanningHand&) const = default;
    };

    using Case = std::variant<Normal, MouseDownOnBackground, MouseDownOnLeftPanel, MouseDownOnIndex, MouseDownOnEvent,
        MouseDownOnEventResizeZone, MouseDownOnActiveRegionOfEvent, MouseDownOnEmbeddedObject,
        MouseDownOnResizeHandleOfEmbeddedObject, MouseDownOnSectionHeader, MouseDownOnActiveRegionOfSectionHeader,
        MouseDownOnHeaderColumnResizeZone, DragLock, RubberBandSelecting, DraggingEvent, PlacingNewEvent,
        SizingNewEvent, ResizingEvent, EditingTitleOfEvent, InsertingNewSection, DraggingSectionHeader,
        ResizingHeaderColumn, DraggingEmbeddedObject, ResizingEmbeddedObject, SelectingAdHocHighlightRange,
        ClosedPanningHand, Playing, OpenPanningHand>;

    Case value = Normal {};

    template <class T> const T* as() const { return std::get_if<T>(&value); }
    template <class T> bool is() const { return std::holds_alternative<T>(value); }

    bool operator==(const TimelineVCState&) const = default;
};

} // namespace vellumark
