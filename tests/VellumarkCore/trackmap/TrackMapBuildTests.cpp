#include "TrackMapFixture.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using State = Section::State;

struct BuildCase {
    std::string name;
    QList<SectionSpec> sections;
    QList<EventSpec> events;
    bool pack = false;
    QString expected;
};

void PrintTo(const BuildCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapBuild : public ::testing::TestWithParam<BuildCase> { };

TEST_P(TrackMapBuild, DescribesTheBuiltTree)
{
    const BuildCase& c = GetParam();
    const auto document = makeDocument(c.sections, c.events);
    EXPECT_EQ(builtMap(*document, c.pack).debugDescription(), c.expected);
}

const BuildCase buildCases[] = {
    { "empty_document", {}, {}, false, "- {}" },
    { "no_sections_one_track_per_unnumbered_event", {},
        { { "E3", "", 5, 5 }, { "E1", "", 1, 3 }, { "E2", "", 1, 4 } }, false, "- {[E1] [E2] [E3]}" },
    { "equal_numbers_share_a_track_even_when_overlapping", { { "S1" } },
        { { "E1", "S1", 1, 5, 0 }, { "E2", "S1", 2, 6, 0 }, { "E3", "S1", 1, 2, 1 } }, false,
        "- {S1 {[E1 E2] [E3]}}" },
    { "numbers_order_tracks_and_gaps_close", { { "S1" } },
        { { "E7", "S1", 1, 2, 7 }, { "E0", "S1", 9, 10, 0 }, { "E2", "S1", 5, 6, 2 } }, false,
        "- {S1 {[E0] [E2] [E7]}}" },
    { "unnumbered_follow_numbered_in_date_order", { { "S1" } },
        { { "Ec", "S1", 3, 4 }, { "Ea", "S1", 1, 9, 5 }, { "Eb", "S1", 2, 3 } }, false,
        "- {S1 {[Ea] [Eb] [Ec]}}" },
    { "unnumbered_same_dates_order_by_identifier", {}, { { "E2", "", 1, 2 }, { "E10", "", 1, 2 } }, false,
        "- {[E10] [E2]}" },
    { "packing_fills_the_numbered_track_first", { { "S1" } },
        { { "Ea", "S1", 1, 3, 5 }, { "Eb", "S1", 3, 4 }, { "Ec", "S1", 2, 4 } }, true,
        "- {S1 {[Ea Eb] [Ec]}}" },
    { "packing_point_on_span_start_shares", {}, { { "Es", "", 3, 6 }, { "Ep", "", 3, 3 } }, true,
        "- {[Ep Es]}" },
    { "packing_point_on_span_end_day_shares", {}, { { "Es", "", 3, 6 }, { "Ep", "", 6, 6 } }, true,
        "- {[Ep Es]}" },
    { "packing_point_inside_span_gets_own_track", {}, { { "Es", "", 3, 6 }, { "Ep", "", 4, 4 } }, true,
        "- {[Es] [Ep]}" },
    { "packing_two_points_same_day_never_share", {}, { { "E1", "", 4, 4 }, { "E2", "", 4, 4 } }, true,
        "- {[E1] [E2]}" },
    { "packing_meeting_spans_share", {}, { { "E1", "", 1, 3 }, { "E2", "", 3, 5 } }, true, "- {[E1 E2]}" },
    { "leaf_without_events_is_empty", { { "S1" }, { "S2" } }, { { "E1", "S1", 1, 2 } }, false,
        "- {S1 {[E1]} S2 {}}" },
    { "nested_sections_in_collection_order", { { "A" }, { "A1", "A" }, { "A2", "A" }, { "B" } },
        { { "E1", "A2", 1, 2 }, { "E2", "A1", 1, 2 }, { "E3", "B", 1, 2 } }, false,
        "- {A {A1 {[E2]} A2 {[E1]}} B {[E3]}}" },
    { "events_of_a_parent_section_are_not_placed", { { "A" }, { "A1", "A" } },
        { { "E1", "A", 1, 2 }, { "E2", "A1", 1, 2 } }, false, "- {A {A1 {[E2]}}}" },
    { "events_without_section_are_not_placed_when_sections_exist", { { "S1" } },
        { { "E1", "", 1, 2 }, { "E2", "S1", 1, 2 } }, false, "- {S1 {[E2]}}" },
    { "hidden_section_is_left_out", { { "S1", "", State::hidden }, { "S2" } }, { { "E1", "S1", 1, 2 } },
        false, "- {S2 {}}" },
    { "collapsed_section_reported_without_contents", { { "S1", "", State::collapsed } },
        { { "E1", "S1", 1, 2 } }, false, "- {S1 {}}" },
};

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapBuild, ::testing::ValuesIn(buildCases), PrintedName());

TEST(TrackMapBuild, EventsOfAMissingSectionAreNotPlaced)
{
    const auto document = makeDocument({ { "S1" } }, { { "E1", "S1", 1, 2 }, { "E2", "Gone", 1, 2 } });
    EXPECT_EQ(builtMap(*document).debugDescription(), "- {S1 {[E1]}}");
}

