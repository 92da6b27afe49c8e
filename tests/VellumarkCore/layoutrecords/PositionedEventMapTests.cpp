#include <VellumarkCore/layout/records/PositionedEventMap.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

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
        ids.push_back(event.positionableEvent.id.rawValue().toStdString());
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
        PassCase { "most_left_out", { "A", "B", "C", "D" }, { "A" }, { "A" } },
        PassCase { "one_from_the_middle_kept", { "A", "B", "C", "D", "E" }, { "C" }, { "C" } },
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

// Growing the storage (a pass about to place more events than the last)
// moves the entries when the map alone holds them: both ways, the map and
// any copy sharing its storage must keep every entry, findable, and the
// next pass must still overwrite them in place.
class PositionedEventMapReserve : public testing::TestWithParam<bool> { };

TEST_P(PositionedEventMapReserve, KeepsTheEntriesOfTheMapAndOfItsCopies)
{
    const bool copied = GetParam();
    PositionedEventMap map;
    map.insertOrAssign(placed("A", 1));
    map.insertOrAssign(placed("B", 2));
    map.insertOrAssign(placed("C", 3));
    std::optional<PositionedEventMap> copy;
    if (copied)
        copy = map;
    const std::uint64_t stamp = map.stamp();

    map.reserve(map.values().capacity() + 100);

    EXPECT_GE(map.values().capacity(), 103);
    EXPECT_EQ(map.stamp(), stamp);
    const std::vector<std::string> ids { "A", "B", "C" };
    EXPECT_EQ(idsOf(map), ids);
    if (copy) {
        EXPECT_EQ(idsOf(*copy), ids);
        ASSERT_NE(copy->find(eventID("B")), nullptr);
        EXPECT_EQ(copy->find(eventID("B"))->timeBounds.minX(), 2);
    }
    for (double x = 1; const std::string& id : ids) {
        ASSERT_NE(map.find(eventID(id)), nullptr) << id;
        EXPECT_EQ(map.find(eventID(id))->timeBounds.minX(), x++) << id;
    }

    map.restart();
    for (double x = 10; const std::string& id : ids)
        map.insertOrAssign(placed(id, x++));
    map.insertOrAssign(placed("D", 13));
    map.dropUnplaced();
    EXPECT_EQ(idsOf(map), (std::vector<std::string> { "A", "B", "C", "D" }));
    ASSERT_NE(map.find(eventID("C")), nullptr);
    EXPECT_EQ(map.find(eventID("C"))->timeBounds.minX(), 12);
    if (copy) {
        EXPECT_EQ(idsOf(*copy), ids);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PositionedEventMapReserve, testing::Values(false, true),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "shared_with_a_copy" : "held_alone"; });

// Readers keep what they derived from the identifiers while the stamp holds:
// every change of which identifier stands where must give a stamp never seen
// before, and replacing entries in place (a pass placing the same events in
// the same order) must keep it.
TEST(PositionedEventMap, StampChangesWhenIdentifiersMoveAndIsKeptByCopies)
{
    PositionedEventMap map;
    std::vector<std::uint64_t> seen { map.stamp() };
    const auto expectNewStamp = [&](const char* step) {
        EXPECT_EQ(std::ranges::count(seen, map.stamp()), 0) << step;
        seen.push_back(map.stamp());
    };
    const auto expectSameStamp = [&](const char* step) { EXPECT_EQ(map.stamp(), seen.back()) << step; };
    map.insertOrAssign(placed("A", 1));
    expectNewStamp("appended");
    map.insertOrAssign(placed("B", 1));
    expectNewStamp("appended again");
    map.insertOrAssign(placed("A", 2));
    expectSameStamp("replaced in place");
    const PositionedEventMap copy = map;
    EXPECT_EQ(copy.stamp(), map.stamp()) << "copy";
    map.restart();
    map.insertOrAssign(placed("A", 3));
    map.insertOrAssign(placed("B", 3));
    map.dropUnplaced();
    expectSameStamp("the same pass again");
    map.restartCarrying();
    map.carry(0, 2);
    map.dropUnplaced();
    expectSameStamp("carried whole in the same order");
    EXPECT_EQ(idsOf(map), (std::vector<std::string> { "A", "B" }));
    map.restartCarrying();
    map.carry(1, 1);
    map.carry(0, 1);
    map.dropUnplaced();
    expectNewStamp("carried in another order");
    EXPECT_EQ(idsOf(map), (std::vector<std::string> { "B", "A" }));
    map.restart();
    map.insertOrAssign(placed("B", 4));
    expectSameStamp("placed in the same place");
    map.dropUnplaced();
    expectNewStamp("dropped");
    EXPECT_EQ(idsOf(map), std::vector<std::string> { "B" });
    map.restart();
    map.insertOrAssign(placed("A", 4));
    expectNewStamp("placed in another order");
    map.dropUnplaced();
    EXPECT_EQ(idsOf(map), std::vector<std::string> { "A" });
    map.clear();
    expectNewStamp("cleared");
    PositionedEventMap other;
    other.insertOrAssign(placed("A", 1));
    EXPECT_NE(other.stamp(), copy.stamp()) << "another map";
}

