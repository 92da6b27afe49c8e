#pragma once

#include <VellumarkCore/dates/DateValue.h>

#include <Platform/geometry/Point.h>

#include <optional>

namespace vellumark {

// Plain dateline, or range marking (the next press drags out a highlight).
enum class DatelineMode { normal, readyToHighlightRange };

// Where the dateline's needle and tip are; none while the dateline is off.
struct DatelineState {
    struct On {
        // The needle's x in body (layout) coordinates.
        double x = 0;
        // The pointer in window coordinates, where the tip is anchored.
        Point winpoint;
        DatelineMode mode = DatelineMode::normal;
        // The day of the event edge the needle snapped to; the tip reads it
        // instead of the day under x, which a graphic's inset can move.
        std::optional<DateValue> snappedDay = std::nullopt;
        bool operator==(const On&) const = default;
    };

    std::optional<On> on;

    static DatelineState off() { return {}; }
    bool isOn() const { return on.has_value(); }
    bool operator==(const DatelineState&) const = default;
};

} // namespace vellumark
