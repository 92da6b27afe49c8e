#include "TrackMapFixture.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using Policy = EventInjectionTrackPolicy;
using Placement = NewEventVerticalPlacement;
using Pair = DocumentElementIDPair<Event>;

PositionableEvent positionable(const EventSpec& spec)
{
    return PositionableEvent(eventFrom(spec));
}

QList<QList<PositionableEvent>> groupsOf(const QList<QList<EventSpec>>& specs)
{
    QList<QList<PositionableEvent>> groups;
    for (const QList<EventSpec>& group : specs) {
        QList<PositionableEvent> events;
        for (const EventSpec& spec : group)
            events.append(positionable(spec));
        groups.append(events);
    }
    return groups;
}

// Two top-level sections, headers across the top (header 29, rows 38, gap
// 6.5): S1's header band is y 0..35.5, its rows 35.5..73.5 and 80..118; S2's
// header band 124.5..160, its row 160..198.
std::unique_ptr<TimelineDocument> twoSections()
{
    return makeDocument({ { "S1" }, { "S2" } },
        { { "E1", "S1", 1, 5, 0 }, { "E2", "S1", 10, 15, 1 }, { "E3", "S2", 1, 5, 0 } });
}

struct InsertCase {
    std::string name;
    QList<QList<EventSpec>> groups;
    Placement placement;
    bool keepInSection = true;
    Policy policy = Policy::createNewTrackToAvoidSpanOverlap;
    QSet<Pair> allowed = {};
    QString expected;
};

void PrintTo(const InsertCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapInsertEvents : public ::testing::TestWithParam<InsertCase> { };

TEST_P(TrackMapInsertEvents, PlacesTheGroups)
{
    const InsertCase& c = GetParam();
    const auto document = twoSections();
    TrackMap map = builtMap(*document);
    ASSERT_EQ(map.debugDescription(), "- {S1 {[E1] [E2]} S2 {[E3]}}");
    map.insertEvents(groupsOf(c.groups), c.placement, c.keepInSection, c.policy, c.allowed);
    EXPECT_EQ(map.debugDescription(), c.expected);
}

const EventSpec n1 { "N1", "", 2, 4 };
const EventSpec n2 { "N2", "", 2, 3 };
const EventSpec late { "N9", "", 20, 22 };

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapInsertEvents,
    ::testing::Values(
        InsertCase { "header_band_makes_a_new_first_row", { { late } }, Placement::atAbsoluteY(10), true,
            Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[N9] [E1] [E2]} S2 {[E3]}}" },
        InsertCase { "header_band_second_group_joins_the_first_row", { { n1 }, { late } },
            Placement::atAbsoluteY(10), true, Policy::createNewTrackToAvoidSpanOverlap, {},
            "- {S1 {[N1] [E1 N9] [E2]} S2 {[E3]}}" },
        InsertCase { "header_band_second_group_colliding_goes_above_the_first_row", { { late }, { n1 } },
            Placement::atAbsoluteY(10), true, Policy::createNewTrackToAvoidSpanOverlap, {},
            "- {S1 {[N9] [N1] [E1] [E2]} S2 {[E3]}}" },
        InsertCase { "no_collision_joins_the_row", { { late } }, Placement::atAbsoluteY(40), true,
            Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[E1 N9] [E2]} S2 {[E3]}}" },
        InsertCase { "collision_in_the_upper_half_goes_above", { { n1 } }, Placement::atAbsoluteY(50), true,
            Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[N1] [E1] [E2]} S2 {[E3]}}" },
        InsertCase { "collision_in_the_lower_half_goes_below", { { n1 } }, Placement::atAbsoluteY(60), true,
            Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[E1] [N1] [E2]} S2 {[E3]}}" },
        InsertCase { "consecutive_colliding_groups_stack_up", { { n1 }, { n2 }, { late } },
            Placement::atAbsoluteY(60), true, Policy::createNewTrackToAvoidSpanOverlap, {},
            "- {S1 {[E1] [N1] [N2] [E2 N9]} S2 {[E3]}}" },
        InsertCase { "point_inside_a_span_joins_its_row", { { { "P1", "", 3, 3 } } },
            Placement::atAbsoluteY(40), true, Policy::createNewTrackToAvoidSpanOverlap, {},
            "- {S1 {[E1 P1] [E2]} S2 {[E3]}}" },
        InsertCase { "allowed_pair_shares_the_row", { { n1 } }, Placement::atAbsoluteY(40), true,
            Policy::createNewTrackToAvoidSpanOverlap, { Pair(eid("N1"), eid("E1")) },
            "- {S1 {[E1 N1] [E2]} S2 {[E3]}}" },
        // Only the colliding pair itself is allowed, not pairs naming either of them.
        InsertCase { "pair_naming_one_of_them_does_not_share", { { n1 } }, Placement::atAbsoluteY(40), true,
            Policy::createNewTrackToAvoidSpanOverlap, { Pair(eid("N1"), eid("E2")) },
            "- {S1 {[N1] [E1] [E2]} S2 {[E3]}}" },
        InsertCase { "pairs_naming_each_of_them_do_not_share", { { n1 } }, Placement::atAbsoluteY(40), true,
            Policy::createNewTrackToAvoidSpanOverlap,
            { Pair(eid("N1"), eid("E2")), Pair(eid("E1"), eid("E3")) }, "- {S1 {[N1] [E1] [E2]} S2 {[E3]}}" },
        InsertCase { "push_down_tries_the_next_row", { { n1 } }, Placement::atAbsoluteY(40), true,
            Policy::pushDownOneRowToAvoidSpanOverlap, {}, "- {S1 {[E1] [E2 N1]} S2 {[E3]}}" },
        InsertCase { "push_down_twice_makes_a_row_above_the_next", { { { "N1", "", 2, 12 } } },
            Placement::atAbsoluteY(40), true, Policy::pushDownOneRowToAvoidSpanOverlap, {},
            "- {S1 {[E1] [N1] [E2]} S2 {[E3]}}" },
        InsertCase { "push_down_changes_policy_for_later_groups",
            { { { "N1", "", 2, 12 } }, { { "N2", "", 1, 3 } } }, Placement::atAbsoluteY(40), false,
            Policy::pushDownOneRowToAvoidSpanOverlap, {}, "- {S1 {[E1] [N1] [E2]} S2 {[N2] [E3]}}" },
        InsertCase { "new_track_always_above_the_row", { { late } }, Placement::atAbsoluteY(60), true,
            Policy::createNewTrackAlways, {}, "- {S1 {[N9] [E1] [E2]} S2 {[E3]}}" },
        InsertCase { "use_existing_track_ignores_collisions", { { n1 } }, Placement::atAbsoluteY(40), true,
            Policy::useExistingTrack, {}, "- {S1 {[E1 N1] [E2]} S2 {[E3]}}" },
        InsertCase { "below_last_row_kept_in_section_ends_the_section", { { n1 }, { n2 } },
            Placement::belowTrackContaining(eid("E2")), true, Policy::createNewTrackToAvoidSpanOverlap, {},
            "- {S1 {[E1] [E2] [N1] [N2]} S2 {[E3]}}" },
        InsertCase { "below_last_row_not_kept_goes_on_to_the_next_section", { { late } },
            Placement::belowTrackContainingButInSameSectionAs(eid("E2")), false,
            Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[E1] [E2]} S2 {[E3 N9]}}" },
        InsertCase { "offset_past_the_rows_ends_the_section", { { late } }, Placement::atOffset(5, sid("S1")),
            true, Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[E1] [E2] [N9]} S2 {[E3]}}" },
        InsertCase { "offset_one_takes_the_second_row", { { late } }, Placement::atOffset(1, sid("S1")), true,
            Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[E1] [E2 N9]} S2 {[E3]}}" },
        InsertCase { "new_at_end_of_a_section", { { late }, { n1 } }, Placement::newAtEnd(sid("S1")), false,
            Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[E1] [E2] [N9] [N1]} S2 {[E3]}}" },
        InsertCase { "new_at_end_of_the_map", { { late }, { n1 } }, Placement::newAtEnd(std::nullopt), false,
            Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[E1] [E2]} S2 {[E3] [N9] [N1]}}" },
        InsertCase { "below_everything_ends_the_last_leaf", { { late } }, Placement::atAbsoluteY(1000), true,
            Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[E1] [E2]} S2 {[E3] [N9]}}" },
        InsertCase { "unknown_section_ends_the_last_leaf", { { late } }, Placement::atOffset(0, sid("zz")),
            true, Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[E1] [E2]} S2 {[E3] [N9]}}" },
        InsertCase { "moved_event_leaves_its_old_row", { { { "E3", "", 6, 8 } } }, Placement::atAbsoluteY(40),
            true, Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[E1 E3] [E2]} S2 {}}" },
        InsertCase { "empty_groups_are_skipped", { {}, { late } }, Placement::atAbsoluteY(40), true,
            Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[E1] [E2 N9]} S2 {[E3]}}" },
        // Groups in a row go to one section's rows, then on to the next's.
        InsertCase { "groups_run_on_into_the_next_section",
            { { late }, { { "N8", "", 25, 27 } }, { { "N7", "", 25, 27 } } }, Placement::atAbsoluteY(40), false,
            Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[E1 N9] [E2 N8]} S2 {[E3 N7]}}" },
        InsertCase { "colliding_group_in_the_next_section_gets_its_own_row",
            { { late }, { { "N8", "", 25, 27 } }, { { "N3", "", 2, 4 } } }, Placement::atAbsoluteY(40), false,
            Policy::createNewTrackToAvoidSpanOverlap, {}, "- {S1 {[E1 N9] [E2 N8]} S2 {[N3] [E3]}}" }),
    PrintedName());