// The bounds the map keeps for queries must follow every way an entry
// changes: placed anew, replaced in place, carried, dropped, or changed
// through find() (as label frames are applied).
TEST(PositionedEventMap, IntersectingQueriesSeeEveryChangeOfTheBounds)
{
    const auto at = [](const std::string& id, double x, double y) {
        PositionedEvent event = placed(id, x);
        event.timeBounds = Rect(x, y, 10, 10);
        return event;
    };
    const auto idsMeeting = [](const PositionedEventMap& map, const Rect& rect) {
        std::vector<std::string> ids;
        for (const qsizetype i : map.indexesIntersecting(rect))
            ids.push_back(map.values().at(i).positionableEvent.id.rawValue().toStdString());
        return ids;
    };
    using Ids = std::vector<std::string>;
    const Rect top(0, 0, 100, 15);
    PositionedEventMap map;
    map.insertOrAssign(at("A", 0, 0));
    map.insertOrAssign(at("B", 20, 30));
    map.insertOrAssign(at("C", 40, 0));
    EXPECT_EQ(idsMeeting(map, top), (Ids { "A", "C" })) << "placed";
    map.insertOrAssign(at("C", 40, 50));
    EXPECT_EQ(idsMeeting(map, top), (Ids { "A" })) << "replaced in place";
    map.find(eventID("B"))->timeBounds = Rect(20, 10, 10, 30);
    EXPECT_EQ(idsMeeting(map, top), (Ids { "A", "B" })) << "changed through find";
    map.restart();
    map.insertOrAssign(at("A", 0, 60));
    map.insertOrAssign(at("C", 40, 5));
    map.dropUnplaced();
    EXPECT_EQ(idsMeeting(map, top), (Ids { "C" })) << "another order, one dropped";
    map.restartCarrying();
    map.carry(1, 1);
    map.insertOrAssign(at("D", 0, 0));
    map.dropUnplaced();
    EXPECT_EQ(idsMeeting(map, top), (Ids { "C", "D" })) << "carried and placed";
    EXPECT_EQ(idsMeeting(map, Rect(0, 100, 100, 10)), Ids {}) << "nothing there";
    // Every entry changed through find: the map reads them all again.
    for (const char* id : { "C", "D" })
        map.find(eventID(id))->timeBounds = Rect(0, 200, 5, 5);
    for (int i = 0; i < 40; ++i)
        map.find(eventID("C"));
    EXPECT_EQ(idsMeeting(map, Rect(0, 200, 1, 1)), (Ids { "C", "D" })) << "many changed through find";
    map.restartCarrying();
    map.carry(1, 1);
    map.find(eventID("D"))->timeBounds = Rect(0, 300, 5, 5);
    map.dropUnplaced();
    EXPECT_EQ(idsMeeting(map, Rect(0, 300, 1, 1)), (Ids { "D" })) << "changed through find, moved down over one left out";
    map.clear();
    EXPECT_EQ(idsMeeting(map, top), Ids {}) << "cleared";
}

} // namespace
} // namespace vellumark

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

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

