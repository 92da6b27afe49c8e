/*
 * Edits the section tree of a built TrackMap without touching the document: groups are inserted,
 * moved, merged, divided and split, and a pointer height is turned into a split point. Results are
 * mostly compared through debugDescription, where braces enclose a group's contents and brackets
 * the events of one track. For an edit that must fail, the test counts a log line before and after
 * the call, so that lines logged earlier don't matter, and mostly compares the tree with a copy
 * taken before. Paths are child indexes from the root in the order of the built tree, which can
 * differ from the order in the document.
 */
#include "TrackMapFixture.h"

#include "support/CaseNames.h"
#include "support/LogProbe.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

Section newSection(const QString& id)
{
    return makeSection(id);
}

TEST(TrackMapSectionEdits, InsertSectionAppendsOrFailsOutOfRange)
{
    const auto document = makeDocument({ { "P" }, { "P1", "P" }, { "P2", "P" }, { "P3", "P" } }, {});
    TrackMap map = builtMap(*document);
    // P has three children, so index 3 is one past the last and appends.
    EXPECT_TRUE(map.insertSection(newSection("N"), { 0, 3 }));
    EXPECT_EQ(map.debugDescription(), "- {P {P1 {} P2 {} P3 {} N {}}}");
    const auto inserted = map.rootTrackGroup.groupAtPath({ 0, 3 });
    EXPECT_TRUE(inserted->placedSinceLastBuild);

    const TrackGroupEntry before = map.rootTrackGroup;
    const QString message = errorLine("out-of-range index 5 for insertGroup; subgroup count is 4");
    const int logged = timesLogged(message);
    // P has four children by now. Index 5 would leave a gap after them, so the call fails and the
    // tree stays equal to the copy.
    EXPECT_FALSE(map.insertSection(newSection("M"), { 0, 5 }));
    EXPECT_EQ(timesLogged(message), logged + 1);
    EXPECT_EQ(map.rootTrackGroup, before);
}

TEST(TrackMapSectionEdits, InsertIntoLeafOnlyWhenItHasNoTracks)
{
    const auto document = makeDocument({ { "Empty" }, { "Full" } }, { { "E1", "Full", 1, 2 } });
    TrackMap map = builtMap(*document);
    // A section without events is a leaf with no tracks, so it can turn into a parent. Full has a
    // track, and a group holds either tracks or subgroups, not both.
    EXPECT_TRUE(map.insertSection(newSection("N"), { 0, 0 }));
    const QString message = errorLine("attempted to insert subgroup into track container");
    const int logged = timesLogged(message);
    EXPECT_FALSE(map.insertSection(newSection("M"), { 1, 0 }));
    EXPECT_EQ(timesLogged(message), logged + 1);
    EXPECT_EQ(map.debugDescription(), "- {Empty {N {}} Full {[E1]}}");

    const int aboveRoot = timesLogged(errorLine("can't insert section above root"));
    // An empty path means the root itself, which has no parent to take a sibling.
    EXPECT_FALSE(map.insertSection(newSection("R"), {}));
    EXPECT_EQ(timesLogged(errorLine("can't insert section above root")), aboveRoot + 1);
}

