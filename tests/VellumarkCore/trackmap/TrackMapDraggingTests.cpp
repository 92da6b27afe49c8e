/*
 * Exercises the drag side of a track map: which rows a clipping takes, which rows survive an edit,
 * where changed events land and how rows move up or down. Trees come either from a small document
 * or from hand-built leaves put in place of a map's root, and debugDescription or whole-tree
 * equality judges the result. Two slow but simple reference routines, one for rebuilding tracks
 * and one for taking a clipping through the positioned walk, run beside the map's own code on the
 * same tree. A clipping also yields the lists of the rows it took from, which the rebuild accepts
 * as a shortcut. Those lists are told apart by address, so tree and clipping have to share their
 * event lists while both are in use.
 */
#include "TrackMapFixture.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using Policy = EventInjectionTrackPolicy;
using Pair = DocumentElementIDPair<Event>;

// Keeps an empty inner list for a row that gives no event, so a gap between two dragged rows shows
// up in comparisons.
QList<QList<QString>> rowIDs(const DragClipping& clipping)
{
    QList<QList<QString>> rows;
    for (const auto& row : clipping.eventsByTrack) {
        QList<QString> ids;
        for (const DragClipping::DraggingEvent& event : row)
            ids.append(event.pe.id.rawValue());
        rows.append(ids);
    }
    return rows;
}

// Start and end are day numbers as jan() takes them; equal numbers make a point rather than a
// span. The section is left blank because hand-built leaves place the event themselves.
PositionableEvent dayEvent(const QString& id, int start, int end)
{
    return PositionableEvent(eventFrom({ id, "", start, end }));
}

// Taking the two lists apart lets a test build what a filter leaves behind: events assigned but
// not visible. With nothing visible the row is not shown, unless it is empty and marked to be
// kept.
TrackEntry handMadeTrack(
    const QList<PositionableEvent>& assigned, const QList<PositionableEvent>& visible, bool keep = false)
{
    TrackEntry track;
    track.assignedEvents = assigned;
    track.visibleEvents = visible;
    track.keepEvenIfEmpty = keep;
    return track;
}

// The section's state is set on the section itself, so a hidden or collapsed leaf still holds its
// tracks; it is up to the code under test to pass over them.
TrackGroupEntry handMadeLeaf(
    const QString& id, TrackList tracks, Section::State state = Section::State::normal)
{
    Section section = makeSection(id);
    section.state = state;
    return { section, false, false, TrackGroupContents::tracks(std::move(tracks)) };
}

TEST(TrackMapDragClipping, RowsRunFromTheFirstDraggedRowToTheLast)
{
    // The last number of each event is its stored row, which puts E1 to E5 into rows 0 to 4 of S.
    // H has none and sits in a collapsed section.
    const auto document = makeDocument({ { "S" }, { "C", "", Section::State::collapsed } },
        { { "E1", "S", 1, 5, 0 }, { "E2", "S", 1, 5, 1 }, { "E3", "S", 1, 5, 2 }, { "E4", "S", 1, 5, 3 },
            { "E5", "S", 1, 5, 4 }, { "H", "C", 1, 5 } });
    const TrackMap map = builtMap(*document);
    // The identifiers come out of row order on purpose, along with one that is collapsed away and
    // one that no event has.
    const DragClipping clipping = map.dragClipping({ eid("E4"), eid("H"), eid("E2"), eid("zz") },
        Policy::useExistingTrack, HorizontalOrVertical::horizontal, { 12, 34 }, 5.5, 7);
    // E2 is in row 1 and E4 in row 3, so E3's row between them stays as an empty list, while the
    // rows of E1 and E5 outside that range are left off. H and zz add nothing, and the rows follow
    // the map rather than the order asked for.
    EXPECT_EQ(rowIDs(clipping), (QList<QList<QString>> { { "E2" }, {}, { "E4" } }));
    const DragClipping::DraggingEvent& e2 = clipping.eventsByTrack[0][0];
    // When a drag begins, the event's own dates and the recorded initial ones agree; the initial
    // ones are what a later move can be measured from.
    EXPECT_EQ(e2.initialDate, jan(1));
    EXPECT_EQ(e2.initialEnd, jan(5));
    EXPECT_EQ(e2.pe.date, jan(1));
    EXPECT_EQ(clipping.initialAnchorLocation, (Point { 12, 34 }));
    EXPECT_EQ(clipping.anchorYOffset, 5.5);
    EXPECT_EQ(
        clipping.policy, (DragPolicy { Policy::useExistingTrack, 7, HorizontalOrVertical::horizontal }));
    // E2 and E4 cover the same days but lie in different rows, and only overlaps inside one row
    // are recorded.
    EXPECT_TRUE(clipping.initialOverlaps.isEmpty());
    EXPECT_FALSE(clipping.containsClonedEvents);
    EXPECT_FALSE(clipping.lastMoveDidSnap);
}

TEST(TrackMapDragClipping, RecordsOverlapsWithinTheDraggedRows)
{
    // Stored numbers put overlapping events into one row.
    const auto document = makeDocument({ { "S" } },
        { { "A", "S", 1, 5, 0 }, { "B", "S", 3, 8, 0 }, { "P", "S", 4, 4, 0 }, { "Q", "S", 1, 1, 0 },
            { "C", "S", 20, 25, 0 }, { "D", "S", 1, 9, 1 } });
    const TrackMap map = builtMap(*document);
    // Only A and B are dragged, yet P is paired with both: an overlap counts as soon as one of its
    // two events is dragged. C, from day 20 on, meets neither.
    const DragClipping clipping = map.dragClipping(
        { eid("A"), eid("B") }, Policy::createNewTrackToAvoidSpanOverlap, std::nullopt, {}, 0, 0);
    // A point strictly inside a span counts; one on its first day does not;
    // D overlaps both but lies in another row.
    EXPECT_EQ(clipping.initialOverlaps,
        (QSet<Pair> { Pair(eid("A"), eid("B")), Pair(eid("A"), eid("P")), Pair(eid("B"), eid("P")) }));
}

TEST(TrackMapDragClipping, NoShownEventGivesNoRows)
{
    // With nothing found the answer is no rows at all, not one empty row.
    const auto document = makeDocument({ { "S" } }, { { "E1", "S", 1, 5 } });
    EXPECT_TRUE(builtMap(*document)
                    .dragClipping({ eid("zz") }, Policy::useExistingTrack, std::nullopt, {}, 0, 0)
                    .eventsByTrack.isEmpty());
}

