/*
 * Pins down how SelectionAttributeValue condenses one attribute of many selected things into three
 * cases: no selection, a common value, or multiple values. Two parameterized tables cover folding
 * a sequence with reducing and joining two results with merging; the plain tests cover adding,
 * mapping, reading and equality. The tables share the int alias, while tests that need another
 * payload name their own type. Results are mostly compared whole, so both the case and its payload
 * have to match.
 */
#include "SelectionTestSupport.h"

#include <support/CaseNames.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Value = SelectionAttributeValue<int>;

struct ReduceCase {
    std::string name;
    std::vector<int> input;
    Value expected;
};

// googletest finds this through argument-dependent lookup when it prints a parameter, so a failure
// shows the case name instead of the raw bytes of the struct.
void PrintTo(const ReduceCase& c, std::ostream* os)
{
    *os << c.name;
}

class Reducing : public ::testing::TestWithParam<ReduceCase> { };

TEST_P(Reducing, FoldsInOrderFromNoSelection)
{
    EXPECT_EQ(Value::reducing(GetParam().input), GetParam().expected);
}

// differ_then_back checks that the multiple state sticks: 3 gives common 3, 4 turns it into
// multiple, and the second 3 must not bring a common value back.
INSTANTIATE_TEST_SUITE_P(Sequences, Reducing,
    ::testing::Values(ReduceCase { "empty", {}, Value::noSelection() },
        ReduceCase { "one", { 3 }, Value::commonValue(3) },
        ReduceCase { "all_equal", { 3, 3, 3 }, Value::commonValue(3) },
        ReduceCase { "two_differ", { 3, 4 }, Value::multipleValues() },
        ReduceCase { "differ_then_back", { 3, 4, 3 }, Value::multipleValues() }),
    test::PrintedName {});

struct MergeCase {
    std::string name;
    // Receiver and other are separate fields because merging is a member call: the neutral case
    // has to hold from either side, as none_with_common and common_with_none check.
    Value receiver;
    Value other;
    Value expected;
};