TEST(TrackMapInsertion, NothingToInsertChangesNothing)
{
    const auto document = twoSections();
    TrackMap map = builtMap(*document);
    const TrackGroupEntry before = map.rootTrackGroup;
    map.insertEvents({}, Placement::atAbsoluteY(40), true, Policy::createNewTrackAlways, {});
    EXPECT_EQ(map.rootTrackGroup, before);
}

TEST(TrackMapInsertion, RowsEmptiedInAnotherLeafStayUntilTidied)
{
    const auto document = twoSections();
    TrackMap map = builtMap(*document);
    map.insertEvents(groupsOf({ { { "E3", "", 6, 8 } } }), Placement::atAbsoluteY(40), true,
        Policy::createNewTrackToAvoidSpanOverlap, {});
    EXPECT_EQ(map.rootTrackGroup.groupAtPath({ 1 })->trackCount(), 1);
    map.tidyGroups();
    // Not shown, so not the tidy-up's business either.
    EXPECT_EQ(map.rootTrackGroup.groupAtPath({ 1 })->trackCount(), 1);
}

TEST(TrackMapInsertion, CreateNewTrackAlwaysKeepsARowHoldingOnlyTheMovedEvents)
{
    const auto document = twoSections();
    TrackMap map = builtMap(*document);
    map.insertEvents(groupsOf({ { { "E1", "", 2, 6 } } }), Placement::atAbsoluteY(40), true,
        Policy::createNewTrackAlways, {});
    EXPECT_EQ(map.debugDescription(), "- {S1 {[E1] [E2]} S2 {[E3]}}");
    const auto s1 = map.rootTrackGroup.groupAtPath({ 0 });
    EXPECT_EQ(s1->contents.trackList()->first().assignedEvents.first().date, jan(2));
}

TEST(TrackMapInsertion, EmptyNestedLeafTakesTheGroupInItsPlaceholderRow)
{
    // A's header across the top is 0..35.5; the placeholder row of A1 follows.
    const auto document = makeDocument({ { "A" }, { "A1", "A" }, { "A2", "A" } }, { { "E1", "A2", 1, 5 } });
    TrackMap map = builtMap(*document);
    map.insertEvents(groupsOf({ { late } }), Placement::atAbsoluteY(40), true,
        Policy::createNewTrackToAvoidSpanOverlap, {});
    EXPECT_EQ(map.debugDescription(), "- {A {A1 {[N9]} A2 {[E1]}}}");
}

TEST(TrackMapInsertion, CollapsedSectionsAreNotPlacedInto)
{
    const auto document = makeDocument(
        { { "C", "", Section::State::collapsed }, { "S" } }, { { "E1", "C", 1, 5 }, { "E2", "S", 1, 5 } });
    TrackMap map = builtMap(*document);
    map.insertEvents(
        groupsOf({ { late } }), Placement::atOffset(0, sid("C")), true, Policy::createNewTrackAlways, {});
    // The offset's section is never reached: the group ends the last leaf.
    EXPECT_EQ(map.rootTrackGroup.groupAtPath({ 0 })->trackCount(), 1);
    EXPECT_EQ(map.debugDescription(), "- {C {} S {[E2] [N9]}}");
}

