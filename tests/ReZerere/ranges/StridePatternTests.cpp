/*
 * Generates values from a start up to an excluded end, adding a list of strides in turn and
 * starting the list again when it runs out. The table covers integer patterns through a range-for
 * loop, and other tests call next directly, come close to the largest int and use doubles. Bad
 * stride lists must end the process with a message.
 */
#include "support/CaseNames.h"

#include <ReZerere/ranges/StridePattern.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

template <class T, class S> std::vector<T> collect(const StridePattern<T, S>& pattern)
{
    std::vector<T> result;
    for (const T& value : pattern)
        result.push_back(value);
    return result;
}

struct StrideCase {
    std::int64_t from;
    std::int64_t to;
    std::vector<std::int64_t> strides;
    std::vector<std::int64_t> expected;
};

void PrintTo(const StrideCase& c, std::ostream* os)
{
    *os << c.from << " to " << c.to << " by";
    for (auto stride : c.strides)
        *os << ' ' << stride;
}

class StridePatternCases : public ::testing::TestWithParam<StrideCase> { };

TEST_P(StridePatternCases, StepsByTheRepeatingStrides)
{
    const StrideCase& c = GetParam();
    EXPECT_EQ(collect(StridePattern<std::int64_t>(c.from, c.to, c.strides)), c.expected);
}

// In the first row 0, 6, 7, 13, 14 would be followed by 14 + 6 = 20, which is the excluded end.
// Equal or reversed bounds give no values.
INSTANTIATE_TEST_SUITE_P(Ranges, StridePatternCases,
    ::testing::Values(StrideCase { 0, 20, { 6, 1 }, { 0, 6, 7, 13, 14 } }, //
        StrideCase { 5, 5, { 1 }, {} }, //
        StrideCase { 9, 3, { 1 }, {} }, //
        StrideCase { -10, 0, { 3 }, { -10, -7, -4, -1 } }, //
        StrideCase { 0, 10, { 1, 2, 3 }, { 0, 1, 3, 6, 7, 9 } }),
    test::PrintedName { test::Symbols::spelled });

TEST(StridePattern, NextKeepsAnsweringNoneAndIterationUsesACopy)
{
    StridePattern<int> pattern(0, 3, { 2 });
    EXPECT_EQ(collect(pattern), (std::vector<int> { 0, 2 }));
    EXPECT_EQ(pattern.next(), 0); // the loop above did not move the original
    EXPECT_EQ(pattern.next(), 2);
    EXPECT_EQ(pattern.next(), std::nullopt);
    EXPECT_EQ(pattern.next(), std::nullopt);
}

TEST(StridePattern, StopsInsteadOfOverflowingNearTheLargestValue)
{
    constexpr int top = std::numeric_limits<int>::max();
    // After top - 1 the next sum, top + 3, does not fit in int. A wrapped, negative sum would look
    // as if it were still below the end and the loop would go on.
    EXPECT_EQ(collect(StridePattern<int>(top - 5, top, { 4 })), (std::vector<int> { top - 5, top - 1 }));
}

TEST(StridePattern, WorksWithFloatingPointValues)
{
    // 1.5 + 0.5 reaches 2.0 exactly, so the end is left out without any rounding doubt.
    EXPECT_EQ(
        collect(StridePattern<double>(0.0, 2.0, { 0.5, 1.0 })), (std::vector<double> { 0.0, 0.5, 1.5 }));
}

using StridePatternDeathTest = ::testing::Test;

TEST_F(StridePatternDeathTest, RefusesEmptyOrNonPositiveStrides)
{
    // In this style the child process runs the test binary afresh instead of continuing from a
    // plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Building the pattern is enough to fail; no value is asked for. A zero behind a good stride,
    // as in 1, 0, is caught as well.
    EXPECT_DEATH(StridePattern<int>(0, 10, std::vector<int> {}), "at least one stride");
    EXPECT_DEATH(StridePattern<int>(0, 10, { 1, 0 }), "greater than zero");
    EXPECT_DEATH(StridePattern<int>(0, 10, { -1 }), "greater than zero");
}

} // namespace
} // namespace vellumark
