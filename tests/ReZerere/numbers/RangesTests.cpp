/*
 * Pins down the arithmetic of half-open and closed ranges, mostly at the edges of the number type.
 * Small cases show the ordinary result, extreme bounds show which sums must not overflow, and
 * death tests match the name of the failing operation in the message. The clamped addition is
 * table-driven, over the indices 0 to 10 with 10 excluded.
 */
#include "support/CaseNames.h"

#include <ReZerere/numbers/Ranges.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Span = HalfOpenRange<double>;
using Indices = HalfOpenRange<std::int64_t>;

TEST(HalfOpenRange, SpanAndMidpointOfFloatingBounds)
{
    EXPECT_DOUBLE_EQ((Span { 1.5, 4.0 }.span()), 2.5);
    EXPECT_DOUBLE_EQ((Span { 1.5, 4.0 }.midpoint()), 2.75);
    // The midpoint of huge bounds does not overflow to infinity.
    const double big = std::numeric_limits<double>::max();
    // The sum of these bounds, 1.75 * big, is already infinite, so adding before halving would
    // fail here.
    EXPECT_DOUBLE_EQ((Span { big * 0.75, big }.midpoint()), big * 0.875);
}

TEST(HalfOpenRange, RoughlyEqualWithinTheToleranceOnBothBounds)
{
    const Span a { 10.0, 20.0 };
    // The lower bounds differ by 0.5 and the upper ones by 0.8: a tolerance of 1.0 admits both,
    // while 0.5 fails on the upper.
    EXPECT_TRUE(a.roughlyEqualTo({ 10.5, 19.2 }, 1.0));
    EXPECT_FALSE(a.roughlyEqualTo({ 10.5, 19.2 }, 0.5));
    EXPECT_FALSE(a.roughlyEqualTo({ 10.0, 21.5 }, 1.0)); // lower passes, upper does not
    // Comparisons with NaN are false, so a NaN bound or tolerance must make the ranges unequal
    // even where the other numbers match exactly.
    EXPECT_FALSE(a.roughlyEqualTo({ std::nan(""), 20.0 }, 1.0));
    EXPECT_FALSE(a.roughlyEqualTo({ 10.0, 20.0 }, std::nan("")));
}

TEST(HalfOpenRange, OnlyMakesTheOneElementRange)
{
    EXPECT_EQ(HalfOpenRange<int>::only(4), (HalfOpenRange<int> { 4, 5 }));
    EXPECT_EQ(HalfOpenRange<int>::only(-1), (HalfOpenRange<int> { -1, 0 }));
}

TEST(HalfOpenRangeDeathTest, OnlyOfTheLargestValueFails)
{
    // The range would need an upper bound of max + 1, which int cannot hold.
    EXPECT_DEATH(HalfOpenRange<int>::only(std::numeric_limits<int>::max()), "only");
}

struct ClampedAddCase {
    std::int64_t index;
    std::int64_t step;
    std::int64_t expected;
};

void PrintTo(const ClampedAddCase& c, std::ostream* out)
{
    *out << c.index << " + " << c.step;
}

class ClampedAdd : public ::testing::TestWithParam<ClampedAddCase> { };

TEST_P(ClampedAdd, StopsAtTheEndItMovesToward)
{
    const auto c = GetParam();
    // The upper bound is excluded, so a forward step stops at 9: 8 + 3 = 11 becomes 9. Backwards,
    // 2 - 5 = -3 becomes 0.
    EXPECT_EQ((Indices { 0, 10 }.clampedAdd(c.index, c.step)), c.expected);
}

// The row -4 + 0 shows that a zero step is still held to the lower bound.
INSTANTIATE_TEST_SUITE_P(Cases, ClampedAdd,
    ::testing::Values(ClampedAddCase { 8, 3, 9 }, ClampedAddCase { 2, -5, 0 }, ClampedAddCase { 5, -2, 3 },
        ClampedAddCase { 5, 0, 5 }, ClampedAddCase { -4, 0, 0 }, ClampedAddCase { 6, 3, 9 },
        ClampedAddCase { 6, 4, 9 },
        // Only the bound in the direction of the step is tested.
        ClampedAddCase { -7, 2, -5 }, ClampedAddCase { 15, -2, 13 }),
    test::PrintedName { test::Symbols::spelled });

TEST(ClampedAddDeathTest, OverflowingIntermediatesFail)
{
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    // The plain sum 0 + 5 fits, so the overflow expected here comes from working with the very low
    // upper bound.
    EXPECT_DEATH((Indices { 0, min + 1 }.clampedAdd(0, 5)), "clampedAdd");
    // min - 1 does not fit, and the call must fail rather than clamp to 0.
    EXPECT_DEATH((Indices { 0, 10 }.clampedAdd(min, -1)), "clampedAdd");
    // Here index + step does not fit either, but a forward step has to give the last index without
    // forming that sum.
    EXPECT_EQ((Indices { 0, max }.clampedAdd(max - 1, max)), max - 1);
}

TEST(HalfOpenRange, MidpointFloorHalvesEachBound)
{
    EXPECT_EQ((Indices { 0, 10 }.midpointFloor()), 5);
    // Halving first loses both fractions: 3 gives 1 and 5 gives 2, so the result is 3 and not the
    // true middle 4.
    EXPECT_EQ((Indices { 3, 5 }.midpointFloor()), 3);
    // Halves round down for negatives too: -2 + 1 = -1.
    EXPECT_EQ((Indices { -3, 3 }.midpointFloor()), -1);
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ((Indices { max - 1, max }.midpointFloor()), max - 1); // no overflow of the sum
    EXPECT_EQ((Indices { min, min + 2 }.midpointFloor()), min + 1);
}

TEST(ClosedRange, PaddedWidensOrNarrows)
{
    EXPECT_EQ((ClosedRange<int> { 2, 4 }.padded(1)), (ClosedRange<int> { 1, 5 }));
    EXPECT_EQ((ClosedRange<int> { 2, 4 }.padded(-1)), (ClosedRange<int> { 3, 3 }));
    EXPECT_EQ((ClosedRange<double> { 0.0, 1.0 }.padded(0.25)), (ClosedRange<double> { -0.25, 1.25 }));
}

TEST(ClosedRangeDeathTest, PaddingThatCrossesTheBoundsFails)
{
    // The bounds would become 4 and 2, the lower above the upper.
    EXPECT_DEATH((ClosedRange<int> { 2, 4 }.padded(-2)), "padded");
}

} // namespace
} // namespace vellumark
