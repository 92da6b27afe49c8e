#include <ReZerere/graphics/GeometryUtilities.h>

#include <algorithm>
#include <cmath>

namespace vellumark {

Point rounded(Point p)
{
    return { std::round(p.x), std::round(p.y) };
}
Size rounded(Size s)
{
    return { std::round(s.width), std::round(s.height) };
}
Point ceiled(Point p)
{
    return { std::ceil(p.x), std::ceil(p.y) };
}
Size ceiled(Size s)
{
    return { std::ceil(s.width), std::ceil(s.height) };
}
Point maxed(Point a, Point b)
{
    return { std::max(a.x, b.x), std::max(a.y, b.y) };
}
Size maxed(Size a, Size b)
{
    return { std::max(a.width, b.width), std::max(a.height, b.height) };
}

Size squareSize(double side)
{
    return { side, side };
}
Size transposed(Size s)
{
    return { s.height, s.width };
}
bool isSmaller(Size a, Size b)
{
    return a.width < b.width && a.height < b.height;
}
double distanceTo(Point a, Point b)
{
    return std::hypot(std::abs(b.x - a.x), std::abs(b.y - a.y));
}

Rect operator*(const Rect& r, double s)
{
    return { r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s };
}

Point center(const Rect& r)
{
    return { r.midX(), r.midY() };
}
Point minXminY(const Rect& r)
{
    return { r.minX(), r.minY() };
}
Point minXmidY(const Rect& r)
{
    return { r.minX(), r.midY() };
}
Point minXmaxY(const Rect& r)
{
    return { r.minX(), r.maxY() };
}
Point midXminY(const Rect& r)
{
    return { r.midX(), r.minY() };
}
Point midXmaxY(const Rect& r)
{
    return { r.midX(), r.maxY() };
}
Point maxXminY(const Rect& r)
{
    return { r.maxX(), r.minY() };
}
Point maxXmidY(const Rect& r)
{
    return { r.maxX(), r.midY() };
}
Point maxXmaxY(const Rect& r)
{
    return { r.maxX(), r.maxY() };
}

ClosedRange<double> horizontalRange(const Rect& r)
{
    return { r.minX(), r.maxX() };
}
ClosedRange<double> verticalRange(const Rect& r)
{
    return { r.minY(), r.maxY() };
}

Rect rectFromRanges(ClosedRange<double> x, ClosedRange<double> y)
{
    return { x.lowerBound, y.lowerBound, x.upperBound - x.lowerBound, y.upperBound - y.lowerBound };
}
Rect rectFromCorners(double x1, double y1, double x2, double y2)
{
    return { x1, y1, x2 - x1, y2 - y1 };
}
Rect rectCenteredAt(Point center, Size size)
{
    return { center.x - size.width / 2, center.y - size.height / 2, size.width, size.height };
}

Point pointAtFraction(const Rect& r, double fx, double fy)
{
    return { r.midX() + fx * r.width() / 2, r.midY() + fy * r.height() / 2 };
}

Rect offsetByPoint(const Rect& r, Point p)
{
    return r.offsetBy(p.x, p.y);
}
Rect withOrigin(const Rect& r, Point p)
{
    return { p, r.size };
}
Rect withWidth(const Rect& r, double width)
{
    return { r.origin.x, r.origin.y, width, r.size.height };
}
Rect withHeight(const Rect& r, double height)
{
    return { r.origin.x, r.origin.y, r.size.width, height };
}
Rect withMinY(const Rect& r, double minY)
{
    return { r.origin.x, minY, r.size.width, std::abs(r.size.height) };
}
Rect withMinX(const Rect& r, double minX, std::optional<double> width)
{
    return { minX, r.origin.y, width.value_or(std::abs(r.size.width)), r.size.height };
}

Rect insetBy(const Rect& r, const EdgeInsets& i)
{
    return { r.origin.x + i.left, r.origin.y + i.top, r.size.width - i.left - i.right,
        r.size.height - i.top - i.bottom };
}

Rect insetMirroredBy(const Rect& r, const EdgeInsets& i)
{
    return insetBy(r, { i.top, i.right, i.bottom, i.left });
}

void clipMinX(Rect& r, double v)
{
    const double maxX = r.maxX();
    if (maxX < v)
        r = { maxX, r.origin.y, 0, r.size.height };
    else if (r.origin.x < v)
        r = { v, r.origin.y, maxX - v, r.size.height };
}

void clipMaxX(Rect& r, double v)
{
    const double minX = r.minX();
    if (v < minX)
        r.size.width = 0;
    else if (v < r.maxX())
        r.size.width = v - minX;
}

std::pair<Rect, Rect> splitAtZeroY(const Rect& r)
{
    const Rect s = r.standardized();
    Rect upper = s;
    if (s.minY() > 0)
        upper = Rect::null();
    else if (s.maxY() > 0)
        upper.size.height -= s.maxY();
    Rect lower = s;
    if (s.maxY() < 0)
        lower = Rect::null();
    else if (s.minY() < 0)
        lower = { s.origin.x, 0, s.size.width, s.size.height + s.minY() };
    return { upper, lower };
}

Rect centeredSquare(const Rect& r)
{
    const double side = std::min(r.width(), r.height());
    return rectCenteredAt(center(r), squareSize(side));
}

Rect aspectFit(Size size, const Rect& in)
{
    const double s = std::min(in.width() / size.width, in.height() / size.height);
    return rectCenteredAt(center(in), size * s);
}

Size fittingWithin(Size size, Size maximum)
{
    double s = 1;
    if (size.width > 0 && size.height > 0)
        s = std::min(maximum.width / size.width, maximum.height / size.height);
    else if (size.width > 0)
        s = std::min(maximum.width / size.width, 1.0);
    else if (size.height > 0)
        s = std::min(maximum.height / size.height, 1.0);
    return size * s;
}

Point clampPoint(const Rect& r, Point p)
{
    return { std::min(std::max(p.x, r.minX()), r.maxX()), std::min(std::max(p.y, r.minY()), r.maxY()) };
}

double distanceToPoint(const Rect& r, Point p)
{
    return std::hypot(std::max(std::abs(r.midX() - p.x) - r.width() / 2, 0.0),
        std::max(std::abs(r.midY() - p.y) - r.height() / 2, 0.0));
}

bool partiallyOverlaps(const Rect& r, const Rect& other)
{
    return r.intersects(other) && !r.contains(other);
}

Rect halfPointAligned(const Rect& r)
{
    if (r.isEmpty())
        return r;
    const double left = std::floor(2 * r.minX()) / 2;
    const double top = std::floor(2 * r.minY()) / 2;
    const double right = std::ceil(2 * r.maxX()) / 2;
    const double bottom = std::ceil(2 * r.maxY()) / 2;
    return { left, top, right - left, bottom - top };
}

QTransform mappingRect(const Rect& a, const Rect& b)
{
    const double sx = b.width() / a.width();
    const double sy = b.height() / a.height();
    return QTransform(sx, 0, 0, sy, b.minX() - sx * a.minX(), b.minY() - sy * a.minY());
}

} // namespace vellumark
