#pragma once

#include <Platform/geometry/Point.h>
#include <Platform/geometry/Rect.h>

#include <array>
#include <cstdint>
#include <utility>

namespace vellumark {

// A corner handle of an image's frame; y grows downward, so nw is the corner
// at the least x and y.
enum class ImageResizeHandle : std::uint8_t { nw, ne, se, sw };

inline constexpr std::array<ImageResizeHandle, 4> allImageResizeHandles { ImageResizeHandle::nw,
    ImageResizeHandle::ne, ImageResizeHandle::se, ImageResizeHandle::sw };

// The handle's corner of the rectangle.
Point point(ImageResizeHandle handle, const Rect& rect);
ImageResizeHandle opposite(ImageResizeHandle handle);
// The quarter turn facing away from the rectangle at the corner, as start
// and end angles in radians from +x towards +y.
std::pair<double, double> arcAngles(ImageResizeHandle handle);
// The rectangle of the same aspect ratio, with the opposite corner fixed,
// that reaches the point; unchanged when the point lies on the far side of
// the opposite corner or the rectangle has no height.
Rect resizedRect(ImageResizeHandle handle, const Rect& rect, Point to);

} // namespace vellumark
