/*
 * Walks an array cursor over data that has a run of default values in front and more of them
 * behind. The position reported by next counts from the start of the prefix, so the end of the
 * data is prefix length plus data length. Plain takes go on past that end and return defaults,
 * while the variants bound to the data return nothing there and leave the position alone.
 */
#include <ReZerere/ranges/ConsumableArray.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Strings = std::vector<std::string>;

ConsumableArray<std::string> abWithTwoPadding()
{
    // Positions 0 and 1 are "d", 2 is "a", 3 is "b", and from 4 on it is "d" again.
    return ConsumableArray<std::string>({ "a", "b" }, "d", 2);
}

TEST(ConsumableArray, WalksPrefixDataAndSuffix)
{
    auto array = abWithTwoPadding();
    EXPECT_EQ(array.take(3), (Strings { "d", "d", "a" }));
    EXPECT_EQ(array.peek(), "b");
    EXPECT_TRUE(array.hasMoreData());
    EXPECT_EQ(array.peekIfMoreData(), "b");
    EXPECT_EQ(array.take(), "b");
    // Three and then one element were taken, so the position is 4 = 2 + 2, the first one after the
    // data.
    EXPECT_TRUE(array.isPastEndOfData());
    EXPECT_EQ(array.takeIfMoreData(), std::nullopt);
    EXPECT_EQ(array.peekIfMoreData(), std::nullopt);
    EXPECT_EQ(array.next(), 4); // refusing to take did not move
    EXPECT_EQ(array.peek(), "d");
    EXPECT_EQ(array.take(), "d");
    EXPECT_EQ(array.take(2), (Strings { "d", "d" }));
    EXPECT_EQ(array.next(), 7);
}

TEST(ConsumableArray, TakeUntilEndOfDataTakesTheRestOnce)
{
    auto array = abWithTwoPadding();
    EXPECT_EQ(array.takeUntilEndOfData(), (Strings { "d", "d", "a", "b" }));
    EXPECT_EQ(array.next(), 4);
    EXPECT_EQ(array.takeUntilEndOfData(), Strings {});
    EXPECT_EQ(array.next(), 4);

    array.take(3);
    EXPECT_EQ(array.takeUntilEndOfData(), Strings {}); // past the end: nothing, and no move
    EXPECT_EQ(array.next(), 7);
}

TEST(ConsumableArray, RunsCrossFromPrefixThroughDataIntoSuffix)
{
    auto array = abWithTwoPadding();
    array.take();
    // Starts at position 1 and so ends at 1 + 5 = 6, two into the suffix.
    EXPECT_EQ(array.take(5), (Strings { "d", "a", "b", "d", "d" }));
    EXPECT_EQ(array.next(), 6);
}

TEST(ConsumableArray, NonPositiveCountsTakeNothing)
{
    auto array = abWithTwoPadding();
    EXPECT_EQ(array.take(0), Strings {});
    EXPECT_EQ(array.take(-2), Strings {});
    EXPECT_EQ(array.next(), 0);
}

TEST(ConsumableArray, UntakeStepsBackButNotBelowZero)
{
    auto array = abWithTwoPadding();
    array.untake();
    EXPECT_EQ(array.next(), 0);
    array.take(3);
    // Goes from 3 back to 2, where "a" stands.
    array.untake();
    EXPECT_EQ(array.take(), "a");
}

TEST(ConsumableArray, WithoutPrefixOrDataEverythingIsDefault)
{
    ConsumableArray<int> empty({}, 7, 0);
    // The end of the data is position 0 here, so the array is past it before anything is taken.
    EXPECT_TRUE(empty.isPastEndOfData());
    EXPECT_EQ(empty.takeUntilEndOfData(), std::vector<int> {});
    EXPECT_EQ(empty.take(2), (std::vector<int> { 7, 7 }));

    ConsumableArray<int> noPrefix({ 1, 2 }, 0, 0);
    EXPECT_EQ(noPrefix.take(), 1);
    EXPECT_EQ(noPrefix.takeUntilEndOfData(), std::vector<int> { 2 });
}

} // namespace
} // namespace vellumark
