/*
 * Rectangle arithmetic is checked with attention to two special kinds: null, which stands for no
 * rectangle at all, and rectangles with negative sizes, which cover the same area as their
 * standardised form. PairCase serves both the union and the intersection suite, each of which
 * tries its pair in both orders. The remaining tests cover containment, inset, offset, rounding
 * and conversion to Qt types, and mostly end with what happens to null.
 */
#include "support/CaseNames.h"

#include <Platform/geometry/Rect.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace vellumark {

// Stays outside the inner namespace, because GoogleTest looks for it in the namespace of Rect when
// it prints a failed comparison.
void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}

namespace VELLUMARK_FILE_SCOPE {

TEST(Rect, NullIsNotZero)
{
    // Both null and the default rectangle are empty and have width 0, so only isNull() and the
    // comparison tell them apart.
    EXPECT_TRUE(Rect::null().isNull());
    EXPECT_TRUE(Rect::null().isEmpty());
    EXPECT_FALSE(Rect().isNull());
    EXPECT_TRUE(Rect().isEmpty());
    EXPECT_NE(Rect::null(), Rect());
    EXPECT_EQ(Rect::null(), Rect::null());
    EXPECT_FALSE(Rect(0, 0, 1, 0.5).isEmpty());
    // One zero dimension is enough to make a rectangle empty.
    EXPECT_TRUE(Rect(3, 4, 0, 5).isEmpty());
    EXPECT_EQ(Rect::null().width(), 0);
    EXPECT_EQ(Rect::null().standardized(), Rect::null());
}

TEST(Rect, EdgesAreThoseOfTheStandardisedRectangle)
{
    // A width of -4 from x = 10 covers 6 to 10, and a height of -6 from y = 10 covers 4 to 10. The
    // edges, middles and sizes below all describe that area, so width() gives 4 and not the stored
    // -4.
    const Rect r(10, 10, -4, -6);
    EXPECT_EQ(r.standardized(), Rect(6, 4, 4, 6));
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.midX(), 8);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.minY(), 4);
    EXPECT_EQ(r.midY(), 7);
    EXPECT_EQ(r.maxY(), 10);
    EXPECT_EQ(r.width(), 4);
    EXPECT_EQ(r.height(), 6);
}

struct PairCase {
    const char* name;
    Rect a;
    Rect b;
    Rect expected;
};

void PrintTo(const PairCase& c, std::ostream* os)
{
    *os << c.name;
}

class RectUnion : public ::testing::TestWithParam<PairCase> { };

TEST_P(RectUnion, IsSymmetricAndIgnoresOnlyNull)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.a.unionWith(c.b), c.expected);
    EXPECT_EQ(c.b.unionWith(c.a), c.expected);
}

// An empty rectangle still has a position, so the point at (20, 30) stretches the union to 20 by
// 30, while null has none and changes nothing. Rect(10, 10, -10, -10) covers 0 to 10, which joined
// with 5 to 15 gives 0 to 15. A null partner does not spare the other rectangle from being
// standardised.
INSTANTIATE_TEST_SUITE_P(Cases, RectUnion,
    ::testing::Values(PairCase { "null adds nothing", Rect(1, 2, 3, 4), Rect::null(), Rect(1, 2, 3, 4) },
        PairCase { "both null", Rect::null(), Rect::null(), Rect::null() },
        // QRectF::united would ignore the empty rectangle.
        PairCase { "empty still counts", Rect(0, 0, 10, 10), Rect(20, 30, 0, 0), Rect(0, 0, 20, 30) },
        PairCase { "standardised", Rect(10, 10, -10, -10), Rect(5, 5, 10, 10), Rect(0, 0, 15, 15) },
        PairCase { "null with unstandardised", Rect::null(), Rect(4, 4, -2, -2), Rect(2, 2, 2, 2) }),
    test::PrintedName());

class RectIntersection : public ::testing::TestWithParam<PairCase> { };

TEST_P(RectIntersection, IsSymmetric)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.a.intersection(c.b), c.expected);
    EXPECT_EQ(c.b.intersection(c.a), c.expected);
    // Ties intersects() to null and not to emptiness, so rectangles that meet in a line or a point
    // do intersect.
    EXPECT_EQ(c.a.intersects(c.b), !c.expected.isNull());
}

// In the first case x runs from 5 to 10 and y from 6 to 10, which gives 5 by 4. A gap, as between
// 10 and 11, gives null, while mere contact gives a rectangle with a zero dimension that keeps its
// position.
INSTANTIATE_TEST_SUITE_P(Cases, RectIntersection,
    ::testing::Values(PairCase { "overlap", Rect(0, 0, 10, 10), Rect(5, 6, 10, 10), Rect(5, 6, 5, 4) },
        PairCase { "disjoint", Rect(0, 0, 10, 10), Rect(11, 0, 5, 5), Rect::null() },
        // Rectangles that share an edge meet in a line; QRectF says they do not intersect.
        PairCase { "shared edge", Rect(0, 0, 10, 5), Rect(0, 5, 10, 5), Rect(0, 5, 10, 0) },
        PairCase { "shared corner", Rect(0, 0, 1, 1), Rect(1, 1, 1, 1), Rect(1, 1, 0, 0) },
        PairCase { "unstandardised", Rect(10, 10, -10, -10), Rect(5, 5, 10, 10), Rect(5, 5, 5, 5) },
        PairCase { "with null", Rect(0, 0, 10, 10), Rect::null(), Rect::null() },
        PairCase { "empty inside", Rect(0, 0, 10, 10), Rect(3, 3, 0, 0), Rect(3, 3, 0, 0) }),
    test::PrintedName());

