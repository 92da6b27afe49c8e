/*
 * Checks how LayoutSectionPlacement moves sections within a track map and dissolves section
 * groups. The map is built from a document, and the placement edits it directly while recording
 * moving sections and invalidations in the fixture. Passing a null document makes a placement
 * live; passing a document makes it final and writes the track numbers there. In both cases the
 * section's old group leaves the map before the new one goes in.
 */
#include "VellumarkCore/trackmap/TrackMapFixture.h"

#include <VellumarkCore/layout/dragging/LayoutSectionPlacement.h>

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// Sections A (E1, E2 on their own rows), B (E3) and the empty C.
class SectionPlacementOnLayout : public ::testing::Test {
protected:
    SectionPlacementOnLayout()
        : document(makeDocument({ { "A" }, { "B" }, { "C" } },
            { { "E1", "A", 1, 3, 0 }, { "E2", "A", 2, 4, 1 }, { "E3", "B", 1, 2 } }))
        , map(builtMap(*document))
    {
    }

    // The placement works on the fixture's own map and set, so repeated calls build on one
    // another. Positions come from the positioned table, which starts empty, so no section has one
    // until a test adds it.
    LayoutSectionPlacement placement()
    {
        return LayoutSectionPlacement(
            map, beingMoved,
            [this](const SectionID& id) -> std::optional<PositionedSection> {
                if (!positioned.contains(id.rawValue()))
                    return std::nullopt;
                PositionedSection section;
                section.section = makeSection(id.rawValue());
                section.path = SharedTreeIndexPath(positioned.value(id.rawValue()));
                return section;
            },
            [this] { ++invalidations; });
    }

    Section section(const QString& id) const { return *document->sections().lookup(sid(id)); }

    // Must stay ahead of the map, which the constructor builds from it.
    std::unique_ptr<TimelineDocument> document;
    TrackMap map;
    QSet<SectionID> beingMoved;
    QHash<QString, TreeIndexPath> positioned;
    int invalidations = 0;
};

// Paths count the siblings left once the section is taken out. Without A the list is B, C, so
// index 2 puts A at the end and index 0 puts it first. The group goes in empty, without E1 and E2,
// and a second placement must not list or mark A twice.
TEST_F(SectionPlacementOnLayout, LivePlacementListsTheSectionOnceAndInvalidates)
{
    EXPECT_TRUE(placement().insertSection(section("A"), { { 2 } }, nullptr));
    EXPECT_EQ(map.debugDescription().toStdString(), "- {B {[E3]} C {} A {}}");
    EXPECT_TRUE(placement().insertSection(section("A"), { { 0 } }, nullptr));
    EXPECT_EQ(map.debugDescription().toStdString(), "- {A {} B {[E3]} C {}}");
    EXPECT_EQ(beingMoved, QSet<SectionID>({ sid("A") }));
    EXPECT_EQ(invalidations, 2);
    // The placement stays in the map only; the document is untouched.
    EXPECT_EQ(document->sections().lookup(sid("A"))->track, section("A").track);
}

TEST_F(SectionPlacementOnLayout, FinalPlacementWritesTheTidiedNumbers)
{
    ASSERT_TRUE(placement().insertSection(section("B"), { { 0 } }, nullptr));
    // Takes the final numbers, so the original document stays available for comparison.
    TimelineDocument copy(*document, false);
    EXPECT_TRUE(placement().insertSection(section("C"), { { 0 } }, &copy));
    // The live step gave B, A, C and placing C first gave C, B, A; with B taken out, index 2 is
    // the end, hence C, A, B.
    EXPECT_TRUE(placement().insertSection(section("B"), { { 2 } }, &copy));
    EXPECT_TRUE(beingMoved.isEmpty());
    // The one invalidation comes from the live step; the two final placements add none and clear
    // the mark on B.
    EXPECT_EQ(invalidations, 1);
    EXPECT_EQ(map.debugDescription().toStdString(), "- {C {} A {[E1] [E2]} B {}}");

    // Sections numbered in display order; A's rows keep the numbers that
    // still order them.
    EXPECT_LT(copy.sections().lookup(sid("C"))->track, copy.sections().lookup(sid("A"))->track);
    EXPECT_LT(copy.sections().lookup(sid("A"))->track, copy.sections().lookup(sid("B"))->track);
    EXPECT_EQ(copy.events().lookup(eid("E1")), document->events().lookup(eid("E1")));
    EXPECT_EQ(copy.events().lookup(eid("E2")), document->events().lookup(eid("E2")));
    EXPECT_LT(copy.events().lookup(eid("E1"))->track, copy.events().lookup(eid("E2"))->track);
    // The moved section's events left the map with its old group.
    EXPECT_EQ(copy.events().lookup(eid("E3")), document->events().lookup(eid("E3")));
}

