#include "TrackMapFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// Two leaves. A: numbered rows 0 (three days), 1, 3 (two events on one
// day) and 5, and rows of their own, three of them starting on one day (two alike
// but for the identifier). B: a numbered row and one event on a day it
// shares with an event of A.
const QList<SectionSpec> replacementSections { { "A" }, { "B" } };
const QList<EventSpec> replacementEvents {
    { "a1", "A", 2, 2, 0 },
    { "a2", "A", 5, 5, 0 },
    { "a5", "A", 7, 7, 0 },
    { "a6", "A", 2, 2, 3 },
    { "a7", "A", 2, 2, 3 },
    { "a10", "A", 6, 6, 1 },
    { "a11", "A", 3, 3, 5 },
    { "a3", "A", 3, 6 },
    { "a4", "A", 4, 4 },
    { "a9", "A", 4, 4 },
    { "a8", "A", 4, 8 },
    { "b1", "B", 4, 9 },
    { "b2", "B", 1, 1, 1 },
};

struct ReplacementCase {
    const char* name;
    QList<QString> retitled;
    QList<QString> deleted;
    // The start day the change names for the deleted events' old versions,
    // when not the one the map holds.
    std::optional<int> claimedOldDay = std::nullopt;
};

class TrackMapReplacement : public ::testing::TestWithParam<ReplacementCase> { };

// Events that keep their places or go are edited in the map in place; the
// map is then the one a build of the edited document gives.
TEST_P(TrackMapReplacement, GivesTheMapABuildGives)
{
    const ReplacementCase& c = GetParam();
    const std::unique_ptr<TimelineDocument> document = makeDocument(replacementSections, replacementEvents);
    TrackMap map = builtMap(*document);

    QList<Event> oldEvents;
    for (const QString& id : c.retitled + c.deleted) {
        Event old = *document->events().lookup(EventID(id));
        if (c.claimedOldDay && c.deleted.contains(id))
            old.date = jan(*c.claimedOldDay);
        oldEvents.append(old);
    }
    document->update(QStringLiteral("Edit"), [&](TimelineDocument::Mutation& m) {
        for (const QString& id : c.retitled)
            m.updateEvent(
                EventID(id), [](Event& e) { e.title = RichText::fromString(QStringLiteral("New")); });
        for (const QString& id : c.deleted)
            m.deleteEvent(EventID(id));
    });
    QList<Event> newEvents;
    for (const QString& id : c.retitled)
        newEvents.append(*document->events().lookup(EventID(id)));

    ASSERT_TRUE(map.replaceEventsInPlace(oldEvents, newEvents));
    EXPECT_EQ(map.debugDescription(), builtMap(*document).debugDescription());
    EXPECT_EQ(map.rootTrackGroup, builtMap(*document).rootTrackGroup);
}

// The map writes its rows where they are only when nothing else holds
// them: a tree handed out before the change keeps the rows it had.
TEST(TrackMapReplacementSharing, LeavesATreeHandedOutBeforeAsItWas)
{
    const std::unique_ptr<TimelineDocument> document = makeDocument(replacementSections, replacementEvents);
    TrackMap map = builtMap(*document);
    const TrackGroupEntry handedOut = map.rootTrackGroup;
    const TrackGroupEntry builtBefore = builtMap(*document).rootTrackGroup;
    const QList<Event> oldEvents { *document->events().lookup(EventID(QStringLiteral("a1"))),
        *document->events().lookup(EventID(QStringLiteral("a4"))) };
    document->update(QStringLiteral("Delete"), [&](TimelineDocument::Mutation& m) {
        m.deleteEvents({ EventID(QStringLiteral("a1")), EventID(QStringLiteral("a4")) });
    });

    ASSERT_TRUE(map.replaceEventsInPlace(oldEvents, {}));
    EXPECT_EQ(map.rootTrackGroup, builtMap(*document).rootTrackGroup);
    EXPECT_EQ(handedOut, builtBefore);
}

