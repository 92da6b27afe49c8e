#include <VellumarkCore/trackmap/SharedTreeIndexPath.h>

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Shared paths order and compare as the plain paths they stand for, whether
// they share a prefix (made from one parent) or were made apart.
struct SharedPathCase {
    std::string name;
    TreeIndexPath a;
    TreeIndexPath b;
};

void PrintTo(const SharedPathCase& c, std::ostream* out)
{
    *out << c.name;
}

class SharedTreeIndexPathOrder : public ::testing::TestWithParam<SharedPathCase> { };

TEST_P(SharedTreeIndexPathOrder, MatchesThePlainPaths)
{
    const SharedPathCase& c = GetParam();
    const SharedTreeIndexPath a(c.a);
    const SharedTreeIndexPath b(c.b);
    EXPECT_EQ(a <=> b, c.a <=> c.b);
    EXPECT_EQ(a == b, c.a == c.b);
    EXPECT_TRUE(a == c.a);
    EXPECT_EQ(b == c.a, c.a == c.b);
    EXPECT_EQ(a.path(), c.a);
    EXPECT_EQ(a.count(), c.a.count());

    // The same two paths grown from one shared parent.
    const SharedTreeIndexPath parent(TreeIndexPath({ 7, 3 }));
    SharedTreeIndexPath x = parent;
    SharedTreeIndexPath y = parent;
    for (const qsizetype i : c.a.indexes)
        x = x.appending(i);
    for (const qsizetype i : c.b.indexes)
        y = y.appending(i);
    EXPECT_EQ(x <=> y, c.a <=> c.b);
    EXPECT_EQ(x == y, c.a == c.b);
    EXPECT_EQ(x.droppingLast() == parent, c.a.count() == 1);
    EXPECT_EQ(x.path(), parent.path().appending(c.a));
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedTreeIndexPathOrder,
    ::testing::Values(SharedPathCase { "both_empty", {}, {} }, SharedPathCase { "empty_first", {}, { 0 } },
        SharedPathCase { "equal", { 1, 2, 3 }, { 1, 2, 3 } },
        SharedPathCase { "parent_before_child", { 1, 2 }, { 1, 2, 0 } },
        SharedPathCase { "child_after_parent", { 1, 2, 0 }, { 1, 2 } },
        SharedPathCase { "outermost_difference_decides", { 0, 9, 9 }, { 1, 0, 0 } },
        SharedPathCase { "deeper_difference", { 4, 1, 5 }, { 4, 2, 0 } },
        SharedPathCase { "shorter_but_later", { 2 }, { 1, 5, 5 } }),
    [](const ::testing::TestParamInfo<SharedPathCase>& info) { return info.param.name; });

TEST(SharedTreeIndexPath, ReadsAsItsPlainPath)
{
    const SharedTreeIndexPath path(TreeIndexPath({ 4, 0, 2 }));
    EXPECT_EQ(path.first(), 4);
    EXPECT_EQ(path[1], 0);
    EXPECT_EQ(path.last(), 2);
    EXPECT_EQ(path.description(), QStringLiteral("[4, 0, 2]"));
    EXPECT_EQ(TreeIndexPath(path.droppingLast()), TreeIndexPath({ 4, 0 }));
    EXPECT_TRUE(SharedTreeIndexPath().droppingLast().isEmpty());
}

TEST(SharedTreeIndexPath, AChainOfTwoHundredThousandLinksGoesWithoutRecursion)
{
    SharedTreeIndexPath path;
    for (int i = 0; i < 200'000; ++i)
        path = path.appending(i % 3);
    EXPECT_EQ(path.count(), 200'000);
    path = SharedTreeIndexPath();
    EXPECT_TRUE(path.isEmpty());
}

} // namespace
} // namespace vellumark