// A carrying pass after a pass that placed `last`: events placed (x 2) or
// stretches of the last pass's entries carried (moved down by dy).
struct CarryStep {
    std::string place;
    qsizetype first = 0;
    qsizetype count = 0;
    double dy = 0;
};

struct ReorderCase {
    const char* name;
    std::vector<std::string> last;
    std::vector<CarryStep> steps;
    std::vector<std::string> expected;
};

void PrintTo(const ReorderCase& c, std::ostream* os)
{
    *os << c.name;
}

class PositionedEventMapReorder : public testing::TestWithParam<ReorderCase> { };

// Events placed in another order than last pass, a few places apart (a
// row's events reordered along the axis), are brought forward instead of
// the rest of the entries being set aside; a stretch carried or an event
// new to the pass afterwards must find every entry where the last pass left
// it.
TEST_P(PositionedEventMapReorder, KeepsEveryEntryFindableInItsNewPlace)
{
    const ReorderCase& c = GetParam();
    PositionedEventMap map;
    const auto withBounds = [](const std::string& id, double x) {
        PositionedEvent event = placed(id, x);
        return event;
    };
    for (const std::string& id : c.last)
        map.insertOrAssign(withBounds(id, 1));
    map.restartCarrying();
    std::map<std::string, Rect> bounds;
    for (const CarryStep& step : c.steps) {
        if (!step.place.empty()) {
            map.insertOrAssign(withBounds(step.place, 2));
            bounds[step.place] = Rect(2, 0, 1, 1);
            continue;
        }
        map.carry(step.first, step.count, step.dy);
        for (qsizetype i = step.first; i < step.first + step.count; ++i)
            bounds[c.last[std::size_t(i)]] = Rect(1, step.dy, 1, 1);
    }
    map.dropUnplaced();

    ASSERT_EQ(idsOf(map), c.expected);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        const std::string& id = c.expected[i];
        EXPECT_EQ(map.placedIndex(eventID(id)), qsizetype(i)) << id;
        ASSERT_NE(map.find(eventID(id)), nullptr) << id;
        EXPECT_EQ(map.find(eventID(id))->timeBounds, bounds[id]) << id;
    }
    for (const std::string& id : c.last) {
        if (std::find(c.expected.cbegin(), c.expected.cend(), id) == c.expected.cend()) {
            EXPECT_FALSE(map.contains(eventID(id))) << id;
        }
    }
    // The bounds of the entries placed this pass are read where they stand now.
    std::vector<qsizetype> placedNow;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        if (bounds[c.expected[i]].minX() == 2)
            placedNow.push_back(qsizetype(i));
    }
    EXPECT_EQ(map.indexesIntersecting(Rect(2.5, -100, 1, 200)), placedNow);
}

CarryStep place(const char* id)
{
    return { id };
}

CarryStep carry(qsizetype first, qsizetype count, double dy = 0)
{
    return { {}, first, count, dy };
}

INSTANTIATE_TEST_SUITE_P(Cases, PositionedEventMapReorder,
    testing::Values(ReorderCase { "swapped_then_the_rest_carried", { "a", "b", "c", "d", "e", "f" },
                        { place("b"), place("a"), carry(2, 4) }, { "b", "a", "c", "d", "e", "f" } },
        ReorderCase { "swapped_then_the_rest_moved_down", { "a", "b", "c", "d" },
            { place("b"), place("a"), carry(2, 1, 10), carry(3, 1, 20) }, { "b", "a", "c", "d" } },
        ReorderCase { "one_brought_forward_then_one_it_passed_carried", { "a", "b", "c", "d", "e" },
            { place("c"), place("a"), carry(1, 1), carry(3, 2, 5) }, { "c", "a", "b", "d", "e" } },
        ReorderCase { "one_brought_forward_then_a_new_one", { "a", "b", "c", "d" },
            { place("b"), place("x"), carry(0, 1), carry(2, 2) }, { "b", "x", "a", "c", "d" } },
        ReorderCase { "one_brought_forward_then_those_it_passed_carried", { "a", "b", "c", "d" },
            { place("c"), carry(0, 2, 3), carry(3, 1) }, { "c", "a", "b", "d" } },
        ReorderCase { "swapped_and_the_rest_left_out", { "a", "b", "c", "d" }, { place("b"), place("a") },
            { "b", "a" } },
        ReorderCase { "brought_from_far_on", { "a", "b", "c", "d", "e", "f", "g" },
            { place("f"), carry(0, 5), carry(6, 1) }, { "f", "a", "b", "c", "d", "e", "g" } }),
    [](const testing::TestParamInfo<ReorderCase>& info) { return std::string(info.param.name); });