TEST(TrackMapKeepAndTidy, DraggedRowStaysUntilTheTidyUp)
{
    // All three events cover days 1 to 5, so the stored numbers 0 to 2 keep them in rows of their
    // own.
    const auto document = makeDocument(
        { { "S" } }, { { "E1", "S", 1, 5, 0 }, { "E2", "S", 1, 5, 1 }, { "E3", "S", 1, 5, 2 } });
    TrackMap map = builtMap(*document);
    // The row is found through the event it holds, so this has to come before the insertion takes
    // E2 out of it.
    map.keepTracksOfEvents({ eid("E2") });
    // The height given falls in the first row of S, where E2's new days 20 to 21 are clear of E1's
    // 1 to 5, so it joins that row although the policy avoids overlaps.
    map.insertEvents({ { PositionableEvent(eventFrom({ "E2", "S", 20, 21 })) } },
        NewEventVerticalPlacement::atAbsoluteY(40), true, Policy::createNewTrackToAvoidSpanOverlap, {});
    // E2's old row is empty but marked, so it still takes up its place and E3 does not jump up
    // during the drag.
    EXPECT_EQ(map.debugDescription(), "- {S {[E1 E2] [] [E3]}}");
    map.tidyGroups();
    EXPECT_EQ(map.debugDescription(), "- {S {[E1 E2] [E3]}}");
    const TrackList& tracks = *map.rootTrackGroup.groupAtPath({ 0 })->contents.trackList();
    // A mark that outlived the tidy-up would keep its row standing the next time that row is
    // emptied.
    EXPECT_TRUE(
        std::none_of(tracks.cbegin(), tracks.cend(), [](const TrackEntry& t) { return t.keepEvenIfEmpty; }));
}

TEST(TrackMapKeepAndTidy, LeaveHiddenSectionsAndUnshownRowsAlone)
{
    const auto document = makeDocument(
        { { "S" }, { "H", "", Section::State::hidden } }, { { "E1", "S", 1, 5, 0 }, { "E2", "H", 1, 5, 0 } });
    TrackMap map = builtMap(*document);
    // A reference into the map's own tree, so the rows appended below become part of S.
    TrackList& tracks = *map.rootTrackGroup.contents.subgroupList()->at(0).contents.trackList();
    // A row whose events are all filtered out: not shown.
    TrackEntry filtered;
    filtered.assignedEvents.append(PositionableEvent(eventFrom({ "F", "S", 1, 2 })));
    tracks.append(filtered);
    // Empty and without a mark, this row is not shown either, but it is there to be counted.
    tracks.append(TrackEntry());
    map.keepTracksOfEvents({ eid("E2"), eid("F") });
    // E2 is asked for, but its section is hidden, so its row gets no mark.
    EXPECT_FALSE(map.rootTrackGroup.groupAtPath({ 1 })->contents.trackList()->first().keepEvenIfEmpty);
    // F is assigned to this row but not visible, and a row that is not shown gets no mark.
    EXPECT_FALSE(map.rootTrackGroup.groupAtPath({ 0 })->contents.trackList()->at(1).keepEvenIfEmpty);

    map.tidyGroups();
    // E1's row, the filtered row and the unmarked empty row are all still there. Tidying drops
    // empty rows that carry a mark; it is rebuilding tracks that drops the unmarked ones.
    EXPECT_EQ(map.rootTrackGroup.groupAtPath({ 0 })->trackCount(), 3);
}

TEST(TrackMapKeepAndTidy, TidiesNestedLeavesAndLeavesUntidyFreeListsShared)
{
    // C lies inside P, so the tidy-up has to go down a level to reach its rows, while T is a
    // top-level leaf with nothing to tidy.
    const auto document = makeDocument({ { "P" }, { "C", "P" }, { "T" } },
        { { "E1", "C", 1, 5, 0 }, { "E2", "C", 1, 5, 1 }, { "E3", "T", 1, 5, 0 } });
    TrackMap map = builtMap(*document);
    // The root's children are reached by position, so the assertion after this makes sure that the
    // first one really is P before C is taken from it.
    TrackGroupEntry& p = map.rootTrackGroup.contents.subgroupList()->front();
    ASSERT_EQ(p.section->id.rawValue(), "P");
    TrackList& c = *p.contents.subgroupList()->front().contents.trackList();
    // A kept row that still holds an event, a kept empty row, an empty row
    // that is not shown.
    c[0].keepEvenIfEmpty = true;
    c.append(handMadeTrack({}, {}, true));
    c.append(handMadeTrack({}, {}));
    // A copy shares its lists with the map, which is what lets the last check tell a list left
    // alone from one that was written to.
    const TrackGroupEntry before = map.rootTrackGroup;

    map.tidyGroups();
    const TrackList tidied = *map.rootTrackGroup.groupAtPath({ 0, 0 })->contents.trackList();
    // The rows of E1 and E2 and the unmarked empty row remain; only the marked empty row went. The
    // description below lists just two because it leaves out rows that are not shown, hence the
    // separate count.
    EXPECT_EQ(tidied.size(), 3);
    EXPECT_EQ(map.debugDescription(), "- {P {C {[E1] [E2]}} T {[E3]}}");
    EXPECT_TRUE(
        std::none_of(tidied.cbegin(), tidied.cend(), [](const TrackEntry& t) { return t.keepEvenIfEmpty; }));
    // Asking for write access to T's tracks without need would give the map a list of its own
    // here, and a large map would pay for that in every leaf.
    EXPECT_TRUE(map.rootTrackGroup.groupAtPath({ 1 })->contents.trackList()->isSharedWith(
        *before.groupAtPath({ 1 })->contents.trackList()));
}

// One resize of E1 under one policy. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits and underscores.
struct RebuildCase {
    std::string name;
    Policy policy;
    // E1's new end; E2 is 10..15 in the same row.
    int newEnd;
    // Pairs that may overlap without counting as a collision, as a clipping records them when a
    // drag begins.
    QSet<Pair> allowed;
    // The whole map as debugDescription gives it, rows from top to bottom.
    QString expected;
};

