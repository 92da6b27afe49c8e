#pragma once

#include "VellumarkCore/layout/axis/TimeLayout.h"
#include "VellumarkCore/layout/records/LayoutEdge.h"

#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/time/TimeUnit.h>

#include <optional>

namespace vellumark {

// Turns a pointer x into the day a dragged event edge lands on: the nearest
// candidate (the date where the drag began, a gridline of the time index, a
// unit boundary) closer than the radius, else the nearest day boundary.
struct DateDragSnapping {
    struct Result {
        DateValue date;
        bool snapped = false;

        bool operator==(const Result&) const = default;
    };

    // Points; a candidate counts only when strictly closer.
    double snapRadius = 15.0;
    std::optional<DateValue> snapToInitialDate;
    std::optional<TimeUnit> snapToUnits;
    bool snapToGridlines = true;
    // A copy: the date-to-x mapping and the gridlines in effect.
    TimeLayout timeLayout;

    // The radius of the horizontalSnapRadius preference.
    DateDragSnapping(const TimeLayout& timeLayout, std::optional<DateValue> initialDate);
    DateDragSnapping(double snapRadius, std::optional<DateValue> initialDate, const TimeLayout& timeLayout);

    // No edge counts as the start; without snapping only the rounding applies.
    Result snap(std::optional<LayoutEdge> edge, bool snapping, double x) const;
    // The candidate snap takes at x, if any: what it answers when it snaps,
    // without the rounding it would fall back to.
    std::optional<DateValue> nearestCandidate(double x) const;

private:
    DateValue rounded(std::optional<LayoutEdge> edge, double x) const;
};

} // namespace vellumark