// A carrying pass after a pass that placed e0..e(last - 1), leaving out
// stretches of the last pass's entries (rows not laid out): the map must
// hold what a map built fresh in the new order holds, and while the old
// order holds the entries stay in their storage.
struct LeftOutStep {
    // >= 0: places e<place> (x 2); else carries [first, first + count) moved down by dy.
    qsizetype place = -1;
    qsizetype first = 0;
    qsizetype count = 0;
    double dy = 0;
};

struct LeftOutCase {
    const char* name;
    qsizetype last;
    std::vector<LeftOutStep> steps;
    bool keepsStorage;
};

void PrintTo(const LeftOutCase& c, std::ostream* os)
{
    *os << c.name;
}

class PositionedEventMapLeftOut : public testing::TestWithParam<LeftOutCase> { };

TEST_P(PositionedEventMapLeftOut, EndsAsAMapBuiltFreshInTheNewOrder)
{
    const LeftOutCase& c = GetParam();
    const auto nameOf = [](qsizetype i) { return "e" + std::to_string(i); };
    PositionedEventMap map;
    for (qsizetype i = 0; i < c.last; ++i)
        map.insertOrAssign(placed(nameOf(i), 1));
    const PositionedEvent* const storage = map.values().constData();
    const std::uint64_t stampBefore = map.stamp();

    PositionedEventMap fresh;
    map.restartCarrying();
    for (const LeftOutStep& step : c.steps) {
        if (step.place >= 0) {
            map.insertOrAssign(placed(nameOf(step.place), 2));
            fresh.insertOrAssign(placed(nameOf(step.place), 2));
            continue;
        }
        map.carry(step.first, step.count, step.dy);
        for (qsizetype i = step.first; i < step.first + step.count; ++i) {
            PositionedEvent event = placed(nameOf(i), 1);
            event.moveVertically(step.dy);
            fresh.insertOrAssign(event);
        }
    }
    map.dropUnplaced();

    if (c.keepsStorage) {
        EXPECT_EQ(map.values().constData(), storage);
    }
    EXPECT_NE(map.stamp(), stampBefore);
    ASSERT_EQ(idsOf(map), idsOf(fresh));
    // The last pass's entries, and those a case places anew.
    std::vector<qsizetype> everyEntry;
    for (qsizetype i = 0; i < c.last; ++i)
        everyEntry.push_back(i);
    for (qsizetype i = 20; i < 24; ++i)
        everyEntry.push_back(i);
    const auto sameAsFresh = [&] {
        for (const qsizetype i : everyEntry) {
            const DocumentElementID<Event> id = eventID(nameOf(i));
            EXPECT_EQ(map.placedIndex(id), fresh.placedIndex(id)) << nameOf(i);
            if (const PositionedEvent* const found = fresh.find(id)) {
                ASSERT_NE(map.find(id), nullptr) << nameOf(i);
                EXPECT_EQ(map.find(id)->timeBounds, found->timeBounds) << nameOf(i);
            }
        }
        for (const Rect& rect : { Rect(2.5, -100, 1, 200), Rect(0, 4, 10, 2), Rect(-10, -100, 100, 200) })
            EXPECT_EQ(map.indexesIntersecting(rect), fresh.indexesIntersecting(rect));
    };
    sameAsFresh();

    // The next pass finds every entry in its place.
    const qsizetype placedCount = map.size();
    map.restartCarrying();
    map.carry(0, placedCount);
    map.dropUnplaced();
    EXPECT_EQ(idsOf(map), idsOf(fresh));
    sameAsFresh();
}

