#pragma once

namespace vellumark {

// Tolerances of hit testing, in points.
struct HitTestMetrics {
    // Around a span's centre: never a resize zone.
    double minimumNonResizeWidth = 0;
    // How far into a span's end its resize zone reaches; the radius of an
    // image's corner handles.
    double resizeHandleRadius = 0;
    // How far outside a graphic a hit still counts.
    double resizeBorderOutset = 0;
    // Added to the outer tolerances for a finger.
    double extraFingerRadius = 0;

    bool operator==(const HitTestMetrics&) const = default;

    static constexpr HitTestMetrics standard() { return { 5.0, 5.0, 2.0, 0.0 }; }
    static constexpr HitTestMetrics largeTargets() { return { 5.0, 22.0, 2.0, 50.0 }; }
};

} // namespace vellumark
