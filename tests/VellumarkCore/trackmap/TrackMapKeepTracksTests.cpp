#include "TrackMapFixture.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace {

using namespace test;

QList<bool> keepMarks(const TrackMap& map, const TreeIndexPath& path)
{
    QList<bool> marks;
    const auto group = map.rootTrackGroup.groupAtPath(path);
    for (const TrackEntry& track : *group->contents.trackList())
        marks.append(track.keepEvenIfEmpty);
    return marks;
}

TEST(TrackMapKeepTracksHoldingEvents, MarksVisibleTracksOnlyAndClearsNothing)
{
    const auto document = makeDocument({ { "S" }, { "H", "", Section::State::hidden } },
        { { "E1", "S", 1, 5, 0 }, { "E2", "S", 1, 5, 1 }, { "E3", "S", 1, 5, 2 }, { "E4", "H", 1, 5, 0 } });
    TrackMap map = builtMap(*document);
    const TrackGroupEntry before = map.rootTrackGroup;
    // The hidden section comes first, S second.
    map.rootTrackGroup.contents.subgroupList()->at(1).contents.trackList()->last().keepEvenIfEmpty = true;

    map.keepTracksHoldingEvents({ eid("E1"), eid("E4"), eid("unknown") });
    EXPECT_EQ(keepMarks(map, { 1 }), (QList<bool> { true, false, true }));
    EXPECT_EQ(keepMarks(map, { 0 }), (QList<bool> { false }));
    // The events stay where they were.
    EXPECT_EQ(map.debugDescription(), "- {S {[E1] [E2] [E3]}}");
    // The tree it was copied from is not touched.
    EXPECT_FALSE(before.contents.subgroupList()->at(1).contents.trackList()->first().keepEvenIfEmpty);
}

} // namespace
} // namespace vellumark
