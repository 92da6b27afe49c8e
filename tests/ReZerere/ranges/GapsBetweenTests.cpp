/*
 * Finds the parts of a range that a set of covered ranges leaves open. The table test passes
 * covered ranges in any order to the sorting constructor and collects the gaps with a range-for
 * loop; other tests use the presorted factory, repeat a pass, and drive the iterator by hand.
 * Ranges are half-open, so two that touch leave no gap between them.
 */
#include "support/CaseNames.h"

#include <ReZerere/ranges/GapsBetween.h>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Has nothing but two bounds and equality, which is enough for GapsBetween to read it and build
// gaps of the same type.
struct IntRange {
    int lowerBound;
    int upperBound;
    bool operator==(const IntRange&) const = default;
};

std::ostream& operator<<(std::ostream& os, const IntRange& r)
{
    return os << '[' << r.lowerBound << ", " << r.upperBound << ')';
}

template <class R> std::vector<R> collect(const GapsBetween<R>& gaps)
{
    std::vector<R> result;
    for (const R& gap : gaps)
        result.push_back(gap);
    return result;
}

struct GapCase {
    const char* name;
    IntRange range;
    // May reach outside the range or miss it altogether; the gaps are still cut to the range.
    std::vector<IntRange> covered; // in the order given to the sorting constructor
    std::vector<IntRange> expected;
};

void PrintTo(const GapCase& c, std::ostream* os)
{
    *os << c.name;
}

class GapsBetweenCases : public ::testing::TestWithParam<GapCase> { };

TEST_P(GapsBetweenCases, GivesTheUncoveredPartsInOrder)
{
    const GapCase& c = GetParam();
    // The constructor takes the covered ranges before the range, the reverse of their order in
    // GapCase.
    EXPECT_EQ(collect(GapsBetween<IntRange>(c.covered, c.range)), c.expected);
}

// ContainedRangeDoesNotReopen guards the furthest covered end: after 1 to 8, the range 2 to 3 must
// not pull it back to 3, or 3 to 8 would be reported as open. EmptyCoveredRangeSplits shows that 5
// to 5 covers nothing and still divides the gap in two at 5.
INSTANTIATE_TEST_SUITE_P(Ranges, GapsBetweenCases,
    ::testing::Values(
        GapCase { "TwoHoles", { 0, 10 }, { { 2, 4 }, { 6, 8 } }, { { 0, 2 }, { 4, 6 }, { 8, 10 } } },
        GapCase { "UnsortedInput", { 0, 10 }, { { 6, 8 }, { 2, 4 } }, { { 0, 2 }, { 4, 6 }, { 8, 10 } } },
        GapCase { "OverlappingMerge", { 0, 10 }, { { 2, 6 }, { 4, 8 } }, { { 0, 2 }, { 8, 10 } } },
        GapCase { "ContainedRangeDoesNotReopen", { 0, 10 }, { { 1, 8 }, { 2, 3 } }, { { 0, 1 }, { 8, 10 } } },
        GapCase { "TouchingCoverAll", { 0, 10 }, { { 0, 5 }, { 5, 10 } }, {} },
        GapCase { "StartsBeforeRange", { 0, 10 }, { { -5, 3 } }, { { 3, 10 } } },
        GapCase { "WhollyBeforeRange", { 0, 10 }, { { -8, -2 } }, { { 0, 10 } } },
        GapCase { "AfterRange", { 0, 10 }, { { 12, 15 } }, { { 0, 10 } } },
        GapCase { "StartsAtUpperBound", { 0, 10 }, { { 10, 12 } }, { { 0, 10 } } },
        GapCase { "ReachesPastUpperBound", { 0, 10 }, { { 7, 20 } }, { { 0, 7 } } },
        GapCase { "EmptyCoveredRangeSplits", { 0, 10 }, { { 5, 5 } }, { { 0, 5 }, { 5, 10 } } },
        GapCase { "EmptyRange", { 4, 4 }, {}, {} },
        GapCase { "EmptyRangeWithCover", { 4, 4 }, { { 0, 2 } }, {} },
        GapCase { "NothingCovered", { -3, 3 }, {}, { { -3, 3 } } }),
    test::PrintedName());

TEST(GapsBetween, EqualLowerBoundsInEitherOrderGiveTheSameGaps)
{
    // Ranges with the same lower bound count as sorted either way round. In the second call 2 to 4
    // follows 2 to 7, and the covered end must stay at 7.
    const std::vector<IntRange> expected { { 0, 2 }, { 7, 10 } };
    EXPECT_EQ(
        collect(GapsBetween<IntRange>::fromSortedCoveredRanges({ { 2, 4 }, { 2, 7 } }, { 0, 10 })), expected);
    EXPECT_EQ(
        collect(GapsBetween<IntRange>::fromSortedCoveredRanges({ { 2, 7 }, { 2, 4 } }, { 0, 10 })), expected);
}

TEST(GapsBetween, EveryPassStartsAfresh)
{
    const GapsBetween<IntRange> gaps({ { 2, 4 } }, { 0, 10 });
    const std::vector<IntRange> expected { { 0, 2 }, { 4, 10 } };
    EXPECT_EQ(collect(gaps), expected);
    EXPECT_EQ(collect(gaps), expected);
}

TEST(GapIterator, KeepsAnsweringNoneWhenDone)
{
    const std::vector<IntRange> covered { { 0, 10 } };
    // The iterator gets a pointer to the covered ranges, so the vector must stay alive while it is
    // used.
    GapIterator<IntRange> it(IntRange { 0, 10 }, &covered);
    // With the whole range covered, the iterator equals the end before next has been called at
    // all.
    EXPECT_EQ(it, std::default_sentinel);
    EXPECT_FALSE(it.next());
    EXPECT_FALSE(it.next());
}

TEST(GapsBetween, WorksWithFloatingPointBounds)
{
    struct DoubleRange {
        double lowerBound;
        double upperBound;
        bool operator==(const DoubleRange&) const = default;
    };
    // These bounds are exact in binary, so comparing doubles with == is reliable here.
    const std::vector<DoubleRange> expected { { 0.0, 0.25 }, { 0.75, 1.0 } };
    EXPECT_EQ(collect(GapsBetween<DoubleRange>({ { 0.25, 0.75 } }, { 0.0, 1.0 })), expected);
}

} // namespace
} // namespace vellumark
