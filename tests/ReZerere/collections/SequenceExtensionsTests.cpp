/*
 * Checks helpers that take any sequence and add it up, group it, search it or put an element in
 * front. Many results depend on walking order, so the inputs are chosen to make a different order
 * visible: rounding in a sum, joined strings, or tags on equal elements. Searches with bounds and
 * subsequence matching are table-driven, each table having a printer so that a failing case can be
 * recognised.
 */
#include "support/CaseNames.h"

#include <ReZerere/collections/ConsedSequence.h>
#include <ReZerere/collections/SequenceExtensions.h>

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <ranges>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Ints = std::vector<int>;

// Has one double and one int member, so the same sequence can be summed in either type through a
// member pointer.
struct Box {
    double width;
    int count;
};

TEST(Sum, AddsProjectionsInSequenceOrder)
{
    const std::vector<Box> boxes { { 1e16, 1 }, { 1.0, 2 }, { -1e16, 3 }, { 0.5, 4 } };
    EXPECT_EQ(sum(boxes, &Box::count), 10);
    // Left to right: 1e16 + 1 loses the 1, so the total is 0.5, not 1.5.
    EXPECT_EQ(sum(boxes, &Box::width), 0.5);
    EXPECT_EQ(sum(std::vector<Box> {}, &Box::width), 0.0);
    // The total has the type the projection returns, so strings are joined, starting from an empty
    // one.
    EXPECT_EQ(sum(Ints { 1, 2, 3 }, [](int x) { return std::to_string(x); }), "123");
}

TEST(GroupedIntoDictionary, KeepsSequenceOrderInsideEachGroup)
{
    const std::vector<std::string> words { "apple", "bee", "avocado", "bird", "cat" };
    // The key is the first letter. "avocado" comes after "bee" in the input but still lands right
    // behind "apple" in its own group.
    const auto groups = groupedIntoDictionary(words, [](const std::string& w) { return w.front(); });
    EXPECT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups.at('a'), (std::vector<std::string> { "apple", "avocado" }));
    EXPECT_EQ(groups.at('b'), (std::vector<std::string> { "bee", "bird" }));
    EXPECT_TRUE(groupedIntoDictionary(Ints {}, [](int x) { return x; }).empty());
}

TEST(IntoDictionary, CombinesValuesOfRepeatedKeysInOrder)
{
    const std::vector<std::pair<char, int>> pairs { { 'a', 1 }, { 'b', 5 }, { 'a', 2 } };
    // The combining function is called where a key repeats: 'a' gives 1 + 2 = 3, while 'b' keeps
    // its 5.
    const auto sums = intoDictionary(pairs, std::plus<>());
    EXPECT_EQ(sums.size(), 2u);
    EXPECT_EQ(sums.at('a'), 3);
    // Joining strings depends on order, so "xyz" shows that the value gathered so far is the left
    // operand. Addition of numbers could not show that.
    const auto ordered = intoDictionary(
        std::vector<std::pair<int, std::string>> { { 1, "x" }, { 1, "y" }, { 1, "z" } }, std::plus<>());
    EXPECT_EQ(ordered.at(1), "xyz");
}

TEST(IntoDictionary, AFailingCombineReachesTheCaller)
{
    const std::vector<std::pair<char, int>> pairs { { 'a', 1 }, { 'a', 2 } };
    // The key must repeat for the combining function to run at all; with distinct keys nothing
    // would be thrown.
    EXPECT_THROW(intoDictionary(pairs, [](int, int) -> int { throw std::runtime_error("clash"); }),
        std::runtime_error);
}

// One input for both searches: least is what leastAbove should answer and greatest what
// greatestBelow should, given the same limit and default.
struct BoundedCase {
    Ints elements;
    int limit;
    int defaultValue;
    int least;
    int greatest;
};

void PrintTo(const BoundedCase& c, std::ostream* out)
{
    for (int element : c.elements)
        *out << element << ' ';
    *out << "limit " << c.limit << " default " << c.defaultValue;
}

class BoundedExtremes : public ::testing::TestWithParam<BoundedCase> { };

TEST_P(BoundedExtremes, StayStrictlyBetweenLimitAndDefault)
{
    const auto& c = GetParam();
    EXPECT_EQ(leastAbove(c.elements, c.limit, c.defaultValue), c.least);
    EXPECT_EQ(greatestBelow(c.elements, c.limit, c.defaultValue), c.greatest);
}

// The default is also a bound. With limit 3 and default 10, { 5, 4, 12, 3 } gives 4 as the least
// above. Nothing lies below 3 there, so the other search answers 10. In { 12, 3, 1 } the 12 is
// beyond the default and the 1 is on the wrong side of it for greatestBelow, so both answer 10. A
// default of 0 or -1 turns this round and lets greatestBelow find 6 or 2.
INSTANTIATE_TEST_SUITE_P(Cases, BoundedExtremes,
    ::testing::Values(BoundedCase { { 5, 4, 12, 3 }, 3, 10, 4, 10 },
        BoundedCase { { 12, 3, 1 }, 3, 10, 10, 10 }, BoundedCase { { 1, 6, 7, 9 }, 7, 0, 0, 6 },
        BoundedCase { {}, 3, 10, 10, 10 },
        BoundedCase { { 10, 11 }, 3, 10, 10, 10 }, // an element equal to the default is not taken for it
        BoundedCase { { 2, 2, 8 }, 5, 100, 8, 100 }, BoundedCase { { 2, 9, 8 }, 5, -1, -1, 2 }),
    test::PrintedName { test::Symbols::spelled });