struct KeptRowCase {
    std::string name;
    double y;
    QString expected;
    QString tidied;
};

void PrintTo(const KeptRowCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapKeptRows : public ::testing::TestWithParam<KeptRowCase> { };

// E2 is dragged from the middle row of three and dropped on a neighbour it
// collides with: the new row it would get lands in its own kept row.
TEST_P(TrackMapKeptRows, AreReusedByANewRowBesideThem)
{
    const auto document = makeDocument(
        { { "S" } }, { { "E1", "S", 1, 5, 0 }, { "E2", "S", 1, 5, 1 }, { "E3", "S", 1, 5, 2 } });
    TrackMap map = builtMap(*document);
    map.keepTracksOfEvents({ eid("E2") });
    map.insertEvents(groupsOf({ { { "E2", "", 2, 3 } } }), Placement::atAbsoluteY(GetParam().y), true,
        Policy::createNewTrackToAvoidSpanOverlap, {});
    EXPECT_EQ(map.debugDescription(), GetParam().expected);
    map.tidyGroups();
    EXPECT_EQ(map.debugDescription(), GetParam().tidied);
}

// Rows at 35.5..73.5, 80..118, 124.5..162.5.
INSTANTIATE_TEST_SUITE_P(Cases, TrackMapKeptRows,
    ::testing::Values(
        KeptRowCase { "below_the_row_above", 70, "- {S {[E1] [E2] [E3]}}", "- {S {[E1] [E2] [E3]}}" },
        KeptRowCase { "above_the_row_below", 130, "- {S {[E1] [E2] [E3]}}", "- {S {[E1] [E2] [E3]}}" },
        KeptRowCase { "far_from_it", 40, "- {S {[E2] [E1] [] [E3]}}", "- {S {[E2] [E1] [E3]}}" }),
    PrintedName());

struct OverlapRuleCase {
    std::string name;
    EventSpec a;
    EventSpec b;
    bool packing;
    bool inserting;
    bool dragBegins;
};

void PrintTo(const OverlapRuleCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapOverlapRules : public ::testing::TestWithParam<OverlapRuleCase> { };

TEST_P(TrackMapOverlapRules, DifferOnPointsInsideSpans)
{
    const OverlapRuleCase& c = GetParam();
    const PositionableEvent a = positionable(c.a);
    const PositionableEvent b = positionable(c.b);
    EXPECT_EQ(conflictsWhenPacking(a, b), c.packing);
    EXPECT_EQ(conflictsWhenInserting(a, b), c.inserting);
    EXPECT_EQ(overlapsWhenDragBegins(a, b), c.dragBegins);
    EXPECT_EQ(eventGroupOverlaps({ a }, { b }, {}, {}), c.inserting);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapOverlapRules,
    ::testing::Values(
        OverlapRuleCase { "overlapping_spans", { "A", "", 1, 5 }, { "B", "", 4, 8 }, true, true, true },
        OverlapRuleCase {
            "spans_meeting_end_to_start", { "A", "", 1, 5 }, { "B", "", 5, 8 }, false, false, false },
        OverlapRuleCase { "points_on_one_day", { "A", "", 3, 3 }, { "B", "", 3, 3 }, true, true, true },
        OverlapRuleCase { "points_on_two_days", { "A", "", 3, 3 }, { "B", "", 4, 4 }, false, false, false },
        OverlapRuleCase {
            "point_strictly_inside_a_span", { "A", "", 3, 3 }, { "B", "", 1, 5 }, true, false, true },
        OverlapRuleCase {
            "point_on_the_first_day_of_a_span", { "A", "", 1, 1 }, { "B", "", 1, 5 }, false, false, false }),
    PrintedName());

TEST(TrackMapOverlapRules, GroupOverlapSkipsItselfIgnoredAndAllowedEvents)
{
    const PositionableEvent a = positionable({ "A", "", 1, 5 });
    const PositionableEvent b = positionable({ "B", "", 2, 6 });
    const PositionableEvent c = positionable({ "C", "", 3, 7 });
    const PositionableEvent oldA = positionable({ "A", "", 2, 3 });
    EXPECT_FALSE(eventGroupOverlaps({ a }, { oldA }, {}, {}));
    EXPECT_TRUE(eventGroupOverlaps({ a }, { oldA, b }, {}, {}));
    EXPECT_FALSE(eventGroupOverlaps({ a }, { b }, { eid("B") }, {}));
    EXPECT_FALSE(eventGroupOverlaps({ a }, { b }, {}, { Pair(eid("B"), eid("A")) }));
    EXPECT_TRUE(eventGroupOverlaps({ a }, { b, c }, {}, { Pair(eid("A"), eid("B")) }));
    EXPECT_FALSE(eventGroupOverlaps({}, { b }, {}, {}));
}

// Between two insertions of a drag, what may have changed in the map
// behind the last insertion's back.
struct RepeatCase {
    std::string name;
    std::function<void(TrackMap&)> between;
    QList<EventSpec> second;
    // What the first insertion puts in, as one group.
    QList<EventSpec> first = { { "E1", "", 2, 6 } };
};

void PrintTo(const RepeatCase& c, std::ostream* os)
{
    *os << c.name;
}

// Three sections, E1 and E2 in S1, E3 in S2, E4 in S3.
std::unique_ptr<TimelineDocument> threeSectionDocument()
{
    return makeDocument({ { "S1" }, { "S2" }, { "S3" } },
        { { "E1", "S1", 1, 5, 0 }, { "E2", "S1", 10, 15, 1 }, { "E3", "S2", 1, 5, 0 },
            { "E4", "S3", 3, 9, 0 } });
}

// Inserts the events into the map and into a copy of its tree that holds no
// insertion record, which looks in every leaf: both must come out alike.
void expectInsertionAsAScanOfEveryLeaf(
    TrackMap& map, const TimelineDocument& document, const QList<EventSpec>& events)
{
    TrackMap plain(document);
    plain.rootTrackGroup = map.rootTrackGroup;
    const QList<QList<PositionableEvent>> groups = groupsOf({ events });
    map.insertEvents(
        groups, Placement::atAbsoluteY(170), false, Policy::createNewTrackToAvoidSpanOverlap, {});
    plain.insertEvents(
        groups, Placement::atAbsoluteY(170), false, Policy::createNewTrackToAvoidSpanOverlap, {});
    EXPECT_EQ(map.debugDescription(), plain.debugDescription());
    EXPECT_EQ(map.rootTrackGroup, plain.rootTrackGroup);
}

class TrackMapRepeatedInsertion : public ::testing::TestWithParam<RepeatCase> { };

// An insertion after another looks for the old copies of its events only
// where the last one left them, unless the map changed there since; it must
// give what looking in every leaf gives (a map that made no insertion).
TEST_P(TrackMapRepeatedInsertion, GivesWhatAScanOfEveryLeafGives)
{
    const RepeatCase& c = GetParam();
    const auto document = threeSectionDocument();
    TrackMap map = builtMap(*document);
    map.insertEvents(groupsOf({ c.first }), Placement::atAbsoluteY(60), true,
        Policy::createNewTrackToAvoidSpanOverlap, {});
    c.between(map);

    expectInsertionAsAScanOfEveryLeaf(map, *document, c.second);
}

// A copy of E1 put into the first row of the leaf at `index` of the root.
void copyOfE1Into(TrackMap& map, std::size_t index)
{
    TrackGroupEntry root = map.rootTrackGroup;
    (*root.contents.subgroupList())[index].contents.trackList()->first().appendEvent(
        positionable({ "E1", "", 20, 21 }), true);
    map.rootTrackGroup = root;
}

const EventSpec movedE1 { "E1", "", 3, 4 };

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapRepeatedInsertion,
    ::testing::Values(RepeatCase { "nothing_between", [](TrackMap&) {}, { movedE1 } },
        RepeatCase { "copy_put_into_another_leaf", [](TrackMap& map) { copyOfE1Into(map, 2); }, { movedE1 } },
        RepeatCase { "copy_put_into_another_row_of_its_leaf", [](TrackMap& map) { copyOfE1Into(map, 0); },
            { movedE1 } },
        RepeatCase { "moved_down_into_the_next_section",
            [](TrackMap& map) {
                for (int i = 0; i < 3; ++i)
                    map.moveEventsVertically({ eid("E1") }, UpOrDown::down, Policy::createNewTrackAlways);
            },
            { movedE1 } },
        RepeatCase {
            "sections_reordered", [](TrackMap& map) { map.moveSection(sid("S3"), { 0 }); }, { movedE1 } },
        RepeatCase { "another_event_joins", [](TrackMap&) {}, { movedE1, { "E4", "", 3, 4 } } },
        // A step that wrote its leaves in place, then a write behind its back.
        RepeatCase { "copy_put_into_another_leaf_after_a_second_step",
            [](TrackMap& map) {
                map.insertEvents(groupsOf({ { { "E1", "", 5, 8 } } }), Placement::atAbsoluteY(120), false,
                    Policy::createNewTrackToAvoidSpanOverlap, {});
                copyOfE1Into(map, 2);
            },
            { movedE1 } },
        RepeatCase { "a_second_step_between",
            [](TrackMap& map) {
                map.insertEvents(groupsOf({ { { "E1", "", 5, 8 } } }), Placement::atAbsoluteY(120), false,
                    Policy::createNewTrackToAvoidSpanOverlap, {});
            },
            { movedE1 } },
        // The events of the last insertion, or some of them, in another order.
        RepeatCase { "the_same_events_in_another_order", [](TrackMap&) {}, { { "E4", "", 3, 4 }, movedE1 },
            { { "E1", "", 2, 6 }, { "E4", "", 2, 6 } } },
        RepeatCase { "the_same_events_in_the_same_order", [](TrackMap&) {}, { movedE1, { "E4", "", 3, 4 } },
            { { "E1", "", 2, 6 }, { "E4", "", 2, 6 } } },
        RepeatCase { "fewer_of_the_events", [](TrackMap&) {}, { movedE1 },
            { { "E1", "", 2, 6 }, { "E4", "", 2, 6 } } },
        RepeatCase { "as_many_events_one_of_them_another", [](TrackMap&) {}, { movedE1, { "E2", "", 3, 4 } },
            { { "E1", "", 2, 6 }, { "E4", "", 2, 6 } } },
        RepeatCase { "the_same_events_after_a_copy_put_into_another_leaf",
            [](TrackMap& map) { copyOfE1Into(map, 2); }, { movedE1, { "E4", "", 3, 4 } },
            { { "E1", "", 2, 6 }, { "E4", "", 2, 6 } } }),
    PrintedName());

class TrackMapNotedPlaces : public ::testing::TestWithParam<RepeatCase> { };

// A drag notes where its events stand when it begins; its first insertion
// then looks for them there only, unless the map changed there since, and
// must give what looking in every leaf gives.
TEST_P(TrackMapNotedPlaces, GiveWhatAScanOfEveryLeafGives)
{
    const RepeatCase& c = GetParam();
    const auto document = threeSectionDocument();
    TrackMap map = builtMap(*document);
    map.keepTracksOfEvents({ eid("E1"), eid("E4") });
    map.notePlacesOfEvents({ eid("E1"), eid("E4") });
    c.between(map);

    expectInsertionAsAScanOfEveryLeaf(map, *document, c.second);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapNotedPlaces,
    ::testing::Values(RepeatCase { "nothing_between", [](TrackMap&) {}, { movedE1 } },
        RepeatCase { "both_noted_events_move", [](TrackMap&) {}, { movedE1, { "E4", "", 3, 4 } } },
        RepeatCase { "copy_put_into_another_leaf", [](TrackMap& map) { copyOfE1Into(map, 2); }, { movedE1 } },
        RepeatCase { "copy_put_into_another_row_of_its_leaf", [](TrackMap& map) { copyOfE1Into(map, 0); },
            { movedE1 } },
        RepeatCase { "an_event_not_noted_joins", [](TrackMap&) {}, { movedE1, { "E2", "", 3, 4 } } },
        RepeatCase {
            "sections_reordered", [](TrackMap& map) { map.moveSection(sid("S3"), { 0 }); }, { movedE1 } }),
    PrintedName());

// A row of S1 holding E1 and other events, some of them hidden by a
// filter; E1 is moved to S2.
struct LeavingCase {
    std::string name;
    // Added after E1, each shown or hidden.
    QList<std::pair<EventSpec, bool>> others;
    QList<DocumentElementID<Event>> assignedAfter;
    QList<DocumentElementID<Event>> shownAfter;
};

void PrintTo(const LeavingCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapLeaving : public ::testing::TestWithParam<LeavingCase> { };

TEST_P(TrackMapLeaving, AMovedEventLeavesTheAssignedAndTheShownEventsOfItsRow)
{
    const LeavingCase& c = GetParam();
    const auto document = twoSections();
    TrackMap map = builtMap(*document);
    TrackGroupEntry root = map.rootTrackGroup;
    TrackEntry& row = (*root.contents.subgroupList())[0].contents.trackList()->first();
    for (const auto& [spec, shown] : c.others)
        row.appendEvent(positionable(spec), shown);
    map.rootTrackGroup = root;

    map.insertEvents(groupsOf({ { { "E1", "", 6, 8 } } }), Placement::atAbsoluteY(170), false,
        Policy::createNewTrackToAvoidSpanOverlap, {});

    const std::optional<TrackGroupEntry> s1 = map.rootTrackGroup.groupAtPath({ 0 });
    ASSERT_TRUE(s1);
    const TrackEntry& after = s1->contents.trackList()->first();
    const auto ids = [](const QList<PositionableEvent>& events) {
        QList<DocumentElementID<Event>> found;
        for (const PositionableEvent& event : events)
            found.append(event.id);
        return found;
    };
    EXPECT_EQ(ids(after.assignedEvents), c.assignedAfter);
    EXPECT_EQ(ids(after.visibleEvents), c.shownAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapLeaving,
    ::testing::Values(
        LeavingCase { "beside_shown_events", { { { "X", "", 20, 21 }, true }, { { "Y", "", 22, 23 }, true } },
            { eid("X"), eid("Y") }, { eid("X"), eid("Y") } },
        LeavingCase { "beside_a_hidden_event", { { { "H", "", 20, 21 }, false } }, { eid("H") }, {} },
        LeavingCase { "between_shown_and_hidden_events",
            { { { "X", "", 20, 21 }, true }, { { "H", "", 22, 23 }, false }, { { "Y", "", 24, 25 }, true } },
            { eid("X"), eid("H"), eid("Y") }, { eid("X"), eid("Y") } }),
    PrintedName());

TEST(TrackMapInsertions, NewTracksBeforeOneIndexShareAnInsertion)
{
    TrackMapInsertions insertions = TrackMapInsertions::empty;
    const QList<PositionableEvent> a { positionable({ "A", "" }) };
    const QList<PositionableEvent> b { positionable({ "B", "" }) };
    insertions.addNewTrack(a, 2);
    insertions.addNewTrack(b, 0);
    insertions.addNewTrack(b, 2);
    ASSERT_EQ(insertions.insertions.size(), 2);
    EXPECT_EQ(insertions.insertions[0],
        TrackMapInsertions::Insertion(TrackMapInsertions::IntoNewTrack { 2, { a, b } }));
    EXPECT_EQ(insertions.insertions[1],
        TrackMapInsertions::Insertion(TrackMapInsertions::IntoNewTrack { 0, { b } }));
}

} // namespace
} // namespace vellumark

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// In this order: S1 with rows of one and two events, S2 with a nested
// section C, S3, and a hidden section S4. A drag of events from S1, C and S3
// spans rows without dragged events, in several leaves. With `emptyLeaf`, S2
// also holds a section D without events (a placeholder row); with `gap`,
// rows are that far apart.
std::unique_ptr<TimelineDocument> dragDocument(bool emptyLeaf = false, std::optional<double> gap = std::nullopt)
{
    QList<SectionSpec> sections { { "S1" }, { "S2" }, { "C", "S2" }, { "S3" }, { "S4", "", Section::State::hidden } };
    if (emptyLeaf)
        sections.insert(3, { "D", "S2" });
    const QList<EventSpec> events { { "E1", "S1", 1, 5, 0 }, { "E2", "S1", 8, 12, 0 }, { "E3", "S1", 3, 9, 1 },
        { "E4", "S1", 2, 4, 2 }, { "E5", "C", 1, 6, 0 }, { "E6", "C", 4, 9, 1 }, { "E7", "S4", 1, 5, 0 },
        { "E8", "S3", 5, 7, 0 }, { "E9", "S3", 2, 3, 1 } };
    return TimelineDocument::build([&](TimelineDocument::Mutation& m) {
        if (gap)
            m.updateTheme([&](DocumentTheme& theme) { theme.documentStyle.pointsBetweenTracks = *gap; });
        addSpecs(m, sections, events);
    });
}

// The map of dragDocument, with a hidden event beside E1 and E2, so that a
// row's shown events differ from its assigned ones.
TrackMap dragMap(const TimelineDocument& document)
{
    TrackMap map = builtMap(document);
    TrackGroupEntry root = map.rootTrackGroup;
    (*root.contents.subgroupList())[0].contents.trackList()->first().appendEvent(
        positionable({ "X", "", 20, 21 }), false);
    map.rootTrackGroup = root;
    return map;
}

// Every dragged event's dates shifted by `days` (within January).
DragClipping shifted(const DragClipping& clipping, int days)
{
    DragClipping moved = clipping;
    moved.modifyDraggingEvents([&](DragClipping::DraggingEvent& event) {
        event.pe.date = jan(event.initialDate.day() + days);
        event.pe.end = jan(event.initialEnd.day() + days);
    });
    return moved;
}

QList<QList<PositionableEvent>> rowsOfClipping(const DragClipping& clipping)
{
    QList<QList<PositionableEvent>> rows;
    for (const QList<DragClipping::DraggingEvent>& row : clipping.eventsByTrack) {
        QList<PositionableEvent> events;
        for (const DragClipping::DraggingEvent& event : row)
            events.append(event.pe);
        rows.append(events);
    }
    return rows;
}

struct DragStepsCase {
    std::string name;
    QList<QString> dragged;
    Policy policy;
    // Each step: days moved and the pointer's y.
    QList<std::pair<int, double>> steps;
    // S1 ends in a row without events that nothing keeps when the drag
    // begins: the first step drops it.
    bool emptyRowAtStart = false;
    // C holds a row of hidden events only, between its two rows.
    bool hiddenRow = false;
    // S2 holds a section without events after C.
    bool emptyLeaf = false;
    // Rows this far apart (the pointer's rows then found row by row).
    std::optional<double> gap = std::nullopt;
    // Before this step, S2 is collapsed.
    int collapseBeforeStep = -1;
};

void PrintTo(const DragStepsCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapDragSteps : public ::testing::TestWithParam<DragStepsCase> { };

// The steps of a drag, as the drag makes them (the clipping's rows handed
// over as they are, the places of the events noted when it begins, each
// step looking for them only where the last left them), give what inserting
// the same rows as lists into the same tree gives when the map looks for
// them in every leaf.
TEST_P(TrackMapDragSteps, GiveWhatInsertingTheRowsIntoAPlainMapGives)
{
    const DragStepsCase& c = GetParam();
    const auto document = dragDocument(c.emptyLeaf, c.gap);
    TrackMap map = dragMap(*document);
    if (c.emptyRowAtStart) {
        TrackGroupEntry root = map.rootTrackGroup;
        (*root.contents.subgroupList())[0].contents.trackList()->append(TrackEntry());
        map.rootTrackGroup = root;
    }
    if (c.hiddenRow) {
        TrackGroupEntry root = map.rootTrackGroup;
        TrackGroupEntry& s2 = (*root.contents.subgroupList())[1];
        TrackEntry hidden;
        hidden.appendEvent(positionable({ "Y", "", 20, 21 }), false);
        (*s2.contents.subgroupList())[0].contents.trackList()->insert(1, hidden);
        map.rootTrackGroup = root;
    }
    QList<DocumentElementID<Event>> ids;
    for (const QString& id : c.dragged)
        ids.append(eid(id));
    const DragClipping clipping = map.dragClipping(ids, c.policy, std::nullopt, {}, 0, 0);
    ASSERT_FALSE(clipping.eventsByTrack.isEmpty());

    TrackMap separate(*document);
    separate.rootTrackGroup = map.rootTrackGroup;
    separate.keepTracksOfEvents(ids);
    map.keepAndNotePlacesOfEvents(ids);
    ASSERT_EQ(map.rootTrackGroup, separate.rootTrackGroup);

    // The steps follow one another with no other write of a tree between
    // them, as a drag's do; each is checked afterwards.
    struct Step {
        TrackGroupEntry before;
        TrackGroupEntry after;
        DragClipping moved;
    };
    std::vector<Step> steps;
    for (const auto& [days, y] : c.steps) {
        if (qsizetype(steps.size()) == c.collapseBeforeStep) {
            TrackGroupEntry root = map.rootTrackGroup;
            (*root.contents.subgroupList())[1].section->state = Section::State::collapsed;
            map.rootTrackGroup = root;
        }
        // Copies made, never assigned: an assignment counts as a write.
        TrackGroupEntry before = map.rootTrackGroup;
        DragClipping moved = shifted(clipping, days);
        map.insertDraggedEvents(moved, Placement::atAbsoluteY(y), false);
        steps.push_back({ std::move(before), map.rootTrackGroup, std::move(moved) });
    }
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const auto& [days, y] = c.steps[qsizetype(k)];
        SCOPED_TRACE(testing::Message() << "step " << k << " of " << days << " days to y " << y);
        TrackMap plain(*document);
        plain.rootTrackGroup = steps[k].before;
        plain.insertEvents(rowsOfClipping(steps[k].moved), Placement::atAbsoluteY(y), false, c.policy,
            clipping.initialOverlaps);
        EXPECT_EQ(steps[k].after.debugDescription(), plain.rootTrackGroup.debugDescription());
        EXPECT_EQ(steps[k].after, plain.rootTrackGroup);
    }
}

const QList<std::pair<int, double>> wanderingSteps { { 1, 40 }, { 3, 90 }, { 0, 40 }, { 2, 300 }, { 5, 10 },
    { 1, 170 }, { 1, 170 }, { 8, 600 } };

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapDragSteps,
    ::testing::Values(
        DragStepsCase { "across_leaves_new_rows", { "E1", "E5", "E8" },
            Policy::createNewTrackToAvoidSpanOverlap, wanderingSteps },
        DragStepsCase { "row_beside_a_hidden_event", { "E2", "E3", "E9" },
            Policy::createNewTrackToAvoidSpanOverlap, wanderingSteps },
        DragStepsCase { "pushed_down", { "E1", "E5", "E8" }, Policy::pushDownOneRowToAvoidSpanOverlap,
            wanderingSteps },
        DragStepsCase { "new_row_always", { "E3", "E6" }, Policy::createNewTrackAlways, wanderingSteps },
        DragStepsCase { "existing_rows", { "E4", "E5", "E9" }, Policy::useExistingTrack, wanderingSteps },
        DragStepsCase { "past_the_last_row", { "E1", "E9" }, Policy::createNewTrackToAvoidSpanOverlap,
            { { 0, 2000 }, { 1, 2000 }, { 2, 40 } } },
        DragStepsCase { "empty_row_when_it_begins", { "E1", "E5", "E8" }, Policy::useExistingTrack,
            { { 0, 40 }, { 1, 40 }, { 2, 90 } }, true },
        // Rows of S2 without dragged events between dragged rows above and
        // below: the leaves are passed over, or taken from, step by step.
        DragStepsCase { "leaves_passed_above_and_below", { "E2", "E9" }, Policy::createNewTrackToAvoidSpanOverlap,
            { { 0, 40 }, { 1, 250 }, { 2, 40 }, { 0, 380 }, { 3, 10 }, { 1, 250 } } },
        DragStepsCase { "row_of_hidden_events_in_a_leaf", { "E1", "E6", "E8" },
            Policy::createNewTrackToAvoidSpanOverlap, wanderingSteps, false, true },
        DragStepsCase { "empty_leaf_starts_and_stops_showing_rows", { "E1", "E5", "E8" },
            Policy::createNewTrackToAvoidSpanOverlap,
            { { 0, 40 }, { 0, 300 }, { 1, 330 }, { 2, 40 }, { 0, 300 }, { 3, 600 } }, false, false, true },
        DragStepsCase { "rows_apart_by_an_inexact_gap", { "E1", "E5", "E8" },
            Policy::createNewTrackToAvoidSpanOverlap, wanderingSteps, false, false, false, 6.3 },
        DragStepsCase { "section_collapsed_between_steps", { "E1", "E5", "E8" },
            Policy::createNewTrackToAvoidSpanOverlap, wanderingSteps, false, false, false, std::nullopt, 3 }),
    PrintedName());