LeftOutStep placeAt(qsizetype i)
{
    return { i };
}

LeftOutStep carryOf(qsizetype first, qsizetype count, double dy = 0)
{
    return { -1, first, count, dy };
}

INSTANTIATE_TEST_SUITE_P(Cases, PositionedEventMapLeftOut,
    testing::Values(
        LeftOutCase { "stretches_left_out_between_carried_ones", 10,
            { carryOf(0, 2), carryOf(4, 3, 5), carryOf(9, 1) }, true },
        LeftOutCase { "rows_placed_far_on_after_a_stretch_left_out", 200,
            { carryOf(0, 10), placeAt(100), placeAt(101), placeAt(102), carryOf(103, 50, 5) }, true },
        LeftOutCase { "swapped_then_a_stretch_left_out", 62,
            { placeAt(1), placeAt(0), carryOf(2, 3), carryOf(50, 10, 5), placeAt(60) }, true },
        LeftOutCase { "one_left_out_placed_again_later", 200, { carryOf(0, 10), carryOf(100, 10, 5), placeAt(50) },
            false },
        LeftOutCase { "one_left_out_carried_later", 200,
            { carryOf(0, 10), placeAt(100), carryOf(101, 9, 5), carryOf(20, 5) }, false },
        LeftOutCase { "brought_forward_after_a_stretch_left_out_then_reordered", 200,
            { carryOf(0, 5), carryOf(100, 5, 5), placeAt(107), carryOf(30, 2), carryOf(105, 2) }, false },
        // Entries the last pass did not place (from e<last> on), as when
        // rows left out are laid out again: they go in among the carried
        // ones in the one list.
        LeftOutCase { "new_entries_among_carried_stretches", 10,
            { carryOf(0, 2), placeAt(20), placeAt(21), carryOf(2, 3, 5), placeAt(22), carryOf(5, 5) }, true },
        LeftOutCase { "new_entries_where_stretches_are_left_out", 12,
            { carryOf(0, 2), placeAt(20), carryOf(5, 2), placeAt(21), placeAt(22), carryOf(10, 1) }, true },
        LeftOutCase { "new_entries_first_and_last_the_rest_left_out", 8,
            { placeAt(20), carryOf(0, 4, 5), placeAt(21) }, true },
        LeftOutCase { "a_left_out_entry_placed_again_after_a_new_one", 10,
            { carryOf(0, 2), carryOf(5, 3), placeAt(20), placeAt(3), carryOf(9, 1) }, true },
        LeftOutCase { "more_new_entries_than_left_out", 6,
            { carryOf(0, 1), placeAt(20), placeAt(21), placeAt(22), placeAt(23), carryOf(3, 3, 5) }, false },
        LeftOutCase { "new_entries_then_another_order", 10,
            { carryOf(0, 2), placeAt(20), carryOf(4, 2), placeAt(21), carryOf(2, 2), placeAt(8) }, false },
        LeftOutCase { "new_entry_placed_twice", 10,
            { carryOf(0, 3), placeAt(20), carryOf(3, 7), placeAt(20) }, true }),
    [](const testing::TestParamInfo<LeftOutCase>& info) { return std::string(info.param.name); });

// Entries carried down take their label along, each of its lines too,
// whether carried in their last places or into a new order (after an
// entry placed anew), in stretches longer than the entries read ahead.
struct LabelledCarryCase {
    const char* name;
    bool changeOrder;
};

class PositionedEventMapLabelledCarry : public testing::TestWithParam<LabelledCarryCase> { };