// Ordered by rank alone; the tag tells equal elements apart.
struct Ranked {
    int rank;
    int tag;
    // Ignores the tag, so the test has to compare tags explicitly; comparing whole elements would
    // accept either of two equal ones.
    bool operator==(const Ranked& other) const { return rank == other.rank; }
    auto operator<=>(const Ranked& other) const { return rank <=> other.rank; }
};

TEST(BoundedExtremes, ReturnsTheFirstOfEqualExtremes)
{
    const std::vector<Ranked> elements { { 6, 0 }, { 4, 1 }, { 4, 2 }, { 2, 3 }, { 2, 4 } };
    // Between 3 and 10 the smallest rank is 4, held by tags 1 and 2, and the earlier is returned.
    // Between 0 and 3 the rank is 2, and tag 3 comes before tag 4.
    EXPECT_EQ(leastAbove(elements, Ranked { 3, -1 }, Ranked { 10, -1 }).tag, 1);
    EXPECT_EQ(greatestBelow(elements, Ranked { 3, -1 }, Ranked { 0, -1 }).tag, 3);
}

struct Base {
    // The virtual destructor makes the type polymorphic, which finding an element by its dynamic
    // type relies on.
    virtual ~Base() = default;
};
struct Circle : Base {
    int radius = 1;
};
struct Square : Base { };

TEST(FirstOfType, FindsTheFirstElementOfADynamicType)
{
    const std::vector<std::shared_ptr<Base>> shapes { std::make_shared<Square>(), std::make_shared<Circle>(),
        std::make_shared<Circle>() };
    // Two circles are present; comparing pointers shows that the earlier one is returned.
    EXPECT_EQ(firstOfType<Circle>(shapes), shapes[1]);
    EXPECT_EQ(firstOfType<Circle>(std::vector<std::shared_ptr<Base>> {}), nullptr);

    Square square;
    Circle circle;
    // Raw pointers to const work as well as shared ones, and a type that is not found gives a null
    // pointer in both forms.
    const std::vector<const Base*> raw { &square, &circle };
    EXPECT_EQ(firstOfType<Circle>(raw), &circle);
    EXPECT_EQ(firstOfType<Square>(std::vector<const Base*> { &circle }), nullptr);
}

// Expected is true when other can be found inside receiver in the same order, with gaps allowed.
struct InOrderCase {
    Ints receiver;
    Ints other;
    bool expected;
};

void PrintTo(const InOrderCase& c, std::ostream* out)
{
    const auto print = [out](const Ints& list) {
        // An empty list would otherwise print nothing and leave the case description hard to read.
        if (list.empty())
            *out << "none";
        for (int element : list)
            *out << ' ' << element;
    };
    print(c.receiver);
    *out << " has ";
    print(c.other);
}

class ContainsInOrder : public ::testing::TestWithParam<InOrderCase> { };

TEST_P(ContainsInOrder, MatchesEachReceiverElementOnce)
{
    const auto& c = GetParam();
    EXPECT_EQ(containsInOrder(c.receiver, c.other), c.expected);
}

// { 2, 4 } is found in { 1, 2, 3, 4 } although 3 lies between, but { 4, 2 } is not, since the
// search does not go back. { 2, 2 } needs two separate 2s in the receiver. An empty list is found
// in any receiver, even an empty one.
INSTANTIATE_TEST_SUITE_P(Cases, ContainsInOrder,
    ::testing::Values(InOrderCase { { 1, 2, 3, 4 }, { 2, 4 }, true },
        InOrderCase { { 1, 2, 3, 4 }, { 4, 2 }, false }, InOrderCase { { 1, 2, 3 }, { 2, 2 }, false },
        InOrderCase { { 1, 2, 2, 3 }, { 2, 2 }, true }, InOrderCase { {}, {}, true },
        InOrderCase { { 1 }, {}, true }, InOrderCase { {}, { 1 }, false }),
    test::PrintedName());

TEST(Cons, YieldsTheElementThenTheSequence)
{
    // Takes a forwarding reference so that named sequences, temporaries and adaptor views can all
    // be walked by the same lambda.
    const auto walk = [](auto&& sequence) {
        Ints out;
        for (const int x : sequence)
            out.push_back(x);
        return out;
    };
    const Ints rest { 1, 2 };
    // The view refers to rest without copying it, so rest has to outlive the sequence. The two
    // lines below pass temporaries instead.
    EXPECT_EQ(walk(cons(0, std::views::all(rest))), (Ints { 0, 1, 2 }));
    EXPECT_EQ(walk(cons(0, Ints {})), (Ints { 0 }));
    EXPECT_EQ(walk(cons(9, std::list<int> { 8, 7 })), (Ints { 9, 8, 7 }));

    // Each walk starts afresh, and the sequence composes with range adaptors.
    const auto sequence = cons(0, std::views::all(rest));
    // Walking the same object twice must give the same elements, so the leading 0 is not used up
    // by the first walk.
    EXPECT_EQ(walk(sequence), walk(sequence));
    EXPECT_EQ(walk(sequence | std::views::transform([](int x) { return x * 2; })), (Ints { 0, 2, 4 }));
}

} // namespace
} // namespace vellumark