void PrintTo(const RebuildCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapRebuildingTracks : public ::testing::TestWithParam<RebuildCase> { };

TEST_P(TrackMapRebuildingTracks, PutsResizedEventsBackOrAboveTheirRow)
{
    const RebuildCase& c = GetParam();
    // E1 and E2 share a row with days 6 to 9 free between them: an end of 8 still fits, an end of
    // 12 runs into E2, which starts on day 10. T shows that other sections stay as they are.
    const auto document = makeDocument(
        { { "S" }, { "T" } }, { { "E1", "S", 1, 5, 0 }, { "E2", "S", 10, 15, 0 }, { "E3", "T", 1, 5, 0 } });
    TrackMap map = builtMap(*document);
    const PositionableEvent resized = PositionableEvent(eventFrom({ "E1", "S", 1, c.newEnd }));
    map.rootTrackGroup = map.rootTrackGroup.rebuildingTracks({ { eid("E1"), resized } }, c.policy, c.allowed);
    EXPECT_EQ(map.debugDescription(), c.expected);
    const auto s = map.rootTrackGroup.groupAtPath({ 0 });
    // The description holds identifiers only, so it would look the same if the old E1 had been put
    // back; the end date proves that the resized one was.
    for (const TrackEntry& track : *s->contents.trackList()) {
        for (const PositionableEvent& event : track.visibleEvents) {
            if (event.id == eid("E1")) {
                EXPECT_EQ(event.end, jan(c.newEnd));
            }
        }
    }
}

// With an end of 12, both policies that avoid overlaps put E1 into a new row directly above E2,
// unless the pair is allowed. An end of 8 collides with nothing, yet createNewTrackAlways still
// moves E1 out, because E2 stays behind in the row.
INSTANTIATE_TEST_SUITE_P(Cases, TrackMapRebuildingTracks,
    ::testing::Values(RebuildCase { "no_collision_stays", Policy::createNewTrackToAvoidSpanOverlap, 8, {},
                          "- {S {[E1 E2]} T {[E3]}}" },
        RebuildCase { "collision_goes_above", Policy::createNewTrackToAvoidSpanOverlap, 12, {},
            "- {S {[E1] [E2]} T {[E3]}}" },
        RebuildCase { "push_down_collision_goes_above", Policy::pushDownOneRowToAvoidSpanOverlap, 12, {},
            "- {S {[E1] [E2]} T {[E3]}}" },
        RebuildCase { "allowed_collision_stays", Policy::createNewTrackToAvoidSpanOverlap, 12,
            { Pair(eid("E1"), eid("E2")) }, "- {S {[E1 E2]} T {[E3]}}" },
        RebuildCase { "use_existing_stays", Policy::useExistingTrack, 12, {}, "- {S {[E1 E2]} T {[E3]}}" },
        RebuildCase { "always_leaves_a_shared_row", Policy::createNewTrackAlways, 8, {},
            "- {S {[E1] [E2]} T {[E3]}}" }),
    PrintedName());

TEST(TrackMapRebuildingTracks, AnEventAloneInItsRowStaysUnderEveryPolicy)
{
    // E2 has a row to itself. Once it is taken out nothing else is visible there, so even the
    // policy that always makes a row has nothing to separate it from.
    const auto document = makeDocument({ { "S" } }, { { "E1", "S", 1, 5, 0 }, { "E2", "S", 1, 5, 1 } });
    TrackMap map = builtMap(*document);
    const PositionableEvent resized = PositionableEvent(eventFrom({ "E2", "S", 1, 9 }));
    map.rootTrackGroup
        = map.rootTrackGroup.rebuildingTracks({ { eid("E2"), resized } }, Policy::createNewTrackAlways, {});
    EXPECT_EQ(map.debugDescription(), "- {S {[E1] [E2]}}");
    // The count includes rows that are not shown, so it would also reveal an emptied row left
    // behind, which the description omits.
    EXPECT_EQ(map.rootTrackGroup.groupAtPath({ 0 })->trackCount(), 2);
}

// The plain way to put changed events back: every shown track gives up the
// changed identifiers by a look-up per event, leaf after leaf.
TrackGroupEntry plainRebuild(const TrackGroupEntry& group,
    const QHash<DocumentElementID<Event>, PositionableEvent>& changes, Policy policy,
    const QSet<Pair>& allowed)
{
    // Works on a copy and returns it, so the caller's tree stays usable for the next policy.
    // Section states are not looked at: events in a hidden or collapsed section are changed like
    // others.
    TrackGroupEntry result = group;
    // A group holds either subgroups or tracks, so a group with subgroups is finished once each of
    // them has been rebuilt; below this point the group is a leaf.
    if (TrackGroupList* subgroups = result.contents.subgroupList()) {
        for (TrackGroupEntry& subgroup : *subgroups)
            subgroup = plainRebuild(subgroup, changes, policy, allowed);
        return result;
    }
    const QSet<DocumentElementID<Event>> ids(changes.keyBegin(), changes.keyEnd());
    TrackList& tracks = *result.contents.trackList();
    // From the last row to the first: a new row inserted at i pushes down only rows already dealt
    // with, and the next step to i - 1 does not meet the new row again.
    for (qsizetype i = tracks.size() - 1; i >= 0; --i) {
        // A changed event in a row that is not shown keeps its old dates.
        if (!tracks[i].isShown())
            continue;
        const QList<PositionableEvent> moved = tracks[i].extractEvents(ids);
        if (moved.isEmpty())
            continue;
        QList<PositionableEvent> updated;
        // The look-up falls back to the extracted event itself, so nothing taken out of a row can
        // get lost.
        for (const PositionableEvent& event : moved)
            updated.append(changes.value(event.id, event));
        // Whether the changed events may return to their row. They are judged as one group against
        // the events left visible there; overlaps among the changed events themselves play no
        // part.
        bool conflict = false;
        // Taken literally, this policy would also lift out an event that has the row to itself and
        // leave an empty row behind, so it applies only when something visible remains.
        if (policy == Policy::createNewTrackAlways)
            conflict = !tracks[i].visibleEvents.isEmpty();
        else if (policy != Policy::useExistingTrack)
            conflict = eventGroupOverlaps(updated, tracks[i].visibleEvents, {}, allowed);
        if (conflict) {
            // Inserting at i puts the new row directly above the one the events came from.
            tracks.insert(i, TrackEntry::withEvents(updated, true));
        } else {
            // Both lists have to grow together: an event only in assignedEvents would count as
            // filtered out, and one only in visibleEvents would leave the row looking empty to the
            // removal below.
            tracks[i].assignedEvents.append(updated);
            tracks[i].visibleEvents.append(updated);
        }
    }
    // Tested on the assigned events, not the visible ones, so a row whose events are all filtered
    // out survives. This runs in leaves without changes too, where unmarked empty rows also go.
    tracks.removeIf([](const TrackEntry& t) { return !t.keepEvenIfEmpty && t.assignedEvents.isEmpty(); });
    return result;
}

QHash<DocumentElementID<Event>, const PositionableEvent*> references(
    const QHash<DocumentElementID<Event>, PositionableEvent>& changes)
{
    // The pointers lead into the given hash, which has to outlive the result and must not be
    // modified while it is in use.
    QHash<DocumentElementID<Event>, const PositionableEvent*> byReference;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        byReference.insert(it.key(), &it.value());
    return byReference;
}

class TrackMapRebuildingTracksOracle : public ::testing::TestWithParam<Policy> { };

// Tracks whose events are partly filtered out (a changed event among the
// hidden ones), an unshown track holding a changed event, a kept empty track,
// a leaf without changes holding an empty track, a hidden section.
TEST_P(TrackMapRebuildingTracksOracle, GivesThePlainResult)
{
    const PositionableEvent a = dayEvent("A", 1, 5);
    const PositionableEvent b = dayEvent("B", 10, 15);
    const PositionableEvent c = dayEvent("C", 1, 3);
    const PositionableEvent h = dayEvent("H", 4, 6);
    const PositionableEvent d = dayEvent("D", 1, 9);
    const PositionableEvent p = dayEvent("P", 20, 20);
    const PositionableEvent q = dayEvent("Q", 21, 21);
    const PositionableEvent f = dayEvent("F", 1, 2);
    const PositionableEvent g = dayEvent("G", 1, 2);
    const QList<PositionableEvent> ab { a, b };
    // Each call makes lists of its own.
    const auto makeRoot = [&] {
        // S1 has a row for each situation: wholly visible, partly filtered, not shown, empty but
        // kept, and untouched. S2 has no change in its first row, an unmarked empty row, and a row
        // that loses its first and last event.
        return TrackGroupEntry { std::nullopt, false, false,
            TrackGroupContents::subgroups({
                handMadeLeaf("S1",
                    { handMadeTrack(ab, ab), handMadeTrack({ c, h, p }, { c, p }), handMadeTrack({ d }, {}),
                        handMadeTrack({}, {}, true), handMadeTrack({ q }, { q }) }),
                handMadeLeaf("S2",
                    { handMadeTrack({ g }, { g }), handMadeTrack({}, {}),
                        TrackEntry::withEvents({ dayEvent("K", 1, 4), dayEvent("M", 6, 8), dayEvent("N", 9, 11) },
                            true) }),
                handMadeLeaf("S3", { handMadeTrack({ f }, { f }) }, Section::State::hidden),
            }) };
    };
    const TrackGroupEntry root = makeRoot();
    // A moves to 9 to 12 and runs into B at 10 to 15. K moves to 5 to 9 and covers M at 6 to 8, so
    // K and N, taken from the same row, go up together when overlaps are avoided. D is in a row
    // that is not shown and H is filtered out of its row. G, Q, B and M do not change.
    const QHash<DocumentElementID<Event>, PositionableEvent> changes { { eid("A"), dayEvent("A", 9, 12) },
        { eid("C"), dayEvent("C", 2, 4) }, { eid("H"), dayEvent("H", 5, 7) },
        { eid("D"), dayEvent("D", 2, 10) }, { eid("P"), dayEvent("P", 21, 21) },
        { eid("F"), dayEvent("F", 2, 3) }, { eid("K"), dayEvent("K", 5, 9) }, { eid("N"), dayEvent("N", 10, 12) } };

    // The second set lets A overlap B, so that one collision no longer makes a row while K and M
    // still do.
    for (const QSet<Pair>& allowed : { QSet<Pair> {}, QSet<Pair> { Pair(eid("A"), eid("B")) } }) {
        const TrackGroupEntry fast = root.rebuildingTracks(changes, GetParam(), allowed);
        // The reference result has to use the same policy and allowed pairs, as both decide
        // whether a new row is made.
        const TrackGroupEntry plain = plainRebuild(root, changes, GetParam(), allowed);
        EXPECT_EQ(fast, plain) << fast.debugDescription().toStdString() << " vs "
                               << plain.debugDescription().toStdString();
        // In place, on a copy sharing every list with the tree: the tree
        // it was copied from stays as it was.
        TrackGroupEntry edited = root;
        edited.rebuildTracks(changes, GetParam(), allowed);
        EXPECT_EQ(edited, plain);
        EXPECT_EQ(root, makeRoot());
        // In place on a tree that alone holds most of its lists: those are
        // closed up where they are.
        TrackGroupEntry alone = makeRoot();
        alone.rebuildTracks(changes, GetParam(), allowed);
        EXPECT_EQ(alone, plain) << alone.debugDescription().toStdString() << " vs "
                                << plain.debugDescription().toStdString();
        // With the changed versions by reference, as a nudge hands them.
        TrackGroupEntry byReference = root;
        byReference.rebuildTracks(references(changes), GetParam(), allowed);
        EXPECT_EQ(byReference, plain);
        EXPECT_EQ(root, makeRoot());
    }
}

INSTANTIATE_TEST_SUITE_P(Policies, TrackMapRebuildingTracksOracle,
    ::testing::Values(Policy::createNewTrackToAvoidSpanOverlap, Policy::pushDownOneRowToAvoidSpanOverlap,
        Policy::createNewTrackAlways, Policy::useExistingTrack),
    [](const ::testing::TestParamInfo<Policy>& info) {
        // The text becomes part of the test's name, so each policy needs one of its own, made of
        // letters, digits and underscores.
        switch (info.param) {
        case Policy::createNewTrackToAvoidSpanOverlap:
            return std::string("new_track_to_avoid_overlap");
        case Policy::pushDownOneRowToAvoidSpanOverlap:
            return std::string("push_down");
        case Policy::createNewTrackAlways:
            return std::string("new_track_always");
        case Policy::useExistingTrack:
            return std::string("existing_track");
        }
        // Reached only by a value that is none of the enumerators; without it the function could
        // end without returning.
        return std::string("unknown");
    });

// The events to drag and the number of days by which both ends of each are moved, which keeps
// their lengths.
struct DraggedRowsCase {
    std::string name;
    QStringList ids;
    int days;
};

void PrintTo(const DraggedRowsCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapRebuildingTracksFromDraggedRows : public ::testing::TestWithParam<DraggedRowsCase> { };

// The rows a clipping was taken from stand in for the search of every row:
// nested groups, a collapsed and a hidden section (their events are never
// taken), partly filtered rows, an unshown row, a kept empty row, an
// empty unkept row in a leaf the edit does not touch (it goes either way),
// and moves that make events collide in their row.
TEST_P(TrackMapRebuildingTracksFromDraggedRows, GiveThePlainResult)
{
    const DraggedRowsCase& c = GetParam();
    const PositionableEvent a = dayEvent("A", 1, 5);
    const PositionableEvent b = dayEvent("B", 10, 15);
    const QList<PositionableEvent> ab { a, b };
    const PositionableEvent k = dayEvent("K", 3, 7);
    const PositionableEvent l = dayEvent("L", 8, 12);
    // Puts the rows of N1 and N2 one level deeper than those of the other leaves, so finding rows
    // by their lists has to work across levels.
    const TrackGroupEntry nested { makeSection("N"), false, false,
        TrackGroupContents::subgroups({
            handMadeLeaf("N1",
                { handMadeTrack({ dayEvent("G", 1, 2) }, { dayEvent("G", 1, 2) }), handMadeTrack({}, {}),
                    handMadeTrack({ k, l }, { k, l }) }),
            handMadeLeaf("N2", { handMadeTrack({ dayEvent("M", 1, 4) }, { dayEvent("M", 1, 4) }) },
                Section::State::collapsed),
        }) };
    const TrackGroupEntry root { std::nullopt, false, false,
        TrackGroupContents::subgroups({
            handMadeLeaf("S1",
                { handMadeTrack(ab, ab),
                    handMadeTrack({ dayEvent("C", 1, 3), dayEvent("H", 4, 6), dayEvent("P", 20, 20) },
                        { dayEvent("C", 1, 3), dayEvent("P", 20, 20) }),
                    handMadeTrack({ dayEvent("D", 1, 9) }, {}), handMadeTrack({}, {}, true),
                    handMadeTrack({ dayEvent("Q", 21, 21) }, { dayEvent("Q", 21, 21) }) }),
            nested,
            handMadeLeaf("S3", { handMadeTrack({ dayEvent("F", 1, 2) }, { dayEvent("F", 1, 2) }) },
                Section::State::hidden),
            handMadeLeaf("S4",
                { handMadeTrack({ dayEvent("R", 1, 30) }, { dayEvent("R", 1, 30) }),
                    handMadeTrack({ dayEvent("T", 2, 3) }, { dayEvent("T", 2, 3) }) }),
        }) };
    // An empty document is enough to get a map; its tree is replaced by the hand-built one.
    const auto document = makeDocument({}, {});
    TrackMap map = builtMap(*document);
    // The assignment shares the event lists with root. The clipping is taken from the map but the
    // rebuild runs on root, so the lists noted by the one are found in the other only because they
    // are the same lists in memory.
    map.rootTrackGroup = root;
    QList<DocumentElementID<Event>> ids;
    for (const QString& id : c.ids)
        ids.append(eid(id));

    for (const Policy policy : { Policy::createNewTrackToAvoidSpanOverlap,
             Policy::pushDownOneRowToAvoidSpanOverlap, Policy::createNewTrackAlways, Policy::useExistingTrack }) {
        // Made afresh for each policy, so no list from the previous round is carried over.
        DraggedRows rows;
        const DragClipping clipping = map.dragClipping(ids, policy, std::nullopt, {}, 0, 0, &rows);
        QHash<DocumentElementID<Event>, PositionableEvent> changes;
        // Built from what the clipping took, not from the identifiers asked for, so events of
        // hidden or collapsed sections and filtered ones never become changes. The reference
        // rebuild ignores section states and would otherwise move them.
        for (const PositionableEvent& event : clipping.draggedEvents()) {
            PositionableEvent moved = event;
            // The sum has to stay within the month: R, the latest, ends on day 30 and moves by one
            // day at most, to 31.
            moved.date = jan(event.date.day() + c.days);
            moved.end = jan(event.end.day() + c.days);
            changes.insert(event.id, moved);
        }
        // The rows noted by the clipping tell the rebuild where to look, and the overlaps present
        // when the drag began are allowed to stay.
        const TrackGroupEntry fast = root.rebuildingTracks(changes, policy, clipping.initialOverlaps, &rows.lists);
        // Gets no list of rows and searches each one, so a row missing from the clipping's lists
        // would make the two trees differ.
        const TrackGroupEntry plain = plainRebuild(root, changes, policy, clipping.initialOverlaps);
        EXPECT_EQ(fast, plain) << int(policy) << ": " << fast.debugDescription().toStdString() << " vs "
                               << plain.debugDescription().toStdString();
        TrackGroupEntry byReference = root;
        byReference.rebuildTracks(references(changes), policy, clipping.initialOverlaps, &rows.lists);
        EXPECT_EQ(byReference, plain) << int(policy);
    }
}

// Moving by 5 takes K from 3 to 7 onto 8 to 12, exactly where L lies in the same row. In
// untaken_among_the_taken only B, Q and L are taken: M is collapsed away, F is hidden, H is
// filtered out and zz is unknown. T moves below R's long span, which must not matter because R is
// in another row.
INSTANTIATE_TEST_SUITE_P(Cases, TrackMapRebuildingTracksFromDraggedRows,
    ::testing::Values(DraggedRowsCase { "first_rows_of_leaves", { "A", "C", "G" }, 1 },
        DraggedRowsCase { "every_event", { "A", "B", "C", "D", "F", "G", "H", "K", "L", "M", "P", "Q", "R", "T" },
            1 },
        DraggedRowsCase { "colliding_after_the_move", { "A", "K", "T", "P" }, 5 },
        DraggedRowsCase { "untaken_among_the_taken", { "B", "Q", "L", "M", "F", "H", "zz" }, 9 },
        DraggedRowsCase { "one_row_under_a_long_span", { "T" }, 2 }),
    PrintedName());

struct ClippingCase {
    std::string name;
    QStringList ids;
    // Goes to toplevelSectionsHaveHeadersOnTop, which decides whether a top-level leaf without a
    // shown row takes up an empty row.
    bool headersOnTop;
};

void PrintTo(const ClippingCase& c, std::ostream* os)
{
    *os << c.name;
}

// A clipping as the positioned walk hands out the rows: rows' identifiers,
// overlaps, and the lists of the rows that gave events.
struct WalkedClipping {
    // From the first row that gave an event to the last, with empty lists for the rows between.
    QList<QList<QString>> rows;
    QSet<Pair> overlaps;
    // The addresses of the rows' event data, which serve as the rows' identity; they hold only
    // while those lists are neither changed nor copied apart.
    DraggedRowLists lists;
};

WalkedClipping clippingOfWalk(const TrackMap& map, const QList<DocumentElementID<Event>>& ids)
{
    // A set, so an identifier listed twice counts once. Events leave it as they are found, so one
    // shown in two rows is taken from the first only.
    QSet<DocumentElementID<Event>> remaining(ids.cbegin(), ids.cend());
    WalkedClipping walked;
    map.walkPositionedInPlace(
        nullptr,
        [&](const PositionedTrackRef& track, const std::optional<Section>&) {
            // Once all events are found, the rows further down no longer belong to the clipping.
            if (remaining.isEmpty())
                return;
            QList<QString> row;
            // Pointers into the row's own list, used only within this call, while the row is
            // certain to exist.
            QList<const PositionableEvent*> dragged;
            for (const PositionableEvent& event : track.events) {
                if (remaining.contains(event.id)) {
                    row.append(event.id.rawValue());
                    dragged.append(&event);
                }
            }
            // Rows above the first one that gives an event are skipped; after that, a row is
            // recorded even if it gives none.
            if (row.isEmpty() && walked.rows.isEmpty())
                return;
            for (const PositionableEvent* event : dragged) {
                // Compared with each event in the row, dragged or not. When both are dragged the
                // pair is found twice, as K with L and as L with K, and the set has to treat the
                // two as one.
                for (const PositionableEvent& other : track.events) {
                    if (other.id != event->id && overlapsWhenDragBegins(*event, other))
                        walked.overlaps.insert({ event->id, other.id });
                }
                remaining.remove(event->id);
            }
            // Rows that gave nothing are left out, even those recorded as empty between two
            // others.
            if (!row.isEmpty())
                walked.lists.insert(track.events.constData());
            walked.rows.append(row);
        },
        nullptr);
    // If an identifier is never found, the early return is never taken and each row down to the
    // end is recorded, so the empty ones after the last find are cut off here.
    while (!walked.rows.isEmpty() && walked.rows.last().isEmpty())
        walked.rows.removeLast();
    return walked;
}

// The map's clipping of the events, against the walk's; the walk's answer.
WalkedClipping expectClippingAsWalked(const TrackMap& map, const QList<DocumentElementID<Event>>& ids)
{
    // Filled by dragClipping beside its result; compared below with the lists the walk collected.
    DraggedRows rows;
    const DragClipping clipping
        = map.dragClipping(ids, Policy::createNewTrackToAvoidSpanOverlap, std::nullopt, {}, 0, 0, &rows);
    WalkedClipping walked = clippingOfWalk(map, ids);
    EXPECT_EQ(rowIDs(clipping), walked.rows);
    EXPECT_EQ(clipping.initialOverlaps, walked.overlaps);
    EXPECT_EQ(rows.lists, walked.lists);
    // Returned so that a caller can also check that the clipping is not empty, as two empty
    // answers would agree too.
    return walked;
}

class TrackMapDragClippingOracle : public ::testing::TestWithParam<ClippingCase> { };

// The clipping walks the tree itself; its rows must be those of the
// positioned walk: nested groups, collapsed and hidden sections, unshown
// and kept empty rows, leaves without a shown row (an empty row of their
// own, but none at the top level under headers across the top).
TEST_P(TrackMapDragClippingOracle, GivesTheRowsOfThePositionedWalk)
{
    const ClippingCase& c = GetParam();
    const PositionableEvent a = dayEvent("A", 1, 5);
    const PositionableEvent b = dayEvent("B", 3, 15);
    // Three ways for a nested leaf to have nothing to show as a row of events: N0 has no rows, NU
    // only one that is not shown, and NC is collapsed and empty. N2 is collapsed but does hold an
    // event.
    const TrackGroupEntry nested { makeSection("N"), false, false,
        TrackGroupContents::subgroups({
            handMadeLeaf("N1",
                { handMadeTrack({ dayEvent("G", 1, 2) }, { dayEvent("G", 1, 2) }), handMadeTrack({}, {}),
                    handMadeTrack({ dayEvent("K", 3, 7), dayEvent("L", 5, 12) },
                        { dayEvent("K", 3, 7), dayEvent("L", 5, 12) }) }),
            handMadeLeaf("N0", {}),
            handMadeLeaf("NU", { handMadeTrack({ dayEvent("U", 1, 2) }, {}) }),
            handMadeLeaf("N2", { handMadeTrack({ dayEvent("M", 1, 4) }, { dayEvent("M", 1, 4) }) },
                Section::State::collapsed),
            handMadeLeaf("NC", {}, Section::State::collapsed),
        }) };
    const TrackGroupEntry root { std::nullopt, false, false,
        TrackGroupContents::subgroups({
            handMadeLeaf("S1",
                { handMadeTrack({ a, b }, { a, b }),
                    handMadeTrack({ dayEvent("C", 1, 3), dayEvent("H", 4, 6), dayEvent("P", 20, 20) },
                        { dayEvent("C", 1, 3), dayEvent("P", 20, 20) }),
                    handMadeTrack({ dayEvent("D", 1, 9) }, {}), handMadeTrack({}, {}, true),
                    handMadeTrack({ dayEvent("Q", 21, 21) }, { dayEvent("Q", 21, 21) }) }),
            handMadeLeaf("S0", {}),
            nested,
            handMadeLeaf("S3", { handMadeTrack({ dayEvent("F", 1, 2) }, { dayEvent("F", 1, 2) }) },
                Section::State::hidden),
            handMadeLeaf("S4",
                { handMadeTrack({ dayEvent("R", 1, 30) }, { dayEvent("R", 1, 30) }),
                    handMadeTrack({ dayEvent("T", 2, 3) }, { dayEvent("T", 2, 3) }) }),
        }) };
    const auto document = makeDocument({}, {});
    TrackMap map = builtMap(*document);
    map.rootTrackGroup = root;
    // Set after the tree is replaced and before the clipping, since both the clipping and the walk
    // depend on it.
    map.toplevelSectionsHaveHeadersOnTop = c.headersOnTop;
    QList<DocumentElementID<Event>> ids;
    for (const QString& id : c.ids)
        ids.append(eid(id));

    expectClippingAsWalked(map, ids);
}

// B, K and R lie in S1, N1 and S4, so the clipping runs across each empty, collapsed and hidden
// leaf between them, and the two header settings differ in what S0 contributes. In untaken_only no
// event is in a shown place, so both sides must give no rows. Listing K and B twice must not
// change anything.
INSTANTIATE_TEST_SUITE_P(Cases, TrackMapDragClippingOracle,
    ::testing::Values(ClippingCase { "across_empty_leaves_headers_on_top", { "B", "K", "R" }, true },
        ClippingCase { "across_empty_leaves_headers_on_left", { "B", "K", "R" }, false },
        ClippingCase { "every_event",
            { "A", "B", "C", "D", "F", "G", "H", "K", "L", "M", "P", "Q", "R", "T", "U" }, true },
        ClippingCase { "untaken_only", { "D", "H", "M", "F", "U", "zz" }, false },
        ClippingCase { "last_row_only", { "T" }, false },
        ClippingCase { "listed_twice", { "K", "B", "R", "B", "K" }, true }),
    PrintedName());

struct LargeClippingCase {
    std::string name;
    // Every `every`th event from the `first`, and extra identifiers.
    int first;
    // Zero turns the stepping off and leaves only the extra identifiers.
    int every;
    QStringList extra;
    // Whether at least one of the identifiers can be found in a shown row.
    bool anyShown = true;
};

void PrintTo(const LargeClippingCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapLargeDragClippingOracle : public ::testing::TestWithParam<LargeClippingCase> { };

// Enough events that the identifiers sought collide in any table of them:
// sixty leaves of rows of up to nine overlapping events (spans and points),
// collapsed leaves, leaves without rows, one event shown in
// two rows (gathered from the first only), one identifier whose text is
// another's canonical equivalent.
TEST_P(TrackMapLargeDragClippingOracle, GivesTheRowsOfThePositionedWalk)
{
    const LargeClippingCase& c = GetParam();
    // The numbered identifiers in the order they were made, including those in collapsed leaves,
    // so a case can seek events that must not be taken.
    QList<QString> order;
    TrackGroupList leaves;
    for (int leaf = 0; leaf < 60; ++leaf) {
        TrackList tracks;
        // Gives leaves 0, 4, 8 and so on no rows at all, and the others one to three.
        for (int track = 0; track < leaf % 4; ++track) {
            QList<PositionableEvent> events;
            for (int k = 0; k < (leaf + track) % 10; ++k) {
                const QString id = QStringLiteral("E%1").arg(order.size());
                order.append(id);
                // Days run from 1 to 23, and each third event is a point. For k = 1 the span is 4
                // to 10, and k = 2 gives the point 7 inside it, so rows hold overlaps of both
                // kinds.
                const int start = 1 + (k * 3) % 20;
                events.append(dayEvent(id, start, k % 3 == 2 ? start : start + 1 + (k * 5) % 9));
            }
            // Leaf 17 has exactly one row and is not collapsed, so this event is shown. It is
            // spelled with a combining accent, while the cases ask for it with the single accented
            // letter.
            if (leaf == 17 && track == 0)
                events.append(dayEvent(QStringLiteral("Cafe\u0301"), 2, 9));
            // Both leaves have three rows, the least that makes track 2 exist, and neither is
            // collapsed. Another choice of leaves has to satisfy both conditions, or the event is
            // not shown twice.
            if ((leaf == 35 || leaf == 47) && track == 2)
                events.append(dayEvent(QStringLiteral("twice"), 3, 6));
            tracks.append(handMadeTrack(events, events));
        }
        // Collapses leaves 5, 18, 31, 44 and 57. All but 44 have rows, so some of the numbered
        // identifiers can never be taken.
        leaves.push_back(handMadeLeaf(QStringLiteral("S%1").arg(leaf), tracks,
            leaf % 13 == 5 ? Section::State::collapsed : Section::State::normal));
    }
    const auto document = makeDocument({}, {});
    TrackMap map = builtMap(*document);
    map.rootTrackGroup = { std::nullopt, false, false, TrackGroupContents::subgroups(leaves) };
    // With headers not on top, the leaves without rows contribute an empty row each, which gives
    // gaps inside the clipping.
    map.toplevelSectionsHaveHeadersOnTop = false;

    QList<DocumentElementID<Event>> ids;
    // The test on the step comes first: with a step of zero the loop would never end.
    for (qsizetype k = c.first; c.every > 0 && k < order.size(); k += c.every)
        ids.append(eid(order.at(k)));
    for (const QString& id : c.extra)
        ids.append(eid(id));
    ASSERT_GT(ids.size(), 0);

    const WalkedClipping walked = expectClippingAsWalked(map, ids);
    // Agreement alone would also hold if both sides found nothing, so each case states whether
    // something must be found.
    EXPECT_EQ(!walked.rows.isEmpty(), c.anyShown);
}

// E99999 is far beyond the number of events made, at most 60 leaves of 3 rows of 9. The accented
// identifier on its own must find its event despite the different spelling, and the one shown
// twice must give a single row.
INSTANTIATE_TEST_SUITE_P(Cases, TrackMapLargeDragClippingOracle,
    ::testing::Values(LargeClippingCase { "every_event", 0, 1, { "twice", "Caf\u00e9" } },
        LargeClippingCase { "every_third", 1, 3, {} },
        LargeClippingCase { "every_tenth_and_unknown", 4, 10, { "zz", "E99999", "twice" } },
        LargeClippingCase { "canonical_equivalent_alone", 0, 0, { "Caf\u00e9" } },
        LargeClippingCase { "shown_twice_alone", 0, 0, { "twice" } },
        LargeClippingCase { "none_shown", 0, 0, { "zz", "E99999", "" }, false }),
    PrintedName());

TEST(TrackMapRebuildingTracks, LeavesWithoutChangesStayShared)
{
    const auto document
        = makeDocument({ { "S" }, { "T" } }, { { "E1", "S", 1, 5, 0 }, { "E3", "T", 1, 5, 0 } });
    const TrackMap map = builtMap(*document);
    // Only E1 in S changes. The map is const, so the result has to be a tree of its own.
    const TrackGroupEntry rebuilt = map.rootTrackGroup.rebuildingTracks(
        { { eid("E1"), PositionableEvent(eventFrom({ "E1", "S", 2, 6 })) } }, Policy::useExistingTrack, {});
    EXPECT_EQ(rebuilt.debugDescription(), "- {S {[E1]} T {[E3]}}");
    // Returns the list by value; the copy shares its data with the list in the tree, so the
    // sharing checks still speak about the tree.
    const auto tracksAt = [](const TrackGroupEntry& root, qsizetype i) {
        return *root.contents.subgroupList()->at(std::size_t(i)).contents.trackList();
    };
    // T has no change, so its list is still the map's own. S had to be written to and therefore
    // must have a separate list, otherwise the map would have changed with it.
    EXPECT_TRUE(tracksAt(rebuilt, 1).isSharedWith(tracksAt(map.rootTrackGroup, 1)));
    EXPECT_FALSE(tracksAt(rebuilt, 0).isSharedWith(tracksAt(map.rootTrackGroup, 0)));
}

// A set of events moved one step in a direction, and the whole map expected afterwards.
struct VerticalCase {
    std::string name;
    QStringList ids;
    UpOrDown direction;
    Policy policy;
    QString expected;
};

void PrintTo(const VerticalCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapMoveVertically : public ::testing::TestWithParam<VerticalCase> { };

// S: [E1 E2] [E3 E5] [E6 E8]; T: [E4] [E7]. E3 collides with E1 and E6, E5
// with E8; nothing else collides across rows.
TEST_P(TrackMapMoveVertically, MovesOneShownRow)
{
    const VerticalCase& c = GetParam();
    // Events that only touch do not collide: E1 ends on day 5, the day on which E6 starts, so the
    // two may share a row.
    const auto document = makeDocument({ { "S" }, { "T" } },
        { { "E1", "S", 1, 5, 0 }, { "E2", "S", 10, 15, 0 }, { "E3", "S", 3, 6, 1 }, { "E5", "S", 20, 25, 1 },
            { "E6", "S", 5, 8, 2 }, { "E8", "S", 20, 22, 2 }, { "E4", "T", 1, 5, 0 },
            { "E7", "T", 1, 5, 1 } });
    TrackMap map = builtMap(*document);
    // The expected texts make sense only from this starting layout, so a case stops here if it is
    // not met.
    ASSERT_EQ(map.debugDescription(), "- {S {[E1 E2] [E3 E5] [E6 E8]} T {[E4] [E7]}}");
    QSet<DocumentElementID<Event>> ids;
    for (const QString& id : c.ids)
        ids.insert(eid(id));
    map.moveEventsVertically(ids, c.direction, c.policy);
    EXPECT_EQ(map.debugDescription(), c.expected);
}

// E1 moving down meets E3 in the next row, passes it and joins E6 and E8. E3 meets E6, finds no
// row left and gets a new one at the bottom of S. A row changes section only when it is emptied by
// the move, as with E6 and E8 together, or when the policy uses existing rows. In
// down_two_rows_at_once, E5 has left its row by the time E2 joins E3, and is itself pushed past
// E8. At the top and bottom of the map, events return to where they were.
INSTANTIATE_TEST_SUITE_P(Cases, TrackMapMoveVertically,
    ::testing::Values(
        VerticalCase { "down_into_a_free_row", { "E2" }, UpOrDown::down,
            Policy::createNewTrackToAvoidSpanOverlap, "- {S {[E1] [E2 E3 E5] [E6 E8]} T {[E4] [E7]}}" },
        VerticalCase { "down_over_a_colliding_row", { "E1" }, UpOrDown::down,
            Policy::createNewTrackToAvoidSpanOverlap, "- {S {[E2] [E3 E5] [E1 E6 E8]} T {[E4] [E7]}}" },
        VerticalCase { "down_with_no_free_row_makes_one", { "E3" }, UpOrDown::down,
            Policy::createNewTrackToAvoidSpanOverlap, "- {S {[E1 E2] [E5] [E6 E8] [E3]} T {[E4] [E7]}}" },
        VerticalCase { "down_always_makes_a_row_past_the_next", { "E2" }, UpOrDown::down,
            Policy::createNewTrackAlways, "- {S {[E1] [E3 E5] [E2] [E6 E8]} T {[E4] [E7]}}" },
        VerticalCase { "down_existing_joins_the_next_row", { "E1" }, UpOrDown::down, Policy::useExistingTrack,
            "- {S {[E2] [E1 E3 E5] [E6 E8]} T {[E4] [E7]}}" },
        VerticalCase { "down_from_a_shared_last_row_makes_a_row_below", { "E6" }, UpOrDown::down,
            Policy::createNewTrackToAvoidSpanOverlap, "- {S {[E1 E2] [E3 E5] [E8] [E6]} T {[E4] [E7]}}" },
        VerticalCase { "down_from_an_emptied_last_row_to_the_next_section", { "E6", "E8" }, UpOrDown::down,
            Policy::createNewTrackToAvoidSpanOverlap, "- {S {[E1 E2] [E3 E5]} T {[E6 E8] [E4] [E7]}}" },
        VerticalCase { "down_existing_from_the_last_row_joins_the_next_sections_first", { "E6" },
            UpOrDown::down, Policy::useExistingTrack, "- {S {[E1 E2] [E3 E5] [E8]} T {[E4 E6] [E7]}}" },
        VerticalCase { "down_from_the_bottom_of_the_map_comes_back", { "E7" }, UpOrDown::down,
            Policy::createNewTrackToAvoidSpanOverlap, "- {S {[E1 E2] [E3 E5] [E6 E8]} T {[E4] [E7]}}" },
        VerticalCase { "down_two_rows_at_once", { "E2", "E5" }, UpOrDown::down,
            Policy::createNewTrackToAvoidSpanOverlap, "- {S {[E1] [E2 E3] [E6 E8] [E5]} T {[E4] [E7]}}" },
        VerticalCase { "up_from_a_shared_top_row_makes_a_row_above", { "E1" }, UpOrDown::up,
            Policy::createNewTrackToAvoidSpanOverlap, "- {S {[E1] [E2] [E3 E5] [E6 E8]} T {[E4] [E7]}}" },
        VerticalCase { "up_from_an_emptied_top_row_to_the_previous_section", { "E4" }, UpOrDown::up,
            Policy::createNewTrackToAvoidSpanOverlap, "- {S {[E1 E2] [E3 E5] [E6 E8] [E4]} T {[E7]}}" },
        VerticalCase { "up_into_a_free_row", { "E5" }, UpOrDown::up, Policy::createNewTrackToAvoidSpanOverlap,
            "- {S {[E1 E2 E5] [E3] [E6 E8]} T {[E4] [E7]}}" },
        VerticalCase { "up_from_the_top_of_the_map_comes_back", { "E1", "E2" }, UpOrDown::up,
            Policy::createNewTrackToAvoidSpanOverlap, "- {S {[E1 E2] [E3 E5] [E6 E8]} T {[E4] [E7]}}" },
        VerticalCase { "unknown_events_change_nothing", { "zz" }, UpOrDown::down,
            Policy::createNewTrackAlways, "- {S {[E1 E2] [E3 E5] [E6 E8]} T {[E4] [E7]}}" }),
    PrintedName());

} // namespace
} // namespace vellumark
