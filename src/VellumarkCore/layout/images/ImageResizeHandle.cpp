/*
 * Geometry of the four corner handles of an image: where each sits, which corner faces it, the arc
 * that rounds it and the frame a drag produces. A resize holds the opposite corner still and keeps
 * the aspect ratio.
 */
#include "VellumarkCore/layout/images/ImageResizeHandle.h"

#include <ReZerere/graphics/GeometryUtilities.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellumark {

Point point(ImageResizeHandle handle, const Rect& rect)
{
    switch (handle) {
    case ImageResizeHandle::nw:
        return minXminY(rect);
    case ImageResizeHandle::ne:
        return maxXminY(rect);
    case ImageResizeHandle::se:
        return maxXmaxY(rect);
    case ImageResizeHandle::sw:
        return minXmaxY(rect);
    }
    return minXminY(rect);
}

ImageResizeHandle opposite(ImageResizeHandle handle)
{
    switch (handle) {
    case ImageResizeHandle::nw:
        return ImageResizeHandle::se;
    case ImageResizeHandle::ne:
        return ImageResizeHandle::sw;
    case ImageResizeHandle::se:
        return ImageResizeHandle::nw;
    case ImageResizeHandle::sw:
        return ImageResizeHandle::ne;
    }
    return handle;
}

std::pair<double, double> arcAngles(ImageResizeHandle handle)
{
    constexpr double pi = std::numbers::pi;
    switch (handle) {
    case ImageResizeHandle::nw:
        return { pi, 3 * pi / 2 };
    case ImageResizeHandle::ne:
        // The arc ends at 0 rather than 2 * pi, so its end is less than its start; a sweep taken
        // as end minus start would come out negative.
        return { 3 * pi / 2, 0 };
    case ImageResizeHandle::se:
        return { 0, pi / 2 };
    case ImageResizeHandle::sw:
        return { pi / 2, pi };
    }
    return { 0, 0 };
}

Rect resizedRect(ImageResizeHandle handle, const Rect& rect, Point to)
{
    // Without an aspect ratio there is nothing to keep; a zero width would
    // make the height infinite.
    if (rect.height() == 0 || rect.width() == 0)
        return rect;
    const Point q = point(opposite(handle), rect);
    const bool leftward = handle == ImageResizeHandle::nw || handle == ImageResizeHandle::sw;
    const bool upward = handle == ImageResizeHandle::nw || handle == ImageResizeHandle::ne;
    // A pointer dragged past the fixed corner q returns the frame unchanged, so an image is not
    // mirrored.
    const bool xOnSide = leftward ? to.x <= q.x : to.x >= q.x;
    const bool yOnSide = upward ? to.y <= q.y : to.y >= q.y;
    if (!xOnSide || !yOnSide)
        return rect;

    const double ratio = rect.width() / rect.height();
    const double dx = to.x - q.x;
    const double dy = to.y - q.y;
    // The larger demand of the two axes wins. Dragging se of a 200 by 100 frame at the origin to
    // (220, 150) gives width max(220, 300) = 300 and height max(150, 110) = 150.
    const double width = std::max(std::abs(dx), ratio * std::abs(dy));
    const double height = std::max(std::abs(dy), std::abs(dx) / ratio);
    // Negative sizes grow the frame left or up from q; standardized() then restores positive sizes
    // while q stays a corner.
    return Rect(q.x, q.y, dx < 0 ? -width : width, dy < 0 ? -height : height).standardized();
}

} // namespace vellumark
