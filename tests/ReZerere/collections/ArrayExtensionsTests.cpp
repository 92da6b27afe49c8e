/*
 * Checks array helpers that append, map, filter and edit vectors and, in places, QList. The
 * recurring question is order: several helpers walk back to front, so the tests record what the
 * callback saw apart from what came out. The sparse-write tests cover autoAt, which on a mutable
 * array gives something that can be read and assigned, growing the array or trimming its trailing
 * defaults on assignment.
 */
#include "support/CaseNames.h"

#include <ReZerere/collections/ArrayExtensions.h>

#include <gtest/gtest.h>

#include <QList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Ints = std::vector<int>;

TEST(Appending, JoinsArraysAndAppendsPresentElements)
{
    EXPECT_EQ(appending(Ints { 1, 2 }, Ints { 3 }), (Ints { 1, 2, 3 }));
    EXPECT_EQ(Ints { 1 } + std::optional<int>(2), (Ints { 1, 2 }));
    EXPECT_EQ(Ints { 1 } + std::optional<int>(), (Ints { 1 }));
    EXPECT_EQ(QList<int> { 1 } + std::optional<int>(2), (QList<int> { 1, 2 }));
}

TEST(MapInReverse, TransformSeesElementsBackToFrontButResultsKeepArrayOrder)
{
    for (const bool inReverse : { false, true }) {
        Ints seen;
        // The lambda notes each element as it is visited, so the walking order can be checked
        // apart from the result order. In reverse it sees 3, 2, 1 while the results still read 10,
        // 20, 30.
        const auto results = map(Ints { 1, 2, 3 }, inReverse, [&](int x) {
            seen.push_back(x);
            return x * 10;
        });
        EXPECT_EQ(results, (Ints { 10, 20, 30 }));
        EXPECT_EQ(seen, inReverse ? (Ints { 3, 2, 1 }) : (Ints { 1, 2, 3 }));
    }
}

TEST(CompactMapInReverse, KeepsPresentResultsInArrayOrder)
{
    for (const bool inReverse : { false, true }) {
        Ints seen;
        const auto results = compactMap(Ints { 1, 2, 3, 4 }, inReverse, [&](int x) -> std::optional<int> {
            seen.push_back(x);
            if (x % 2 == 0)
                return x;
            return std::nullopt;
        });
        EXPECT_EQ(results, (Ints { 2, 4 }));
        EXPECT_EQ(seen, inReverse ? (Ints { 4, 3, 2, 1 }) : (Ints { 1, 2, 3, 4 }));
    }
}

TEST(FlatMapInReverse, ReversesTheWholeConcatenation)
{
    const auto group = [](int x) { return Ints { x, 10 * x }; };
    EXPECT_EQ(flatMap(Ints { 1, 2 }, false, group), (Ints { 1, 10, 2, 20 }));
    // Unlike map, reversal here also turns each group round. Walking backwards gives 2, 20, 1, 10,
    // and reversing that whole list gives 10, 1, 20, 2.
    EXPECT_EQ(flatMap(Ints { 1, 2 }, true, group), (Ints { 10, 1, 20, 2 }));
    EXPECT_EQ(flatMap(Ints {}, true, group), (Ints {}));
}

TEST(MapInReverse, AFailingTransformLeavesNoResult)
{
    // Starts empty so that an assignment would show. In reverse the transform handles 3 and then
    // throws at 2, so the assignment is not reached and the result for 3 is lost.
    std::optional<Ints> results;
    EXPECT_THROW(results = map(Ints { 1, 2, 3 }, true,
                     [](int x) {
                         if (x == 2)
                             throw std::runtime_error("two");
                         return x;
                     }),
        std::runtime_error);
    EXPECT_FALSE(results);
}

