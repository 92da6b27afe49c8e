#pragma once

#include "VellumarkCore/dates/DateValue.h"
#include "VellumarkCore/editing/Selection.h"

#include <optional>
#include <variant>

namespace vellumark {

// How editing code asks its host to scroll the timeline.
struct ScrollRequest {
    struct DateToVisible {
        DateValue date;
        bool operator==(const DateToVisible&) const = default;
    };
    struct DateToCenter {
        DateValue date;
        bool operator==(const DateToCenter&) const = default;
    };
    struct DateToLeadingEdge {
        DateValue date;
        bool operator==(const DateToLeadingEdge&) const = default;
    };
    // A document x position to put at the horizontal centre.
    struct XToCenter {
        double x = 0;
        bool operator==(const XToCenter&) const = default;
    };
    // Moves the horizontal centre by this many document points.
    struct XPlusOffset {
        double offset = 0;
        bool operator==(const XPlusOffset&) const = default;
    };
    struct SelectionToVisible {
        Selection selection;
        bool operator==(const SelectionToVisible&) const = default;
    };
    using Destination = std::variant<DateToVisible, DateToCenter, DateToLeadingEdge, XToCenter, XPlusOffset,
        SelectionToVisible>;

    Destination destination;
    // Absent keeps the vertical position.
    std::optional<double> topY = std::nullopt;
    bool animated = false;
    bool flashAfterward = false;

    bool operator==(const ScrollRequest&) const = default;
};

// How editing code asks its host to change the time scale.
struct TimeScaleRequest {
    struct Scale {
        double scale = 0;
        bool operator==(const Scale&) const = default;
    };
    struct FitAllEvents {
        bool operator==(const FitAllEvents&) const = default;
    };
    struct FitAllIndexRows {
        bool operator==(const FitAllIndexRows&) const = default;
    };
    struct Default {
        bool operator==(const Default&) const = default;
    };
    using Target = std::variant<Scale, FitAllEvents, FitAllIndexRows, Default>;

    Target target;
    bool animated = false;

    bool operator==(const TimeScaleRequest&) const = default;
};

} // namespace vellumark
