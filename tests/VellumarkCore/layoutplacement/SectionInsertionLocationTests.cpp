#include <VellumarkCore/layout/placement/NewEventVerticalPlacement.h>
#include <VellumarkCore/layout/placement/SectionInsertionLocation.h>

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::PrintedName;
using Placed = SectionInsertionLocation::PlacedSection;
using Columns = SectionInsertionLocation::Columns;

Placed placed(const TreeIndexPath& path, double top, double contentBottom,
    std::optional<qsizetype> firstColumn = std::nullopt, bool isEmptyLeaf = false)
{
    return { SharedTreeIndexPath(path), top, contentBottom, firstColumn, isEmptyLeaf };
}

// Three top-level sections across the top, 100 points apart, content
// bottoms 10 points above the next top.
const QList<Placed> acrossTop {
    placed({ 0 }, 0, 90),
    placed({ 1 }, 100, 190),
    placed({ 2 }, 200, 290),
};

// Headers on the left: [0] in column 0 holding [0, 0] in column 1, and [1]
// in column 0 holding the empty leaf [1, 0] in column 1.
const QList<Placed> onLeft {
    placed({ 0 }, 0, 90, 0),
    placed({ 0, 0 }, 0, 90, 1),
    placed({ 1 }, 100, 190, 0),
    placed({ 1, 0 }, 100, 190, 1, true),
};
const Columns twoColumns { { 50, 50, 50 }, false };

struct LocationCase {
    std::string name;
    QList<Placed> sections;
    Point point;
    TreeIndexPath expected;
};

void PrintTo(const LocationCase& c, std::ostream* os)
{
    *os << c.name;
}

class SectionInsertionAtPoint : public ::testing::TestWithParam<LocationCase> { };

TEST_P(SectionInsertionAtPoint, NearestTopOrBottomOfAReachableSection)
{
    const LocationCase& c = GetParam();
    EXPECT_EQ(SectionInsertionLocation::at(c.point, c.sections, twoColumns).path, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SectionInsertionAtPoint,
    ::testing::Values(LocationCase { "no_sections", {}, { 10, 10 }, { 0 } },
        LocationCase { "near_first_top", acrossTop, { 500, 3 }, { 0 } },
        LocationCase { "near_last_content_bottom", acrossTop, { 500, 287 }, { 3 } },
        LocationCase { "across_top_ignores_x", acrossTop, { -40, 104 }, { 1 } },
        LocationCase { "left_of_nested_column_picks_parent", onLeft, { 20, 2 }, { 0 } },
        LocationCase { "nested_column_tie_goes_deeper", onLeft, { 60, 2 }, { 0, 0 } },
        LocationCase { "right_of_empty_leaf_next_column", onLeft, { 120, 101 }, { 1, 0, 0 } },
        LocationCase { "nested_bottom", onLeft, { 60, 92 }, { 0, 1 } }),
    PrintedName());

// A chain nested as deep as a file may make it, headers on the left: level
// i in column i, 10 points below its parent, the deepest an empty leaf. The
// search shares the layout's paths and reads each column's edge once.
TEST(SectionInsertionLocation, DropPlacesOnADeepChain)
{
    constexpr qsizetype depth = 5'000;
    QList<Placed> chain;
    Columns columns { QList<double>(depth + 1, 20.0), false };
    SharedTreeIndexPath path;
    for (qsizetype i = 0; i < depth; ++i) {
        path = path.appending(0);
        chain.append({ path, 10.0 * double(i), 10.0 * double(depth) + double(depth - i), i, i == depth - 1 });
    }
    const auto expectedAt = [](qsizetype count, qsizetype last) {
        QList<qsizetype> indexes(count, 0);
        indexes.last() = last;
        return TreeIndexPath(std::move(indexes));
    };
    // Right of every column at the deepest top: the first child of the
    // empty leaf.
    const double farRight = columns.leftEdge(depth) + 1;
    EXPECT_EQ(SectionInsertionLocation::at({ farRight, 10.0 * (depth - 1) }, chain, columns).path,
        expectedAt(depth + 1, 0));
    // In column 99 at level 120's top: only levels up to 99 reach the point,
    // and the nearest of their tops is level 99's: before it.
    const double inColumn99 = columns.leftEdge(99) + 1;
    EXPECT_EQ(
        SectionInsertionLocation::at({ inColumn99, 10.0 * 120 }, chain, columns).path, expectedAt(100, 0));
    // Near level 2,000's content bottom, right of its column: after it.
    EXPECT_EQ(SectionInsertionLocation::at({ farRight, 10.0 * depth + (depth - 2'000) }, chain, columns).path,
        expectedAt(2'001, 1));
}

TEST(SectionInsertionLocation, ColumnEdges)
{
    EXPECT_EQ((Columns { { 50, 50, 50 }, true }).leftEdge(2), 26.0);
    EXPECT_EQ(twoColumns.leftEdge(2), 106.0);
    EXPECT_EQ(twoColumns.leftEdge(0), 0.0);
}

TEST(SectionInsertionLocation, SharedStartAndNextSibling)
{
    EXPECT_EQ(SectionInsertionLocation::atStart().path, TreeIndexPath({ 0 }));
    EXPECT_EQ(&SectionInsertionLocation::atStart(), &SectionInsertionLocation::atStart());
    EXPECT_EQ(nextSiblingPath({ 1, 4 }), TreeIndexPath({ 1, 5 }));
    EXPECT_EQ(nextSiblingPath({}), TreeIndexPath());
}

TEST(NewEventVerticalPlacement, EqualityByCaseAndPayload)
{
    using P = NewEventVerticalPlacement;
    EXPECT_EQ(P::atAbsoluteY(10.0), P::atAbsoluteY(10.0));
    EXPECT_NE(P::atAbsoluteY(10.0), P::atOffset(0, std::nullopt));
    EXPECT_EQ(P::newAtEnd(std::nullopt), P::newAtEnd(std::nullopt));
    EXPECT_NE(P::newAtEnd(std::nullopt), P::newAtEnd(P::SectionID("S1")));
    const P::EventID e("E1");
    EXPECT_NE(P::belowTrackContaining(e), P::belowTrackContainingButInSameSectionAs(e));
    EXPECT_EQ(P::atOffset(2, P::SectionID("S")), P::atOffset(2, P::SectionID("S")));
}

} // namespace
} // namespace vellumark
