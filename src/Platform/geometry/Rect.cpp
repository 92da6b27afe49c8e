#include <Platform/geometry/Rect.h>

#include <algorithm>
#include <cmath>

namespace vellumark {

Rect Rect::standardized() const
{
    if (isNull())
        return null();
    Rect result = *this;
    if (result.size.width < 0) {
        result.origin.x += result.size.width;
        result.size.width = -result.size.width;
    }
    if (result.size.height < 0) {
        result.origin.y += result.size.height;
        result.size.height = -result.size.height;
    }
    return result;
}

double Rect::midX() const
{
    return minX() + width() / 2;
}
double Rect::midY() const
{
    return minY() + height() / 2;
}
double Rect::width() const
{
    return isNull() ? 0 : std::abs(size.width);
}
double Rect::height() const
{
    return isNull() ? 0 : std::abs(size.height);
}

Rect Rect::intersection(const Rect& other) const
{
    if (isNull() || other.isNull())
        return null();
    const double left = std::max(minX(), other.minX());
    const double top = std::max(minY(), other.minY());
    const double right = std::min(maxX(), other.maxX());
    const double bottom = std::min(maxY(), other.maxY());
    // Written so that NaN edges give the null rectangle too.
    if (!(left <= right && top <= bottom))
        return null();
    return { left, top, right - left, bottom - top };
}

bool Rect::contains(Point point) const
{
    return !isNull() && minX() <= point.x && point.x < maxX() && minY() <= point.y && point.y < maxY();
}

bool Rect::contains(const Rect& other) const
{
    if (isNull() || other.isNull())
        return false;
    return minX() <= other.minX() && other.maxX() <= maxX() && minY() <= other.minY()
        && other.maxY() <= maxY();
}

Rect Rect::insetBy(double dx, double dy) const
{
    if (isNull())
        return null();
    Rect result = standardized();
    result.origin.x += dx;
    result.origin.y += dy;
    result.size.width -= 2 * dx;
    result.size.height -= 2 * dy;
    if (result.size.width < 0 || result.size.height < 0)
        return null();
    return result;
}

Rect Rect::integral() const
{
    if (isNull())
        return null();
    const double left = std::floor(minX());
    const double top = std::floor(minY());
    return { left, top, std::ceil(maxX()) - left, std::ceil(maxY()) - top };
}

QRectF Rect::toQRectF() const
{
    if (isNull())
        return {};
    return { origin.x, origin.y, size.width, size.height };
}

} // namespace vellumark
