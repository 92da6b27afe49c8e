/*
 * Checks how a track map turns a document's sections and events into vertical positions and
 * running track numbers. The position tests build a map from a small document, walk it with
 * callbacks for group tops, rows and group bottoms, and compare the results with computed values,
 * with step lists written by hand, and with a second walk driven by a visitor. The numbering tests
 * record which number each section and event receives, from a built map and from a placement pass
 * that works without one. The last tests look up a section's neighbours by its path. Each test
 * makes its own document, which must exist before the map built from it.
 */
#include "TrackMapFixture.h"

#include "support/CaseNames.h"

#include <VellumarkCore/trackmap/PositionedRowWalk.h>
#include <VellumarkCore/trackmap/TrackPlacements.h>

#include <QThread>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using State = Section::State;

// Default document style: header 29, rows 38, gap 6.5.
constexpr double header = 29;
constexpr double row = 38;
// The tests compare doubles exactly. That works because these sizes, their sums and half a gap
// (3.25) are multiples of a quarter, which binary floating point holds without rounding. A size
// such as 6.4 would need tolerant comparisons.
constexpr double gap = 6.5;

// Holds the records of one walk in the order they were handed out. Tops arrive parent before child
// and bottoms child before parent: for A containing A1, tops are root, A, A1 and bottoms are A1,
// A, root. The same index in the two lists therefore usually means different groups.
struct Walked {
    QList<PositionedTrackGroup> tops;
    QList<PositionedTrack> tracks;
    QList<PositionedTrackGroupBottom> bottoms;
};

// Collects the records by value. Several tests pass a temporary map, which is gone once the
// statement ends, so Walked must not keep anything that points into the map. The section handed
// out beside a row is dropped here; tests that need it call the walk themselves.
Walked walk(const TrackMap& map)
{
    Walked walked;
    map.walkPositioned([&](const PositionedTrackGroup& g) { walked.tops.append(g); },
        [&](const PositionedTrack& t, const std::optional<Section>&) { walked.tracks.append(t); },
        [&](const PositionedTrackGroupBottom& b) { walked.bottoms.append(b); });
    return walked;
}

TEST(TrackMapWalk, WithoutSectionsRowsStartHalfAGapDown)
{
    const auto document = makeDocument({}, { { "E1", "", 1, 2 }, { "E2", "", 1, 2 } });
    const Walked walked = walk(builtMap(*document));
    ASSERT_EQ(walked.tracks.size(), 2);
    EXPECT_EQ(walked.tracks[0].yrange, (HalfOpenRange<double> { gap / 2, gap / 2 + row }));
    EXPECT_EQ(walked.tracks[1].yrange.lowerBound, gap / 2 + row + gap);
    // Rows outside any section belong to the root, whose path has no indexes.
    EXPECT_EQ(walked.tracks[1].groupPath, TreeIndexPath());
    ASSERT_EQ(walked.bottoms.size(), 1);
    EXPECT_EQ(walked.bottoms[0].bottom, gap / 2 + 2 * (row + gap));
    EXPECT_EQ(walked.bottoms[0].endTrackIndex, 2);
}

TEST(TrackMapWalk, EmptyRootGetsNoPlaceholder)
{
    const auto document = makeDocument({}, {});
    EXPECT_TRUE(walk(builtMap(*document)).tracks.isEmpty());
}

// S1's header takes 0..35.5 and its row 35.5..73.5, and the gap after the row ends at 80, where S2
// starts. S2 ends at 115.5, exactly at its own trackTop: its header already gives it height, so it
// adds no placeholder and E1's row is the only one.
TEST(TrackMapWalk, HeadersAcrossTheTopReserveRoomAndNoPlaceholder)
{
    const auto document = makeDocument({ { "S1" }, { "S2" } }, { { "E1", "S1", 1, 2 } });
    const Walked walked = walk(builtMap(*document));
    ASSERT_EQ(walked.tops.size(), 3);
    EXPECT_EQ(walked.tops[1].top, 0.0);
    EXPECT_EQ(walked.tops[1].trackTop, header + gap);
    EXPECT_EQ(walked.tops[1].nestingStatus, NestingStatus::populatedLeaf);
    ASSERT_EQ(walked.tracks.size(), 1);
    EXPECT_EQ(walked.tracks[0].yrange.lowerBound, header + gap);
    // S2 is an empty top-level section with its header across the top.
    EXPECT_EQ(walked.tops[2].top, header + gap + row + gap);
    // Both indexes mean S2. The root is the first top but the last bottom, so a top-level leaf
    // sits one place earlier among the bottoms.
    EXPECT_EQ(walked.bottoms[1].bottom, walked.tops[2].trackTop);
    EXPECT_EQ(walked.bottoms[1].nestingStatus, NestingStatus::emptyLeaf);
}