TEST_P(PositionedEventMapLabelledCarry, MovesEachLabelLineWithItsEntry)
{
    constexpr int count = 40;
    const auto labelled = [](int i) {
        PositionedEvent event = placed("e" + std::to_string(i), i);
        TextFrame frame;
        frame.frame = Rect(i, 0, 10, 20);
        // Entries without lines between those with some.
        frame.lines.resize(std::size_t(i % 3));
        for (std::size_t l = 0; l < frame.lines.size(); ++l)
            frame.lines[l].offset = Point(1, double(l) * 10 + 4);
        event.textFrame = std::move(frame);
        return event;
    };
    PositionedEventMap map;
    for (int i = 0; i < count; ++i)
        map.insertOrAssign(labelled(i));
    map.restartCarrying();
    const int first = GetParam().changeOrder ? 1 : 0;
    if (GetParam().changeOrder)
        map.insertOrAssign(placed("x", 100));
    map.carry(first, count - first, 25);
    map.dropUnplaced();

    for (int i = first; i < count; ++i) {
        const PositionedEvent* event = map.find(eventID("e" + std::to_string(i)));
        ASSERT_NE(event, nullptr) << i;
        ASSERT_TRUE(event->textFrame) << i;
        EXPECT_EQ(event->textFrame->frame, Rect(i, 25, 10, 20)) << i;
        ASSERT_EQ(event->textFrame->lines.size(), std::size_t(i % 3)) << i;
        const TextFrame& frame = *event->textFrame;
        for (std::size_t l = 0; l < frame.lines.size(); ++l)
            EXPECT_EQ(frame.origin(frame.lines[l]), Point(i + 1, double(l) * 10 + 29)) << i << " line " << l;
    }
    EXPECT_EQ(map.indexesIntersecting(Rect(-1, 44, 200, 1)).size(), std::size_t(count - first));
}

INSTANTIATE_TEST_SUITE_P(Cases, PositionedEventMapLabelledCarry,
    testing::Values(LabelledCarryCase { "in_their_last_places", false },
        LabelledCarryCase { "into_a_new_order", true }),
    [](const testing::TestParamInfo<LabelledCarryCase>& info) { return std::string(info.param.name); });

// Each pass of a drag reorders the entries: the storage one pass set aside
// takes the next pass's order, and must hold none of the entries it had.
TEST(PositionedEventMap, PassesThatReorderInTurnKeepOnlyTheirOwnEntries)
{
    PositionedEventMap map;
    for (const char* id : { "a", "b", "c", "d" })
        map.insertOrAssign(placed(id, 1));
    const std::vector<std::vector<std::string>> passes {
        { "x", "a", "b", "c", "d" }, { "y", "a", "b", "c", "d" }, { "a", "b", "z", "c", "d" } };
    for (const std::vector<std::string>& expected : passes) {
        const std::vector<std::string> last = idsOf(map);
        map.restartCarrying();
        for (const std::string& id : expected) {
            const auto at = std::find(last.cbegin(), last.cend(), id);
            if (at == last.cend())
                map.insertOrAssign(placed(id, 2));
            else
                map.carry(at - last.cbegin(), 1);
        }
        map.dropUnplaced();

        ASSERT_EQ(idsOf(map), expected);
        for (const std::string id : { "x", "y", "z" }) {
            const auto at = std::find(expected.cbegin(), expected.cend(), id);
            EXPECT_EQ(map.placedIndex(eventID(id)),
                at == expected.cend() ? std::nullopt : std::optional<qsizetype>(at - expected.cbegin()))
                << id;
        }
    }
}
// A map replacing another (a finished pass taken over) takes the room the
// other kept for its next reorder; the room must come empty, and a map in
// the middle of a carrying pass, whose set-aside entries are not spare,
// must keep them.
class PositionedEventMapTakeSpare : public testing::TestWithParam<bool> { };

