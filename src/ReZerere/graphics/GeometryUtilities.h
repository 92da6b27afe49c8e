#pragma once

// Small geometry operations shared by layout, hit testing, dragging, drawing
// and the image code. All are pure functions except the two clips, which
// change the rectangle they are given.

#include <Platform/geometry/EdgeInsets.h>
#include <Platform/geometry/Point.h>
#include <Platform/geometry/Rect.h>
#include <Platform/geometry/Size.h>
#include <ReZerere/numbers/Ranges.h>

#include <QTransform>

#include <optional>
#include <utility>

namespace vellumark {

// Halves away from zero.
Point rounded(Point p);
Size rounded(Size s);
Point ceiled(Point p);
Size ceiled(Size s);
Point maxed(Point a, Point b);
Size maxed(Size a, Size b);

Size squareSize(double side);
Size transposed(Size s);
// Smaller in both directions.
bool isSmaller(Size a, Size b);
double distanceTo(Point a, Point b);

// All four components scaled.
Rect operator*(const Rect& r, double s);

// Anchor points, from the rectangle's edge getters.
Point center(const Rect& r);
Point minXminY(const Rect& r);
Point minXmidY(const Rect& r);
Point minXmaxY(const Rect& r);
Point midXminY(const Rect& r);
Point midXmaxY(const Rect& r);
Point maxXminY(const Rect& r);
Point maxXmidY(const Rect& r);
Point maxXmaxY(const Rect& r);

ClosedRange<double> horizontalRange(const Rect& r);
ClosedRange<double> verticalRange(const Rect& r);
Rect rectFromRanges(ClosedRange<double> x, ClosedRange<double> y);
// (x1, y1) to (x2, y2), not standardised.
Rect rectFromCorners(double x1, double y1, double x2, double y2);
Rect rectCenteredAt(Point center, Size size);

// Fractions -1, 0 and 1 give the edges and the centre.
Point pointAtFraction(const Rect& r, double fx, double fy);
Rect offsetByPoint(const Rect& r, Point p);
Rect withOrigin(const Rect& r, Point p);
Rect withWidth(const Rect& r, double width);
Rect withHeight(const Rect& r, double height);
Rect withMinY(const Rect& r, double minY);
Rect withMinX(const Rect& r, double minX, std::optional<double> width = std::nullopt);
Rect insetBy(const Rect& r, const EdgeInsets& insets);
// As insetBy with the left and right insets exchanged (for right-to-left layouts).
Rect insetMirroredBy(const Rect& r, const EdgeInsets& insets);

// Cut off what lies left (right) of x = v, in place.
void clipMinX(Rect& r, double v);
void clipMaxX(Rect& r, double v);
// The parts with y <= 0 and with y >= 0; a part that does not exist is the null rectangle.
std::pair<Rect, Rect> splitAtZeroY(const Rect& r);

Rect centeredSquare(const Rect& r);
// The size scaled to fit the rectangle, centred in it.
Rect aspectFit(Size size, const Rect& in);
// The size scaled to fit within the maximum (which must be positive); a size
// with one zero extent only ever shrinks.
Size fittingWithin(Size size, Size maximum);
Point clampPoint(const Rect& r, Point p);
// 0 on or inside the rectangle.
double distanceToPoint(const Rect& r, Point p);
// The rectangles intersect and this one does not contain the other.
bool partiallyOverlaps(const Rect& r, const Rect& other);
// Standardised and grown outwards to the half-point grid; empty rectangles unchanged.
Rect halfPointAligned(const Rect& r);

// The transform that maps rectangle a's corners onto b's.
QTransform mappingRect(const Rect& a, const Rect& b);

} // namespace vellumark