// A1 is empty and, being nested, has no header across the top to give it height, so the walk hands
// out one placeholder row. Below A's header that row is at 35.5..73.5.
TEST(TrackMapWalk, NestedEmptyLeafGetsAPlaceholderRow)
{
    const auto document = makeDocument({ { "A" }, { "A1", "A" } }, {});
    const Walked walked = walk(builtMap(*document));
    ASSERT_EQ(walked.tracks.size(), 1);
    const PositionedTrack& placeholder = walked.tracks[0];
    EXPECT_TRUE(placeholder.isPlaceholder);
    EXPECT_EQ(placeholder.index, 0);
    EXPECT_EQ(placeholder.groupPath, TreeIndexPath({ 0, 0 }));
    EXPECT_EQ(placeholder.yrange, (HalfOpenRange<double> { header + gap, header + gap + row }));
    // The group's bottom (80) includes the gap after its last row, while trackBottom (73.5) is the
    // lower edge of the row itself.
    EXPECT_EQ(walked.bottoms[0].bottom, header + gap + row + gap);
    EXPECT_EQ(walked.bottoms[0].trackBottom, header + gap + row);
}

// A collapsed section takes a fixed height however many tracks it holds. A1 starts at 35.5 and
// ends at 35.5 + 6.5 + 10 = 52, and neither of its two rows is handed out.
TEST(TrackMapWalk, CollapsedNestedSectionTakesOnlyItsAllowance)
{
    const auto document = makeDocument(
        { { "A" }, { "A1", "A", State::collapsed } }, { { "E1", "A1", 1, 2 }, { "E2", "A1", 1, 2 } });
    const Walked walked = walk(builtMap(*document));
    EXPECT_TRUE(walked.tracks.isEmpty());
    ASSERT_EQ(walked.tops.size(), 3);
    ASSERT_EQ(walked.bottoms.size(), 3);
    EXPECT_EQ(walked.bottoms[0].path, TreeIndexPath({ 0, 0 }));
    EXPECT_EQ(walked.bottoms[0].bottom, walked.tops[2].trackTop + gap + 10.0);
    // The end index still counts the two rows that were not handed out, so it can't be used as the
    // number of visible rows.
    EXPECT_EQ(walked.bottoms[0].endTrackIndex, 2);
}

// E1's row has no match for the filter and takes no space, so E2's row moves up to 3.25. Its index
// stays 1, its place among S1's tracks, because indexes refer to the stored list and not to what
// is visible.
TEST(TrackMapWalk, FilteredOutTrackTakesNoRoomButCountsInIndexes)
{
    const auto document
        = makeDocument({ { "S1" } }, { { "E1", "S1", 1, 2 }, { "E2", "S1", 3, 4, std::nullopt, { "x" } } },
            ToplevelSectionHeaderStyle::headerOnLeft);
    TrackMap map(*document);
    map.rebuildTrackMap(EventFilter::hasTag("x"), FilteringOptions(), false);
    const Walked walked = walk(map);
    ASSERT_EQ(walked.tracks.size(), 1);
    EXPECT_EQ(walked.tracks[0].index, 1);
    EXPECT_EQ(walked.tracks[0].yrange.lowerBound, gap / 2);
    EXPECT_EQ(walked.bottoms[0].endTrackIndex, 2);
}

// A1 has no match and vanishes, and A goes with it because nothing is left inside. The three tops
// are the root, B and B1.
TEST(TrackMapWalk, HiddenIfEmptyGroupsAndTheirParentsVanish)
{
    const auto document = makeDocument({ { "A" }, { "A1", "A" }, { "B" }, { "B1", "B" } },
        { { "E1", "A1", 1, 2 }, { "E2", "B1", 1, 2, std::nullopt, { "x" } } });
    TrackMap map(*document);
    map.rebuildTrackMap(EventFilter::hasTag("x"), FilteringOptions::hideSectionsWithoutMatches, false);
    const Walked walked = walk(map);
    ASSERT_EQ(walked.tops.size(), 3);
    // B moves up to y 0 but keeps path {1}. Paths count the skipped A, so they still lead to the
    // right group in the map.
    EXPECT_EQ(walked.tops[1].path, TreeIndexPath({ 1 }));
    EXPECT_EQ(walked.tops[1].top, 0.0);
    EXPECT_EQ(map.debugDescription(), "- {B {B1 {[E2]}}}");
}

