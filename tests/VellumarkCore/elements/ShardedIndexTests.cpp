#include <VellumarkCore/elements/ShardedIndex.h>

#include "support/QStringPrinting.h"

#include <QHash>
#include <QString>

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// A key whose hash the test chooses, so that keys can share a hash or land
// at the end of a table's slots.
struct Name {
    QString text;
    std::size_t hash = 0;

    bool operator==(const Name& other) const { return text == other.text; }
};
std::size_t qHash(const Name& name, std::size_t = 0) noexcept
{
    return name.hash;
}

struct Item {
    Name id;
    int number = 0;

    bool operator==(const Item&) const = default;
};

using Index = ShardedIndex<Name, Item>;

// Holds every value an index points at for the whole test, as a
// collection's order would.
class Values {
public:
    const SharedValue<Item>& make(const Name& name, int number)
    {
        m_held.push_back(SharedValue<Item>(Item { name, number }));
        return m_held.back();
    }

private:
    std::vector<SharedValue<Item>> m_held;
};

Name spread(int i)
{
    return { QStringLiteral("E%1").arg(i), std::size_t(qHash(QStringLiteral("E%1").arg(i), 0)) };
}

Index indexOf(Values& values, int count)
{
    Index index;
    for (int i = 0; i < count; ++i)
        index.insert(values.make(spread(i), i));
    return index;
}

QHash<Name, Item> hashOf(int count)
{
    QHash<Name, Item> hash;
    for (int i = 0; i < count; ++i)
        hash.insert(spread(i), Item { spread(i), i });
    return hash;
}

// Growing past many doublings of the shards keeps every entry findable.
TEST(ShardedIndex, HoldsEveryEntryThroughGrowth)
{
    Values values;
    const Index index = indexOf(values, 20000);
    EXPECT_EQ(index.size(), 20000);
    EXPECT_EQ(index, hashOf(20000));
    EXPECT_EQ(index.keys().size(), 20000);
    EXPECT_EQ(index.find(spread(20000)), nullptr);
}

// Removals and takes from a copy, spread over the shards, leave the index
// it was copied from as it was.
TEST(ShardedIndex, RemovalsFromACopyLeaveTheOriginal)
{
    Values values;
    const Index original = indexOf(values, 10000);
    Index copy = original;
    for (int i = 0; i < 10000; i += 3)
        EXPECT_TRUE(copy.remove(spread(i)));
    for (int i = 1; i < 10000; i += 3) {
        const Item* taken = copy.take(spread(i));
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->number, i);
    }
    EXPECT_FALSE(copy.remove(spread(0)));
    EXPECT_EQ(copy.take(spread(1)), nullptr);
    EXPECT_FALSE(copy.remove(spread(-1)));

    QHash<Name, Item> kept;
    for (int i = 2; i < 10000; i += 3)
        kept.insert(spread(i), Item { spread(i), i });
    EXPECT_EQ(copy, kept);
    EXPECT_EQ(copy.size(), kept.size());
    EXPECT_EQ(original, hashOf(10000));
    EXPECT_EQ(original.size(), 10000);
}

// Indexes sized for other counts spread their entries over other numbers
// of shards; equality looks at the entries alone.
TEST(ShardedIndex, EqualityIsByContentsWhateverTheShardCount)
{
    Values values;
    Index reserved;
    reserved.reserve(100000);
    for (int i = 0; i < 100; ++i)
        reserved.insert(values.make(spread(i), i));
    const Index grown = indexOf(values, 100);
    EXPECT_EQ(reserved, grown);
    EXPECT_EQ(grown, reserved);

    reserved.insert(values.make(spread(7), -7));
    EXPECT_FALSE(reserved == grown);
    EXPECT_FALSE(grown == reserved);
    EXPECT_FALSE(indexOf(values, 99) == grown);
}

// Keys that share a hash are told apart by the keys themselves; removing
// one from the middle of a run of them leaves the others findable.
TEST(ShardedIndex, KeysSharingAHashStayApart)
{
    Values values;
    Index index;
    const auto name = [](int i) { return Name { QStringLiteral("K%1").arg(i), 42 }; };
    for (int i = 0; i < 40; ++i)
        index.insert(values.make(name(i), i));
    EXPECT_EQ(index.size(), 40);
    EXPECT_EQ(index.find(Name { QStringLiteral("K40"), 42 }), nullptr);

    Index copy = index;
    index.insert(values.make(name(5), 500));
    for (int i = 0; i < 40; i += 2)
        EXPECT_TRUE(index.remove(name(i)));
    for (int i = 0; i < 40; ++i) {
        const Item* found = index.find(name(i));
        if (i % 2 == 0) {
            EXPECT_EQ(found, nullptr) << i;
        } else {
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(found->number, i == 5 ? 500 : i);
        }
        ASSERT_NE(copy.find(name(i)), nullptr) << i;
        EXPECT_EQ(copy.find(name(i))->number, i);
    }
    EXPECT_EQ(index.size(), 20);
    EXPECT_EQ(copy.size(), 40);
}

