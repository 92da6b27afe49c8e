#include <VellumarkCore/layout/records/PositionedEventMap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vellumark {
namespace {

DocumentElementID<Event> eventID(const std::string& text)
{
    return DocumentElementID<Event>(QString::fromStdString(text));
}

// An event placed under `id`; x tells the placements apart.
PositionedEvent placed(const std::string& id, double x)
{
    PositionedEvent event;
    event.positionableEvent
        = PositionableEvent(eventID(id), RichText::empty(), { 2021, 3, 1 }, { 2021, 3, 1 }, false);
    event.timeBounds = Rect(x, 0, 1, 1);
    return event;
}

std::vector<std::string> idsOf(const PositionedEventMap& map)
{
    std::vector<std::string> ids;
    for (const PositionedEvent& event : map)
        ids.push_back(event.positionableEvent.id.rawValue.toStdString());
    return ids;
}

// One pass, then a second after restart(); the map must hold what a map
// cleared before the second pass holds.
struct PassCase {
    const char* name;
    std::vector<std::string> first;
    std::vector<std::string> second;
    // In placing order, each once.
    std::vector<std::string> expected;
};

class PositionedEventMapRestart : public testing::TestWithParam<PassCase> { };

TEST_P(PositionedEventMapRestart, EndsAsIfClearedBeforeThePass)
{
    const PassCase& c = GetParam();
    PositionedEventMap map;
    for (const std::string& id : c.first)
        map.insertOrAssign(placed(id, 1));
    map.restart();
    double x = 100;
    std::map<std::string, double> latest;
    for (const std::string& id : c.second) {
        map.insertOrAssign(placed(id, x));
        latest[id] = x++;
    }
    map.dropUnplaced();

    EXPECT_EQ(idsOf(map), c.expected);
    EXPECT_EQ(map.size(), qsizetype(c.expected.size()));
    std::vector<std::string> all = c.first;
    all.insert(all.end(), c.second.begin(), c.second.end());
    for (const std::string& id : all) {
        const PositionedEvent* found = map.find(eventID(id));
        if (latest.count(id) == 0) {
            EXPECT_EQ(found, nullptr) << id;
            EXPECT_FALSE(map.contains(eventID(id))) << id;
            continue;
        }
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(found->timeBounds.minX(), latest[id]) << id;
        EXPECT_EQ(found->positionableEvent.id, eventID(id));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PositionedEventMapRestart,
    testing::Values(PassCase { "same_order", { "A", "B", "C" }, { "A", "B", "C" }, { "A", "B", "C" } },
        PassCase { "last_left_out", { "A", "B", "C" }, { "A", "B" }, { "A", "B" } },
        PassCase { "middle_left_out", { "A", "B", "C" }, { "A", "C" }, { "A", "C" } },
        PassCase { "first_left_out", { "A", "B", "C" }, { "B", "C" }, { "B", "C" } },
        PassCase { "reordered", { "A", "B", "C" }, { "C", "A", "B" }, { "C", "A", "B" } },
        PassCase { "new_one_between", { "A", "B" }, { "A", "X", "B" }, { "A", "X", "B" } },
        PassCase { "new_one_at_end", { "A", "B" }, { "A", "B", "X" }, { "A", "B", "X" } },
        PassCase { "placed_twice_keeps_first_place", { "A", "B" }, { "A", "B", "A" }, { "A", "B" } },
        PassCase { "placed_twice_after_reorder", { "A", "B", "C" }, { "B", "A", "B" }, { "B", "A" } },
        PassCase { "none_placed", { "A", "B" }, {}, {} }, PassCase { "none_before", {}, { "A" }, { "A" } }),
    [](const testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST(PositionedEventMap, FindsOnlyWhatThisPassPlacedWhileItRuns)
{
    PositionedEventMap map;
    map.insertOrAssign(placed("A", 1));
    map.insertOrAssign(placed("B", 1));
    map.restart();
    EXPECT_EQ(map.find(eventID("A")), nullptr);
    EXPECT_FALSE(map.contains(eventID("B")));
    map.insertOrAssign(placed("A", 2));
    ASSERT_NE(map.find(eventID("A")), nullptr);
    EXPECT_EQ(map.find(eventID("A"))->timeBounds.minX(), 2);
    EXPECT_EQ(map.find(eventID("B")), nullptr);
    EXPECT_EQ(map.size(), 1);
}

// Readers keep what they derived from the identifiers while the stamp holds:
// every change of the placements must give a stamp never seen before.
TEST(PositionedEventMap, StampChangesWithEveryPlacementAndIsKeptByCopies)
{
    PositionedEventMap map;
    std::vector<std::uint64_t> seen { map.stamp() };
    const auto expectNewStamp = [&](const char* step) {
        EXPECT_EQ(std::ranges::count(seen, map.stamp()), 0) << step;
        seen.push_back(map.stamp());
    };
    map.insertOrAssign(placed("A", 1));
    expectNewStamp("appended");
    map.insertOrAssign(placed("B", 1));
    expectNewStamp("appended again");
    map.insertOrAssign(placed("A", 2));
    expectNewStamp("replaced");
    const PositionedEventMap copy = map;
    EXPECT_EQ(copy.stamp(), map.stamp()) << "copy";
    map.restart();
    expectNewStamp("restarted");
    map.insertOrAssign(placed("A", 3));
    expectNewStamp("placed in the next pass");
    map.dropUnplaced();
    expectNewStamp("dropped");
    EXPECT_EQ(idsOf(map), std::vector<std::string> { "A" });
    map.clear();
    expectNewStamp("cleared");
    PositionedEventMap other;
    other.insertOrAssign(placed("A", 1));
    EXPECT_NE(other.stamp(), copy.stamp()) << "another map";
}

} // namespace
} // namespace vellumark

namespace vellumark {
namespace {

// Carrying stretches of the last pass into another order (after a new
// entry), moved down: found at their new places, moved; the entries
// neither carried nor placed again are gone, and a later pass can place
// them anew.
TEST(PositionedEventMap, CarriesStretchesIntoANewOrderMovedDown)
{
    PositionedEventMap map;
    for (const char* id : { "a", "b", "c", "d", "e" })
        map.insertOrAssign(placed(id, 1));
    map.restartCarrying();
    map.insertOrAssign(placed("x", 2));
    map.carry(2, 2, 10.0);
    map.insertOrAssign(placed("a", 3));
    map.dropUnplaced();

    EXPECT_EQ(idsOf(map), (std::vector<std::string> { "x", "c", "d", "a" }));
    ASSERT_TRUE(map.find(eventID("c")));
    EXPECT_EQ(map.find(eventID("c"))->timeBounds, Rect(1, 10, 1, 1));
    EXPECT_EQ(map.placedIndex(eventID("d")), 2);
    EXPECT_EQ(map.find(eventID("a"))->timeBounds.minX(), 3);
    EXPECT_FALSE(map.find(eventID("b")));
    EXPECT_FALSE(map.find(eventID("e")));

    map.restartCarrying();
    map.carry(0, 3);
    map.insertOrAssign(placed("b", 4));
    map.insertOrAssign(placed("a", 5));
    map.dropUnplaced();
    EXPECT_EQ(idsOf(map), (std::vector<std::string> { "x", "c", "d", "b", "a" }));
    EXPECT_EQ(map.placedIndex(eventID("b")), 3);
    EXPECT_EQ(map.find(eventID("a"))->timeBounds.minX(), 5);
    EXPECT_EQ(map.find(eventID("c"))->timeBounds, Rect(1, 10, 1, 1));
}

} // namespace
} // namespace vellumark