// Rows a step wrote that nothing else holds are cut short in place by the
// next step (no copy of the tree is kept between steps here): each step
// must still give what inserting the rows into a plain map gives.
TEST(TrackMapDragSteps, CutTheRowsOnlyTheyHoldAsAPlainMapInserts)
{
    const auto document = dragDocument();
    TrackMap map = dragMap(*document);
    const QList<DocumentElementID<Event>> ids { eid("E1"), eid("E2"), eid("E5"), eid("E8") };
    const DragClipping clipping
        = map.dragClipping(ids, Policy::createNewTrackToAvoidSpanOverlap, std::nullopt, {}, 0, 0);
    map.keepAndNotePlacesOfEvents(ids);
    TrackGroupEntry plainTree = map.rootTrackGroup;
    int step = 0;
    for (const auto& [days, y] : wanderingSteps) {
        SCOPED_TRACE(testing::Message() << "step " << step++ << " of " << days << " days to y " << y);
        const DragClipping moved = shifted(clipping, days);
        map.insertDraggedEvents(moved, Placement::atAbsoluteY(y), false);
        TrackMap plain(*document);
        plain.rootTrackGroup = std::move(plainTree);
        plain.insertEvents(rowsOfClipping(moved), Placement::atAbsoluteY(y), false,
            Policy::createNewTrackToAvoidSpanOverlap, clipping.initialOverlaps);
        plainTree = std::move(plain.rootTrackGroup);
        EXPECT_EQ(map.rootTrackGroup.debugDescription(), plainTree.debugDescription());
        EXPECT_EQ(map.rootTrackGroup, plainTree);
    }
}

