#pragma once

#include <Platform/geometry/Point.h>
#include <Platform/geometry/Size.h>

#include <QRectF>

#include <limits>

namespace vellumark {

// An axis-aligned rectangle with the drawing code's own rules, which differ
// from QRectF's:
// - The null rectangle (origin at +infinity) stands for "no rectangle": it is
//   what disjoint rectangles intersect to, and it adds nothing to a union.
//   It is distinct from the zero rectangle.
// - Width and height may be negative; the edge getters, intersection, union,
//   inset and containment work on the standardised rectangle.
// - Rectangles that only share an edge intersect (in a rectangle of zero
//   width or height); containment of a point is half-open.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point origin, Size size)
        : origin(origin)
        , size(size)
    {
    }
    constexpr Rect(double x, double y, double width, double height)
        : origin { x, y }
        , size { width, height }
    {
    }

    bool operator==(const Rect&) const = default;

    static constexpr Rect null()
    {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        return { infinity, infinity, 0, 0 };
    }

    constexpr bool isNull() const
    {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        return origin.x == infinity || origin.y == infinity;
    }
    // Null, or without area.
    bool isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

    // The same area with a non-negative width and height; null stays null.
    Rect standardized() const;

    // Edges of the standardised rectangle (all +infinity for the null rectangle).
    // Inline, as std::min and std::max decide: a layout pass folds tens of
    // thousands of rectangles.
    double minX() const { return lesser(origin.x, origin.x + size.width); }
    double midX() const;
    double maxX() const { return greater(origin.x, origin.x + size.width); }
    double minY() const { return lesser(origin.y, origin.y + size.height); }
    double midY() const;
    double maxY() const { return greater(origin.y, origin.y + size.height); }
    // Non-negative extents (0 for the null rectangle).
    double width() const;
    double height() const;

    // The smallest rectangle holding both; a null rectangle contributes nothing,
    // a rectangle without area still contributes its position.
    Rect unionWith(const Rect& other) const
    {
        if (isNull())
            return other.standardized();
        if (other.isNull())
            return standardized();
        const double left = lesser(minX(), other.minX());
        const double top = lesser(minY(), other.minY());
        const double right = greater(maxX(), other.maxX());
        const double bottom = greater(maxY(), other.maxY());
        return { left, top, right - left, bottom - top };
    }
    // The common part, or the null rectangle when there is none.
    Rect intersection(const Rect& other) const;
    bool intersects(const Rect& other) const { return !intersection(other).isNull(); }
    // minX <= x < maxX and minY <= y < maxY.
    bool contains(Point point) const;
    // Whether other lies wholly within (edges may coincide); never for null rectangles.
    bool contains(const Rect& other) const;

    // Standardised, then shrunk by dx on the left and right and dy at the top
    // and bottom (negative values grow it); null when it shrinks below nothing.
    Rect insetBy(double dx, double dy) const;
    // Moved by (dx, dy); null stays null.
    Rect offsetBy(double dx, double dy) const
    {
        if (isNull())
            return null();
        return { origin.x + dx, origin.y + dy, size.width, size.height };
    }
    // The smallest rectangle with whole-number edges that holds this one.
    Rect integral() const;

    // The null rectangle becomes QRectF() (Qt has no null rectangle of its own).
    QRectF toQRectF() const;
    static Rect from(const QRectF& rect) { return { rect.x(), rect.y(), rect.width(), rect.height() }; }

private:
    // std::min and std::max without <algorithm>: the first on a tie or NaN.
    static constexpr double lesser(double a, double b) { return b < a ? b : a; }
    static constexpr double greater(double a, double b) { return a < b ? b : a; }
};

} // namespace vellumark
