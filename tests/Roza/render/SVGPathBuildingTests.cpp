/*
 * Checks how SVG arcs, path instructions, shapes and element trees turn into QPainterPath
 * outlines, through addEllipticalArc and the addToPath overloads. Helpers build a path from one
 * arc, sample points along it, and compare paths by element or rectangles by edge within a
 * tolerance. Single arcs are held against circles of known centre and radius; later tests build on
 * that with whole paths, rounded corners, and trees with transforms and hidden elements. Tests
 * build their own paths and share no changing state, so their order does not matter. As in SVG, y
 * grows downward, so an arc from (0, 0) to (10, 0) that bulges upward has negative y.
 */
#include "Roza/SVGSamples.h"
#include "support/CaseNames.h"

#include <Roza/render/SVGPathBuilding.h>

#include <QPainterPath>
#include <gtest/gtest.h>

#include <cmath>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// Wraps a bare shape as a tree element, so that a test can place it under a group or pass it to
// addToPath as an element.
SVGElement graphic(SVGGraphic shape, SVGDrawingAttributes attributes = {})
{
    return { SVGElement::Graphic { std::nullopt, attributes, shape } };
}

// The start is given twice, as the path's current point and as an argument; the two must agree.
QPainterPath arc(QPointF start, QPointF end, double rx, double ry, double rotation, bool largeArc, bool sweep)
{
    QPainterPath path;
    path.moveTo(start);
    addEllipticalArc(path, start, end, rx, ry, rotation, largeArc, sweep);
    return path;
}

// Points spread along the path's curves, for geometry checks.
QList<QPointF> samples(const QPainterPath& path)
{
    // 201 points, both ends included, since pointAtPercent takes a fraction from 0 to 1.
    QList<QPointF> points;
    for (int i = 0; i <= 200; ++i)
        points.append(path.pointAtPercent(i / 200.0));
    return points;
}

// Compares structure as well as shape: two paths with the same outline but another start point,
// direction or split into curves differ here.
void expectSameElements(const QPainterPath& a, const QPainterPath& b, const char* what)
{
    // Ends only this helper, not the calling test, and keeps the loop from indexing past the end
    // of the shorter path.
    ASSERT_EQ(a.elementCount(), b.elementCount()) << what;
    for (int i = 0; i < a.elementCount(); ++i) {
        EXPECT_EQ(a.elementAt(i).type, b.elementAt(i).type) << what << " element " << i;
        EXPECT_NEAR(a.elementAt(i).x, b.elementAt(i).x, 1e-9) << what << " element " << i;
        EXPECT_NEAR(a.elementAt(i).y, b.elementAt(i).y, 1e-9) << what << " element " << i;
    }
}

// Compares edges rather than sizes, so the tolerance applies to each side's position by itself.
void expectRect(const QRectF& actual, const QRectF& expected, double tolerance, const char* what = "")
{
    EXPECT_NEAR(actual.left(), expected.left(), tolerance) << what;
    EXPECT_NEAR(actual.top(), expected.top(), tolerance) << what;
    EXPECT_NEAR(actual.right(), expected.right(), tolerance) << what;
    EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance) << what;
}