TEST(TrackMapBuild, SectionsBelowAMissingParentAreLeftOut)
{
    const auto document = makeDocument({ { "S1" }, { "Orphan", "Gone" }, { "Child", "Orphan" } }, {});
    const TrackMap map = builtMap(*document);
    EXPECT_EQ(map.debugDescription(), "- {S1 {}}");
    EXPECT_EQ(map.maximumGroupDepth, 1);
}

TEST(TrackMapBuild, DepthAndFlagsAfterABuild)
{
    const auto flat = makeDocument({}, { { "E1", "", 1, 2 } });
    EXPECT_EQ(builtMap(*flat).maximumGroupDepth, 0);
    EXPECT_TRUE(builtMap(*flat).rootTrackGroup.contents.holdsTracks());

    const auto nested = makeDocument(
        { { "A" }, { "A1", "A" }, { "A1a", "A1" } }, {}, ToplevelSectionHeaderStyle::headerOnLeft);
    const TrackMap map = builtMap(*nested);
    EXPECT_EQ(map.maximumGroupDepth, 3);
    EXPECT_FALSE(map.toplevelSectionsHaveHeadersOnTop);
    const auto leaf = map.rootTrackGroup.groupAtPath({ 0, 0, 0 });
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->section->id, SectionID("A1a"));
    EXPECT_FALSE(leaf->placedSinceLastBuild);
    EXPECT_FALSE(leaf->hideIfEmpty);
}

TEST(TrackMapBuild, GroupAtPath)
{
    const auto document = makeDocument({ { "A" }, { "B" }, { "C" } }, { { "E1", "A", 1, 2 } });
    const TrackMap map = builtMap(*document);
    EXPECT_EQ(map.rootTrackGroup.groupAtPath({}), map.rootTrackGroup);
    EXPECT_EQ(map.rootTrackGroup.groupAtPath({ 2 })->section->id, SectionID("C"));
    EXPECT_FALSE(map.rootTrackGroup.groupAtPath({ 5 }));
    EXPECT_FALSE(map.rootTrackGroup.groupAtPath({ 0, 0 }));
}

TEST(TrackMapBuild, FilterDecidesVisibleEventsButNotAssignment)
{
    const auto document = makeDocument({ { "S1" }, { "S2" } },
        { { "E1", "S1", 1, 2, std::nullopt, { "x" } }, { "E2", "S1", 3, 4 }, { "E3", "S2", 1, 2 } });
    TrackMap map(*document);
    map.rebuildTrackMap(EventFilter::hasTag("x"), FilteringOptions(), false);
    EXPECT_EQ(map.debugDescription(), "- {S1 {[E1]} S2 {}}");
    const TrackList& tracks = *map.rootTrackGroup.groupAtPath({ 0 })->contents.trackList();
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks[1].assignedEvents.size(), 1);
    EXPECT_TRUE(tracks[1].visibleEvents.isEmpty());
    EXPECT_FALSE(map.rootTrackGroup.hideIfEmpty);

    map.rebuildTrackMap(EventFilter::hasTag("x"), FilteringOptions::hideSectionsWithoutMatches, false);
    EXPECT_EQ(map.debugDescription(), "- {S1 {[E1]}}");
    EXPECT_TRUE(map.rootTrackGroup.groupAtPath({ 1 })->hideIfEmpty);

    map.rebuildTrackMap(EventFilter::none(), FilteringOptions::hideSectionsWithoutMatches, false);
    EXPECT_EQ(map.debugDescription(), "- {}");
}

TEST(TrackMapBuild, AnyFilterWithHideOptionHidesNothing)
{
    const auto document = makeDocument({ { "S1" }, { "S2" } }, { { "E1", "S1", 1, 2 } });
    TrackMap map(*document);
    map.rebuildTrackMap(EventFilter::any(), FilteringOptions::hideSectionsWithoutMatches, false);
    EXPECT_FALSE(map.rootTrackGroup.hideIfEmpty);
    EXPECT_EQ(map.debugDescription(), "- {S1 {[E1]} S2 {}}");
}

TEST(TreeIndexPath, OrderAndTextForm)
{
    EXPECT_LT(TreeIndexPath({ 0 }), TreeIndexPath({ 0, 0 }));
    EXPECT_LT(TreeIndexPath({ 0, 5 }), TreeIndexPath({ 1 }));
    EXPECT_LT(TreeIndexPath(), TreeIndexPath({ 0 }));
    EXPECT_EQ(TreeIndexPath({ 1, 0 }).description(), "[1, 0]");
    EXPECT_EQ(TreeIndexPath().description(), "[]");
    EXPECT_TRUE(TreeIndexPath({ 1, 0, 2 }).startsWith({ 1, 0 }));
    EXPECT_FALSE(TreeIndexPath({ 1 }).startsWith({ 1, 0 }));
    EXPECT_EQ(TreeIndexPath({ 1, 0 }).droppingLast(), TreeIndexPath({ 1 }));
    EXPECT_EQ(TreeIndexPath().droppingFirst(), TreeIndexPath());
}

} // namespace
} // namespace vellumark