// One write of value at index, with 0 as the default element, and the array expected afterwards.
struct SparseWrite {
    Ints array;
    std::ptrdiff_t index;
    int value;
    Ints expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// SparseWrite.
void PrintTo(const SparseWrite& c, std::ostream* out)
{
    for (int element : c.array)
        *out << element << ' ';
    *out << "at " << c.index << " = " << c.value;
}

class SparseElementWrite : public ::testing::TestWithParam<SparseWrite> { };

TEST_P(SparseElementWrite, KeepsNoTrailingDefaults)
{
    // A copy, because GetParam returns a const reference and the write needs a mutable array.
    auto c = GetParam();
    autoAt(c.array, c.index, 0) = c.value;
    EXPECT_EQ(c.array, c.expected);
}

// Writing 7 at index 4 of { 1, 2 } fills the gap with zeros, while writing 0 there adds nothing.
// Writing 0 over the 5 in { 3, 0, 0, 5 } also drops the zeros before it, leaving { 3 }. Zeros
// ahead of a non-default element stay, as in { 0, 5 }, and a default written at -1 is ignored.
INSTANTIATE_TEST_SUITE_P(Cases, SparseElementWrite,
    ::testing::Values(SparseWrite { { 1, 2 }, 4, 7, { 1, 2, 0, 0, 7 } },
        SparseWrite { { 1, 2 }, 2, 7, { 1, 2, 7 } }, SparseWrite { { 1, 2 }, 4, 0, { 1, 2 } },
        SparseWrite { { 1, 2 }, 1, 0, { 1 } }, SparseWrite { { 0, 5 }, 0, 0, { 0, 5 } },
        SparseWrite { { 3, 0, 0, 5 }, 3, 0, { 3 } }, SparseWrite { { 5 }, 0, 0, {} },
        SparseWrite { { 1, 2 }, 0, 9, { 9, 2 } }, SparseWrite { { 1, 2 }, -1, 0, { 1, 2 } }),
    test::PrintedName { test::Symbols::spelled });

TEST(SparseElement, ReadsTheDefaultOutsideTheArray)
{
    const Ints array { 1, 2 };
    EXPECT_EQ(autoAt(array, 5, 0), 0);
    EXPECT_EQ(autoAt(array, -1, 0), 0);
    EXPECT_EQ(autoAt(array, 1, 0), 2);
}

TEST(SparseElement, ReadModifyWriteGoesThroughBothRules)
{
    Ints counts;
    // Holds a reference-like object and not an int, so later assignments reach counts. The first
    // read is past the end and gives 0; storing 1 grows the array to three elements, and storing 0
    // again trims all three.
    auto count = autoAt(counts, 2, 0);
    count = count + 1;
    EXPECT_EQ(counts, (Ints { 0, 0, 1 }));
    count = count - 1;
    EXPECT_EQ(counts, (Ints {}));
}

TEST(SparseElementDeathTest, WritingAValueAtANegativeIndexFails)
{
    Ints array { 1 };
    // The statement runs in a child process that must die with a message matching "negative".
    // Reading at -1, or writing the default there, is allowed; a real value has no place to go.
    EXPECT_DEATH(autoAt(array, -1, 0) = 3, "negative");
}

TEST(Update, MutatesMatchingElementsInPlace)
{
    Ints array { 1, 2, 3, 4 };
    update(
        array, [](int x) { return x % 2 == 0; }, [](int& x) { x = -x; });
    EXPECT_EQ(array, (Ints { 1, -2, 3, -4 }));
}

TEST(Extract, RemovesMatchesBackToFrontAndAnswersThemInOrder)
{
    Ints array { 1, 2, 3, 4, 6 };
    Ints seen;
    // The predicate is asked from the last element to the first, so one that keeps state sees 6
    // before 2. The removed elements still come back in array order.
    const auto removed = extract(array, [&](int x) {
        seen.push_back(x);
        return x % 2 == 0;
    });
    EXPECT_EQ(removed, (Ints { 2, 4, 6 }));
    EXPECT_EQ(array, (Ints { 1, 3 }));
    EXPECT_EQ(seen, (Ints { 6, 4, 3, 2, 1 }));

    QList<int> none { 1, 3 };
    EXPECT_TRUE(extract(none, [](int x) { return x > 5; }).empty());
    EXPECT_EQ(none, (QList<int> { 1, 3 }));
}

TEST(ExtractFirst, RemovesOnlyTheFirstMatch)
{
    Ints array { 1, 2, 3, 4 };
    // 4 matches too but stays in the array, since the search ends at 2.
    EXPECT_EQ(extractFirst(array, [](int x) { return x % 2 == 0; }), 2);
    EXPECT_EQ(array, (Ints { 1, 3, 4 }));
    EXPECT_EQ(extractFirst(array, [](int x) { return x > 9; }), std::nullopt);
    EXPECT_EQ(array, (Ints { 1, 3, 4 }));
}

} // namespace
} // namespace vellumark
