/*
 * Pins down lazyOr, an "or" over optional booleans whose right operand is a callable and whose
 * result is a plain bool. The parameterized test wraps the right operand in a lambda that counts
 * its calls, then compares both the result and the count with the table row. A separate test mixes
 * plain booleans and optionals on the two sides.
 */
#include "support/CaseNames.h"

#include <ReZerere/numbers/BooleanOperations.h>

#include <gtest/gtest.h>

#include <optional>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct LazyOrCase {
    std::optional<bool> left;
    std::optional<bool> right;
    bool expected;
    // False just where left is true; an empty left still needs the right operand to decide.
    bool rightEvaluated;
};

void PrintTo(const LazyOrCase& c, std::ostream* out)
{
    const auto text = [](std::optional<bool> value) { return value ? (*value ? "true" : "false") : "none"; };
    *out << text(c.left) << " or " << text(c.right);
}

class LazyOr : public ::testing::TestWithParam<LazyOrCase> { };

TEST_P(LazyOr, EvaluatesTheRightOperandOnlyWhenTheLeftIsNotTrue)
{
    const auto c = GetParam();
    int evaluations = 0;
    const auto right = [&] {
        ++evaluations;
        return c.right;
    };
    // An empty operand counts as not true, so none or none gives false rather than an empty
    // result.
    EXPECT_EQ(lazyOr(c.left, right), c.expected);
    EXPECT_EQ(evaluations, c.rightEvaluated ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LazyOr,
    ::testing::Values(LazyOrCase { true, std::nullopt, true, false }, LazyOrCase { true, false, true, false },
        LazyOrCase { std::nullopt, true, true, true }, LazyOrCase { std::nullopt, false, false, true },
        LazyOrCase { std::nullopt, std::nullopt, false, true },
        LazyOrCase { false, std::nullopt, false, true }, LazyOrCase { false, true, true, true }),
    test::PrintedName());

TEST(LazyOr, TakesPlainBooleansOnEitherSide)
{
    EXPECT_FALSE(lazyOr(false, [] { return std::optional<bool>(); }));
    EXPECT_TRUE(lazyOr(std::optional<bool>(), [] { return true; }));
    EXPECT_FALSE(lazyOr(false, [] { return false; }));
}

} // namespace
} // namespace vellumark