// A step writes only the leaves that held or take dragged events: a section
// whose rows a drag passes over keeps sharing its groups with a copy of the
// tree made before the step.
TEST(TrackMapDragSteps, LeaveTheSectionsTheyPassOverShared)
{
    const auto document = dragDocument();
    TrackMap map = dragMap(*document);
    const QList<DocumentElementID<Event>> ids { eid("E1"), eid("E8") };
    const DragClipping clipping
        = map.dragClipping(ids, Policy::createNewTrackToAvoidSpanOverlap, std::nullopt, {}, 0, 0);
    map.keepAndNotePlacesOfEvents(ids);
    // The pointer stays on E1's row: E8 stays in S3.
    double y = 0;
    map.walkPositioned({}, [&](const PositionedTrack& row, const std::optional<Section>&) {
        if (!row.events.isEmpty() && row.events.first().id == eid("E1"))
            y = (row.yrange.lowerBound + row.yrange.upperBound) * 0.5;
    }, {});
    ASSERT_GT(y, 0);

    for (const int days : { 1, 2, 3 }) {
        SCOPED_TRACE(testing::Message() << "step of " << days << " days");
        const TrackGroupEntry before = map.rootTrackGroup;
        map.insertDraggedEvents(shifted(clipping, days), Placement::atAbsoluteY(y), false);
        const std::optional<TrackGroupEntry> s2 = map.rootTrackGroup.groupAtPath({ 1 });
        const std::optional<TrackGroupEntry> s2Before = before.groupAtPath({ 1 });
        ASSERT_TRUE(s2 && s2Before);
        EXPECT_TRUE(s2->contents.sharesSubgroupsWith(s2Before->contents));
        EXPECT_NE(map.rootTrackGroup, before);
    }
}

