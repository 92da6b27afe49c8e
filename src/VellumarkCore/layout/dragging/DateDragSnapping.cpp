/*
 * Finds the date for a dragged edge at a given x. The search for a snap candidate comes first and,
 * when it is switched off or finds nothing near enough, rounding to a day boundary gives the
 * answer. Both work on the object's own copy of the time layout, so later changes to the original
 * do not affect a snapping already made.
 */
#include "VellumarkCore/layout/dragging/DateDragSnapping.h"

#include <VellumarkCore/preferences/Preferences.h>

#include <cmath>

namespace vellumark {

DateDragSnapping::DateDragSnapping(const TimeLayout& timeLayout, std::optional<DateValue> initialDate)
    : DateDragSnapping(Preferences::shared().horizontalSnapRadius(), initialDate, timeLayout)
{
}

DateDragSnapping::DateDragSnapping(
    double snapRadius, std::optional<DateValue> initialDate, const TimeLayout& timeLayout)
    : snapRadius(snapRadius)
    , snapToInitialDate(initialDate)
    , timeLayout(timeLayout)
{
}

DateDragSnapping::Result DateDragSnapping::snap(std::optional<LayoutEdge> edge, bool snapping, double x) const
{
    if (snapping) {
        if (const std::optional<DateValue> best = nearestCandidate(x))
            return { *best, true };
    }
    return { rounded(edge, x), false };
}

std::optional<DateValue> DateDragSnapping::nearestCandidate(double x) const
{
    // The nearest candidate wins; on equal distance the one further left,
    // then the one offered first.
    std::optional<DateValue> best;
    double bestDistance = 0;
    double bestX = 0;
    const auto offer = [&](double candidateX, DateValue date) {
        const double distance = std::abs(candidateX - x);
        if (!(distance < snapRadius))
            return;
        // With x at 100 and candidates at 95 and 105, the one at 95 wins in whichever order they
        // come. At the same x the earlier offer stays, so the initial date goes before a gridline
        // on it.
        if (best && (distance > bestDistance || (distance == bestDistance && candidateX >= bestX)))
            return;
        best = date;
        bestDistance = distance;
        bestX = candidateX;
    };

    if (snapToInitialDate)
        offer(timeLayout.xForDate(*snapToInitialDate), *snapToInitialDate);
    if (snapToGridlines) {
        const double scale = timeLayout.timeScalePoints();
        for (const auto& row : timeLayout.gridlines()) {
            // Gridlines store x divided by the scale, so it is multiplied back into points before
            // it is compared with the pointer.
            for (const TimeLayout::PositionedGridline& line : row)
                offer(line.normalizedX * scale, line.date);
        }
    }
    if (snapToUnits) {
        // The start of the unit at x and the start of the next enclose the pointer, so no other
        // boundary of that unit can be nearer.
        const DateValue before = timeLayout.dateForX(x, *snapToUnits, DateValueRole::startOfSpan);
        const DateValue after = timeLayout.timeContext().add(1, *snapToUnits, before);
        offer(timeLayout.xForDate(before), before);
        offer(timeLayout.xForDate(after), after);
    }

    return best;
}

DateValue DateDragSnapping::rounded(std::optional<LayoutEdge> edge, double x) const
{
    const TimeContext& context = timeLayout.timeContext();
    const auto distance = [&](DateValue date) { return std::abs(timeLayout.xForDate(date) - x); };
    // Half-way between two boundaries goes to the earlier one.
    if (edge == LayoutEdge::end) {
        // An end edge chooses between the end of the day at x and the one a day before it, a start
        // edge between the day's start and the one after. The neighbour is adjusted to the date
        // precision away from the first choice: truncated when earlier, rounded up when later.
        const DateValue a = timeLayout.dateForX(x, TimeUnit::day, DateValueRole::endOfSpan);
        const DateValue b = context.truncatedToPrecision(context.add(-1, TimeUnit::day, a));
        return distance(b) <= distance(a) ? b : a;
    }
    const DateValue a = timeLayout.dateForX(x, TimeUnit::day, DateValueRole::startOfSpan);
    const DateValue b = context.roundedUpToPrecision(context.add(1, TimeUnit::day, a));
    return distance(a) <= distance(b) ? a : b;
}

} // namespace vellumark
