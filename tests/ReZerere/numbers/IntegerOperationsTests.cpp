/*
 * Pins down integer division that rounds down, with the remainder that goes with it. Each table
 * row goes through the separate quotient and remainder functions and the combined one, so the
 * three cannot drift apart. Other tests cover 64-bit and unsigned operands and the inputs that
 * must end the process.
 */
#include "support/CaseNames.h"

#include <ReZerere/numbers/IntegerOperations.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct FloorCase {
    int x;
    int n;
    // Rounded down, not towards zero: -7 by 4 is -2, where the C++ operator gives -1, and so the
    // remainder is 1 instead of -3.
    int quotient;
    int remainder;
};

void PrintTo(const FloorCase& c, std::ostream* out)
{
    *out << c.x << " by " << c.n;
}

class FloorDivision : public ::testing::TestWithParam<FloorCase> { };

TEST_P(FloorDivision, RoundsTowardsNegativeInfinity)
{
    const auto c = GetParam();
    EXPECT_EQ(floorOfDivisionBy(c.x, c.n), c.quotient);
    EXPECT_EQ(modulo(c.x, c.n), c.remainder);
    EXPECT_EQ(floorOfQuotientAndModulo(c.x, c.n), std::make_pair(c.quotient, c.remainder));
    // Guards the row itself against a typing mistake: -1179 * 4 + 3 = -4713.
    EXPECT_EQ(c.quotient * c.n + c.remainder, c.x);
}

INSTANTIATE_TEST_SUITE_P(Cases, FloorDivision,
    ::testing::Values(FloorCase { 7, 4, 1, 3 }, FloorCase { -7, 4, -2, 1 }, FloorCase { -8, 4, -2, 0 },
        FloorCase { 0, 4, 0, 0 }, FloorCase { -1, 400, -1, 399 }, FloorCase { -4713, 4, -1179, 3 },
        // A negative divisor floors too; the remainder takes the divisor's sign.
        FloorCase { -5, -3, 1, -2 }, FloorCase { 5, -3, -2, -1 }, FloorCase { -6, -3, 2, 0 }),
    test::PrintedName { test::Symbols::spelled });

TEST(FloorDivision, WorksForOtherWidths)
{
    EXPECT_EQ(floorOfDivisionBy<std::int64_t>(-1, 7), -1);
    EXPECT_EQ(modulo<std::int64_t>(-1, 7), 6);
    EXPECT_EQ(floorOfDivisionBy<unsigned>(9u, 4u), 2u);
    EXPECT_EQ(modulo<unsigned>(9u, 4u), 1u);
}

TEST(FloorDivisionDeathTest, ZeroDivisorAndOverflowingQuotientStop)
{
    constexpr int smallest = std::numeric_limits<int>::min();
    int zero = 0;
    EXPECT_DEATH(modulo(7, zero), "division by zero");
    EXPECT_DEATH(floorOfDivisionBy(7u, unsigned(zero)), "division by zero");
    // The quotient would be one more than the largest int.
    EXPECT_DEATH(floorOfQuotientAndModulo(smallest, -1), "overflows");
    // The remainder alone would be 0 and fit, yet modulo must stop here too.
    EXPECT_DEATH(modulo<std::int64_t>(std::numeric_limits<std::int64_t>::min(), -1), "overflows");
    EXPECT_EQ(floorOfDivisionBy(smallest, 1), smallest);
    EXPECT_EQ(modulo(smallest, 2), 0);
}

} // namespace
} // namespace vellumark