// Marking the rows and noting the places in one look gives what the two
// give one after the other, and writes no leaf without a dragged event.
TEST(TrackMapKeepAndNote, MarksAsKeepingTheTracksDoesAndLeavesOtherLeavesShared)
{
    // Sections in the order S, T, U (hidden).
    const auto document = makeDocument({ { "S" }, { "T" }, { "U", "", Section::State::hidden } },
        { { "E1", "S", 1, 5, 0 }, { "E2", "S", 1, 5, 1 }, { "E3", "T", 1, 5, 0 }, { "E4", "U", 1, 5, 0 } });
    TrackMap map = builtMap(*document);
    TrackList& tracks = *(*map.rootTrackGroup.contents.subgroupList())[0].contents.trackList();
    // A row whose events are all filtered out (not shown), and a row kept before.
    TrackEntry filtered;
    filtered.assignedEvents.append(positionable({ "F", "S", 1, 2 }));
    tracks.append(filtered);
    tracks[1].keepEvenIfEmpty = true;
    const QList<DocumentElementID<Event>> ids { eid("E1"), eid("E2"), eid("E4"), eid("F") };

    TrackMap separate(*document);
    separate.rootTrackGroup = map.rootTrackGroup;
    separate.keepTracksOfEvents(ids);
    const TrackEntry* untouched = map.rootTrackGroup.groupAtPath({ 1 })->contents.trackList()->constData();
    map.keepAndNotePlacesOfEvents(ids);

    EXPECT_EQ(map.rootTrackGroup, separate.rootTrackGroup);
    EXPECT_TRUE(map.rootTrackGroup.groupAtPath({ 0 })->contents.trackList()->at(0).keepEvenIfEmpty);
    EXPECT_FALSE(map.rootTrackGroup.groupAtPath({ 0 })->contents.trackList()->at(2).keepEvenIfEmpty);
    EXPECT_FALSE(map.rootTrackGroup.groupAtPath({ 2 })->contents.trackList()->at(0).keepEvenIfEmpty);
    EXPECT_EQ(map.rootTrackGroup.groupAtPath({ 1 })->contents.trackList()->constData(), untouched);

    // The noted places serve the first step: E1 moved into T.
    expectInsertionAsAScanOfEveryLeaf(map, *document, { { "E1", "", 2, 3 } });
}

