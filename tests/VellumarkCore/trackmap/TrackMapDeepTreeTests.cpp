#include "TrackMapFixture.h"

#include <VellumarkCore/trackmap/TrackPlacements.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using State = Section::State;

// Sections nested as deep as a file may make them: every walk over the tree
// keeps its own stack, so none of them may exhaust the thread's.
constexpr qsizetype deepChain = 20'000;

QString level(qsizetype i)
{
    return QStringLiteral("S%1").arg(i);
}

// S0 holds S1 holds ... S(depth-1), whose state is `deepest` and which holds
// the one event E1 (tagged "x").
std::unique_ptr<TimelineDocument> chainDocument(qsizetype depth, State deepest = State::normal)
{
    QList<SectionSpec> sections;
    sections.reserve(depth);
    for (qsizetype i = 0; i < depth; ++i)
        sections.append({ level(i), i == 0 ? QString() : level(i - 1), i == depth - 1 ? deepest : State::normal });
    return makeDocument(sections, { { "E1", level(depth - 1), 1, 2, std::nullopt, { "x" } } });
}

struct WalkCounts {
    qsizetype tops = 0;
    qsizetype rows = 0;
    qsizetype bottoms = 0;
    qsizetype deepestPath = 0;
};

WalkCounts positionedWalk(const TrackMap& map)
{
    WalkCounts counts;
    map.walkPositionedInPlace(
        [&](const PositionedTrackGroup& group) {
            ++counts.tops;
            counts.deepestPath = std::max(counts.deepestPath, group.path.count());
        },
        [&](const PositionedTrackRef& row, const std::optional<Section>&) {
            if (!row.isPlaceholder)
                ++counts.rows;
        },
        [&](const PositionedTrackGroupBottom&) { ++counts.bottoms; });
    return counts;
}

TEST(TrackMapDeepTree, AChainOfTwentyThousandSectionsBuildsWalksCopiesAndGoes)
{
    const auto document = chainDocument(deepChain);
    auto map = std::make_unique<TrackMap>(builtMap(*document));
    EXPECT_EQ(map->maximumGroupDepth, deepChain);

    const WalkCounts walked = positionedWalk(*map);
    EXPECT_EQ(walked.tops, deepChain + 1) << "every section and the root";
    EXPECT_EQ(walked.bottoms, deepChain + 1);
    EXPECT_EQ(walked.rows, 1);
    EXPECT_EQ(walked.deepestPath, deepChain);

    qsizetype groups = 0;
    qsizetype tracks = 0;
    map->rootTrackGroup.walkTrackMap(
        TreeIndexPath(), [&](const TrackGroupEntry&, const TreeIndexPath&) { ++groups; },
        [&](const TrackEntry&, qsizetype, const TreeIndexPath& path, const std::optional<Section>& leaf) {
            ++tracks;
            EXPECT_EQ(path.count(), deepChain);
            EXPECT_EQ(leaf->id, SectionID(level(deepChain - 1)));
        },
        nullptr);
    EXPECT_EQ(groups, deepChain + 1);
    EXPECT_EQ(tracks, 1);

    qsizetype sectionsPlaced = 0;
    std::optional<std::int64_t> eventNumber;
    const std::int64_t next = map->rootTrackGroup.visitTracks(
        0, [&](const SectionID&, const std::optional<SectionID>&, std::int64_t) { ++sectionsPlaced; },
        [&](const EventID&, const std::optional<SectionID>&, std::int64_t number) { eventNumber = number; });
    EXPECT_EQ(sectionsPlaced, deepChain);
    EXPECT_EQ(eventNumber, deepChain) << "after every section's own number";
    EXPECT_EQ(next, deepChain + 1);

    // Copies, comparisons and destruction go level by level too.
    TrackGroupEntry copy = map->rootTrackGroup;
    EXPECT_EQ(copy, map->rootTrackGroup);
    EXPECT_TRUE(map->isAsBuilt());
    TrackGroupEntry assigned;
    assigned = copy;
    EXPECT_EQ(assigned, copy);
    copy = TrackGroupEntry();
    EXPECT_NE(copy, assigned);

    // A filter applied to the same contents rebuilds the tree from the last build.
    map->rebuildTrackMap(EventFilter::hasTag("y"), FilteringOptions::hideSectionsWithoutMatches, false);
    EXPECT_EQ(positionedWalk(*map).tops, 1) << "no section shows without a match below it";
    map->rebuildTrackMap(EventFilter::hasTag("x"), FilteringOptions::hideSectionsWithoutMatches, false);
    EXPECT_EQ(positionedWalk(*map).rows, 1);
    map.reset();
}