// Each row names the leaf that holds it, leaf after leaf (siblings, a
// placeholder, another top-level section), and the walk that hands rows out
// in place hands out the same rows.
TEST(TrackMapWalk, EveryRowCarriesThePathOfItsLeaf)
{
    const auto document = makeDocument({ { "A" }, { "A1", "A" }, { "A2", "A" }, { "A3", "A" }, { "B" } },
        { { "E1", "A1", 1, 2 }, { "E2", "A1", 1, 2 }, { "E3", "A2", 1, 2 }, { "E4", "B", 1, 2 },
            { "E5", "B", 1, 2 } },
        ToplevelSectionHeaderStyle::headerOnLeft);
    const TrackMap map = builtMap(*document);
    // A stack of the groups entered and not yet left. Its last path is the innermost open group at
    // the moment a row arrives. The root is pushed before any row, so constLast() never meets an
    // empty list.
    QList<TreeIndexPath> open;
    QList<std::pair<TreeIndexPath, TreeIndexPath>> rowAndLeaf;
    map.walkPositioned([&](const PositionedTrackGroup& g) { open.append(g.path); },
        [&](const PositionedTrack& t, const std::optional<Section>&) {
            rowAndLeaf.append({ t.groupPath, open.constLast() });
        },
        [&](const PositionedTrackGroupBottom&) { open.removeLast(); });
    // Two rows in A1, one in A2, one placeholder in A3 and two in B. A3 is the third child of A,
    // so the row at position 3 is its placeholder with path {0, 2}.
    ASSERT_EQ(rowAndLeaf.size(), 6);
    for (const auto& [rowPath, leafPath] : rowAndLeaf)
        EXPECT_EQ(rowPath, leafPath);
    EXPECT_EQ(rowAndLeaf[3].first, TreeIndexPath({ 0, 2 }));

    QList<PositionedTrack> inPlace;
    // Null is accepted for callbacks that aren't wanted, and the rows are still handed out. copy()
    // gives a PositionedTrack that the list can keep and that compares with those from walk().
    map.walkPositionedInPlace(nullptr,
        [&](const PositionedTrackRef& t, const std::optional<Section>&) { inPlace.append(t.copy()); }, nullptr);
    EXPECT_EQ(inPlace, walk(map).tracks);
}

TEST(TrackMapWalk, KeptEmptyTrackIsShown)
{
    const auto document = makeDocument({}, { { "E1", "", 1, 2, std::nullopt, { "x" } }, { "E2", "", 3, 4 } });
    TrackMap map(*document);
    // The filter leaves E2's row without events, which would normally take it out of the walk. The
    // flag set on that row afterwards keeps it visible, and the description shows it as an empty
    // pair of brackets.
    map.rebuildTrackMap(EventFilter::hasTag("x"), FilteringOptions(), false);
    (*map.rootTrackGroup.contents.trackList())[1].keepEvenIfEmpty = true;
    EXPECT_EQ(walk(map).tracks.size(), 2);
    EXPECT_EQ(map.debugDescription(), "- {[E1] []}");
}

TEST(TrackMapWalk, FailingCallbackEndsTheWalk)
{
    const auto document = makeDocument({}, { { "E1", "", 1, 2 }, { "E2", "", 3, 4 } });
    const TrackMap map = builtMap(*document);
    int tracks = 0;
    bool bottomReached = false;
    // The exception must reach the caller unchanged. The walk may neither go on to the second row
    // nor report the group's bottom on the way out, so code that pairs tops with bottoms can't
    // count on a bottom after a throw.
    EXPECT_THROW(map.walkPositioned(
                     nullptr,
                     [&](const PositionedTrack&, const std::optional<Section>&) {
                         ++tracks;
                         throw std::runtime_error("stop");
                     },
                     [&](const PositionedTrackGroupBottom&) { bottomReached = true; }),
        std::runtime_error);
    EXPECT_EQ(tracks, 1);
    EXPECT_FALSE(bottomReached);
}

