/*
 * Checks set helpers on std::set, std::unordered_set and QSet. Operators and removing build new
 * sets, whereas setContains and an assignment through membership change the set they are given.
 * The tests therefore compare returned values in the first group and the set itself in the second.
 */
#include <ReZerere/collections/SetExtensions.h>

#include <gtest/gtest.h>

#include <QSet>

#include <set>
#include <string>
#include <unordered_set>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Set = std::set<int>;

TEST(SetOperators, UnionIntersectionAndDifference)
{
    const Set a { 1, 2, 3 };
    const Set b { 3, 4 };
    EXPECT_EQ(a + b, (Set { 1, 2, 3, 4 }));
    EXPECT_EQ(a & b, (Set { 3 }));
    EXPECT_EQ(a - b, (Set { 1, 2 }));
    // The three operators above must leave their operands as they were.
    EXPECT_EQ(a, (Set { 1, 2, 3 }));

    const std::unordered_set<std::string> x { "a", "b" };
    const std::unordered_set<std::string> y { "b" };
    EXPECT_EQ(x - y, (std::unordered_set<std::string> { "a" }));
    EXPECT_EQ(x & y, (std::unordered_set<std::string> { "b" }));
}

TEST(Removing, CopiesWithoutTheElement)
{
    const Set s { 1, 2 };
    EXPECT_EQ(removing(s, 1), (Set { 2 }));
    // Removing an absent element is no error and gives an equal set.
    EXPECT_EQ(removing(s, 9), s);
    EXPECT_EQ(removing(QSet<int> { 1, 2 }, 2), (QSet<int> { 1 }));
}

TEST(Intersects, TrueWhenTheSetsShareAnElement)
{
    // Two empty sets are equal but share no element, so the answer is false.
    EXPECT_FALSE(intersects(Set {}, Set {}));
    EXPECT_FALSE(intersects(Set { 1 }, Set {}));
    EXPECT_FALSE(intersects(Set { 1, 2 }, Set { 3 }));
    EXPECT_TRUE(intersects(Set { 1, 2 }, Set { 5, 4, 3, 2 }));
}

TEST(SetContains, InsertsOrRemoves)
{
    // Starting both with and without 2 shows that inserting a present element changes nothing and
    // that the end state does not depend on the start.
    for (const bool present : { false, true }) {
        Set s { 1 };
        if (present)
            s.insert(2);
        setContains(s, 2, true);
        EXPECT_EQ(s, (Set { 1, 2 }));
        setContains(s, 2, false);
        EXPECT_EQ(s, (Set { 1 }));
    }
    QSet<QString> tags { QStringLiteral("x") };
    setContains(tags, QStringLiteral("x"), false);
    EXPECT_TRUE(tags.isEmpty());
}

TEST(Membership, ReadsAndWritesOneElement)
{
    Set s { 1 };
    EXPECT_TRUE(membership(s, 1));
    EXPECT_FALSE(membership(s, 2));
    // 1 is already there, so writing true leaves the set unchanged. Writing true for 2 inserts it,
    // and writing false for 1 erases it.
    membership(s, 1) = true;
    EXPECT_EQ(s, (Set { 1 }));
    membership(s, 2) = true;
    EXPECT_EQ(s, (Set { 1, 2 }));
    membership(s, 1) = false;
    EXPECT_EQ(s, (Set { 2 }));
}

} // namespace
} // namespace vellumark
