#include <ReZerere/lookups/ArrayLookup.h>
#include <ReZerere/lookups/DictLookup.h>
#include <ReZerere/lookups/EmptyLookup.h>
#include <ReZerere/lookups/FallbackLookup.h>

#include <gtest/gtest.h>

#include <QHash>

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct Section {
    int id;
    std::string title;
    bool operator==(const Section&) const = default;
};

using SectionLookup = Lookup<int, Section>;

// What callers see: the interface alone.
std::optional<std::string> titleOf(const SectionLookup& sections, int id)
{
    if (auto section = sections.lookup(id))
        return section->title;
    return std::nullopt;
}

TEST(EmptyLookup, FindsNothing)
{
    const EmptyLookup<Section> empty;
    for (const int id : { 0, 1, -5 })
        EXPECT_EQ(titleOf(empty, id), std::nullopt);
}

TEST(DictLookup, FindsTheEntryForTheKey)
{
    const DictLookup sections { std::unordered_map<int, Section> { { 7, { 7, "seven" } } } };
    EXPECT_EQ(titleOf(sections, 7), "seven");
    EXPECT_EQ(titleOf(sections, 8), std::nullopt);
    EXPECT_EQ(titleOf(DictLookup { std::unordered_map<int, Section> {} }, 7), std::nullopt);

    const DictLookup names { QHash<QString, int> { { QStringLiteral("a"), 1 } } };
    EXPECT_EQ(names.lookup(QStringLiteral("a")), 1);
    EXPECT_EQ(names.lookup(QStringLiteral("b")), std::nullopt);
}

TEST(ArrayLookup, TheFirstElementWithTheIDWins)
{
    const ArrayLookup sections { std::vector<Section> {
        { 1, "one" }, { 2, "first two" }, { 2, "second two" } } };
    EXPECT_EQ(titleOf(sections, 2), "first two");
    EXPECT_EQ(titleOf(sections, 3), std::nullopt);
}

TEST(ArrayLookup, EditingItAsACollectionChangesWhatItFindsInThatCopyOnly)
{
    ArrayLookup sections { std::vector<Section> { { 1, "one" }, { 2, "two" }, { 3, "three" } } };
    const auto copy = sections;
    sections[1].id = 5;
    std::ranges::reverse(sections);
    EXPECT_EQ(titleOf(sections, 5), "two");
    EXPECT_EQ(titleOf(sections, 2), std::nullopt);
    EXPECT_EQ(sections.array.front().title, "three");
    EXPECT_EQ(titleOf(copy, 2), "two");
    EXPECT_EQ(std::ranges::count_if(copy, [](const Section& s) { return s.id > 1; }), 2);
}

TEST(FallingBackOn, TheReceiverWinsAndChainsAskInOrder)
{
    const DictLookup document { std::map<int, Section> {
        { 1, { 1, "document one" } }, { 2, { 2, "document two" } } } };
    const ArrayLookup clipping { std::vector<Section> { { 2, "clipping two" }, { 3, "clipping three" } } };
    const auto pasted = fallingBackOn(document, clipping);
    EXPECT_EQ(titleOf(pasted, 2), "document two");
    EXPECT_EQ(titleOf(pasted, 3), "clipping three");
    EXPECT_EQ(titleOf(pasted, 4), std::nullopt);

    const auto chain = fallingBackOn(fallingBackOn(clipping, document),
        DictLookup { std::map<int, Section> { { 2, { 2, "last" } }, { 4, { 4, "last four" } } } });
    EXPECT_EQ(titleOf(chain, 2), "clipping two");
    EXPECT_EQ(titleOf(chain, 1), "document one");
    EXPECT_EQ(titleOf(chain, 4), "last four");
    EXPECT_EQ(titleOf(fallingBackOn(EmptyLookup<Section>(), clipping), 3), "clipping three");
}

} // namespace
} // namespace vellumark
