#include <ReZerere/collections/AddressTable.h>

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Against a plain map: a share of the elements of an array inserted, some
// twice with another value, then every element asked about. The addresses
// are close together, as those of a walked structure are, and the tables are
// full up to the size they were made for.
TEST(AddressTable, AnswersAsAPlainMapDoes)
{
    std::mt19937 random(7);
    for (const qsizetype most : { 0, 1, 15, 16, 17, 1000, 20000 }) {
        SCOPED_TRACE(most);
        std::vector<double> elements(std::size_t(most) * 8 + 1);
        AddressTable<double, qsizetype> table(most);
        AddressTable<double> set(most);
        std::unordered_map<const double*, qsizetype> expected;
        std::uniform_int_distribution<std::size_t> pick(0, elements.size() - 1);
        for (qsizetype i = 0; qsizetype(expected.size()) < most; ++i) {
            const double* key = &elements[pick(random)];
            table.insert(key, i);
            set.insert(key);
            expected[key] = i;
        }
        EXPECT_EQ(table.size(), qsizetype(expected.size()));
        EXPECT_EQ(set.size(), qsizetype(expected.size()));
        for (const double& element : elements) {
            const auto found = expected.find(&element);
            const qsizetype* value = table.find(&element);
            ASSERT_EQ(value != nullptr, found != expected.end());
            if (value) {
                EXPECT_EQ(*value, found->second);
            }
            EXPECT_EQ(set.contains(&element), found != expected.end());
        }
        EXPECT_FALSE(set.contains(nullptr));
    }
}

} // namespace
} // namespace vellumark