// What the map answers a reader that noted the count of tree writes before
// a second insertion of E1 (its places known from the first), for S2's row
// at y 170: the leaves that insertion visited, unless something else came
// between or after.
struct WrittenLeavesCase {
    std::string name;
    // Before the count is noted; between it and the insertion; after the insertion.
    std::function<void(TrackMap&)> setUp;
    std::function<void(TrackMap&)> before;
    std::function<void(TrackMap&)> after;
    std::optional<std::vector<TreeIndexPath>> expected;
};

void PrintTo(const WrittenLeavesCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapWrittenLeaves : public ::testing::TestWithParam<WrittenLeavesCase> { };

TEST_P(TrackMapWrittenLeaves, NameTheLeavesOfTheInsertionsOnly)
{
    const WrittenLeavesCase& c = GetParam();
    const auto document = twoSections();
    TrackMap map = builtMap(*document);
    const QList<QList<PositionableEvent>> e1 = groupsOf({ { { "E1", "S1", 1, 5 } } });
    map.insertEvents(e1, Placement::atAbsoluteY(40), false, Policy::createNewTrackToAvoidSpanOverlap, {});
    if (c.setUp)
        c.setUp(map);
    const std::uint64_t noted = TrackGroupContents::writesOnThisThread();
    if (c.before)
        c.before(map);
    map.insertEvents(e1, Placement::atAbsoluteY(170), false, Policy::createNewTrackToAvoidSpanOverlap, {});
    if (c.after)
        c.after(map);
    EXPECT_EQ(map.leavesWrittenSince(noted), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapWrittenLeaves,
    ::testing::Values(WrittenLeavesCase { "the_leaves_left_and_entered", nullptr, nullptr, nullptr,
                          std::vector<TreeIndexPath> { { 0 }, { 1 } } },
        WrittenLeavesCase { "a_second_insertion_adds_its_leaves", nullptr, nullptr,
            [](TrackMap& map) {
                map.insertEvents(groupsOf({ { { "E1", "S1", 1, 5 } } }), Placement::atAbsoluteY(170), false,
                    Policy::createNewTrackToAvoidSpanOverlap, {});
            },
            std::vector<TreeIndexPath> { { 0 }, { 1 } } },
        WrittenLeavesCase { "a_tidy_after", nullptr, nullptr, [](TrackMap& map) { map.tidyGroups(); }, std::nullopt },
        WrittenLeavesCase { "a_write_of_the_tree_outside_the_map_after", nullptr, nullptr,
            [](TrackMap& map) {
                (*map.rootTrackGroup.contents.subgroupList())[1].contents.trackList()->first().keepEvenIfEmpty
                    = true;
            },
            std::nullopt },
        WrittenLeavesCase { "a_write_of_the_tree_before", nullptr, [](TrackMap& map) { map.keepTracksOfEvents({ eid("E2") }); },
            nullptr, std::nullopt },
        WrittenLeavesCase { "a_rebuild_after", nullptr,
            nullptr, [](TrackMap& map) { map.rebuildTrackMap(EventFilter::any(), FilteringOptions(), false); },
            std::nullopt },
        // S1 hides once empty: E2 went first, so E1 leaving empties it.
        WrittenLeavesCase { "a_leaf_ceasing_to_show",
            [](TrackMap& map) {
                TrackGroupEntry& s1 = (*map.rootTrackGroup.contents.subgroupList())[0];
                s1.hideIfEmpty = true;
                s1.contents.trackList()->removeLast();
            },
            nullptr, nullptr, std::nullopt }),
    [](const auto& info) { return info.param.name; });

// A drag's press marks the rows of the dragged events to stay: the map names
// the leaves it marked, and a step after it adds its own.
struct PressWrittenLeavesCase {
    std::string name;
    QList<DocumentElementID<Event>> pressed;
    std::function<void(TrackMap&)> before;
    std::function<void(TrackMap&)> after;
    std::optional<std::vector<TreeIndexPath>> expected;
};

void PrintTo(const PressWrittenLeavesCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapWrittenLeavesOfAPress : public ::testing::TestWithParam<PressWrittenLeavesCase> { };

TEST_P(TrackMapWrittenLeavesOfAPress, NameTheLeavesItMarked)
{
    const PressWrittenLeavesCase& c = GetParam();
    const auto document = twoSections();
    TrackMap map = builtMap(*document);
    if (c.before)
        c.before(map);
    const std::uint64_t noted = TrackGroupContents::writesOnThisThread();
    map.keepAndNotePlacesOfEvents(c.pressed);
    if (c.after)
        c.after(map);
    EXPECT_EQ(map.leavesWrittenSince(noted), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapWrittenLeavesOfAPress,
    ::testing::Values(
        PressWrittenLeavesCase { "a_row_of_the_second_section", { eid("E3") }, nullptr, nullptr,
            std::vector<TreeIndexPath> { { 1 } } },
        PressWrittenLeavesCase { "rows_of_both_sections", { eid("E2"), eid("E3") }, nullptr, nullptr,
            std::vector<TreeIndexPath> { { 0 }, { 1 } } },
        PressWrittenLeavesCase { "a_row_kept_already", { eid("E3") },
            [](TrackMap& map) { map.keepTracksOfEvents({ eid("E3") }); }, nullptr, std::vector<TreeIndexPath>() },
        // E3 goes into S1's rows: the step visits both leaves.
        PressWrittenLeavesCase { "a_step_after", { eid("E3") }, nullptr,
            [](TrackMap& map) {
                map.insertEvents(groupsOf({ { { "E3", "S2", 1, 5 } } }), Placement::atAbsoluteY(40), false,
                    Policy::createNewTrackToAvoidSpanOverlap, {});
            },
            std::vector<TreeIndexPath> { { 0 }, { 1 } } },
        PressWrittenLeavesCase { "a_tidy_after", { eid("E3") }, nullptr, [](TrackMap& map) { map.tidyGroups(); },
            std::nullopt }),
    [](const auto& info) { return info.param.name; });

TEST(TrackMapWrittenLeaves, NoWriteSinceNamesNoLeaf)
{
    const auto document = twoSections();
    TrackMap map = builtMap(*document);
    EXPECT_EQ(map.leavesWrittenSince(TrackGroupContents::writesOnThisThread()), std::vector<TreeIndexPath>());
    // Nor does a map that never reported: the count then must be today's.
    EXPECT_EQ(map.leavesWrittenSince(0), std::nullopt);
}

} // namespace
} // namespace vellumark
