/*
 * Reduces the conversion between two views to a scale and an offset per axis, and uses such a
 * mapping to widen rectangles to whole device pixels. Both are found by converting the points (0,
 * 0) and (1, 1): the first gives the offset, the difference between them the scale.
 */
#include <VellumarkCoreUI/overlays/OverlayGeometry.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include <cmath>

namespace vellumark {

ViewMapping ViewMapping::between(const CocoaView* source, const CocoaView& destination)
{
    const Point origin = destination.convertFrom(Point { 0, 0 }, source);
    const Point unit = destination.convertFrom(Point { 1, 1 }, source);
    return { unit.x - origin.x, unit.y - origin.y, origin.x, origin.y };
}

Rect ViewMapping::map(const Rect& rect) const
{
    if (rect.isNull())
        return rect;
    const Point a = map(Point { rect.minX(), rect.minY() });
    const Point b = map(Point { rect.maxX(), rect.maxY() });
    // Where an axis runs the other way its scale is negative, and the corners come out exchanged;
    // standardizing makes the size positive again.
    return Rect(a.x, a.y, b.x - a.x, b.y - a.y).standardized();
}

PixelGrid::PixelGrid(const CocoaView& view)
{
    const Point origin = view.convertTo(Point { 0, 0 }, nullptr);
    const Point unit = view.convertTo(Point { 1, 1 }, nullptr);
    const double ratio = view.devicePixelRatioF();
    m_toPixels
        = { (unit.x - origin.x) * ratio, (unit.y - origin.y) * ratio, origin.x * ratio, origin.y * ratio };
}

Rect PixelGrid::alignedOutward(const Rect& rect) const
{
    // A scale of zero cannot be undone by the divisions below.
    if (rect.isNull() || m_toPixels.sx == 0 || m_toPixels.sy == 0)
        return rect;
    const Rect pixels = m_toPixels.map(rect);
    // Edges within a hair of a boundary stay on it rather than jumping a pixel.
    constexpr double tolerance = 1e-6;
    // At two pixels a point and no offset, edges at 0.3 and 1.1 become 0.6 and 2.2, move out to 0
    // and 3, and return as 0 and 1.5.
    const double minX = std::floor(pixels.minX() + tolerance);
    const double minY = std::floor(pixels.minY() + tolerance);
    const double maxX = std::ceil(pixels.maxX() - tolerance);
    const double maxY = std::ceil(pixels.maxY() - tolerance);
    const Point a { (minX - m_toPixels.dx) / m_toPixels.sx, (minY - m_toPixels.dy) / m_toPixels.sy };
    const Point b { (maxX - m_toPixels.dx) / m_toPixels.sx, (maxY - m_toPixels.dy) / m_toPixels.sy };
    return Rect(a.x, a.y, b.x - a.x, b.y - a.y).standardized();
}

} // namespace vellumark