// Arcs from (0, 0) to (10, 0): the circle they lie on, their extent and length.
struct ArcCase {
    const char* name;
    // The radius asked for, passed as both rx and ry. It differs from circleRadius when it is too
    // small to span the two points.
    double radius;
    bool largeArc;
    bool sweep;
    QPointF centre;
    double circleRadius;
    QRectF bounds;
    // Angle swept along the circle, from which the expected length is worked out.
    double degrees;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ArcCase.
void PrintTo(const ArcCase& c, std::ostream* out)
{
    *out << c.name;
}

class Roza_SVGEllipticalArc : public ::testing::TestWithParam<ArcCase> { };

// Three checks work together: the distances show that the curve lies on the circle, the bounds
// that it takes the right side of it, and the length that it runs over that part just once.
TEST_P(Roza_SVGEllipticalArc, ConvertsEndpointsToTheCentredArc)
{
    const ArcCase& c = GetParam();
    const QPainterPath path = arc({ 0, 0 }, { 10, 0 }, c.radius, c.radius, 0, c.largeArc, c.sweep);
    for (const QPointF& point : samples(path)) {
        const double distance = std::hypot(point.x() - c.centre.x(), point.y() - c.centre.y());
        EXPECT_NEAR(distance, c.circleRadius, 0.01) << c.name << " at " << point.x() << ", " << point.y();
    }
    expectRect(path.boundingRect(), c.bounds, 0.01, c.name);
    // A half circle of radius 5 gives 5 * 180 / 180 * pi, about 15.71. The 0.2 % margin is there
    // because Bézier curves only approximate a circle.
    const double length = c.circleRadius * c.degrees / 180 * M_PI;
    EXPECT_NEAR(path.length(), length, length * 0.002) << c.name;
    // The end point gets a far tighter tolerance than the curve, because whatever is drawn next
    // continues from it.
    const QPointF last = path.currentPosition();
    EXPECT_NEAR(last.x(), 10, 1e-9) << c.name;
    EXPECT_NEAR(last.y(), 0, 1e-9) << c.name;
}

// Height of the equilateral triangle with side 10. With radius 10 the two end points and the
// centre form that triangle, so the centre lies h above or below the middle of the chord.
const double h = 5 * std::sqrt(3.0); // 8.660…

// The chord is 10 long, so a radius below 5 cannot span it and grows to 5, which leaves a half
// circle whatever the large-arc flag says. At radius 10 the small arc covers 60° and the large one
// the remaining 300°. With the same sweep, changing the flag moves the centre to the other side of
// the chord, from (5, h) to (5, -h).
INSTANTIATE_TEST_SUITE_P(Cases, Roza_SVGEllipticalArc,
    ::testing::Values(
        ArcCase { "radii 1 enlarged, sweep", 1, false, true, { 5, 0 }, 5, { 0, -5, 10, 5 }, 180 },
        ArcCase { "radii 1 enlarged, no sweep", 1, false, false, { 5, 0 }, 5, { 0, 0, 10, 5 }, 180 },
        ArcCase { "radii 5 reach exactly", 5, false, true, { 5, 0 }, 5, { 0, -5, 10, 5 }, 180 },
        ArcCase { "radii 5, large arc: same half circle", 5, true, true, { 5, 0 }, 5, { 0, -5, 10, 5 }, 180 },
        ArcCase { "radii 10, small arc", 10, false, true, { 5, h }, 10, { 0, h - 10, 10, 10 - h }, 60 },
        ArcCase { "radii 10, large arc", 10, true, true, { 5, -h }, 10, { -5, -h - 10, 20, h + 10 }, 300 },
        ArcCase {
            "radii 10, small arc, no sweep", 10, false, false, { 5, -h }, 10, { 0, 0, 10, 10 - h }, 60 }),
    test::PrintedName());

TEST(Roza_SVGEllipticalArcs, SignOfRadiiAndTurnsOfRotationDoNotMatter)
{
    const QPointF start(0, 0);
    const QPointF end(10, 4);
    const QPainterPath reference = arc(start, end, 6, 3, 90, false, true);
    // A move and a line make two elements. More than that means a real curve, without which the
    // comparisons below would prove little.
    ASSERT_GT(reference.elementCount(), 2);
    expectSameElements(arc(start, end, -6, 3, 90, false, true), reference, "radius -6");
    expectSameElements(arc(start, end, 6, -3, 90, false, true), reference, "radius -3");
    expectSameElements(arc(start, end, 6, 3, 450, false, true), reference, "rotation 450");
    expectSameElements(
        arc(start, end, 6, 3, -90, false, true), arc(start, end, 6, 3, 270, false, true), "rotation -90");
    // The rotation is honoured: a rotated ellipse is another curve.
    EXPECT_NE(arc(start, end, 6, 3, 0, false, true).boundingRect(), reference.boundingRect());
}

// Two cases have no ellipse to draw: equal end points add nothing, and a zero radius gives a
// straight line to the end point.
TEST(Roza_SVGEllipticalArcs, DegenerateArcs)
{
    QPainterPath toItself;
    toItself.moveTo(3, 4);
    addEllipticalArc(toItself, { 3, 4 }, { 3, 4 }, 5, 5, 0, false, true);
    EXPECT_EQ(toItself.elementCount(), 1) << "no line, no arc";

    // One radius at a time is zero, so that either alone must be enough to give the line.
    for (const auto& [rx, ry] : { std::pair { 0.0, 5.0 }, std::pair { 5.0, 0.0 } }) {
        QPainterPath flat;
        flat.moveTo(0, 0);
        addEllipticalArc(flat, { 0, 0 }, { 10, 0 }, rx, ry, 0, false, true);
        ASSERT_EQ(flat.elementCount(), 2);
        EXPECT_TRUE(flat.elementAt(1).isLineTo());
        EXPECT_EQ(QPointF(flat.elementAt(1)), QPointF(10, 0));
    }
}

// Nine elements: one for the move, one for the line, three for each of the two curves, and one for
// the closing line. QPainterPath stores the quadratic curve as a cubic, so it takes three as well.
TEST(Roza_SVGPathInstructions, AppendsEachInstruction)
{
    QPainterPath path;
    addToPath(
        QList {
            SVGPathInstruction::moveTo({ 0, 0 }),
            SVGPathInstruction::lineTo({ 10, 0 }),
            SVGPathInstruction::quadCurveTo({ 20, 0 }, { 15, 10 }),
            SVGPathInstruction::cubicCurveTo({ 30, 0 }, { 22, -10 }, { 28, -10 }),
            SVGPathInstruction::closePath(),
        },
        path);
    // A curve takes three elements: its end point and two control points.
    ASSERT_EQ(path.elementCount(), 9);
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    EXPECT_TRUE(path.elementAt(1).isLineTo());
    EXPECT_EQ(path.elementAt(2).type, QPainterPath::CurveToElement);
    // The closing line back to the start.
    EXPECT_EQ(path.elementAt(5).type, QPainterPath::CurveToElement);
    EXPECT_TRUE(path.elementAt(8).isLineTo());
    EXPECT_EQ(QPointF(path.elementAt(8)), QPointF(0, 0));
    // The quadratic curve reaches half its control height, y = 5, and the cubic three quarters of
    // its own, y = -7.5, hence a height of 12.5. Bounds of the control points would be larger.
    expectRect(path.boundingRect(), { 0, -7.5, 30, 12.5 }, 1e-9);
}

TEST(Roza_SVGPathInstructions, FirstArcStartsAtTheOrigin)
{
    QPainterPath path;
    addToPath(QList { SVGPathInstruction::arcTo({ 10, 0 }, 5, 5, 0, false, true) }, path);
    ASSERT_GT(path.elementCount(), 0);
    EXPECT_TRUE(path.elementAt(0).isMoveTo());
    EXPECT_NEAR(path.elementAt(0).x, 0, 1e-9);
    EXPECT_NEAR(path.elementAt(0).y, 0, 1e-9);
    expectRect(path.boundingRect(), { 0, -5, 10, 5 }, 0.01);
}

TEST(Roza_SVGPathInstructions, ArcAfterAPointContinuesFromIt)
{
    QPainterPath path;
    addToPath(QList { SVGPathInstruction::moveTo({ 10, 10 }),
                  SVGPathInstruction::arcTo({ 20, 10 }, 5, 5, 0, false, false) },
        path);
    // One subpath: no line from the origin, no second move.
    for (int i = 1; i < path.elementCount(); ++i)
        EXPECT_FALSE(path.elementAt(i).isMoveTo()) << i;
    // Without sweep the half circle around (15, 10) bulges downward, from y = 10 to 15. A stray
    // line from the origin would stretch the rectangle to (0, 0).
    expectRect(path.boundingRect(), { 10, 10, 10, 5 }, 0.01);
}

TEST(Roza_SVGGraphics, RoundedRectangleRunsClockwiseWithinTheRectangle)
{
    QPainterPath path;
    addToPath(rect(0, 0, 100, 50, 10, 5), path);
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 100, 50));
    ASSERT_TRUE(path.elementAt(0).isMoveTo());
    // The outline starts at the lower end of the top left corner, so that corner's arc comes
    // before the top side.
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(0, 5));

    // The straight sides, in drawing order: top (from (10, 0)), right, bottom, left.
    QList<std::pair<QPointF, QPointF>> sides;
    // The element before a line holds the line's start, even after a corner, because a curve's
    // last element is its end point.
    for (int i = 1; i < path.elementCount(); ++i) {
        if (path.elementAt(i).isLineTo())
            sides.append({ QPointF(path.elementAt(i - 1)), QPointF(path.elementAt(i)) });
    }
    const QList<std::pair<QPointF, QPointF>> expected {
        { { 10, 0 }, { 90, 0 } },
        { { 100, 5 }, { 100, 45 } },
        { { 90, 50 }, { 10, 50 } },
        { { 0, 45 }, { 0, 5 } },
    };
    // Exactly four lines: the left side already ends at the start point, so closing must not add
    // another.
    ASSERT_EQ(sides.size(), expected.size());
    for (qsizetype i = 0; i < sides.size(); ++i) {
        EXPECT_NEAR(sides[i].first.x(), expected[i].first.x(), 1e-9) << "side " << i;
        EXPECT_NEAR(sides[i].first.y(), expected[i].first.y(), 1e-9) << "side " << i;
        EXPECT_NEAR(sides[i].second.x(), expected[i].second.x(), 1e-9) << "side " << i;
        EXPECT_NEAR(sides[i].second.y(), expected[i].second.y(), 1e-9) << "side " << i;
    }
    // A corner is a quarter ellipse: its middle lies at 45° of the parameter.
    EXPECT_TRUE(path.contains(QPointF(10 - 10 * M_SQRT1_2 + 0.1, 5 - 5 * M_SQRT1_2 + 0.1)));
    // The corner's middle is near (2.93, 1.46), and the two points lie 0.1 to either side of it on
    // both axes. A square corner would contain this one, and a straight cut would leave out the
    // one before.
    EXPECT_FALSE(path.contains(QPointF(10 - 10 * M_SQRT1_2 - 0.1, 5 - 5 * M_SQRT1_2 - 0.1)));
}

