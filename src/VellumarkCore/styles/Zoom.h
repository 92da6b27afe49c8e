#pragma once

namespace vellumark {

// Zoom factors of the timeline view, where 1 is natural size.
struct Zoom {
    static constexpr double minimum = 0.25;
    static constexpr double maximum = 4.0;

    // Below the minimum, and not-a-number, give the minimum; at or above the
    // maximum, the maximum.
    static double clamped(double zoom);
    // zoom × 100 truncated toward zero (saturating at the integer range).
    static int percent(double zoom);
    static double fromPercent(int percent);
    // 2 ^ ((position − 0.5) × 4): 0 → 0.25, 0.5 → 1, 1 → 4.
    static double fromSliderPosition(double position);
    // log2(zoom) × 0.25 + 0.5; 0 for a negative zoom.
    static double sliderPosition(double zoom);
};

} // namespace vellumark