TEST(Rect, ContainsPointsHalfOpen)
{
    // The minimum edges belong to the rectangle and the maximum edges do not, so a point on an
    // edge shared by two neighbours lies in just one of them.
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.contains(Point { 0, 0 }));
    EXPECT_TRUE(r.contains(Point { 9.999, 5 }));
    EXPECT_FALSE(r.contains(Point { 10, 5 }));
    EXPECT_FALSE(r.contains(Point { 5, 10 }));
    EXPECT_TRUE(Rect(10, 10, -10, -10).contains(Point { 0, 0 }));
    EXPECT_FALSE(Rect::null().contains(Point { 0, 0 }));
}

TEST(Rect, ContainsRectanglesWithCoincidingEdges)
{
    // Unlike points, rectangles may touch the maximum edges: the empty one at (10, 10) is
    // contained. Rect(5, 5, 6, 1) reaches x = 11 and is not. Null neither contains nor is
    // contained.
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.contains(r));
    EXPECT_TRUE(r.contains(Rect(10, 10, -5, -5)));
    EXPECT_TRUE(r.contains(Rect(10, 10, 0, 0)));
    EXPECT_FALSE(r.contains(Rect(5, 5, 6, 1)));
    EXPECT_FALSE(r.contains(Rect::null()));
    EXPECT_FALSE(Rect::null().contains(r));
}

TEST(Rect, InsetStandardisesAndGoesNullWhenTooSmall)
{
    // The inset is taken from both sides, so the width is 10 - 2 * 2 = 6 and the height 10 - 2 * 3
    // = 4.
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(2, 3), Rect(2, 3, 6, 4));
    EXPECT_EQ(Rect(10, 10, -10, -10).insetBy(2, 3), Rect(2, 3, 6, 4));
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(-1, -1), Rect(-1, -1, 12, 12));
    // An inset of 5 leaves exactly 0, which is empty but still has a position. An inset of 6 would
    // leave -2, and that gives null instead of a negative size.
    EXPECT_EQ(Rect(0, 0, 10, 10).insetBy(5, 5), Rect(5, 5, 0, 0));
    EXPECT_TRUE(Rect(0, 0, 10, 10).insetBy(6, 0).isNull());
    EXPECT_TRUE(Rect::null().insetBy(-5, -5).isNull());
}

TEST(Rect, OffsetKeepsNull)
{
    // Only the origin moves. The negative width stays as it is, unlike in insetBy().
    EXPECT_EQ(Rect(1, 2, -3, 4).offsetBy(10, 20), Rect(11, 22, -3, 4));
    EXPECT_TRUE(Rect::null().offsetBy(-1e300, 5).isNull());
}

TEST(Rect, IntegralGrowsOutwards)
{
    // The edges are rounded, not the size: x from 0.5 to 2.5 becomes 0 to 3, and y from 1.2 to 3.2
    // becomes 1 to 4, so a size of 2 grows to 3.
    EXPECT_EQ(Rect(0.5, 1.2, 2, 2).integral(), Rect(0, 1, 3, 3));
    EXPECT_EQ(Rect(-0.5, -0.5, 1, 1).integral(), Rect(-1, -1, 2, 2));
    // Standardised first, this covers x from 1.5 to 3, which grows to 1 to 3.
    EXPECT_EQ(Rect(3, 3, -1.5, 1).integral(), Rect(1, 3, 2, 1));
    EXPECT_TRUE(Rect::null().integral().isNull());
}

TEST(Rect, ConvertsToAndFromQt)
{
    const Rect r(1.5, -2, 3, 4.25);
    EXPECT_EQ(r.toQRectF(), QRectF(1.5, -2, 3, 4.25));
    EXPECT_EQ(Rect::from(r.toQRectF()), r);
    // QRectF calls any rectangle with zero width and height null, so this check does not separate
    // null from a zero rectangle.
    EXPECT_TRUE(Rect::null().toQRectF().isNull());
    EXPECT_EQ(Point::from(QPointF(1, 2)), (Point { 1, 2 }));
    EXPECT_EQ((Size { 3, 4 }).toQSizeF(), QSizeF(3, 4));
}

TEST(PointAndSize, ArithmeticWorksComponentwise)
{
    // The compound operators change p, from (1, 2) to (4, 6) and then (3, 5). The later lines only
    // read it.
    Point p { 1, 2 };
    p += Point { 3, 4 };
    EXPECT_EQ(p, (Point { 4, 6 }));
    p -= Point { 1, 1 };
    EXPECT_EQ(p, (Point { 3, 5 }));
    EXPECT_EQ(-p, (Point { -3, -5 }));
    EXPECT_EQ(2 * p, (Point { 6, 10 }));
    EXPECT_EQ(p / 2, (Point { 1.5, 2.5 }));
    EXPECT_EQ((Size { 3, 4 } - Size { 1, 1 }), (Size { 2, 3 }));
    EXPECT_EQ((Size { 3, 4 }) * 0.5, (Size { 1.5, 2 }));
    EXPECT_EQ(-(Size { 3, 4 }), (Size { -3, -4 }));
}

} // namespace
} // namespace vellumark
