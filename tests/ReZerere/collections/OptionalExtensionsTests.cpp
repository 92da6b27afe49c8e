/*
 * Checks helpers over std::optional that compare, describe, test and join values that may be
 * missing. Three of them, asBoolWithDefault, unlessEqualTo and equals, give a view of a variable
 * that can be read and also assigned, and an assignment changes the variable underneath. Their
 * tests therefore read through the view, write through it, and then look at the variable itself.
 * Table-driven cases pair each starting value with both possible writes.
 */
#include <ReZerere/collections/OptionalExtensions.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <QPointF>

#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using OptInt = std::optional<int>;

TEST(NilIfEqual, MissingOnlyWhenBothPresentAndEqual)
{
    EXPECT_EQ(nilIfEqual(OptInt(3), OptInt(3)), std::nullopt);
    EXPECT_EQ(nilIfEqual(OptInt(3), OptInt(4)), 3);
    // A missing second value is not equal to 3, so 3 passes through. In the reverse case below
    // there is no value to pass on, so the answer is missing too.
    EXPECT_EQ(nilIfEqual(OptInt(3), OptInt()), 3);
    EXPECT_EQ(nilIfEqual(OptInt(), OptInt(3)), std::nullopt);
}

TEST(AsArray, HoldsThePresentValue)
{
    EXPECT_EQ(asArray(OptInt()), std::vector<int>());
    EXPECT_EQ(asArray(OptInt(5)), std::vector<int> { 5 });
}

TEST(DescribeOrSayNil, WritesTheStandardDescription)
{
    EXPECT_EQ(describeOrSayNil(OptInt()), u"nil"_s);
    EXPECT_EQ(describeOrSayNil(OptInt(5)), u"5"_s);
    // A whole double keeps its decimal part, which sets it apart from the int 5 above.
    EXPECT_EQ(describeOrSayNil(std::optional<double>(5)), u"5.0"_s);
    EXPECT_EQ(describeOrSayNil(std::optional<bool>(false)), u"false"_s);
    EXPECT_EQ(describeOrSayNil(std::optional<QString>(u"text"_s)), u"text"_s);
    EXPECT_EQ(describeOrSayNil(std::optional<QPointF>(QPointF(1, 2))), u"QPointF(1,2)"_s);
}

TEST(Test, FalseForAMissingValueWhateverThePredicate)
{
    // The predicate would accept anything, so false can come only from the value being missing.
    EXPECT_FALSE(testValue(OptInt(), [](int) { return true; }));
    EXPECT_TRUE(testValue(OptInt(4), [](int x) { return x > 3; }));
    EXPECT_FALSE(testValue(OptInt(2), [](int x) { return x > 3; }));
}

struct PresenceCase {
    OptInt value;
    bool written;
    OptInt expected;
};

// The text becomes part of the test name, so it keeps to letters, digits and underscores, such as
// "4_set_true" or "none_set_false".
void PrintTo(const PresenceCase& c, std::ostream* out)
{
    *out << (c.value ? std::to_string(*c.value) : "none") << "_set_" << (c.written ? "true" : "false");
}

class AsBoolWithDefault : public ::testing::TestWithParam<PresenceCase> { };

TEST_P(AsBoolWithDefault, WritingTrueKeepsAPresentValue)
{
    auto c = GetParam();
    // As a bool the view tells whether a value is present; the default 10 plays no part in
    // reading.
    EXPECT_EQ(bool(asBoolWithDefault(c.value, 10)), c.value.has_value());
    asBoolWithDefault(c.value, 10) = c.written;
    EXPECT_EQ(c.value, c.expected);
}

// Writing true fills a missing value with 10 but leaves a present 4 as it is. Writing false clears
// the value, whatever it was.
INSTANTIATE_TEST_SUITE_P(Cases, AsBoolWithDefault,
    ::testing::Values(PresenceCase { 4, true, 4 }, PresenceCase { std::nullopt, true, 10 },
        PresenceCase { 4, false, std::nullopt }, PresenceCase { std::nullopt, false, std::nullopt }),
    // The names are identifiers already; this file cannot see vellumark::test,
    // which its function test() hides.
    [](const auto& info) { return ::testing::PrintToString(info.param); });

TEST(UnlessEqualTo, ReadsExcludedValuesAsMissingAndWritesExactly)
{
    OptInt zero = 0;
    OptInt seven = 7;
    // On a mutable optional the result is a view, so get() fetches the value. The const one below
    // yields an optional directly and cannot be assigned through.
    EXPECT_EQ(unlessEqualTo(zero, 0, -1).get(), std::nullopt);
    EXPECT_EQ(unlessEqualTo(seven, 0, -1).get(), 7);
    const OptInt minusOne = -1;
    EXPECT_EQ(unlessEqualTo(minusOne, 0, -1), std::nullopt);

    // 0 is one of the excluded values, yet it is stored as 0 and not turned into a missing value;
    // exclusion applies to reading.
    unlessEqualTo(seven, 0, -1) = 0;
    EXPECT_EQ(seven, 0); // the write stores exactly what was given
    unlessEqualTo(seven, 0, -1) = std::nullopt;
    EXPECT_EQ(seven, std::nullopt);
}

// Each case starts from a text or from nothing, writes one bool through the view for "red", and
// states what remains.
struct EqualsCase {
    std::optional<QString> value;
    bool written;
    std::optional<QString> expected;
};

void PrintTo(const EqualsCase& c, std::ostream* out)
{
    *out << (c.value ? c.value->toStdString() : "none") << "_set_" << (c.written ? "true" : "false");
}

class Equals : public ::testing::TestWithParam<EqualsCase> { };

TEST_P(Equals, WritingFalseReplacesOnlyTheTarget)
{
    auto c = GetParam();
    // A missing value reads as false, since an empty optional differs from any text.
    EXPECT_EQ(bool(equals(c.value, u"red"_s)), c.value == u"red"_s);
    equals(c.value, u"red"_s) = c.written;
    EXPECT_EQ(c.value, c.expected);
}

// Writing false clears "red" but leaves "blue" alone, because "blue" already satisfies "not equal
// to red". Writing true stores "red" over whatever was there.
INSTANTIATE_TEST_SUITE_P(Cases, Equals,
    ::testing::Values(EqualsCase { u"red"_s, false, std::nullopt },
        EqualsCase { u"blue"_s, false, u"blue"_s }, EqualsCase { u"blue"_s, true, u"red"_s },
        EqualsCase { std::nullopt, false, std::nullopt }, EqualsCase { std::nullopt, true, u"red"_s }),
    // The names are identifiers already; this file cannot see vellumark::test,
    // which its function test() hides.
    [](const auto& info) { return ::testing::PrintToString(info.param); });

TEST(Equals, WritingFalseStoresTheFallback)
{
    OptInt value = 1;
    // The third argument replaces the empty optional that false would otherwise store, so 1
    // becomes 0.
    equals(value, 1, OptInt(0)) = false;
    EXPECT_EQ(value, 0);
}

TEST(AppendingIfPresent, JoinsOnlyAPresentText)
{
    // A missing first text stays missing; the suffix is not returned on its own.
    EXPECT_EQ(appendingIfPresent(std::nullopt, u"c"_s), std::nullopt);
    EXPECT_EQ(appendingIfPresent(u"ab"_s, u"c"_s), u"abc"_s);
}

} // namespace
} // namespace vellumark
