#include "VellumarkCore/render/IndexLabelPlacement.h"

#include <algorithm>

namespace vellumark {

std::optional<IndexLabelPlacement> placeIndexLabel(
    const TimeLayout::PositionedLabel& label, double timeScalePoints, std::optional<double> leadingEdge)
{
    const double lo = timeScalePoints * label.normalizedXRange.lowerBound;
    const double hi = timeScalePoints * label.normalizedXRange.upperBound;
    const Rect& bounds = label.textLine.bounds;
    const double w = bounds.width();
    const double available = (hi - lo) - 6.0;
    // Cells cut short by the ends of the timeline can be narrower than the margins.
    if (!(available > 0))
        return std::nullopt;

    double x = lo + 3.0;
    if (w <= available) {
        if (label.alignment == TimeIndexTextAlignment::centered)
            x = (lo * 0.5 + hi * 0.5) - w * 0.5;
        else if (label.alignment == TimeIndexTextAlignment::trailing)
            x = hi - 3.0 - w;
    }
    double cw = std::min(w, available);
    if (leadingEdge && x + bounds.minX() < *leadingEdge && *leadingEdge < x + bounds.minX() + cw) {
        // A label cut at its start reads as another one ("957").
        x = *leadingEdge + 3.0 - bounds.minX();
        if (x + bounds.minX() + w > hi - 3.0)
            return std::nullopt;
        cw = w;
    }
    return IndexLabelPlacement { .x = x,
        .y = label.y,
        .rect = Rect(bounds.minX(), bounds.minY(), cw, bounds.height()).offsetBy(x, label.y),
        .width = cw };
}

} // namespace vellumark
