#include <VellumarkCore/elements/ShardedIndex.h>

#include "support/QStringPrinting.h"

#include <QHash>
#include <QString>

#include <gtest/gtest.h>

namespace vellumark {
namespace {

using Index = ShardedIndex<QString, int>;

QString key(int i)
{
    return QStringLiteral("E%1").arg(i);
}

Index indexOf(int count)
{
    Index index;
    for (int i = 0; i < count; ++i)
        index.insert(key(i), i);
    return index;
}

QHash<QString, int> hashOf(int count)
{
    QHash<QString, int> hash;
    for (int i = 0; i < count; ++i)
        hash.insert(key(i), i);
    return hash;
}

// Growing past many doublings of the shards keeps every entry findable.
TEST(ShardedIndex, HoldsEveryEntryThroughGrowth)
{
    const Index index = indexOf(20000);
    EXPECT_EQ(index.size(), 20000);
    EXPECT_EQ(index, hashOf(20000));
    EXPECT_EQ(index.keys().size(), 20000);
    EXPECT_EQ(index.find(key(20000)), nullptr);
}

// Removals and takes from a copy, spread over the shards, leave the index
// it was copied from as it was.
TEST(ShardedIndex, RemovalsFromACopyLeaveTheOriginal)
{
    const Index original = indexOf(10000);
    Index copy = original;
    for (int i = 0; i < 10000; i += 3)
        EXPECT_TRUE(copy.remove(key(i)));
    for (int i = 1; i < 10000; i += 3) {
        const Index::Shared taken = copy.take(key(i));
        ASSERT_NE(taken.get(), nullptr);
        EXPECT_EQ(*taken, i);
    }
    EXPECT_FALSE(copy.remove(key(0)));
    EXPECT_EQ(copy.take(key(1)).get(), nullptr);
    EXPECT_FALSE(copy.remove(QStringLiteral("nothing")));

    QHash<QString, int> kept;
    for (int i = 2; i < 10000; i += 3)
        kept.insert(key(i), i);
    EXPECT_EQ(copy, kept);
    EXPECT_EQ(copy.size(), kept.size());
    EXPECT_EQ(original, hashOf(10000));
    EXPECT_EQ(original.size(), 10000);
}

// Indexes sized for other counts spread their entries over other numbers
// of shards; equality looks at the entries alone.
TEST(ShardedIndex, EqualityIsByContentsWhateverTheShardCount)
{
    Index reserved;
    reserved.reserve(100000);
    for (int i = 0; i < 100; ++i)
        reserved.insert(key(i), i);
    const Index grown = indexOf(100);
    EXPECT_EQ(reserved, grown);
    EXPECT_EQ(grown, reserved);

    reserved.insert(key(7), -7);
    EXPECT_FALSE(reserved == grown);
    EXPECT_FALSE(grown == reserved);
    EXPECT_FALSE(indexOf(99) == grown);
}

} // namespace
} // namespace vellumark
