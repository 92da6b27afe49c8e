/*
 * Checks helpers that look into collections without tying them to one container type: vectors,
 * lists, maps, QList and QHash all appear. Lookups that may find nothing answer with an empty
 * optional, so an empty or short collection needs no special handling by the caller. The
 * identifier helpers accept both a plain id member and an id() function reached through a pointer,
 * which is why there are two element types.
 */
#include <ReZerere/collections/CollectionExtensions.h>
#include <ReZerere/collections/Identifiable.h>

#include <gtest/gtest.h>

#include <QHash>
#include <QList>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Carries its identifier as a data member. The defaulted equality compares the name as well, so a
// test can tell which of two elements sharing an id was returned.
struct Item {
    int id;
    std::string name;
    bool operator==(const Item&) const = default;
};

// Carries its identifier behind a function and has no equality of its own, so tests compare the
// shared pointers to it by address.
class Shared {
public:
    Shared(std::string id)
        : m_id(std::move(id))
    {
    }
    const std::string& id() const { return m_id; }

private:
    std::string m_id;
};

TEST(OnlyOne, AnswersTheSingleElement)
{
    EXPECT_EQ(onlyOne(std::vector<int> {}), std::nullopt);
    EXPECT_EQ(onlyOne(std::vector<int> { 7 }), 7);
    // Two elements count as no answer, just as an empty collection does; the first is not picked.
    EXPECT_EQ(onlyOne(std::list<int> { 7, 8 }), std::nullopt);
}

TEST(CarCadrCaddr, AnswerNothingPastTheEnd)
{
    const std::list<int> three { 1, 2, 3 };
    EXPECT_EQ(car(three), 1);
    EXPECT_EQ(cadr(three), 2);
    EXPECT_EQ(caddr(three), 3);
    const std::vector<int> one { 1 };
    EXPECT_EQ(car(one), 1);
    EXPECT_EQ(cadr(one), std::nullopt);
    EXPECT_EQ(caddr(one), std::nullopt);
    EXPECT_EQ(car(std::vector<int> {}), std::nullopt);
}

TEST(IndexSet, NumbersElementsInWalkingOrder)
{
    // A std::map walks in key order, so "a", "b" and "c" have positions 0, 1 and 2. The even
    // values 2 and 4 therefore give 1 and 2.
    const std::map<std::string, int> byName { { "a", 1 }, { "b", 2 }, { "c", 4 } };
    EXPECT_EQ(indexSet(byName, [](const auto& entry) { return entry.second % 2 == 0; }),
        (std::vector<std::size_t> { 1, 2 }));
    EXPECT_TRUE(indexSet(std::vector<int> {}, [](int) { return true; }).empty());
}

TEST(IdentifierHelpers, FindTheFirstElementWithTheID)
{
    const std::vector<Item> items { { 1, "a" }, { 2, "b" }, { 2, "c" } };
    // Two items have id 2; the one at index 1 wins over the one at index 2.
    EXPECT_EQ(firstIndexWithID(items, 2), 1u);
    EXPECT_EQ(firstWithID(items, 2), (Item { 2, "b" }));
    EXPECT_TRUE(containsWithID(items, 1));
    EXPECT_EQ(firstIndexWithID(items, 9), std::nullopt);
    EXPECT_EQ(firstWithID(items, 9), std::nullopt);
    EXPECT_FALSE(containsWithID(items, 9));
    EXPECT_FALSE(containsWithID(std::vector<Item> {}, 1));
}

TEST(IdentifierHelpers, ReachIdentifiersThroughFunctionsAndPointers)
{
    const std::vector<std::shared_ptr<const Shared>> shared { std::make_shared<const Shared>("S1"),
        std::make_shared<const Shared>("S2") };
    EXPECT_EQ(firstIndexWithID(shared, "S2"), 1u);
    // Equal pointers show that the very object in the vector is handed back, not a new one with
    // the same id.
    EXPECT_EQ(firstWithID(shared, "S1"), shared[0]);
}

TEST(RemoveAllWithID, RemovesEveryMatchKeepingOrder)
{
    std::vector<Item> items { { 1, "a" }, { 2, "b" }, { 3, "c" }, { 2, "d" } };
    // Changes the vector in place. Both items with id 2 go, though they are not neighbours, and
    // the others keep their order.
    removeAllWithID(items, 2);
    EXPECT_EQ(items, (std::vector<Item> { { 1, "a" }, { 3, "c" } }));

    QList<Item> list { { 2, "a" }, { 1, "b" } };
    removeAllWithID(list, 2);
    EXPECT_EQ(list, (QList<Item> { { 1, "b" } }));
}

TEST(With, CopiesTheDictionaryWithTheKeySet)
{
    const std::map<std::string, int> original { { "a", 1 } };
    // A key already present has its value replaced in the copy, where a plain map insert would
    // have kept the old 1.
    EXPECT_EQ(with(original, "a", 5), (std::map<std::string, int> { { "a", 5 } }));
    EXPECT_EQ(with(original, "b", 2), (std::map<std::string, int> { { "a", 1 }, { "b", 2 } }));
    EXPECT_EQ(original, (std::map<std::string, int> { { "a", 1 } }));

    const QHash<QString, int> hash { { QStringLiteral("a"), 1 } };
    EXPECT_EQ(with(hash, QStringLiteral("a"), 3).value(QStringLiteral("a")), 3);
    EXPECT_EQ(hash.value(QStringLiteral("a")), 1);
}

} // namespace
} // namespace vellumark
