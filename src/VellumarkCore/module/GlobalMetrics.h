#pragma once

namespace vellumark {

// Metric constants shared by drawing and layout code, in points unless said.
namespace GlobalMetrics {
inline constexpr double standardSpacing = 5;
inline constexpr double narrowSpacing = 3;
inline constexpr double minimalSpacing = 2;
inline constexpr double lineWidth = 2;
inline constexpr double cornerRadius = 5;
inline constexpr double hairlineWidth = 0.5;
inline constexpr double wideSpacing = 10;
inline constexpr double knobRadius = 3;
inline constexpr double percentScale = 100;
inline constexpr double labelInset = 7;
// Below this, two metrics count as equal.
inline constexpr double epsilon = 0.0001;
} // namespace GlobalMetrics

} // namespace vellumark
