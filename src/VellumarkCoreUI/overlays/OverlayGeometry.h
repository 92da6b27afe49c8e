#pragma once

#include <Platform/geometry/Point.h>
#include <Platform/geometry/Rect.h>

namespace vellumark {

class CocoaView;

// How one view's coordinates map into another's. Our views only scale and
// move, so two points fix the mapping; overlays take it once per rebuild
// instead of walking the view tree for every shape.
struct ViewMapping {
    double sx = 1;
    double sy = 1;
    double dx = 0;
    double dy = 0;

    // From the source's coordinates into the destination's; a null source
    // stands for the window.
    static ViewMapping between(const CocoaView* source, const CocoaView& destination);

    Point map(Point p) const { return { p.x * sx + dx, p.y * sy + dy }; }
    // Null stays null.
    Rect map(const Rect& rect) const;

    bool operator==(const ViewMapping&) const = default;
};

// The device pixel grid of a view: aligning moves every edge of a rectangle
// outward to the nearest pixel boundary, at the window's device pixel ratio.
class PixelGrid {
public:
    explicit PixelGrid(const CocoaView& view);

    // Null stays null.
    Rect alignedOutward(const Rect& rect) const;

private:
    // From the view's coordinates to device pixels.
    ViewMapping m_toPixels;
};

} // namespace vellumark
