#include "TrackMapFixture.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// The group of the section named `id` in a list of subgroups.
TrackGroupEntry& groupOf(TrackGroupList& groups, const QString& id)
{
    for (TrackGroupEntry& group : groups)
        if (group.section && group.section->id == SectionID(id))
            return group;
    throw std::logic_error("no such group");
}

TEST(TrackGroupSharing, ACopySharesEveryListUntilAWriteCopiesThePathToIt)
{
    const auto document = makeDocument(
        { { "P" }, { "C", "P" }, { "T" } }, { { "E1", "C", 1, 2 }, { "E2", "C", 1, 3 }, { "E3", "T", 3, 4 } });
    const TrackMap map = builtMap(*document);
    const QString built = map.rootTrackGroup.debugDescription();
    ASSERT_EQ(built, "- {P {C {[E1] [E2]}} T {[E3]}}");

    const TrackGroupEntry original = map.rootTrackGroup;
    TrackGroupEntry copy = original;
    EXPECT_TRUE(copy.contents.sharesSubgroupsWith(original.contents));
    EXPECT_EQ(copy, original);

    // Emptying the copy's leaf C copies the lists on its path (the root's,
    // P's) and leaves the original as it was.
    TrackGroupEntry& p = groupOf(*copy.contents.subgroupList(), "P");
    groupOf(*p.contents.subgroupList(), "C").contents.trackList()->removeFirst();
    EXPECT_FALSE(copy.contents.sharesSubgroupsWith(original.contents));
    const TrackGroupList& originalTop = *original.contents.subgroupList();
    EXPECT_FALSE(p.contents.sharesSubgroupsWith(originalTop[0].contents));
    EXPECT_EQ(copy.debugDescription(), "- {P {C {[E2]}} T {[E3]}}");
    EXPECT_EQ(original.debugDescription(), built);
    EXPECT_EQ(map.rootTrackGroup.debugDescription(), built);
    EXPECT_NE(copy, original);

    // A second write through the copy finds its lists its own: the group
    // written before stays where it is.
    TrackGroupEntry* const before = &groupOf(*copy.contents.subgroupList(), "P");
    EXPECT_EQ(before, &p);
}

TEST(TrackGroupSharing, AWriteOfTheMapLeavesACopyTakenBeforeItAsItWas)
{
    const auto document
        = makeDocument({ { "P" }, { "C", "P" } }, { { "E1", "C", 1, 2 }, { "E2", "C", 5, 6 } });
    TrackMap map = builtMap(*document);
    const TrackGroupEntry kept = map.rootTrackGroup;
    map.keepTracksHoldingEvents({ EventID("E1") });
    map.moveEventsVertically({ EventID("E1") }, UpOrDown::down, EventInjectionTrackPolicy::useExistingTrack);
    map.tidyGroups();
    EXPECT_NE(map.rootTrackGroup, kept);
    EXPECT_EQ(kept.debugDescription(), "- {P {C {[E1] [E2]}}}");
}

} // namespace
} // namespace vellumark
