/*
 * Checks a list of rectangles that carry an action and an owner: looking up the region at a point,
 * and removing or replacing regions by rectangle or by owner. The order of adding is kept
 * throughout, and the lookup depends on it. A small two-region map is the shared starting point,
 * built anew for each test that uses it.
 */
#include "VellumarkCore/elements/Event.h"
#include "VellumarkCore/layout/text/ActiveRegionMap.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

const ActiveRegionAction linkA = ActiveRegionAction::externalLink(QUrl(QStringLiteral("https://a.example/")));
const ActiveRegionAction linkB
    = ActiveRegionAction::externalLink(QUrl(QStringLiteral("mailto:b@example.org")));

DocumentElementID<Event> event(const char* id)
{
    return DocumentElementID<Event>(QString::fromLatin1(id));
}

// The first region spans x 0 to 20 and the second 10 to 30, so they share 10 to 20. Their
// different actions show which one answered.
ActiveRegionMap twoOverlapping()
{
    ActiveRegionMap map;
    map.addRegion(Rect(0, 0, 20, 10), linkA, event("E1"));
    map.addRegion(Rect(10, 0, 20, 10), linkB, event("E2"));
    return map;
}

TEST(ActiveRegionMap, OwnerIsTheKindNameAndTheIdentifier)
{
    ActiveRegionMap map;
    map.addRegion(Rect(0, 0, 1, 1), linkA, event("E12"));
    ASSERT_EQ(map.regions.size(), 1u);
    EXPECT_EQ(map.regions[0].ownedBy.rawValue, QStringLiteral("Event(E12)"));
    EXPECT_EQ(OpaqueDocumentElementID(event("")).rawValue, QStringLiteral("Event()"));
}

// x 15 lies in both regions and the first added wins, 25 lies in the second alone, and 35 is past
// both.
TEST(ActiveRegionMap, OverlappingRegionsAnswerWithTheFirstAdded)
{
    const ActiveRegionMap map = twoOverlapping();
    EXPECT_EQ(map.region({ 15, 5 })->action, linkA);
    EXPECT_EQ(map.region({ 25, 5 })->action, linkB);
    EXPECT_FALSE(map.region({ 35, 5 }).has_value());
}

struct EdgeCase {
    const char* name;
    Point point;
    bool inside;
};

class ActiveRegionEdges : public testing::TestWithParam<EdgeCase> { };

TEST_P(ActiveRegionEdges, LeftAndTopEdgesAreInsideRightAndBottomAreNot)
{
    ActiveRegionMap map;
    map.addRegion(Rect(10, 20, 30, 40), linkA, event("E1"));
    EXPECT_EQ(map.region(GetParam().point).has_value(), GetParam().inside);
}

// The rectangle is given as origin and size, so its right edge is 10 + 30 = 40 and its bottom 20 +
// 40 = 60.
INSTANTIATE_TEST_SUITE_P(Points, ActiveRegionEdges,
    testing::Values(EdgeCase { "left_edge", { 10, 30 }, true }, EdgeCase { "top_edge", { 20, 20 }, true },
        EdgeCase { "top_left_corner", { 10, 20 }, true }, EdgeCase { "right_edge", { 40, 30 }, false },
        EdgeCase { "bottom_edge", { 20, 60 }, false },
        EdgeCase { "just_inside_bottom_right", { 39.99, 59.99 }, true }),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// The rectangle passed to removeRegions is the part to keep, not the part to clear.
TEST(ActiveRegionMap, RemoveRegionsOutsideKeepsThoseThatMeetTheRectangleInOrder)
{
    ActiveRegionMap map = twoOverlapping();
    map.addRegion(Rect(100, 100, 5, 5), linkA, event("E3"));

    ActiveRegionMap all = map;
    all.removeRegions(Rect(-50, -50, 500, 500));
    EXPECT_EQ(all.regions, map.regions);

    ActiveRegionMap none = map;
    none.removeRegions(Rect(50, 50, 10, 10));
    EXPECT_TRUE(none.regions.empty());

    // The second region starts at x 10 and reaches into the rectangle by 2 points. Partial contact
    // is enough to stay; the region at 100 goes.
    map.removeRegions(Rect(0, 0, 12, 12));
    ASSERT_EQ(map.regions.size(), 2u);
    EXPECT_EQ(map.regions[0].ownedBy.rawValue, QStringLiteral("Event(E1)"));
    EXPECT_EQ(map.regions[1].ownedBy.rawValue, QStringLiteral("Event(E2)"));
}

TEST(ActiveRegionMap, ReplaceRegionsDropsTheOwnersRegionsAndAppendsTheNewOnes)
{
    ActiveRegionMap map;
    map.addRegion(Rect(0, 0, 1, 1), linkA, event("E1"));
    map.addRegion(Rect(1, 0, 1, 1), linkA, event("E2"));
    // The owner E1 has regions on both sides of E2, so a replacement that stopped at the first
    // match would leave this one behind.
    map.addRegion(Rect(2, 0, 1, 1), linkB, event("E1"));

    const ActiveRegion fresh { Rect(5, 5, 2, 2), linkB, OpaqueDocumentElementID(event("E1")) };
    map.replaceRegions(event("E1"), { fresh });
    ASSERT_EQ(map.regions.size(), 2u);
    EXPECT_EQ(map.regions[0].ownedBy.rawValue, QStringLiteral("Event(E2)"));
    EXPECT_EQ(map.regions[1], fresh);

    // An empty list makes the replacement a plain removal of the owner's regions.
    map.replaceRegions(event("E1"), {});
    ASSERT_EQ(map.regions.size(), 1u);
    EXPECT_EQ(map.regions[0].ownedBy.rawValue, QStringLiteral("Event(E2)"));

    map.removeAllRegions();
    EXPECT_TRUE(map.regions.empty());
}

} // namespace
} // namespace vellumark