TEST_P(PositionedEventMapTakeSpare, ReordersIntoItOnlyItsOwnEntries)
{
    const bool otherCarrying = GetParam();
    const auto reorder = [](PositionedEventMap& map, const std::vector<std::string>& last,
                             const std::vector<std::string>& order) {
        map.restartCarrying();
        for (const std::string& id : order) {
            const auto at = std::find(last.cbegin(), last.cend(), id);
            if (at == last.cend())
                map.insertOrAssign(placed(id, 2));
            else
                map.carry(at - last.cbegin(), 1);
        }
    };
    PositionedEventMap other;
    for (const char* id : { "a", "b", "c" })
        other.insertOrAssign(placed(id, 1));
    // Mid pass, "c" waits among the set-aside entries to be carried.
    reorder(other, { "a", "b", "c" }, otherCarrying ? std::vector<std::string> { "x", "a" }
                                                     : std::vector<std::string> { "x", "a", "b", "c" });
    if (!otherCarrying) {
        other.dropUnplaced();
        ASSERT_EQ(idsOf(other), (std::vector<std::string> { "x", "a", "b", "c" }));
    }

    PositionedEventMap map;
    for (const char* id : { "p", "q", "r", "s" })
        map.insertOrAssign(placed(id, 1));
    map.takeSpareStorage(other);
    reorder(map, { "p", "q", "r", "s" }, { "y", "q", "p", "s" });
    map.dropUnplaced();

    EXPECT_EQ(idsOf(map), (std::vector<std::string> { "y", "q", "p", "s" }));
    for (const char* id : { "a", "b", "c", "x", "r" })
        EXPECT_FALSE(map.contains(eventID(id))) << id;
    EXPECT_EQ(map.placedIndex(eventID("p")), 2);
    if (otherCarrying) {
        other.carry(2, 1);
        other.dropUnplaced();
        EXPECT_EQ(idsOf(other), (std::vector<std::string> { "x", "a", "c" }));
        EXPECT_EQ(other.placedIndex(eventID("c")), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PositionedEventMapTakeSpare, testing::Values(false, true),
    [](const testing::TestParamInfo<bool>& info) {
        return std::string(info.param ? "from_a_map_mid_pass" : "from_a_map_between_passes");
    });

// Queries first sift the entries by bounds kept in floats: coordinates no
// float holds (0.1 rounds up, 0.7 down) must still meet exactly as the
// entries' own bounds do.
struct IntersectingEdgeCase {
    const char* name;
    Rect bounds;
    Rect query;
    bool meets;
};

class PositionedEventMapIntersectingEdges : public testing::TestWithParam<IntersectingEdgeCase> { };

TEST_P(PositionedEventMapIntersectingEdges, FindsExactlyTheEntriesTheExactBoundsMeet)
{
    const IntersectingEdgeCase& c = GetParam();
    ASSERT_EQ(c.bounds.intersects(c.query), c.meets) << "the case itself";
    PositionedEventMap map;
    PositionedEvent event = placed("A", 0);
    event.timeBounds = c.bounds;
    map.insertOrAssign(event);
    EXPECT_EQ(map.indexesIntersecting(c.query), c.meets ? std::vector<qsizetype> { 0 } : std::vector<qsizetype> {});
}

const double justAfterTenth = std::nextafter(0.1, 1.0);

INSTANTIATE_TEST_SUITE_P(PositionedEventMap, PositionedEventMapIntersectingEdges,
    testing::Values(IntersectingEdgeCase { "TouchingAtATenth", Rect(0.1, 0, 5, 5), Rect(0, 0, 0.1, 1), true },
        IntersectingEdgeCase { "EndingWhereTheQueryStarts", Rect(0.7, 0, -5, 5), Rect(0.7, 0, 1, 1), true },
        IntersectingEdgeCase {
            "ShortOfTouchingByLessThanAFloatStep", Rect(justAfterTenth, 0, 5, 5), Rect(0, 0, 0.1, 1), false },
        IntersectingEdgeCase { "TouchingBelowFarDown", Rect(0, 1e7 + 0.3, 5, 5), Rect(0, 0, 5, 1e7 + 0.3), true },
        IntersectingEdgeCase { "BeyondTheFloatRange", Rect(1e300, 0, 5, 5), Rect(0, 0, 1e300, 1), true },
        IntersectingEdgeCase { "NegativeWidth", Rect(10, 0, -5, 5), Rect(0, 0, 5, 1), true },
        IntersectingEdgeCase { "NullBounds", Rect::null(), Rect(0, 0, 5, 5), false }),
    [](const testing::TestParamInfo<IntersectingEdgeCase>& info) { return std::string(info.param.name); });


} // namespace
} // namespace vellumark
