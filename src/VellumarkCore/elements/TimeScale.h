#pragma once

#include "VellumarkCore/time/TimeUnit.h"

namespace vellumark {

// The horizontal scale of the time axis: how many points one unit takes.
struct TimeScale {
    TimeUnit unit = TimeUnit::month;
    double points = standardPoints;

    static constexpr double standardPoints = 50;
    static constexpr double maximumPoints = 1024;

    static constexpr TimeScale standard() { return { TimeUnit::month, standardPoints }; }

    // 0 for none or fewer, at most maximumPoints.
    static constexpr double clampedPoints(double points)
    {
        if (points <= 0)
            return 0;
        if (points > maximumPoints)
            return maximumPoints;
        return points;
    }

    bool operator==(const TimeScale&) const = default;
};

} // namespace vellumark