void PrintTo(const MergeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Merging : public ::testing::TestWithParam<MergeCase> { };

TEST_P(Merging, NoSelectionIsNeutralAndMultipleAbsorbs)
{
    EXPECT_EQ(GetParam().receiver.merging(GetParam().other), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Pairs, Merging,
    ::testing::Values(MergeCase { "none_with_multiple", Value::noSelection(), Value::multipleValues(),
                          Value::multipleValues() },
        MergeCase { "none_with_common", Value::noSelection(), Value::commonValue(4), Value::commonValue(4) },
        MergeCase { "common_with_none", Value::commonValue(3), Value::noSelection(), Value::commonValue(3) },
        MergeCase { "common_with_other_common", Value::commonValue(3), Value::commonValue(4),
            Value::multipleValues() },
        MergeCase {
            "common_with_same_common", Value::commonValue(3), Value::commonValue(3), Value::commonValue(3) },
        MergeCase {
            "multiple_with_common", Value::multipleValues(), Value::commonValue(3), Value::multipleValues() },
        MergeCase { "none_with_none", Value::noSelection(), Value::noSelection(), Value::noSelection() }),
    test::PrintedName {});

TEST(SelectionAttributeValue, AddingKeepsTheFirstValueAndAbsentContributionsChangeNothing)
{
    // A nullopt contribution is not a differing value: an empty start stays empty and common 3
    // stays common 3, whereas a present 4 makes it multiple.
    EXPECT_EQ(Value::noSelection().addingIfPresent(std::nullopt), Value::noSelection());
    EXPECT_EQ(Value::commonValue(3).addingIfPresent(std::nullopt), Value::commonValue(3));
    EXPECT_EQ(Value::commonValue(3).addingIfPresent(4), Value::multipleValues());
    EXPECT_EQ(Value::multipleValues().adding(3), Value::multipleValues());

    // Equal by T's equality but told apart by identity: the first one stays.
    struct Tagged {
        int value;
        int seen;
        bool operator==(const Tagged& other) const { return value == other.value; }
    };
    // Both values hold 1 and so compare equal, which keeps the result common; seen then tells
    // which of them was stored, 1 for the first and 2 for the added one.
    const auto kept = SelectionAttributeValue<Tagged>::commonValue({ 1, 1 }).adding({ 1, 2 });
    // Asserted rather than expected, because the next line dereferences the optional.
    ASSERT_TRUE(kept.value());
    EXPECT_EQ(kept.value()->seen, 1);
}

TEST(SelectionAttributeValue, FloatingPointValuesHaveNoTolerance)
{
    // nextafter yields the very next double above 12.0, about 1.8e-15 away, so even the smallest
    // possible difference must count as multiple values.
    EXPECT_TRUE(
        SelectionAttributeValue<double>::reducing(std::vector<double> { 12.0, std::nextafter(12.0, 13.0) })
            .isMultipleValues());
}

TEST(SelectionAttributeValue, MappingsCallTheirFunctionOnlyForACommonValue)
{
    // Counts the calls over all three cases; only the common value may reach the function, so the
    // total must be 1. The function also turns int into double, 2 into 5.0, which shows that map
    // may change the payload type.
    int calls = 0;
    const auto twice = [&](int x) {
        ++calls;
        return x * 2.5;
    };
    EXPECT_EQ(Value::commonValue(2).map(twice), SelectionAttributeValue<double>::commonValue(5.0));
    EXPECT_EQ(Value::noSelection().map(twice), SelectionAttributeValue<double>::noSelection());
    EXPECT_EQ(Value::multipleValues().map(twice), SelectionAttributeValue<double>::multipleValues());
    EXPECT_EQ(calls, 1);

    // An empty optional from the function collapses to noSelection instead of becoming a common
    // value that holds nothing.
    const auto nothing = [](int) { return std::optional<QString>(); };
    EXPECT_EQ(Value::commonValue(2).compactMap(nothing), SelectionAttributeValue<QString>::noSelection());
    const auto named = [](int x) { return std::optional<QString>(QString::number(x)); };
    EXPECT_EQ(Value::commonValue(2).compactMap(named), SelectionAttributeValue<QString>::commonValue("2"));
    EXPECT_EQ(Value::multipleValues().compactMap(named), SelectionAttributeValue<QString>::multipleValues());

    // The function given to flatMap returns a whole state, which becomes the result unwrapped: 1
    // leads to multiple values although the input was a common value, and -1 leads to common
    // "neg".
    const auto split = [](int x) {
        return x > 0 ? SelectionAttributeValue<QString>::multipleValues()
                     : SelectionAttributeValue<QString>::commonValue("neg");
    };
    EXPECT_EQ(Value::commonValue(1).flatMap(split), SelectionAttributeValue<QString>::multipleValues());
    EXPECT_EQ(Value::commonValue(-1).flatMap(split), SelectionAttributeValue<QString>::commonValue("neg"));
    EXPECT_EQ(Value::noSelection().flatMap(split), SelectionAttributeValue<QString>::noSelection());
}

TEST(SelectionAttributeValue, ReadingTheValue)
{
    // valueOr falls back to 12 for multiple values too, so a caller cannot tell from its result
    // whether the selection was mixed.
    EXPECT_EQ(Value::multipleValues().valueOr(12), 12);
    EXPECT_EQ(Value::commonValue(3).valueOr(12), 3);
    EXPECT_TRUE(Value::noSelection().values().isEmpty());
    EXPECT_EQ(Value::commonValue(3).values(), QList<int> { 3 });
    EXPECT_EQ(Value::multipleValues().value(), std::nullopt);
}

TEST(SelectionAttributeValue, CasesAreUnequalToEachOther)
{
    EXPECT_NE(Value::noSelection(), Value::multipleValues());
    // A payload of 0 must stay distinct from the two cases without a payload, so equality cannot
    // rest on a default-constructed value alone.
    EXPECT_NE(Value::noSelection(), Value::commonValue(0));
    EXPECT_NE(Value::multipleValues(), Value::commonValue(0));
    EXPECT_NE(Value::commonValue(1), Value::commonValue(0));
}

} // namespace
} // namespace vellumark
