#pragma once

// Paints and shapes that the SVG tests share.

#include <Roza/model/SVGGraphic.h>
#include <Roza/model/SVGPaint.h>

namespace vellumark::test {

inline const SVGPaint red = SVGPaint::rgba(1, 0, 0, 1);
inline const SVGPaint blue = SVGPaint::rgba(0, 0, 1, 1);

inline SVGGraphic rect(double x, double y, double width, double height, double rx = 0, double ry = 0)
{
    return { SVGGraphic::Rect { { x, y, width, height }, rx, ry } };
}

} // namespace vellumark::test