// Section edits and drags go down the chain in a loop too: the section
// moved, the group rewritten at the bottom, the dragged event put back.
TEST(TrackMapDeepTree, EditsAndDragsReachTheBottomOfTheChain)
{
    const auto document = chainDocument(deepChain);
    TrackMap map = builtMap(*document);
    const TreeIndexPath deepest(QList<qsizetype>(deepChain, 0));

    auto found = map.rootTrackGroup.findSection(SectionID(level(deepChain - 1)));
    ASSERT_TRUE(found);
    auto& [group, without, path] = *found;
    EXPECT_EQ(path, deepest);
    EXPECT_EQ(group.section->id, SectionID(level(deepChain - 1)));
    EXPECT_EQ(without.groupAtPath(deepest.droppingLast())->nestingStatus(), NestingStatus::emptyLeaf)
        << "its parent is left an empty leaf";
    const std::optional<TrackGroupEntry> restored = without.insertGroup(group, deepest);
    ASSERT_TRUE(restored);
    EXPECT_EQ(*restored, map.rootTrackGroup);

    const TrackGroupEntry renamed = map.rootTrackGroup.update(deepest, [](const TrackGroupEntry& leaf) {
        TrackGroupEntry changed = leaf;
        changed.section->title = RichText::fromString(QStringLiteral("Bottom"));
        return changed;
    });
    EXPECT_EQ(renamed.groupAtPath(deepest)->section->title.string(), QStringLiteral("Bottom"));

    const QString described = map.debugDescription();
    EXPECT_TRUE(described.startsWith(QStringLiteral("- {S0 {S1 {"))) << described.left(40).toStdString();
    EXPECT_TRUE(described.endsWith(QStringLiteral("{[E1]}") + QString(deepChain, u'}')));

    const DragClipping clipping = map.dragClipping(
        { EventID(QStringLiteral("E1")) }, EventInjectionTrackPolicy::useExistingTrack, std::nullopt, {}, 0, 0);
    EXPECT_EQ(clipping.eventsByTrack.size(), 1);
    map.keepTracksOfEvents({ EventID(QStringLiteral("E1")) });
    map.insertEvents({ { PositionableEvent(eventFrom({ "E1", level(deepChain - 1), 20, 21 })) } },
        NewEventVerticalPlacement::atAbsoluteY(0), true, EventInjectionTrackPolicy::createNewTrackAlways, {});
    map.tidyGroups();
    const TrackList& tracks = *map.rootTrackGroup.groupAtPath(deepest)->contents.trackList();
    ASSERT_EQ(tracks.size(), 1) << "the emptied row goes at the tidy-up";
    EXPECT_EQ(tracks[0].visibleEvents.at(0).date, jan(20));
}

// The chain with S(depth-1) holding E1 and E2 in one row, and a top-level
// section T after it holding E3.
std::unique_ptr<TimelineDocument> chainThenSection(qsizetype depth, State deepest)
{
    QList<SectionSpec> sections;
    sections.reserve(depth + 1);
    for (qsizetype i = 0; i < depth; ++i)
        sections.append(
            { level(i), i == 0 ? QString() : level(i - 1), i == depth - 1 ? deepest : State::normal });
    sections.append({ QStringLiteral("T") });
    return makeDocument(sections,
        { { "E1", level(depth - 1), 1, 2, 0 }, { "E2", level(depth - 1), 10, 11, 0 },
            { "E3", "T", 1, 2, 0 } });
}

const TrackList& deepestTracks(const TrackMap& map)
{
    return *map.rootTrackGroup.groupAtPath(TreeIndexPath(QList<qsizetype>(deepChain, 0)))
                ->contents.trackList();
}

