/*
 * Checks a set that remembers insertion order through inserts, removals and copies. Iteration
 * gives the order, while insert and remove answer whether they changed anything. The larger tests
 * remove enough elements to disturb the inner storage and then compare the set with a plain list,
 * which serves as the model of correct behaviour.
 */
#include <ReZerere/collections/OrderedSet.h>

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <cstdint>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Copies the elements in iteration order. Tests of order need this, because comparing two sets
// directly ignores order.
QList<int> listOf(const OrderedSet<int>& set)
{
    return QList<int>(set.begin(), set.end());
}

TEST(OrderedSet, VisitsInInsertionOrderAndIgnoresRepeats)
{
    // The second 5 is dropped and the first keeps its place, giving 5, 1, 3 before 2 is added.
    OrderedSet<int> set { 5, 1, 5, 3 };
    EXPECT_FALSE(set.insert(1));
    EXPECT_TRUE(set.insert(2));
    EXPECT_EQ(listOf(set), (QList<int> { 5, 1, 3, 2 }));
    EXPECT_EQ(set.size(), 4);
}

TEST(OrderedSet, RemovalKeepsTheOrderOfTheRestAcrossCompaction)
{
    OrderedSet<int> set;
    for (int i = 0; i < 1000; ++i)
        set.insert(i);
    for (int i = 0; i < 1000; ++i) {
        // Removes 900 of the 1000 elements and keeps the multiples of ten, so most of the stored
        // places fall empty.
        if (i % 10 != 0) {
            EXPECT_TRUE(set.remove(i));
        }
    }
    EXPECT_FALSE(set.remove(1));
    // 1 was removed above, so it counts as new and goes to the end, after 990, not back to its old
    // place. That makes 100 survivors plus one, hence the size of 101.
    set.insert(1);
    set.insert(0); // present: keeps its place
    QList<int> expected;
    for (int i = 0; i < 1000; i += 10)
        expected.append(i);
    expected.append(1);
    EXPECT_EQ(listOf(set), expected);
    EXPECT_TRUE(set.contains(990));
    EXPECT_FALSE(set.contains(991));
    EXPECT_EQ(set.size(), 101);
}

TEST(OrderedSet, EqualityIgnoresOrder)
{
    EXPECT_EQ((OrderedSet<int> { 1, 2, 3 }), (OrderedSet<int> { 3, 1, 2 }));
    EXPECT_NE((OrderedSet<int> { 1, 2 }), (OrderedSet<int> { 1, 2, 3 }));
    // Same size, one element in common: comparing sizes alone would wrongly call these equal.
    EXPECT_NE((OrderedSet<int> { 1, 4 }), (OrderedSet<int> { 1, 2 }));
    // A set emptied by removal must be like one that never held anything, both in comparison and
    // in iteration.
    OrderedSet<int> emptied { 1 };
    emptied.remove(1);
    EXPECT_EQ(emptied, OrderedSet<int>());
    EXPECT_TRUE(emptied.isEmpty());
    EXPECT_EQ(emptied.begin(), emptied.end());
}

TEST(OrderedSet, ACopyKeepsItsElementsWhenTheOriginalChanges)
{
    OrderedSet<QString> original { QStringLiteral("a"), QStringLiteral("b") };
    const OrderedSet<QString> copy = original;
    // Both a removal and an insert are made on the original, and neither may show in the copy.
    original.remove(QStringLiteral("a"));
    original.insert(QStringLiteral("c"));
    EXPECT_EQ(QList<QString>(copy.begin(), copy.end()),
        (QList<QString> { QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_EQ(QList<QString>(original.begin(), original.end()),
        (QList<QString> { QStringLiteral("b"), QStringLiteral("c") }));
    EXPECT_TRUE(copy.contains(QStringLiteral("a")));
    EXPECT_FALSE(original.contains(QStringLiteral("a")));
}

// Inserts and removals interleaved over few distinct values, so that runs of
// neighbouring buckets form and break up, checked against a plain list.
TEST(OrderedSet, InterleavedInsertsAndRemovalsAgreeWithAList)
{
    OrderedSet<int> set;
    QList<int> expected;
    // The fixed seed and unsigned arithmetic, which wraps modulo 2^32, make each run repeat the
    // same steps, so a reported step number can be reached again.
    std::uint32_t state = 12345;
    for (int step = 0; step < 20000; ++step) {
        state = state * 1664525u + 1013904223u;
        const int value = int((state >> 8) % 300);
        if ((state >> 4) % 3 == 0) {
            // Both calls answer whether something was removed. About one step in three removes, so
            // the set tends to fill up while still losing elements.
            EXPECT_EQ(set.remove(value), expected.removeOne(value)) << "step " << step;
        } else {
            // The list is asked before it is appended to; the other way round, a new value would
            // look like a repeat.
            EXPECT_EQ(set.insert(value), !expected.contains(value)) << "step " << step;
            if (!expected.contains(value))
                expected.append(value);
        }
        // An ASSERT, so the test stops at the first step where the sizes part instead of reporting
        // thousands of later failures.
        ASSERT_EQ(set.size(), expected.size()) << "step " << step;
    }
    EXPECT_EQ(listOf(set), expected);
    for (int value = 0; value < 300; ++value)
        EXPECT_EQ(set.contains(value), expected.contains(value)) << value;
}

} // namespace
} // namespace vellumark