// Both radii must be above zero for a rounded corner. The result has to match addRect element by
// element, including start corner and direction.
TEST(Roza_SVGGraphics, RectangleWithOneZeroRadiusHasSquareCorners)
{
    QPainterPath square;
    square.addRect(0, 0, 20, 10);
    for (const auto& [rx, ry] : { std::pair { 0.0, 4.0 }, std::pair { 4.0, 0.0 }, std::pair { 0.0, 0.0 } }) {
        QPainterPath path;
        addToPath(rect(0, 0, 20, 10, rx, ry), path);
        expectSameElements(path, square, "rect");
    }
}

TEST(Roza_SVGGraphics, OpenAndClosedShapes)
{
    const QList<SVGPoint> points { { 0, 0 }, { 10, 0 }, { 10, 10 } };
    const auto pathOf = [](const SVGGraphic& shape) {
        QPainterPath path;
        addToPath(shape, path);
        return path;
    };
    const QPainterPath line = pathOf({ SVGGraphic::Line { { 1, 2 }, { 3, 4 } } });
    ASSERT_EQ(line.elementCount(), 2);
    EXPECT_EQ(QPointF(line.elementAt(0)), QPointF(1, 2));
    EXPECT_EQ(QPointF(line.elementAt(1)), QPointF(3, 4));

    // A closed subpath ends back at its start; an open one does not.
    const QPainterPath polyline = pathOf({ SVGGraphic::Polyline { points } });
    ASSERT_EQ(polyline.elementCount(), 3);
    EXPECT_EQ(polyline.currentPosition(), QPointF(10, 10));
    const QPainterPath polygon = pathOf({ SVGGraphic::Polygon { points } });
    ASSERT_EQ(polygon.elementCount(), 4);
    EXPECT_EQ(polygon.currentPosition(), QPointF(0, 0));

    // With no points there is no start to move to or close back to, so the path stays untouched.
    EXPECT_EQ(pathOf({ SVGGraphic::Polygon {} }).elementCount(), 0);
}