// Keep marks go only to the rows of groups that show, found once for the
// whole chain.
TEST(TrackMapDeepTree, KeepMarksReachOnlyAShownBottom)
{
    const QList<EventID> ids { EventID(QStringLiteral("E1")) };
    for (const State deepest : { State::normal, State::hidden }) {
        SCOPED_TRACE(deepest == State::normal ? "shown" : "hidden");
        const auto document = chainThenSection(deepChain, deepest);
        TrackMap kept = builtMap(*document);
        kept.keepTracksHoldingEvents(ids);
        EXPECT_EQ(deepestTracks(kept).at(0).keepEvenIfEmpty, deepest == State::normal);
        TrackMap noted = builtMap(*document);
        noted.keepAndNotePlacesOfEvents(ids);
        EXPECT_EQ(deepestTracks(noted).at(0).keepEvenIfEmpty, deepest == State::normal);
        noted.notePlacesOfEvents(ids);
    }
}

// A row moved a step down leaves the bottom of the chain for the next
// section, and back up returns; moved up past the top, it is put back into
// the first shown leaf, the bottom of the chain.
TEST(TrackMapDeepTree, RowMovesCrossTheBottomOfTheChain)
{
    const auto document = chainThenSection(deepChain, State::normal);
    TrackMap map = builtMap(*document);
    const QSet<EventID> ids { EventID(QStringLiteral("E1")), EventID(QStringLiteral("E2")) };
    const auto tail = [&] { return map.debugDescription().right(40).toStdString(); };

    map.moveEventsVertically(
        ids, UpOrDown::down, EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
    EXPECT_TRUE(deepestTracks(map).isEmpty()) << tail();
    EXPECT_TRUE(map.debugDescription().endsWith(QStringLiteral("T {[E1 E2] [E3]}}"))) << tail();

    map.moveEventsVertically(ids, UpOrDown::up, EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
    EXPECT_TRUE(map.debugDescription().endsWith(
        QStringLiteral("{[E1 E2]}") + QString(deepChain - 1, u'}') + QStringLiteral(" T {[E3]}}")))
        << tail();

    map.moveEventsVertically(ids, UpOrDown::up, EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
    ASSERT_EQ(deepestTracks(map).size(), 1) << tail();
    EXPECT_EQ(deepestTracks(map).at(0).assignedEvents.size(), 2);
}

// Whether a parent shows depends on the whole chain below it: a hidden
// section at the bottom, or a filter that hides sections without matches,
// hides every level above, and one shown leaf shows them all.
struct DeepVisibilityCase {
    std::string name;
    State deepest;
    EventFilter filter;
    FilteringOptions options;
    qsizetype shownSections;
};

void PrintTo(const DeepVisibilityCase& c, std::ostream* out)
{
    *out << c.name;
}

class TrackMapDeepVisibility : public ::testing::TestWithParam<DeepVisibilityCase> { };

TEST_P(TrackMapDeepVisibility, IsDecidedForTheWholeChain)
{
    const DeepVisibilityCase& c = GetParam();
    const auto document = chainDocument(deepChain, c.deepest);
    TrackMap map(*document);
    map.rebuildTrackMap(c.filter, c.options, false);
    EXPECT_EQ(positionedWalk(map).tops, c.shownSections + 1);
    const TrackGroupEntry* top = &map.rootTrackGroup.contents.subgroupList()->front();
    EXPECT_EQ(top->isVisible(), c.shownSections > 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapDeepVisibility,
    ::testing::Values(DeepVisibilityCase { "all_shown", State::normal, EventFilter::any(), {}, deepChain },
        DeepVisibilityCase { "deepest_hidden", State::hidden, EventFilter::any(), {}, 0 },
        DeepVisibilityCase { "filter_without_match_hides_all", State::normal, EventFilter::hasTag("y"),
            FilteringOptions::hideSectionsWithoutMatches, 0 },
        DeepVisibilityCase { "filter_matching_deepest_shows_all", State::normal, EventFilter::hasTag("x"),
            FilteringOptions::hideSectionsWithoutMatches, deepChain }),
    [](const ::testing::TestParamInfo<DeepVisibilityCase>& info) { return info.param.name; });

} // namespace
} // namespace vellumark
