/*
 * Checks that keepTracksHoldingEvents marks the visible tracks holding a named event through
 * keepEvenIfEmpty, and that it writes no more of the tree than it has to. Each test copies the
 * root group before the call and reads the marks back by path afterwards. The copy shares its
 * lists with the map until the map writes to them, so it shows both that an older tree stays as it
 * was and which leaves were left alone.
 */
#include "TrackMapFixture.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// Gives one flag per track, in track order. The path must lead to a leaf, as neither the group
// found nor its track list is checked before use.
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

    // E3 is not named, but its track was marked by hand above, so the third flag shows that an
    // earlier mark lasts. E4 is named but lies in the hidden section and stays unmarked; the
    // unknown identifier matches nothing.
    map.keepTracksHoldingEvents({ eid("E1"), eid("E4"), eid("unknown") });
    EXPECT_EQ(keepMarks(map, { 1 }), (QList<bool> { true, false, true }));
    EXPECT_EQ(keepMarks(map, { 0 }), (QList<bool> { false }));
    // The events stay where they were.
    EXPECT_EQ(map.debugDescription(), "- {S {[E1] [E2] [E3]}}");
    // The tree it was copied from is not touched.
    EXPECT_FALSE(before.contents.subgroupList()->at(1).contents.trackList()->first().keepEvenIfEmpty);
}

TEST(TrackMapKeepTracksHoldingEvents, ReachesNestedLeavesAndWritesOnlyTheirLists)
{
    // P holds C1 and the hidden C2; T and U stand beside it.
    const auto document
        = makeDocument({ { "P" }, { "C1", "P" }, { "C2", "P", Section::State::hidden }, { "T" }, { "U" } },
            { { "E1", "C1", 1, 5, 0 }, { "E2", "C1", 1, 5, 1 }, { "E3", "C2", 1, 5, 0 },
                { "E4", "T", 1, 5, 0 }, { "E5", "U", 1, 5, 0 } });
    TrackMap map = builtMap(*document);
    const TrackGroupEntry before = map.rootTrackGroup;
    // The walk visits visible groups only, and the result is dereferenced unchecked, so ask only
    // for a section that is shown.
    const auto pathOf = [&](const QString& id) {
        std::optional<TreeIndexPath> found;
        map.walkPositioned(
            [&](const PositionedTrackGroup& group) {
                if (group.section && group.section->id.rawValue() == id)
                    found = group.path;
            },
            nullptr, nullptr);
        return *found;
    };
    const TreeIndexPath c1 = pathOf("C1");
    const TreeIndexPath t = pathOf("T");
    const TreeIndexPath u = pathOf("U");
    // The hidden section is not walked: find it beside C1.
    const TreeIndexPath c2 = c1.droppingLast().appending(c1.last() == 0 ? 1 : 0);
    // The path was worked out from C1's index, not looked up, so make sure it leads to C2 before
    // its marks are read.
    ASSERT_EQ(map.rootTrackGroup.groupAtPath(c2)->section->id.rawValue(), "C2");

    map.keepTracksHoldingEvents({ eid("E2"), eid("E3"), eid("E4") });
    EXPECT_EQ(keepMarks(map, c1), (QList<bool> { false, true }));
    EXPECT_EQ(keepMarks(map, c2), (QList<bool> { false }));
    EXPECT_EQ(keepMarks(map, t), (QList<bool> { true }));
    EXPECT_EQ(keepMarks(map, u), (QList<bool> { false }));
    // U holds no named event. Its list must still be the one the copy holds, which a write to it
    // would have ended.
    EXPECT_TRUE(map.rootTrackGroup.groupAtPath(u)->contents.trackList()->isSharedWith(
        *before.groupAtPath(u)->contents.trackList()));
}

} // namespace
} // namespace vellumark