// Random inserts, replacements and removals against a plain map, with
// hashes drawn from a handful of values, some of which place their keys in
// a table's last slot so that runs wrap round. Copies taken along the way
// must keep what they held while the index goes on changing. A reserved
// index starts with slots sized to the keys, not a power of two.
TEST(ShardedIndex, AgreesWithAMapUnderRandomEdits)
{
    struct Case {
        const char* name;
        int keys;
        int hashes;
        bool reserved = false;
    };
    const Case cases[] = {
        { "few keys, shared hashes", 30, 4 },
        { "many keys, shared hashes", 600, 9 },
        { "many keys, distinct hashes", 3000, 0 },
        { "reserved, few keys, shared hashes", 30, 4, true },
        { "reserved, many keys, shared hashes", 700, 9, true },
        { "reserved, many keys, distinct hashes", 3000, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(17);
        const auto name = [&](int k) {
            std::size_t hash = std::size_t(k) * 0x9E3779B97F4A7C15ull;
            if (c.hashes > 0)
                hash = k % 2 ? std::size_t(k % c.hashes) : ~std::size_t(k % c.hashes);
            return Name { QStringLiteral("N%1").arg(k), hash };
        };
        Values values;
        Index index;
        if (c.reserved)
            index.reserve(c.keys);
        std::map<int, int> expected;
        std::vector<std::pair<Index, std::map<int, int>>> copies;
        for (int step = 0; step < 20000; ++step) {
            const int k = int(random() % unsigned(c.keys));
            if (random() % 3 == 0) {
                const Item* taken = index.take(name(k));
                const auto it = expected.find(k);
                ASSERT_EQ(taken != nullptr, it != expected.end()) << step;
                if (taken) {
                    EXPECT_EQ(taken->number, it->second);
                    expected.erase(it);
                }
            } else {
                index.insert(values.make(name(k), step));
                expected[k] = step;
            }
            if (step % 2500 == 0)
                copies.emplace_back(index, expected);
        }
        copies.emplace_back(index, expected);
        for (const auto& [copy, held] : copies) {
            ASSERT_EQ(copy.size(), qsizetype(held.size()));
            for (int k = 0; k < c.keys; ++k) {
                const Item* found = copy.find(name(k));
                const auto it = held.find(k);
                ASSERT_EQ(found != nullptr, it != held.end()) << k;
                if (found) {
                    EXPECT_EQ(found->number, it->second) << k;
                }
            }
            int visited = 0;
            copy.forEach([&](const Name& key, const Item& item) {
                ++visited;
                EXPECT_EQ(key, item.id);
            });
            EXPECT_EQ(visited, copy.size());
        }
    }
}

// The bulk calls against the single ones made in turn, on key lists of
// lengths around the distance the bulk calls work ahead, with keys that
// repeat within one call, keys that are absent, keys that share a hash
// (and so a shard and a run of slots), and an index shared with a copy.
struct ShardedBulkCase {
    const char* name;
    int stored;
    int keys;
    // Hashes are drawn from this many values; none: each key its own.
    int hashes;
};

class BulkCalls : public ::testing::TestWithParam<ShardedBulkCase> {
protected:
    Name name(int k) const
    {
        const int hashes = GetParam().hashes;
        if (hashes == 0)
            return spread(k);
        return { QStringLiteral("N%1").arg(k), std::size_t(k % hashes) * 0x9E3779B97F4A7C15ull };
    }

    // Stored keys are the even numbers below twice `stored`; the list also
    // names odd (absent) keys, and repeats some keys later in the list.
    // A new value for each key, in turn.
    static std::vector<SharedValue<Item>> handlesFor(Values& values, const std::vector<Name>& keys)
    {
        std::vector<SharedValue<Item>> handles;
        for (std::size_t i = 0; i < keys.size(); ++i)
            handles.push_back(values.make(keys[i], 1000 + int(i)));
        return handles;
    }

    std::vector<Name> keyList() const
    {
        std::mt19937 random(5);
        std::vector<Name> keys;
        const int span = 2 * GetParam().stored + 4;
        for (int i = 0; i < GetParam().keys; ++i) {
            if (i >= 2 && random() % 4 == 0)
                keys.push_back(keys[random() % keys.size()]);
            else
                keys.push_back(name(int(random() % unsigned(span))));
        }
        return keys;
    }

    Index stored(Values& values) const
    {
        Index index;
        for (int k = 0; k < GetParam().stored; ++k)
            index.insert(values.make(name(2 * k), k));
        return index;
    }
};

TEST_P(BulkCalls, FindEachFindsWhatFindFinds)
{
    Values values;
    const Index index = stored(values);
    const std::vector<Name> keys = keyList();
    std::vector<const Item*> found;
    index.findEach(
        qsizetype(keys.size()), [&](qsizetype i) -> const Name& { return keys[std::size_t(i)]; },
        [&](qsizetype i, const Item* item) {
            ASSERT_EQ(i, qsizetype(found.size()));
            found.push_back(item);
        });
    ASSERT_EQ(found.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(found[i], index.find(keys[i])) << i;
}

TEST_P(BulkCalls, InsertEachEqualsInsertingInTurn)
{
    Values values;
    const Index original = stored(values);
    const std::vector<Name> keys = keyList();
    const std::vector<SharedValue<Item>> handles = handlesFor(values, keys);

    Index single = original;
    for (const SharedValue<Item>& handle : handles)
        single.insert(handle);
    Index bulk = original;
    bulk.insertEach(qsizetype(handles.size()),
        [&](qsizetype i) -> const SharedValue<Item>& { return handles[std::size_t(i)]; });

    EXPECT_EQ(bulk.size(), single.size());
    EXPECT_EQ(bulk, single.toHash());
    EXPECT_EQ(original, stored(values).toHash());
    // A growing empty index passes through every shard count on the way.
    Index fresh;
    fresh.insertEach(qsizetype(handles.size()),
        [&](qsizetype i) -> const SharedValue<Item>& { return handles[std::size_t(i)]; });
    Index freshSingle;
    for (const SharedValue<Item>& handle : handles)
        freshSingle.insert(handle);
    EXPECT_EQ(fresh, freshSingle.toHash());
}

TEST_P(BulkCalls, TakeEachEqualsTakingInTurn)
{
    Values values;
    const Index original = stored(values);
    const std::vector<Name> keys = keyList();

    Index single = original;
    std::vector<const Item*> takenInTurn;
    for (const Name& key : keys)
        takenInTurn.push_back(single.take(key));
    Index bulk = original;
    std::vector<const Item*> taken;
    bulk.takeEach(
        qsizetype(keys.size()), [&](qsizetype i) -> const Name& { return keys[std::size_t(i)]; },
        [&](qsizetype i, const Item* item) {
            ASSERT_EQ(i, qsizetype(taken.size()));
            taken.push_back(item);
        });

    EXPECT_EQ(taken, takenInTurn);
    EXPECT_EQ(bulk.size(), single.size());
    EXPECT_EQ(bulk, single.toHash());
    EXPECT_EQ(original.size(), GetParam().stored);
    EXPECT_EQ(original, stored(values).toHash());
}

// Some entries are replaced, some are answered with nothing or with the
// value they hold; each key sees what a look-up in turn would see.
TEST_P(BulkCalls, UpdateEachEqualsLookingUpAndReplacingInTurn)
{
    Values values;
    const Index original = stored(values);
    const std::vector<Name> keys = keyList();
    const std::vector<SharedValue<Item>> handles = handlesFor(values, keys);
    const auto answer = [&](std::size_t i, const Item* found) -> const Item* {
        if (i % 3 == 0)
            return nullptr;
        if (i % 5 == 0)
            return found;
        return handles[i].get();
    };

    Index single = original;
    std::vector<const Item*> foundInTurn;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Item* found = single.find(keys[i]);
        foundInTurn.push_back(found);
        if (found && answer(i, found) == handles[i].get())
            single.insert(handles[i]);
    }
    Index bulk = original;
    std::vector<const Item*> found;
    bulk.updateEach(
        qsizetype(keys.size()), [&](qsizetype i) -> const Name& { return keys[std::size_t(i)]; },
        [&](qsizetype i, const Item* item) {
            found.push_back(item);
            return answer(std::size_t(i), item);
        });

    EXPECT_EQ(found, foundInTurn);
    EXPECT_EQ(bulk.size(), single.size());
    EXPECT_EQ(bulk, single.toHash());
    EXPECT_EQ(original, stored(values).toHash());
}

INSTANTIATE_TEST_SUITE_P(Cases, BulkCalls,
    ::testing::Values(ShardedBulkCase { "NoKeys", 50, 0, 0 }, ShardedBulkCase { "OneKey", 50, 1, 0 },
        ShardedBulkCase { "ShorterThanTheLookAhead", 50, 7, 0 }, ShardedBulkCase { "JustPastTheLookAhead", 50, 9, 0 },
        ShardedBulkCase { "JustPastTwiceTheLookAhead", 50, 17, 0 }, ShardedBulkCase { "EmptyIndex", 0, 40, 0 },
        ShardedBulkCase { "ManyKeysManyShards", 5000, 3000, 0 }, ShardedBulkCase { "KeysSharingFewHashes", 200, 300, 3 },
        ShardedBulkCase { "KeysSharingOneHash", 30, 60, 1 }),
    [](const ::testing::TestParamInfo<ShardedBulkCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