// The destination is a path in the tree as it is before the section is taken out.
struct MoveCase {
    std::string name;
    TreeIndexPath destination;
    QString expected;
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapMoveSection : public ::testing::TestWithParam<MoveCase> { };

TEST_P(TrackMapMoveSection, CountsPlacesBeforeTheRemoval)
{
    const auto document = makeDocument({ { "a" }, { "b" }, { "c" }, { "d" } }, {});
    TrackMap map = builtMap(*document);
    map.moveSection(SectionID("b"), GetParam().destination);
    EXPECT_EQ(map.debugDescription(), GetParam().expected);
}

// Taking out b, at index 1, shifts its later siblings down by one. Destination 3 therefore becomes
// 2 in [a, c, d], which puts b before d, and { 2, 0 } still means the inside of c although c has
// moved to index 1. Destination 0 lies before b and needs no shift. A destination inside b itself
// leaves the tree as it was.
INSTANTIATE_TEST_SUITE_P(Cases, TrackMapMoveSection,
    ::testing::Values(MoveCase { "before_d", { 3 }, "- {a {} c {} b {} d {}}" },
        MoveCase { "to_the_end", { 4 }, "- {a {} c {} d {} b {}}" },
        MoveCase { "to_the_start", { 0 }, "- {b {} a {} c {} d {}}" },
        MoveCase { "own_place", { 1 }, "- {a {} b {} c {} d {}}" },
        MoveCase { "into_itself", { 1, 0 }, "- {a {} b {} c {} d {}}" },
        MoveCase { "into_empty_later_sibling", { 2, 0 }, "- {a {} c {b {}} d {}}" }),
    PrintedName());

TEST(TrackMapSectionEdits, MoveKeepsContentsAndMarksTheGroup)
{
    const auto document = makeDocument({ { "A" }, { "A1", "A" }, { "B" } }, { { "E1", "A1", 1, 2 } });
    TrackMap map = builtMap(*document);
    // A1 leaves A's list, not the root's, so index 2 is not shifted and A1 lands after B. A stays
    // behind as an empty group.
    map.moveSection(SectionID("A1"), { 2 });
    EXPECT_EQ(map.debugDescription(), "- {A {} B {} A1 {[E1]}}");
    EXPECT_TRUE(map.rootTrackGroup.groupAtPath({ 2 })->placedSinceLastBuild);
    EXPECT_FALSE(map.rootTrackGroup.groupAtPath({ 1 })->placedSinceLastBuild);
}

TEST(TrackMapSectionEdits, FailedMovesLogAndKeepTheTree)
{
    const auto document = makeDocument({ { "a" }, { "b" } }, {});
    TrackMap map = builtMap(*document);
    const TrackGroupEntry before = map.rootTrackGroup;

    // The message names [4, 0] although { 5, 0 } is asked for: a stood at index 0, so the first
    // index is counted down by one for its removal. The failure comes at the reinsertion, and the
    // tree must still have a in its old place.
    const QString reinsert = errorLine("can't reinsert section at [4, 0]");
    const int reinserted = timesLogged(reinsert);
    map.moveSection(SectionID("a"), { 5, 0 });
    EXPECT_EQ(timesLogged(reinsert), reinserted + 1);
    EXPECT_EQ(map.rootTrackGroup, before);

    const QString missing = errorLine("can't find section zz to move");
    const int missed = timesLogged(missing);
    map.moveSection(SectionID("zz"), { 0 });
    EXPECT_EQ(timesLogged(missing), missed + 1);
    EXPECT_EQ(map.rootTrackGroup, before);
}

TEST(TrackMapSectionEdits, MergingLeafChildrenMakesTheParentALeaf)
{
    const auto document = makeDocument({ { "P" }, { "P1", "P" }, { "P2", "P" } },
        { { "E1", "P1", 1, 2 }, { "E2", "P1", 3, 4 }, { "E3", "P2", 1, 2 } });
    TrackMap map = builtMap(*document);
    // The paths name the groups to dissolve into their parent. With both children named, P takes
    // over their tracks in child order: E1 and E2 from P1, then E3 from P2.
    EXPECT_TRUE(map.updateGroupsAtPaths({ { 0, 0 }, { 0, 1 } }));
    EXPECT_EQ(map.debugDescription(), "- {P {[E1] [E2] [E3]}}");
    // The root has no parent to merge into, so the empty path changes nothing.
    EXPECT_FALSE(map.updateGroupsAtPaths({ {} }));
}

TEST(TrackMapSectionEdits, MergingOnlySomeLeavesLogsAndChangesNothing)
{
    const auto document = makeDocument(
        { { "P" }, { "P1", "P" }, { "P2", "P" } }, { { "E1", "P1", 1, 2 }, { "E3", "P2", 1, 2 } });
    TrackMap map = builtMap(*document);
    const TrackGroupEntry before = map.rootTrackGroup;

    const QString keep = snoLine("trying to keep unmerged subgroups, but accumulated merged-in tracks");
    const int kept = timesLogged(keep);
    // Merging P1 alone would leave P with P1's track beside the subgroup P2. Here the tracks come
    // first and the kept subgroup after them.
    map.updateGroupsAtPaths({ { 0, 0 } });
    EXPECT_EQ(timesLogged(keep), kept + 1);
    EXPECT_EQ(map.rootTrackGroup, before);

    const QString mix = snoLine("tried to merge tracks and groups together");
    const int mixed = timesLogged(mix);
    // The same conflict in the other order: P1 is kept as a subgroup before P2's track arrives, so
    // another message is logged.
    map.updateGroupsAtPaths({ { 0, 1 } });
    EXPECT_EQ(timesLogged(mix), mixed + 1);
    EXPECT_EQ(map.rootTrackGroup, before);
}

TEST(TrackMapSectionEdits, MergingAParentMovesItsChildrenUp)
{
    const auto document
        = makeDocument({ { "A" }, { "B" }, { "B1", "B" }, { "B2", "B" }, { "C" } }, { { "E1", "B1", 1, 2 } });
    TrackMap map = builtMap(*document);
    // B holds subgroups, so its children take its place in the root's list, between A and C.
    EXPECT_TRUE(map.updateGroupsAtPaths({ { 1 } }));
    EXPECT_EQ(map.debugDescription(), "- {A {} B1 {[E1]} B2 {} C {}}");
}

TEST(TrackMapSectionEdits, MergesDeeperParentsFirst)
{
    const auto document
        = makeDocument({ { "A" }, { "A1", "A" }, { "A1x", "A1" }, { "A1y", "A1" }, { "B" }, { "B1", "B" } },
            { { "E1", "A1x", 1, 2 }, { "E2", "A1y", 1, 2 }, { "E3", "B1", 1, 2 } });
    TrackMap map = builtMap(*document);
    // All three paths are given for the tree before the merge and fall under two parents. A1
    // becomes a leaf with the tracks of A1x and A1y, while B1 takes B's place under the root.
    EXPECT_TRUE(map.updateGroupsAtPaths({ { 0, 0, 0 }, { 0, 0, 1 }, { 1 } }));
    EXPECT_EQ(map.debugDescription(), "- {A {A1 {[E1] [E2]}} B1 {[E3]}}");
}

TEST(TrackMapSectionEdits, DividingMakesOneSubsectionPerTrack)
{
    const auto document = makeDocument({ { "L" }, { "Empty" } },
        { { "E1", "L", 1, 2 }, { "E2", "L", 1, 2 }, { "E3", "L", 1, 2 } },
        ToplevelSectionHeaderStyle::headerOnLeft);
    TrackMap map = builtMap(*document);
    int made = 0;
    // The function passed in makes the section for each new subsection. The counter is shared by
    // both updates below, so the names show the order of the calls: Empty, without a track, still
    // gets one subsection, N0, and the three tracks of L get N1 to N3.
    const auto step = map.dividingGroup(
        [&made](const Section&) { return newSection(QStringLiteral("N%1").arg(made++)); });
    map.rootTrackGroup = map.rootTrackGroup.update({ 0 }, step);
    map.rootTrackGroup = map.rootTrackGroup.update({ 1 }, step);
    EXPECT_EQ(map.debugDescription(), "- {Empty {N0 {}} L {N1 {[E1]} N2 {[E2]} N3 {[E3]}}}");
    EXPECT_TRUE(map.rootTrackGroup.groupAtPath({ 1, 2 })->placedSinceLastBuild);
    // Only the new subsections count as placed since the build; the group that was divided does
    // not.
    EXPECT_FALSE(map.rootTrackGroup.groupAtPath({ 1 })->placedSinceLastBuild);
}

TEST(TrackMapSectionEdits, UpdateIntoALeafOrOutOfBoundsLogs)
{
    const auto document = makeDocument({ { "L" } }, { { "E1", "L", 1, 2 } });
    TrackMap map = builtMap(*document);
    const TrackGroupEntry before = map.rootTrackGroup;
    // Even a successful update with this function would give an equal tree, so it is the log count
    // that shows the path was refused.
    const auto identity = [](const TrackGroupEntry& g) { return g; };

    const QString leaf = errorLine("update(path:with:) tried to descend into a leaf group");
    const int intoLeaf = timesLogged(leaf);
    EXPECT_EQ(map.rootTrackGroup.update({ 0, 0 }, identity), before);
    EXPECT_EQ(timesLogged(leaf), intoLeaf + 1);

    const QString bounds = snoLine("update(path:with:) called with an out of bounds index 3/1");
    const int outOfBounds = timesLogged(bounds);
    EXPECT_EQ(map.rootTrackGroup.update({ 3 }, identity), before);
    EXPECT_EQ(timesLogged(bounds), outOfBounds + 1);
}

// The texts kept and moved are what debugDescription prints inside the braces of the old and the
// new group.
struct SplitCase {
    std::string name;
    SplitPoint point;
    QString kept;
    QString moved;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapSplit : public ::testing::TestWithParam<SplitCase> { };

TEST_P(TrackMapSplit, MovesTheContentsFromThePoint)
{
    const auto document = makeDocument({ { "L" } }, { { "E1", "L", 1, 2 }, { "E2", "L", 1, 2 } });
    TrackMap map = builtMap(*document);
    // Filled by splittingContents while update runs, so the new group can only be put together
    // after that.
    TrackGroupContents removed = TrackGroupContents::tracks();
    map.rootTrackGroup = map.rootTrackGroup.update(
        { 0 }, [&](const TrackGroupEntry& g) { return g.splittingContents(GetParam().point, removed); });
    TrackGroupEntry newGroup { newSection("New"), false, true, removed };
    map.rootTrackGroup = *map.rootTrackGroup.insertGroup(newGroup, { 1 });
    EXPECT_EQ(map.debugDescription(), "- {L {" + GetParam().kept + "} New {" + GetParam().moved + "}}");
}

// The point is the index of the first track to move: of two tracks, 0 moves both, 1 moves E2, and
// 2 or more moves none. A subgroup point does not fit a leaf and moves nothing either.
INSTANTIATE_TEST_SUITE_P(Cases, TrackMapSplit,
    ::testing::Values(SplitCase { "before_first_track", SplitPoint::beforeTrack(0), "", "[E1] [E2]" },
        SplitCase { "before_second_track", SplitPoint::beforeTrack(1), "[E1]", "[E2]" },
        SplitCase { "after_last_track", SplitPoint::beforeTrack(2), "[E1] [E2]", "" },
        SplitCase { "past_the_end", SplitPoint::beforeTrack(3), "[E1] [E2]", "" },
        SplitCase { "wrong_kind", SplitPoint::beforeSubgroup(0), "[E1] [E2]", "" }),
    PrintedName());

TEST(TrackMapSectionEdits, SplittingSubgroups)
{
    const auto document = makeDocument({ { "P" }, { "P1", "P" }, { "P2", "P" } }, {});
    // The group is copied because the map it comes from is a temporary that is gone after this
    // statement.
    const TrackGroupEntry parent = *builtMap(*document).rootTrackGroup.groupAtPath({ 0 });
    TrackGroupContents removed;
    const TrackGroupEntry all = parent.splittingContents(SplitPoint::beforeSubgroup(0), removed);
    // With every subgroup moved out, the parent is a leaf again and not a parent with an empty
    // list.
    EXPECT_TRUE(all.contents.holdsTracks());
    ASSERT_TRUE(removed.holdsSubgroups());
    EXPECT_EQ(removed.subgroupList()->size(), 2u);
}

TEST(TrackMapSectionEdits, SplitPointsFromThePointerHeight)
{
    // Headers on the left: rows start at 3.25 and follow every 44.5 points.
    const auto document
        = makeDocument({ { "L" } }, { { "E1", "L", 1, 2 }, { "E2", "L", 1, 2 }, { "E3", "L", 1, 2 } },
            ToplevelSectionHeaderStyle::headerOnLeft);
    const TrackMap map = builtMap(*document);
    // Each call walks the map with a fresh result, which both callbacks write to; it stays empty
    // when no split point fits the height.
    const auto pointAt = [&](double y) {
        std::optional<SplitPoint> point;
        map.walkPositioned(
            splitPointAtGroupTop(point, { 0 }, y), splitPointAtTrack(point, { 0 }, y), nullptr);
        return point;
    };
    EXPECT_EQ(pointAt(0), SplitPoint::beforeTrack(0));
    // Rows are 38 points high, so 20 points into the first one is past its middle at 19 and the
    // split falls after it, before track 1. On the next line, 18 points into the second row is
    // still above its middle, which gives the same point.
    EXPECT_EQ(pointAt(3.25 + 19 + 1), SplitPoint::beforeTrack(1));
    EXPECT_EQ(pointAt(3.25 + 44.5 + 18), SplitPoint::beforeTrack(1));
    EXPECT_EQ(pointAt(500), std::nullopt);

    const auto nested = makeDocument({ { "P" }, { "P1", "P" }, { "P2", "P" } }, {});
    const TrackMap parentMap = builtMap(*nested);
    std::optional<SplitPoint> point;
    // P's rows start below its header at 35.5; P1's placeholder row ends at 73.5.
    parentMap.walkPositioned(
        splitPointAtGroupTop(point, { 0 }, 60), splitPointAtTrack(point, { 0 }, 60), nullptr);
    // P1's row runs from 35.5 to 73.5 with its middle at 54.5. Height 60 is below that, so the
    // split falls after P1, before subgroup 1.
    EXPECT_EQ(point, SplitPoint::beforeSubgroup(1));
}

} // namespace
} // namespace vellumark