// A tree handed out before the change (as a record of the numbers written
// holds one) keeps every level as it was, and the map writes only the lists
// on the path to the edited leaf: the other groups still share theirs.
TEST(TrackMapReplacementSharing, WritesOnlyThePathToTheEditedLeaf)
{
    const QList<SectionSpec> sections { { "P" }, { "C1", "P" }, { "C2", "P" }, { "Q" }, { "D", "Q" } };
    const QList<EventSpec> events {
        { "c1", "C1", 2, 4, 0 },
        { "c2", "C1", 5, 5 },
        { "c3", "C2", 3, 3, 0 },
        { "d1", "D", 2, 6, 0 },
    };
    const std::unique_ptr<TimelineDocument> document = makeDocument(sections, events);
    TrackMap map = builtMap(*document);
    const TrackGroupEntry handedOut = map.rootTrackGroup;
    const TrackGroupEntry builtBefore = builtMap(*document).rootTrackGroup;
    const QList<Event> oldEvents { *document->events().lookup(EventID(QStringLiteral("c2"))) };
    document->update(QStringLiteral("Rename"), [](TimelineDocument::Mutation& m) {
        m.updateEvent(EventID(QStringLiteral("c2")),
            [](Event& e) { e.title = RichText::fromString(QStringLiteral("New")); });
    });

    ASSERT_TRUE(
        map.replaceEventsInPlace(oldEvents, { *document->events().lookup(EventID(QStringLiteral("c2"))) }));
    EXPECT_EQ(map.rootTrackGroup, builtMap(*document).rootTrackGroup);
    EXPECT_EQ(handedOut, builtBefore);

    // Root: [P: [C1, C2], Q: [D]].
    const auto child = [](const TrackGroupEntry& group, std::size_t i) -> const TrackGroupEntry& {
        return std::as_const(group.contents).subgroupList()->at(i);
    };
    const TrackGroupEntry& p = child(map.rootTrackGroup, 0);
    const TrackGroupEntry& pBefore = child(handedOut, 0);
    ASSERT_EQ(p.section->id, SectionID(QStringLiteral("P")));
    EXPECT_FALSE(map.rootTrackGroup.contents.sharesSubgroupsWith(handedOut.contents));
    EXPECT_FALSE(p.contents.sharesSubgroupsWith(pBefore.contents));
    EXPECT_TRUE(child(map.rootTrackGroup, 1).contents.sharesSubgroupsWith(child(handedOut, 1).contents));
    EXPECT_FALSE(child(p, 0).contents.trackList()->isSharedWith(*child(pBefore, 0).contents.trackList()));
    EXPECT_TRUE(child(p, 1).contents.trackList()->isSharedWith(*child(pBefore, 1).contents.trackList()));
}

// An unfiltered build notes where each leaf is, so that the first change
// applied in place need not walk the tree for them: every leaf's path, and
// only leaves', leading to that leaf.
TEST(TrackMapReplacementLeafPaths, NotedByAnUnfilteredBuildForEveryLeaf)
{
    const QList<SectionSpec> sections { { "P" }, { "C1", "P" }, { "C2", "P" }, { "G", "C2" }, { "Q" } };
    const QList<EventSpec> events { { "c1", "C1", 2, 4, 0 }, { "g1", "G", 3, 3 }, { "q1", "Q", 2, 6 } };
    const std::unique_ptr<TimelineDocument> document = makeDocument(sections, events);
    const TrackMap map = builtMap(*document);

    QHash<std::optional<SectionID>, QList<qsizetype>> expected;
    map.rootTrackGroup.walkTrackMap(
        TreeIndexPath(),
        [&](const TrackGroupEntry& group, const TreeIndexPath& path) {
            if (group.contents.holdsTracks())
                expected.insert(group.section ? std::optional(group.section->id) : std::nullopt, path.indexes);
        },
        nullptr, nullptr);
    QHash<std::optional<SectionID>, QList<qsizetype>> noted;
    for (auto it = map.knownLeafPaths().cbegin(); it != map.knownLeafPaths().cend(); ++it)
        noted.insert(it.key(), QList<qsizetype>(it->cbegin(), it->cend()));
    EXPECT_EQ(noted, expected);
    EXPECT_EQ(noted.size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapReplacement,
    ::testing::Values(ReplacementCase { "retitle_events_of_two_leaves", { "a2", "b1" }, {} },
        ReplacementCase {
            "retitle_events_of_numbered_rows_and_rows_of_their_own", { "a5", "a7", "a9", "b2" }, {} },
        ReplacementCase { "delete_the_first_of_a_shared_row", {}, { "a1" } },
        ReplacementCase { "delete_the_middle_and_last_of_a_shared_row", {}, { "a2", "a5" } },
        ReplacementCase { "delete_one_of_two_on_a_day_of_a_row", {}, { "a7" } },
        ReplacementCase { "empty_a_shared_row", {}, { "a1", "a2", "a5" } },
        ReplacementCase { "delete_from_rows_with_gaps_between_their_numbers", { "a10" }, { "a11", "a6" } },
        ReplacementCase {
            "empty_every_numbered_row_of_a_leaf", { "a3" }, { "a1", "a2", "a5", "a6", "a7", "a10", "a11" } },
        ReplacementCase { "delete_rows_of_their_own_in_two_leaves", {}, { "a3", "a4", "b1" } },
        ReplacementCase { "empty_a_leaf", {}, { "b1", "b2" } },
        ReplacementCase { "delete_rows_of_their_own_starting_on_one_day", {}, { "a9", "a8" } },
        ReplacementCase { "delete_an_event_named_twice", {}, { "a2", "a2" } },
        ReplacementCase { "retitle_one_and_delete_another_on_its_day", { "b1" }, { "a4" } },
        ReplacementCase { "deleted_events_named_with_another_day", { "a3" }, { "a1", "a4" }, 20 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
