#include "support/CaseNames.h"

#include <ReZerere/graphics/GeometryUtilities.h>

#include <gtest/gtest.h>

#include <ostream>

namespace vellumark {

void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}
void PrintTo(const Point& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}
void PrintTo(const Size& s, std::ostream* os)
{
    *os << "(" << s.width << " x " << s.height << ")";
}

namespace VELLUMARK_FILE_SCOPE {

TEST(PointAndSizeOperations, RoundCeilAndMax)
{
    EXPECT_EQ(rounded(Point { -2.5, 2.5 }), (Point { -3, 3 }));
    EXPECT_EQ(rounded(Size { 0.49, -0.5 }), (Size { 0, -1 }));
    EXPECT_EQ(ceiled(Point { -2.5, 2.1 }), (Point { -2, 3 }));
    EXPECT_EQ(ceiled(Size { 0.1, 4 }), (Size { 1, 4 }));
    EXPECT_EQ(maxed(Point { 1, 5 }, Point { 3, 2 }), (Point { 3, 5 }));
    EXPECT_EQ(maxed(Size { 1, 5 }, Size { 3, 2 }), (Size { 3, 5 }));
    EXPECT_EQ(squareSize(4), (Size { 4, 4 }));
    EXPECT_EQ(transposed(Size { 1, 2 }), (Size { 2, 1 }));
    EXPECT_TRUE(isSmaller(Size { 1, 1 }, Size { 2, 2 }));
    EXPECT_FALSE(isSmaller(Size { 1, 2 }, Size { 2, 2 }));
    EXPECT_DOUBLE_EQ(distanceTo(Point { 1, 1 }, Point { -2, 5 }), 5);
    EXPECT_EQ((Rect(1, 2, 3, -4) * 2), Rect(2, 4, 6, -8));
}

TEST(RectAnchors, FollowTheStandardisedEdges)
{
    const Rect r(10, 20, -10, -20); // covers (0, 0) to (10, 20)
    EXPECT_EQ(center(r), (Point { 5, 10 }));
    EXPECT_EQ(minXminY(r), (Point { 0, 0 }));
    EXPECT_EQ(minXmidY(r), (Point { 0, 10 }));
    EXPECT_EQ(minXmaxY(r), (Point { 0, 20 }));
    EXPECT_EQ(midXminY(r), (Point { 5, 0 }));
    EXPECT_EQ(midXmaxY(r), (Point { 5, 20 }));
    EXPECT_EQ(maxXminY(r), (Point { 10, 0 }));
    EXPECT_EQ(maxXmidY(r), (Point { 10, 10 }));
    EXPECT_EQ(maxXmaxY(r), (Point { 10, 20 }));
    EXPECT_EQ(pointAtFraction(r, -1, 1), (Point { 0, 20 }));
    EXPECT_EQ(pointAtFraction(r, 0.5, 0), (Point { 7.5, 10 }));
    EXPECT_EQ(horizontalRange(r), (ClosedRange<double> { 0, 10 }));
    EXPECT_EQ(verticalRange(r), (ClosedRange<double> { 0, 20 }));
}

TEST(RectConstruction, FromRangesCornersAndCentre)
{
    EXPECT_EQ(rectFromRanges({ 1, 4 }, { 2, 8 }), Rect(1, 2, 3, 6));
    EXPECT_EQ(rectFromCorners(5, 5, 1, 2), Rect(5, 5, -4, -3));
    EXPECT_EQ(rectCenteredAt({ 10, 10 }, { 4, 6 }), Rect(8, 7, 4, 6));
}

TEST(RectReplacement, ChangesOneComponent)
{
    const Rect r(1, 2, -3, -4);
    EXPECT_EQ(offsetByPoint(r, { 10, 20 }), Rect(11, 22, -3, -4));
    EXPECT_TRUE(offsetByPoint(Rect::null(), { 10, 20 }).isNull());
    EXPECT_EQ(withOrigin(r, { 7, 8 }), Rect(7, 8, -3, -4));
    EXPECT_EQ(withWidth(r, 9), Rect(1, 2, 9, -4));
    EXPECT_EQ(withHeight(r, 9), Rect(1, 2, -3, 9));
    EXPECT_EQ(withMinY(r, 9), Rect(1, 9, -3, 4));
    EXPECT_EQ(withMinX(r, 9), Rect(9, 2, 3, -4));
    EXPECT_EQ(withMinX(r, 9, -1), Rect(9, 2, -1, -4));
}

TEST(RectInsets, MirroredExchangesLeftAndRight)
{
    const EdgeInsets insets { 1, 2, 3, 4 };
    EXPECT_EQ(insetBy(Rect(0, 0, 100, 50), insets), Rect(2, 1, 94, 46));
    EXPECT_EQ(insetMirroredBy(Rect(0, 0, 100, 50), insets), Rect(4, 1, 94, 46));
    EXPECT_EQ(insetBy(Rect(0, 0, 4, 4), { 0, 3, 0, 3 }), Rect(3, 0, -2, 4));
}

struct ClipCase {
    Rect rect;
    double v;
    Rect expected;
};

void PrintTo(const ClipCase& c, std::ostream* out)
{
    *out << c.rect.origin.x << ' ' << c.rect.origin.y << ' ' << c.rect.size.width << ' ' << c.rect.size.height
         << " at " << c.v;
}

class ClipMinX : public ::testing::TestWithParam<ClipCase> { };

TEST_P(ClipMinX, CutsOffTheLeft)
{
    Rect r = GetParam().rect;
    clipMinX(r, GetParam().v);
    EXPECT_EQ(r, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipMinX,
    ::testing::Values(ClipCase { Rect(0, 0, 4, 1), 5, Rect(4, 0, 0, 1) },
        ClipCase { Rect(0, 0, 10, 1), 5, Rect(5, 0, 5, 1) },
        ClipCase { Rect(6, 0, 10, 1), 5, Rect(6, 0, 10, 1) },
        ClipCase { Rect(0, 0, 5, 1), 5, Rect(5, 0, 0, 1) }),
    test::PrintedName { test::Symbols::spelled });

class ClipMaxX : public ::testing::TestWithParam<ClipCase> { };

TEST_P(ClipMaxX, CutsOffTheRight)
{
    Rect r = GetParam().rect;
    clipMaxX(r, GetParam().v);
    EXPECT_EQ(r, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipMaxX,
    ::testing::Values(ClipCase { Rect(6, 0, 4, 1), 5, Rect(6, 0, 0, 1) },
        ClipCase { Rect(0, 0, 10, 1), 5, Rect(0, 0, 5, 1) },
        ClipCase { Rect(0, 0, 4, 1), 5, Rect(0, 0, 4, 1) }),
    test::PrintedName { test::Symbols::spelled });

struct SplitCase {
    Rect rect;
    Rect upper;
    Rect lower;
};

void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << c.rect.origin.x << ' ' << c.rect.origin.y << ' ' << c.rect.size.width << ' '
         << c.rect.size.height;
}

class SplitAtZeroY : public ::testing::TestWithParam<SplitCase> { };

TEST_P(SplitAtZeroY, GivesThePartsAboveAndBelow)
{
    const auto [upper, lower] = splitAtZeroY(GetParam().rect);
    EXPECT_EQ(upper, GetParam().upper);
    EXPECT_EQ(lower, GetParam().lower);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitAtZeroY,
    ::testing::Values(SplitCase { Rect(0, -5, 10, 10), Rect(0, -5, 10, 5), Rect(0, 0, 10, 5) },
        SplitCase { Rect(0, 2, 10, 10), Rect::null(), Rect(0, 2, 10, 10) },
        SplitCase { Rect(0, -12, 10, 10), Rect(0, -12, 10, 10), Rect::null() },
        SplitCase { Rect(0, 0, 10, 10), Rect(0, 0, 10, 0), Rect(0, 0, 10, 10) },
        SplitCase { Rect(0, 5, 10, -10), Rect(0, -5, 10, 5), Rect(0, 0, 10, 5) }),
    test::PrintedName { test::Symbols::spelled });

TEST(RectFitting, SquaresAndAspectFit)
{
    EXPECT_EQ(centeredSquare(Rect(0, 0, 10, 4)), Rect(3, 0, 4, 4));
    EXPECT_EQ(aspectFit({ 10, 20 }, Rect(0, 0, 100, 100)), Rect(25, 0, 50, 100));
    EXPECT_EQ(aspectFit({ 400, 100 }, Rect(10, 10, 100, 100)), Rect(10, 47.5, 100, 25));
}

struct FitCase {
    Size size;
    Size maximum;
    Size expected;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.size.width << " x " << c.size.height << " in " << c.maximum.width << " x " << c.maximum.height;
}

class FittingWithin : public ::testing::TestWithParam<FitCase> { };

TEST_P(FittingWithin, ScalesToTheMaximum)
{
    EXPECT_EQ(fittingWithin(GetParam().size, GetParam().maximum), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FittingWithin,
    ::testing::Values(FitCase { { 10, 20 }, { 100, 100 }, { 50, 100 } },
        FitCase { { 400, 100 }, { 100, 100 }, { 100, 25 } },
        // With one extent zero the size only ever shrinks.
        FitCase { { 10, 0 }, { 100, 100 }, { 10, 0 } }, FitCase { { 200, 0 }, { 100, 100 }, { 100, 0 } },
        FitCase { { 0, 400 }, { 100, 100 }, { 0, 100 } }, FitCase { { 0, 0 }, { 100, 100 }, { 0, 0 } },
        FitCase { { -5, 10 }, { 100, 100 }, { -5, 10 } }),
    test::PrintedName { test::Symbols::spelled });

TEST(RectDistances, ClampAndDistanceToPoint)
{
    const Rect r(0, 0, 10, 10);
    EXPECT_DOUBLE_EQ(distanceToPoint(r, { 13, 14 }), 5);
    EXPECT_DOUBLE_EQ(distanceToPoint(r, { 5, 5 }), 0);
    EXPECT_DOUBLE_EQ(distanceToPoint(r, { 10, 0 }), 0);
    EXPECT_DOUBLE_EQ(distanceToPoint(r, { -3, 5 }), 3);
    EXPECT_EQ(clampPoint(r, { 13, -4 }), (Point { 10, 0 }));
    EXPECT_EQ(clampPoint(r, { 3, 4 }), (Point { 3, 4 }));
}

TEST(RectOverlap, PartialMeansIntersectingButNotContained)
{
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(partiallyOverlaps(r, Rect(5, 5, 10, 10)));
    EXPECT_FALSE(partiallyOverlaps(r, Rect(2, 2, 2, 2)));
    EXPECT_FALSE(partiallyOverlaps(r, r));
    EXPECT_TRUE(partiallyOverlaps(Rect(2, 2, 2, 2), r));
    EXPECT_FALSE(partiallyOverlaps(r, Rect(20, 0, 1, 1)));
    // A shared edge counts as an intersection.
    EXPECT_TRUE(partiallyOverlaps(r, Rect(10, 0, 5, 5)));
    EXPECT_FALSE(partiallyOverlaps(r, Rect::null()));
}

TEST(RectAlignment, HalfPointGridGrowsOutwards)
{
    EXPECT_EQ(halfPointAligned(Rect(0.3, 0.3, 1, 1)), Rect(0, 0, 1.5, 1.5));
    EXPECT_EQ(halfPointAligned(Rect(-0.2, 1.6, 0.1, 0.3)), Rect(-0.5, 1.5, 0.5, 0.5));
    EXPECT_EQ(halfPointAligned(Rect(1.3, 0, -1, 1)), Rect(0, 0, 1.5, 1));
    EXPECT_EQ(halfPointAligned(Rect(0.3, 0.3, 0, 1)), Rect(0.3, 0.3, 0, 1));
    EXPECT_TRUE(halfPointAligned(Rect::null()).isNull());
}

TEST(MappingRect, MapsCornersOntoCorners)
{
    const QTransform t = mappingRect(Rect(0, 0, 10, 10), Rect(100, 100, 20, 40));
    EXPECT_EQ(t.map(QPointF(10, 10)), QPointF(120, 140));
    EXPECT_EQ(t.map(QPointF(0, 0)), QPointF(100, 100));
    const QTransform u = mappingRect(Rect(5, 5, 10, 10), Rect(0, 0, 5, 5));
    EXPECT_EQ(u.map(QPointF(5, 5)), QPointF(0, 0));
    EXPECT_EQ(u.map(QPointF(15, 15)), QPointF(5, 5));
    EXPECT_EQ(u.map(QPointF(10, 5)), QPointF(2.5, 0));
}

} // namespace
} // namespace vellumark