struct FailedPlacementCase {
    const char* name;
    TreeIndexPath path;
};

class FailedSectionPlacement : public SectionPlacementOnLayout,
                               public ::testing::WithParamInterface<FailedPlacementCase> { };

// The old group is removed before the path is tried, so C is missing from the map after a failure.
// Nothing else may change: no mark, no invalidation, no new number in the document.
TEST_P(FailedSectionPlacement, DropsTheOldGroupAndAnswersFalse)
{
    TimelineDocument copy(*document, false);
    EXPECT_FALSE(placement().insertSection(section("C"), { GetParam().path }, &copy));
    EXPECT_EQ(map.debugDescription().toStdString(), "- {A {[E1] [E2]} B {[E3]}}");
    EXPECT_TRUE(beingMoved.isEmpty());
    EXPECT_EQ(invalidations, 0);
    EXPECT_EQ(copy.sections().lookup(sid("C")), document->sections().lookup(sid("C")));
}

// Once C is out, A and B remain. An empty path names no place, index 5 lies past the two siblings,
// and { 0, 0 } points inside A, which holds tracks and not sections.
INSTANTIATE_TEST_SUITE_P(Cases, FailedSectionPlacement,
    ::testing::Values(FailedPlacementCase { "empty_path", {} },
        FailedPlacementCase { "beyond_the_siblings", { 5 } },
        FailedPlacementCase { "into_a_section_with_tracks", { 0, 0 } }),
    [](const ::testing::TestParamInfo<FailedPlacementCase>& info) { return std::string(info.param.name); });

TEST_F(SectionPlacementOnLayout, DissolvingSkipsSectionsWithoutPosition)
{
    // P holds P1 (E1) and P2 (E2); Q holds E3.
    document = makeDocument({ { "P" }, { "P1", "P" }, { "P2", "P" }, { "Q" } },
        { { "E1", "P1", 1, 3 }, { "E2", "P2", 2, 4 }, { "E3", "Q", 1, 2 } });
    // The map does not follow the document, so it is built again after the swap.
    map = builtMap(*document);
    const TrackGroupEntry before = map.rootTrackGroup;
    // P is in the map but has no position yet, and Z is in neither; both are skipped, and the
    // answer is still true, as it is for an empty list.
    EXPECT_TRUE(placement().dissolveSectionGroups({ sid("P"), sid("Z") }));
    EXPECT_TRUE(placement().dissolveSectionGroups({}));
    EXPECT_EQ(map.rootTrackGroup, before);

    // With a position at path { 0 }, P is replaced by its children in their order, ahead of Q. Z
    // is still skipped and does not stop P from being dissolved.
    positioned.insert(QStringLiteral("P"), { 0 });
    EXPECT_TRUE(placement().dissolveSectionGroups({ sid("Z"), sid("P") }));
    EXPECT_EQ(map.debugDescription().toStdString(), "- {P1 {[E1]} P2 {[E2]} Q {[E3]}}");
    // Dissolving reports no invalidation, so a caller that needs a relayout has to ask for it.
    EXPECT_EQ(invalidations, 0);
}

} // namespace
} // namespace vellumark