TEST(Roza_SVGGraphics, CirclesAndEllipses)
{
    QPainterPath circle;
    addToPath({ SVGGraphic::Circle { { 10, 20 }, 5 } }, circle);
    expectRect(circle.boundingRect(), { 5, 15, 10, 10 }, 1e-9);
    QPainterPath ellipse;
    addToPath({ SVGGraphic::Ellipse { { 10, 20 }, 5, 2 } }, ellipse);
    expectRect(ellipse.boundingRect(), { 5, 18, 10, 4 }, 1e-9);
    EXPECT_TRUE(ellipse.contains(QPointF(14.9, 20)));
    // This point is inside the bounding rectangle but outside the ellipse, as 0.9² + 0.75² is
    // about 1.37, more than 1. It tells the ellipse from a box of the same size.
    EXPECT_FALSE(ellipse.contains(QPointF(14.5, 21.5)));
}

TEST(Roza_SVGTreeGeometry, CollectsVisibleOutlinesInTheElementsCoordinates)
{
    SVGDrawingAttributes hidden;
    hidden.display = SVGDisplay::none;
    SVGDrawingAttributes moved;
    moved.transform = { SVGTransform::translate(5, 5) };
    SVGDrawingAttributes doubled;
    doubled.transform = { SVGTransform::scale(2, 2) };

    // The hidden shapes lie far out, at -100 and 500, so either would visibly stretch the bounds
    // if it were collected. One is hidden through its group, the other by its own attributes. The
    // visible square goes from (0, 0) to (5, 5) by its group's move, then to (10, 10) with side 20
    // by the root's scale; the reverse order would put it at (5, 5).
    const SVGElement root { SVGElement::Svg { std::nullopt, { SVGRect { 0, 0, 1, 1 } }, doubled,
        {
            SVGElement { SVGElement::Group { std::nullopt, hidden, { graphic(rect(-100, -100, 10, 10)) } } },
            SVGElement { SVGElement::Group { std::nullopt, moved, { graphic(rect(0, 0, 10, 10)) } } },
            graphic(rect(500, 500, 1, 1), hidden),
        } } };
    QPainterPath path;
    addToPath(root, path);
    // The translated rectangle, scaled by the root's own transform; the
    // viewBox plays no part.
    EXPECT_EQ(path.boundingRect(), QRectF(10, 10, 20, 20));

    QPainterPath nothing;
    addToPath(
        SVGElement { SVGElement::Group { std::nullopt, hidden, { graphic(rect(0, 0, 10, 10)) } } }, nothing);
    EXPECT_TRUE(nothing.isEmpty());
}

// The bounds must join the unit square already there with the one added at (10, 10), giving 11 by
// 11; a path that was replaced would start at (10, 10).
TEST(Roza_SVGTreeGeometry, AppendsToWhatThePathHolds)
{
    QPainterPath path;
    path.addRect(0, 0, 1, 1);
    addToPath(graphic(rect(10, 10, 1, 1)), path);
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 11, 11));
}

} // namespace
} // namespace vellumark