// A walk over one map written out by hand: a parent with a leaf of two
// rows, an empty leaf and a collapsed leaf, a hidden section, a leaf and an
// empty section at the top level; with headers across the top and on the left.
struct HandWalkCase {
    std::string name;
    ToplevelSectionHeaderStyle headers;
    // The expected steps in the order the callbacks run, in the text format the test below
    // produces, so a change of format there means changing these lists too. For example, collapsed
    // A3 starts at 169 and ends at 169 + 16.5 = 185.5, and one gap less gives its trackBottom:
    // "end A3 185.5/179".
    QStringList steps;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as the case type. Failures then show the case by name.
void PrintTo(const HandWalkCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapHandWalk : public ::testing::TestWithParam<HandWalkCase> { };

TEST_P(TrackMapHandWalk, PlacesGroupsRowsAndPlaceholders)
{
    const HandWalkCase& c = GetParam();
    // Hidden B leaves no step at all, so C starts where A ends. D shows the difference between the
    // header styles: with a header across the top it is only 35.5 high and has no row, while with
    // headers on the left it gets a placeholder.
    const auto document = makeDocument({ { "A" }, { "A1", "A" }, { "A2", "A" }, { "A3", "A", State::collapsed },
                                           { "B", "", State::hidden }, { "C" }, { "D" } },
        { { "E1", "A1", 1, 2 }, { "E2", "A1", 1, 2 }, { "E3", "A3", 1, 2 }, { "E4", "B", 1, 2 },
            { "E5", "C", 1, 2 } },
        c.headers);
    // The root has no section and appears as a dash.
    const auto name = [](const std::optional<Section>& s) { return s ? s->id.rawValue() : QStringLiteral("-"); };
    const auto nesting = [](NestingStatus n) {
        return n == NestingStatus::parent ? "parent" : n == NestingStatus::emptyLeaf ? "empty" : "populated";
    };
    QStringList steps;
    builtMap(*document).walkPositioned(
        [&](const PositionedTrackGroup& g) {
            steps.append(QStringLiteral("top %1 %2..%3 %4")
                    .arg(name(g.section))
                    .arg(g.top)
                    .arg(g.trackTop)
                    .arg(nesting(g.nestingStatus)));
        },
        [&](const PositionedTrack& t, const std::optional<Section>& s) {
            QStringList ids;
            for (const PositionableEvent& e : t.events)
                ids.append(e.id.rawValue());
            // A placeholder has no events, so the text would end in a space; trimmed() removes it
            // to match the expected steps.
            steps.append(QStringLiteral("%1 %2 #%3 %4..%5 %6")
                    .arg(t.isPlaceholder ? "placeholder" : "row", name(s))
                    .arg(t.index)
                    .arg(t.yrange.lowerBound)
                    .arg(t.yrange.upperBound)
                    .arg(ids.join(' '))
                    .trimmed());
        },
        [&](const PositionedTrackGroupBottom& b) {
            // The track count covers the group's own tracks, not those of its subgroups, so A and
            // the root report 0 although rows lie inside them.
            steps.append(QStringLiteral("end %1 %2/%3 %4 tracks %5")
                    .arg(name(b.section))
                    .arg(b.bottom)
                    .arg(b.trackBottom)
                    .arg(nesting(b.nestingStatus))
                    .arg(b.endTrackIndex));
        });
    EXPECT_EQ(steps, c.steps);
}

// Header 29, rows 38, gap 6.5: a header across the top takes 35.5, a row 44.5
// with its gap, a collapsed section 16.5; without headers across the top the
// rows start half a gap down.
INSTANTIATE_TEST_SUITE_P(Cases, TrackMapHandWalk,
    ::testing::Values(
        HandWalkCase { "headers_across_the_top", ToplevelSectionHeaderStyle::headerAbove,
            {
                "top - 0..0 parent",
                "top A 0..35.5 parent",
                "top A1 35.5..35.5 populated",
                "row A1 #0 35.5..73.5 E1",
                "row A1 #1 80..118 E2",
                "end A1 124.5/118 populated tracks 2",
                "top A2 124.5..124.5 empty",
                "placeholder A2 #0 124.5..162.5",
                "end A2 169/162.5 empty tracks 0",
                "top A3 169..169 populated",
                "end A3 185.5/179 populated tracks 1",
                "end A 185.5/179 parent tracks 0",
                "top C 185.5..221 populated",
                "row C #0 221..259 E5",
                "end C 265.5/259 populated tracks 1",
                "top D 265.5..301 empty",
                "end D 301/294.5 empty tracks 0",
                "end - 301/294.5 parent tracks 0",
            } },
        HandWalkCase { "headers_on_the_left", ToplevelSectionHeaderStyle::headerOnLeft,
            {
                "top - 3.25..3.25 parent",
                "top A 3.25..3.25 parent",
                "top A1 3.25..3.25 populated",
                "row A1 #0 3.25..41.25 E1",
                "row A1 #1 47.75..85.75 E2",
                "end A1 92.25/85.75 populated tracks 2",
                "top A2 92.25..92.25 empty",
                "placeholder A2 #0 92.25..130.25",
                "end A2 136.75/130.25 empty tracks 0",
                "top A3 136.75..136.75 populated",
                "end A3 153.25/146.75 populated tracks 1",
                "end A 153.25/146.75 parent tracks 0",
                "top C 153.25..153.25 populated",
                "row C #0 153.25..191.25 E5",
                "end C 197.75/191.25 populated tracks 1",
                "top D 197.75..197.75 empty",
                "placeholder D #0 197.75..235.75",
                "end D 242.25/235.75 empty tracks 0",
                "end - 242.25/235.75 parent tracks 0",
            } }),
    PrintedName());

// A walk written out step by step, every field of what each step hands out.
QString sectionName(const std::optional<Section>& section)
{
    return section ? section->id.rawValue() : QStringLiteral("-");
}

QString describeTop(const PositionedTrackGroup& g)
{
    return QStringLiteral("top %1 %2 %3..%4 nesting %5 placed %6")
        .arg(g.path.description(), sectionName(g.section))
        .arg(g.top)
        .arg(g.trackTop)
        .arg(int(g.nestingStatus))
        .arg(g.placedSinceLastBuild);
}

// Placeholders also start with "row " and are marked only at the end. The inlined walk test finds
// rows by that prefix and would miscount if placeholders began differently.
QString describeRow(const PositionedTrackRef& t, const std::optional<Section>& section)
{
    QStringList ids;
    for (const PositionableEvent& e : t.events)
        ids.append(e.id.rawValue());
    return QStringLiteral("row %1 %2 #%3 %4..%5 [%6]%7")
        .arg(t.groupPath.description(), sectionName(section))
        .arg(t.index)
        .arg(t.yrange.lowerBound)
        .arg(t.yrange.upperBound)
        .arg(ids.join(' '), t.isPlaceholder ? QStringLiteral(" placeholder") : QString());
}

QString describeBottom(const PositionedTrackGroupBottom& b)
{
    return QStringLiteral("bottom %1 %2 %3 %4 nesting %5 end %6")
        .arg(b.path.description(), sectionName(b.section))
        .arg(b.bottom)
        .arg(b.trackBottom)
        .arg(int(b.nestingStatus))
        .arg(b.endTrackIndex);
}

// The inlined walk's visitor, writing out what the map's walk would hand
// out; it ends the walk after `rowsToWalk` rows.
struct DescribingVisitor {
    QStringList steps;
    // Counts down to the row that ends the walk. With -1 the first decrement gives -2, so the
    // count moves away from zero and the walk runs to its end. A limit must be at least 1, since 0
    // would also step past zero.
    qsizetype rowsToWalk = -1;

    // Builds the same record the map's walk hands out, so both walks go through one formatter. The
    // fields are filled by position, and top and trackTop are both doubles: swapping them would
    // still compile.
    bool groupTop(const TrackGroupEntry& g, const TreeIndexPath& path, double top, double trackTop)
    {
        steps.append(describeTop({ top, trackTop, g.section, SharedTreeIndexPath(path), g.placedSinceLastBuild, g.nestingStatus() }));
        return true;
    }
    bool track(HalfOpenRange<double> yrange, const QList<PositionableEvent>& events, qsizetype index,
        const TreeIndexPath& path, bool isPlaceholder, const std::optional<Section>& section)
    {
        steps.append(describeRow({ yrange, events, index, path, isPlaceholder }, section));
        // The row is recorded before the count is tested, so the row that ends the walk is part of
        // the steps. With a limit of 2, the first row leaves 1 and continues, and the second
        // leaves 0 and stops.
        return --rowsToWalk != 0;
    }
    bool groupBottom(const TrackGroupEntry& g, const TreeIndexPath& path, double bottom, double trackBottom)
    {
        // The visitor isn't given an end index, so the group's trackCount() stands in for it. That
        // count includes filtered and collapsed rows, as the map's own bottom record does.
        steps.append(describeBottom({ g.section, SharedTreeIndexPath(path), bottom, trackBottom, g.nestingStatus(), g.trackCount() }));
        return true;
    }
};

// Gives the reference result: the map's callback walk, written with the same formatters as
// DescribingVisitor.
QStringList describedWalk(const TrackMap& map)
{
    QStringList steps;
    map.walkPositionedInPlace([&](const PositionedTrackGroup& g) { steps.append(describeTop(g)); },
        [&](const PositionedTrackRef& t, const std::optional<Section>& s) { steps.append(describeRow(t, s)); },
        [&](const PositionedTrackGroupBottom& b) { steps.append(describeBottom(b)); });
    return steps;
}

struct InlinedWalkCase {
    std::string name;
    // A factory and not a document, because GoogleTest copies the parameters and a unique_ptr
    // can't be copied. Each run of a case also gets a fresh document.
    std::function<std::unique_ptr<TimelineDocument>()> document;
    // Edits the built map before the walk.
    std::function<void(TrackMap&)> prepare = [](TrackMap&) {};
    EventFilter filter = EventFilter::any();
    FilteringOptions options = FilteringOptions();
};

void PrintTo(const InlinedWalkCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapInlinedWalk : public ::testing::TestWithParam<InlinedWalkCase> { };

// The inlined walk hands out what the map's records say, step by step, and
// a visitor that ends it after a row sees the steps up to that row.
TEST_P(TrackMapInlinedWalk, HandsOutTheStepsOfThePositionedWalk)
{
    const InlinedWalkCase& c = GetParam();
    const auto document = c.document();
    TrackMap map(*document);
    map.rebuildTrackMap(c.filter, c.options, false);
    // Runs after the rebuild, because the edits reach into groups and rows that have to exist by
    // then. Both walks below see the same edited map.
    c.prepare(map);

    const QStringList expected = describedWalk(map);
    DescribingVisitor visitor;
    // True means the walk ran to its end without being stopped by the visitor.
    EXPECT_TRUE(walkPositionedRows(map.rootTrackGroup, positionedWalkMetrics(map), visitor));
    EXPECT_EQ(visitor.steps, expected);

    qsizetype rows = 0;
    // Stops a new walk after each row in turn and expects exactly the steps up to that row, with
    // no bottoms for the groups still open. For steps top, row, row, row, bottom, the first round
    // has k = 1 and rowsToWalk = 1 and expects the first two steps.
    for (qsizetype k = 0; k < expected.size(); ++k) {
        if (!expected[k].startsWith("row "))
            continue;
        DescribingVisitor ending;
        ending.rowsToWalk = ++rows;
        EXPECT_FALSE(walkPositionedRows(map.rootTrackGroup, positionedWalkMetrics(map), ending));
        EXPECT_EQ(ending.steps, expected.first(k + 1)) << "ended after row " << rows;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapInlinedWalk,
    ::testing::Values(
        InlinedWalkCase { "no_sections",
            [] { return makeDocument({}, { { "E1", "", 1, 2 }, { "E2", "", 1, 2 }, { "E3", "", 5, 6 } }); } },
        InlinedWalkCase { "empty_root", [] { return makeDocument({}, {}); } },
        InlinedWalkCase { "headers_across_the_top_nested_collapsed_and_empty",
            [] {
                return makeDocument({ { "A" }, { "A1", "A" }, { "A2", "A" }, { "A3", "A", State::collapsed },
                                        { "B" }, { "C", "", State::hidden } },
                    { { "E1", "A1", 1, 2 }, { "E2", "A1", 1, 2 }, { "E3", "A3", 1, 2 }, { "E4", "C", 1, 2 } });
            } },
        InlinedWalkCase { "headers_on_the_left_nested_collapsed_and_empty",
            [] {
                return makeDocument({ { "A" }, { "A1", "A" }, { "A2", "A" }, { "A3", "A", State::collapsed },
                                        { "B" }, { "C", "", State::collapsed } },
                    { { "E1", "A1", 1, 2 }, { "E2", "A1", 1, 2 }, { "E3", "A3", 1, 2 }, { "E4", "B", 1, 2 },
                        { "E5", "C", 1, 2 } },
                    ToplevelSectionHeaderStyle::headerOnLeft);
            } },
        InlinedWalkCase { "filtered_rows_and_a_kept_empty_row",
            [] {
                return makeDocument({ { "S1" }, { "S2" } },
                    { { "E1", "S1", 1, 2, std::nullopt, { "x" } }, { "E2", "S1", 1, 2 },
                        { "E3", "S1", 1, 2, std::nullopt, { "x" } }, { "E4", "S2", 1, 2 } },
                    ToplevelSectionHeaderStyle::headerOnLeft);
            },
            [](TrackMap& map) {
                // Row 1 of S1 holds E2, which lacks the tag. Keeping it puts an empty row between
                // two matching ones, while S2's only row stays filtered out.
                TrackGroupEntry& s1 = (*map.rootTrackGroup.contents.subgroupList())[0];
                (*s1.contents.trackList())[1].keepEvenIfEmpty = true;
            },
            EventFilter::hasTag("x") },
        InlinedWalkCase { "sections_hidden_without_matches",
            [] {
                // A disappears with its only child, whereas B stays for B1 while B2 is dropped, so
                // a vanished group is tested both beside a visible one and inside a visible
                // parent.
                return makeDocument({ { "A" }, { "A1", "A" }, { "B" }, { "B1", "B" }, { "B2", "B" } },
                    { { "E1", "A1", 1, 2 }, { "E2", "B1", 1, 2, std::nullopt, { "x" } }, { "E3", "B2", 1, 2 } });
            },
            [](TrackMap&) {}, EventFilter::hasTag("x"), FilteringOptions::hideSectionsWithoutMatches },
        InlinedWalkCase { "a_section_placed_since_the_build",
            [] { return makeDocument({ { "S1" } }, { { "E1", "S1", 1, 2 } }); },
            [](TrackMap& map) { map.insertSection(makeSection("N", std::nullopt), TreeIndexPath({ 0 })); } }),
    PrintedName());

// Runs a numbering pass with two recording callbacks and returns one text per call, in call order.
// "A1<A:1" is section A1 in parent A with number 1, and "E1@A:2" is event E1 in section A with
// number 2; a dash means no parent or no section. The order of the list is compared as well as the
// numbers.
QStringList recordedPlacements(const std::function<void(
        const TrackGroupEntry::SectionPlacement&, const TrackGroupEntry::EventPlacement&)>& visit)
{
    QStringList placements;
    visit(
        [&](const SectionID& id, const std::optional<SectionID>& parent, std::int64_t n) {
            placements.append(
                QStringLiteral("%1<%2:%3").arg(id.rawValue(), parent ? parent->rawValue() : "-").arg(n));
        },
        [&](const EventID& id, const std::optional<SectionID>& section, std::int64_t n) {
            placements.append(
                QStringLiteral("%1@%2:%3").arg(id.rawValue(), section ? section->rawValue() : "-").arg(n));
        });
    return placements;
}

// A section takes a number before its tracks do, and the next section goes on from there.
// visitTracks() returns the first unused number: five numbers from 0 to 4 give 5.
TEST(TrackMapNumbering, SectionsThenTheirTracksInOneSequence)
{
    const auto document = makeDocument(
        { { "A" }, { "B" } }, { { "E1", "A", 1, 2 }, { "E2", "A", 1, 2 }, { "E3", "B", 1, 2 } });
    std::int64_t next = 0;
    const QStringList placements
        = recordedPlacements([&](const auto& sectionPlaced, const auto& eventPlaced) {
              next = builtMap(*document).rootTrackGroup.visitTracks(0, sectionPlaced, eventPlaced);
          });
    EXPECT_EQ(next, 5);
    EXPECT_EQ(placements, QStringList({ "A<-:0", "E1@A:1", "E2@A:2", "B<-:3", "E3@B:4" }));
}

// Stored track numbers only decide the order: E2 with 3 comes before E1 with 9, and they receive 2
// and 3. Eout lies directly in A, which has a subsection, and gets no placement.
TEST(TrackMapNumbering, ReportsPlacementsOfADocumentForItsCheck)
{
    const auto document = makeDocument({ { "A" }, { "A1", "A" } },
        { { "E1", "A1", 1, 2, 9 }, { "E2", "A1", 1, 2, 3 }, { "Eout", "A", 1, 2 } });
    const QStringList placements
        = recordedPlacements([&](const auto& sectionPlaced, const auto& eventPlaced) {
              visitTrackPlacements(document->events(), document->sections(), sectionPlaced, eventPlaced);
          });
    EXPECT_EQ(placements, QStringList({ "A<-:0", "A1<A:1", "E2@A1:2", "E1@A1:3" }));
}

// Documents as they may come from a file, before any check: events in parent
// sections, in missing ones and in none; repeated and gapped track numbers;
// parent links that run in a circle.
struct PlacementCase {
    std::string name;
    QList<SectionSpec> sections;
    QList<EventSpec> events;
};

// Sections S1 > S2 > … > S<depth>, each inside the one before.
QList<SectionSpec> sectionChain(int depth)
{
    // A depth of 3 gives S1 without a parent, S2 in S1 and S3 in S2. The deep chain test relies on
    // these names to put its event in the last section.
    QList<SectionSpec> chain;
    for (int i = 1; i <= depth; ++i)
        chain.append({ QStringLiteral("S%1").arg(i), i > 1 ? QStringLiteral("S%1").arg(i - 1) : QString() });
    return chain;
}

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackPlacementsOfUncheckedDocuments : public ::testing::TestWithParam<PlacementCase> { };

// The check places events without building the map's tracks; it must number
// them exactly as the map built from the same document does.
TEST_P(TrackPlacementsOfUncheckedDocuments, AgreeWithTheNumberingOfTheBuiltMap)
{
    QList<Section> sectionList;
    for (const SectionSpec& spec : GetParam().sections)
        sectionList.append(
            makeSection(spec.id, spec.parent.isEmpty() ? std::nullopt : std::optional(spec.parent)));
    QList<Event> eventList;
    for (const EventSpec& spec : GetParam().events)
        eventList.append(eventFrom(spec));
    // The collections are made straight from the specs, so bad links reach the code as written. In
    // the circular case X and Y name each other as parent, so no section without a parent leads to
    // them.
    const DocumentElementCollection<Section> sections(sectionList);
    const DocumentElementCollection<Event> events(eventList);

    // The reference numbering: builds the group tree from the top level with a filter that accepts
    // any event, then numbers it from 0.
    const QStringList fromMap = recordedPlacements([&](const auto& sectionPlaced, const auto& eventPlaced) {
        qsizetype depth = 0;
        buildSectionGroupTree(
            sections, std::nullopt, depth, false, sortedEventsBySection(events), EventFilter::any(), false)
            .visitTracks(0, sectionPlaced, eventPlaced);
    });
    const QStringList visited = recordedPlacements([&](const auto& sectionPlaced, const auto& eventPlaced) {
        visitTrackPlacements(events, sections, sectionPlaced, eventPlaced);
    });
    // Two empty lists would compare equal and prove nothing, so at least one placement is
    // required.
    EXPECT_FALSE(fromMap.isEmpty());
    EXPECT_EQ(visited, fromMap);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackPlacementsOfUncheckedDocuments,
    ::testing::Values(
        PlacementCase { "no_sections", {},
            { { "E1", "", 3, 5 }, { "E2", "", 1, 1, 4 }, { "E3", "", 2, 9, 4 }, { "E4", "", 1, 1, 0 },
                { "E5", "", 1, 2 }, { "E6", "", 1, 2 }, { "E7", "Gone", 1, 2 } } },
        PlacementCase { "nested_sections",
            { { "A" }, { "A1", "A" }, { "A2", "A" }, { "A2a", "A2" }, { "B" } },
            { { "E1", "A1", 4, 6, 7 }, { "E2", "A1", 1, 2, 7 }, { "E3", "A1", 1, 2, 2 }, { "E4", "A1", 2, 2 },
                { "E5", "A1", 1, 3 }, { "E6", "A2a", 1, 2 }, { "E7", "A", 1, 2 }, { "E8", "A2", 1, 2, 1 },
                { "E9", "", 1, 2 }, { "E10", "Gone", 1, 2, 1 } } },
        PlacementCase { "circular_parents", { { "T" }, { "X", "Y" }, { "Y", "X" }, { "T1", "T" } },
            { { "E1", "T1", 1, 2, 3 }, { "E2", "X", 1, 2 }, { "E3", "T", 1, 2 }, { "E4", "T1", 1, 1 },
                { "E5", "T1", 1, 1 } } },
        PlacementCase { "sections_without_events", { { "A" }, { "A1", "A" }, { "B" } }, {} },
        PlacementCase { "chain_of_sections", sectionChain(60),
            { { "E1", "S60", 1, 2 }, { "E2", "S60", 1, 2, 5 }, { "E3", "S30", 1, 2 } } }),
    PrintedName());

// The check's placement walks deep nesting without a call per level: a
// chain of ten thousand sections is placed on a thread with a small stack.
TEST(TrackPlacementsOfUncheckedDocuments, ADeepChainNeedsNoStackPerLevel)
{
    constexpr int depth = 10000;
    QList<Section> sectionList;
    for (const SectionSpec& spec : sectionChain(depth))
        sectionList.append(
            makeSection(spec.id, spec.parent.isEmpty() ? std::nullopt : std::optional(spec.parent)));
    const DocumentElementCollection<Section> sections(sectionList);
    // The event sits in the deepest section, so its name must follow depth. Sections take numbers
    // 0 to 9999 and the event gets 10000, which equals depth.
    const DocumentElementCollection<Event> events(QList<Event> { eventFrom({ "E1", "S10000", 1, 2 }) });
    std::int64_t sectionsPlaced = 0;
    std::optional<std::int64_t> eventTrack;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        visitTrackPlacements(
            events, sections,
            [&](const SectionID&, const std::optional<SectionID>&, std::int64_t) { ++sectionsPlaced; },
            [&](const EventID&, const std::optional<SectionID>&, std::int64_t n) { eventTrack = n; });
    }));
    // The size has to be set before start() to take effect. 256 KiB over ten thousand levels
    // leaves about 26 bytes for each, less than a recursive call would need, so recursion would
    // overflow the stack.
    thread->setStackSize(256 * 1024);
    thread->start();
    // The lambda writes to local variables by reference. Waiting for the thread keeps them alive
    // while it runs and makes its results visible here, so they can be read without a lock.
    ASSERT_TRUE(thread->wait());
    EXPECT_EQ(sectionsPlaced, depth);
    EXPECT_EQ(eventTrack, depth);
}

struct NeighbourCase {
    std::string name;
    TreeIndexPath path;
    // No value means there is no neighbour on that side, as for the first and last top-level
    // sections.
    std::optional<QString> previous;
    std::optional<QString> next;
};

void PrintTo(const NeighbourCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapNeighbours : public ::testing::TestWithParam<NeighbourCase> { };

// A {A1 A2 {A2a A2b}} B C {C1}
TEST_P(TrackMapNeighbours, AdjacentSectionAtTheSameDepthOrShallower)
{
    // With no sibling on the wanted side, the search climbs to the parent's siblings and never
    // goes down into them. From A2b the next is B, since A2 has no later sibling either; from C1
    // the previous is B, not its parent C; and from B the previous is A, not the deeper A2b.
    const auto document = makeDocument({ { "A" }, { "A1", "A" }, { "A2", "A" }, { "A2a", "A2" },
                                           { "A2b", "A2" }, { "B" }, { "C" }, { "C1", "C" } },
        {});
    const TrackMap map = builtMap(*document);
    const NeighbourCase& c = GetParam();
    // Unwraps the id but keeps a missing neighbour as an empty optional, so it can't be confused
    // with a section name.
    const auto text = [](const std::optional<SectionID>& id) {
        return id ? std::optional(id->rawValue()) : std::nullopt;
    };
    EXPECT_EQ(text(map.previousSectionID(c.path)), c.previous);
    EXPECT_EQ(text(map.nextSectionID(c.path)), c.next);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapNeighbours,
    ::testing::Values(NeighbourCase { "first_top_level", { 0 }, std::nullopt, "B" },
        NeighbourCase { "last_top_level", { 2 }, "B", std::nullopt },
        NeighbourCase { "only_child_of_last_section", { 2, 0 }, "B", std::nullopt },
        NeighbourCase { "deep_first_child", { 0, 1, 0 }, "A1", "A2b" },
        NeighbourCase { "deep_last_child_goes_to_next_branch", { 0, 1, 1 }, "A2a", "B" },
        NeighbourCase { "middle", { 1 }, "A", "C" }),
    test::PrintedName());

} // namespace
} // namespace vellumark
