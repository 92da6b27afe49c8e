#include <VellumarkCore/layout/geometry/IdentifierTable.h>

#include "support/QStringPrinting.h"

#include <QHash>
#include <QString>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// A key whose hash the test chooses, so that distinct keys can share it.
struct Key {
    QString text;
    std::size_t hash = 0;
    bool operator==(const Key& other) const { return text == other.text; }
};

std::size_t qHash(const Key& key, std::size_t = 0) { return key.hash; }

using Table = IdentifierTable<Key, int>;

// Keys of equal hash, or of hashes equal in the half the slots keep or in
// the half that places them, are told apart by the keys themselves.
TEST(IdentifierTable, TellsApartKeysWhoseHashesAgree)
{
    struct Case {
        const char* name;
        std::size_t first;
        std::size_t second;
    };
    const std::vector<Case> cases {
        { "equal hashes", 0x1234'5678'9abc'def0, 0x1234'5678'9abc'def0 },
        { "equal high halves", 0x1234'5678'0000'0001, 0x1234'5678'8000'0001 },
        { "equal low halves", 0x0000'0001'9abc'def0, 0x8000'0001'9abc'def0 },
        { "zero hashes", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table;
        const Key a { QStringLiteral("a"), c.first };
        const Key b { QStringLiteral("b"), c.second };
        table.insert(a, 1);
        EXPECT_FALSE(table.contains(b));
        EXPECT_EQ(table.find(b), table.end());
        table.insert(b, 2);
        EXPECT_EQ(table.size(), 2);
        EXPECT_EQ(table.value(a), 1);
        EXPECT_EQ(table.value(b), 2);
        table.insert(b, 3);
        EXPECT_EQ(table.size(), 2);
        EXPECT_EQ(table.value(a), 1);
        EXPECT_EQ(table.value(b), 3);
        EXPECT_EQ(table.remove(a), 1);
        EXPECT_EQ(table.remove(a), 0);
        EXPECT_FALSE(table.contains(a));
        EXPECT_EQ(table.value(b, -1), 3);
    }
}

// The geometry looks an event up, places other events, then asks whether
// the first was found: a failed look-up stays the end through insertions,
// and a found entry stays where it is.
TEST(IdentifierTable, IteratorsStayThroughInsertions)
{
    Table table;
    table.reserve(4);
    table.insert({ QStringLiteral("kept"), 5 }, 1);
    const Table::iterator missing = table.find({ QStringLiteral("absent"), 5 });
    const Table::iterator kept = table.find({ QStringLiteral("kept"), 5 });
    for (int i = 0; i < 100; ++i)
        table.insert({ QStringLiteral("E%1").arg(i), std::size_t(i) }, i);
    EXPECT_EQ(missing, table.end());
    ASSERT_NE(kept, table.end());
    EXPECT_EQ(kept.key().text, QStringLiteral("kept"));
    EXPECT_EQ(*kept, 1);
}

// Insertions, replacements and removals, with many keys sharing hashes and
// runs of slots wrapping around, leave what a plain hash holds.
TEST(IdentifierTable, EditsMatchAPlainHash)
{
    std::mt19937 random(5);
    const auto keyOf = [](unsigned i) {
        // A few hashes shared by many keys, and hashes whose low halves
        // crowd the last slots.
        const std::size_t hash = i % 3 == 0 ? std::size_t(i % 5) : std::size_t(0xffff'fff0u + i % 16) | (std::size_t(i) << 32);
        return Key { QStringLiteral("K%1").arg(i), hash };
    };
    Table table;
    QHash<QString, int> expected;
    for (int step = 0; step < 20000; ++step) {
        const unsigned i = random() % 600;
        const Key key = keyOf(i);
        switch (random() % 4) {
        case 0:
            ASSERT_EQ(table.remove(key), expected.remove(key.text) ? 1 : 0) << "step " << step;
            break;
        case 1: {
            const auto found = table.find(key);
            ASSERT_EQ(found != table.end(), expected.contains(key.text)) << "step " << step;
            if (found != table.end()) {
                ASSERT_EQ(*found, expected.value(key.text)) << "step " << step;
                if (random() % 2) {
                    table.erase(found);
                    expected.remove(key.text);
                }
            }
            break;
        }
        default:
            table.insert(key, step);
            expected.insert(key.text, step);
        }
    }
    ASSERT_EQ(table.size(), expected.size());
    QHash<QString, int> walked;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        walked.insert(it.key().text, it.value());
    EXPECT_EQ(walked, expected);
    for (unsigned i = 0; i < 600; ++i)
        ASSERT_EQ(table.value(keyOf(i), -1), expected.value(keyOf(i).text, -1)) << "key " << i;
}

} // namespace
} // namespace vellumark
