#include <VellumarkCore/theme/StyleTable.h>

#include <VellumarkCore/elements/DocumentElementID.h>

#include "support/QStringPrinting.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// A value whose table counts its entries by tint.
struct Tinted {
    int tint = 0;
    int detail = 0;
    bool operator==(const Tinted&) const = default;
};

} // namespace

template <> struct StyleTableTally<VELLUMARK_FILE_SCOPE::Tinted> {
    using Tinted = VELLUMARK_FILE_SCOPE::Tinted;
    static int tagOf(const Tinted& value) { return value.tint; }
};

namespace VELLUMARK_FILE_SCOPE {

using Table = StyleTable<QString, int>;

Table tableOf(int count, int offset = 0)
{
    Table table;
    for (int i = 0; i < count; ++i)
        table.insert(QStringLiteral("E%1").arg(i), i + offset);
    return table;
}

// The text the table holds for a key.
QString storedKey(const Table& table, const QString& key)
{
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it.key() == key)
            return it.key();
    }
    return {};
}

TEST(StyleTable, AnEntryAdoptsTheCallersKeyUnlessAnotherTableSharesIt)
{
    Table table = tableOf(1000);
    const QString key = QStringLiteral("E%1").arg(7);
    ASSERT_NE(storedKey(table, key).constData(), key.constData());
    {
        const Table copy = table;
        const SharedValue<int>* handle = table.findHandleAdoptingKey(key);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(**handle, 7);
        EXPECT_NE(storedKey(table, key).constData(), key.constData());
        EXPECT_NE(storedKey(copy, key).constData(), key.constData());
        EXPECT_EQ(copy, tableOf(1000));
    }
    const SharedValue<int>* handle = table.findHandleAdoptingKey(key);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(**handle, 7);
    EXPECT_EQ(storedKey(table, key).constData(), key.constData());
    EXPECT_EQ(table.findHandleAdoptingKey(QStringLiteral("E1000")), nullptr);
    EXPECT_EQ(table.value(key), 7);
    EXPECT_EQ(table, tableOf(1000));
}

// Identifiers spelled otherwise but canonically equal name one entry; the
// entry takes the caller's spelling, also in a shard another table shares,
// which keeps its own.
TEST(StyleTable, AnEntryTakesTheSpellingOfTheCallersIdentifier)
{
    struct Element;
    using ID = DocumentElementID<Element>;
    const ID decomposed(QStringLiteral("Caf") + QChar(u'e') + QChar(0x0301));
    const ID composed(QStringLiteral("Caf") + QChar(0x00E9));
    StyleTable<ID, int> table;
    table.insert(decomposed, 1);
    const StyleTable<ID, int> copy = table;
    const SharedValue<int>* handle = table.findHandleAdoptingKey(composed);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(**handle, 1);
    EXPECT_EQ(table.begin().key().rawValue(), composed.rawValue());
    EXPECT_EQ(copy.begin().key().rawValue(), decomposed.rawValue());
    EXPECT_EQ(table.size(), 1);
}

TEST(StyleTable, KeepsItsCountThroughReplacementsAndRemovals)
{
    Table table = tableOf(1000);
    EXPECT_EQ(table.size(), 1000);
    table.insert(QStringLiteral("E5"), -5);
    EXPECT_EQ(table.size(), 1000);
    EXPECT_EQ(table.value(QStringLiteral("E5")), -5);
    table.remove(QStringLiteral("E6"));
    table.remove(QStringLiteral("E6"));
    table.remove(QStringLiteral("nothing"));
    EXPECT_EQ(table.size(), 999);
    EXPECT_FALSE(table.contains(QStringLiteral("E6")));
    EXPECT_EQ(table.find(QStringLiteral("E6")), nullptr);
    EXPECT_EQ(table.value(QStringLiteral("E6"), 42), 42);
    table.clear();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.begin(), table.end());
}

TEST(StyleTable, IteratesOverEveryEntryOnce)
{
    const Table table = tableOf(3000);
    QSet<QString> keys;
    qsizetype visits = 0;
    long long sum = 0;
    for (auto it = table.begin(); it != table.end(); ++it) {
        keys.insert(it.key());
        sum += *it;
        ++visits;
    }
    EXPECT_EQ(visits, 3000);
    EXPECT_EQ(keys.size(), 3000);
    EXPECT_EQ(sum, 3000LL * 2999 / 2);
}

TEST(StyleTable, EqualityIsByContentsWhateverTheHistory)
{
    Table forwards = tableOf(500);
    Table backwards;
    for (int i = 499; i >= 0; --i)
        backwards.insert(QStringLiteral("E%1").arg(i), i);
    EXPECT_EQ(forwards, backwards);

    Table emptied = tableOf(3);
    for (int i = 0; i < 3; ++i)
        emptied.remove(QStringLiteral("E%1").arg(i));
    EXPECT_EQ(emptied, Table());

    backwards.insert(QStringLiteral("E7"), 8);
    EXPECT_NE(forwards, backwards);
    EXPECT_NE(tableOf(3), tableOf(4));

    // A table that grew and shrank again spreads its entries over more
    // shards than one that never grew.
    Table shrunk = tableOf(3000);
    for (int i = 10; i < 3000; ++i)
        shrunk.remove(QStringLiteral("E%1").arg(i));
    EXPECT_EQ(shrunk, tableOf(10));
    EXPECT_EQ(tableOf(10), shrunk);
    shrunk.insert(QStringLiteral("E3"), 4);
    EXPECT_NE(shrunk, tableOf(10));
    EXPECT_NE(tableOf(10), shrunk);
}

// Growing a copy spreads its entries anew; shrinking it empties shards.
// Either way the table it was copied from keeps every entry.
TEST(StyleTable, ACopyThatGrowsOrShrinksLeavesTheOriginal)
{
    struct Case {
        const char* name;
        std::function<void(Table&)> edit;
        Table expected;
    };
    const std::vector<Case> cases {
        { "grows", [](Table& copy) { copy = tableOf(5000); }, tableOf(5000) },
        { "grows by insertions",
            [](Table& copy) {
                for (int i = 500; i < 5000; ++i)
                    copy.insert(QStringLiteral("E%1").arg(i), i);
            },
            tableOf(5000) },
        { "shrinks",
            [](Table& copy) {
                for (int i = 5; i < 500; ++i)
                    copy.remove(QStringLiteral("E%1").arg(i));
            },
            tableOf(5) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Table original = tableOf(500);
        Table copy = original;
        c.edit(copy);
        EXPECT_EQ(copy, c.expected);
        EXPECT_EQ(copy.size(), c.expected.size());
        EXPECT_EQ(original, tableOf(500));
        EXPECT_EQ(original.size(), 500);
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ(original.value(QStringLiteral("E%1").arg(i), -1), i);
    }
}

TEST(StyleTable, ACopyChangesIndependently)
{
    const Table original = tableOf(2000);
    Table copy = original;
    copy.insert(QStringLiteral("E1"), -1);
    copy.transformValues([](int v) { return v * 2; });
    EXPECT_EQ(original.value(QStringLiteral("E1")), 1);
    EXPECT_EQ(original.value(QStringLiteral("E3")), 3);
    EXPECT_EQ(copy.value(QStringLiteral("E1")), -2);
    EXPECT_EQ(copy.value(QStringLiteral("E3")), 6);
    EXPECT_EQ(original, tableOf(2000));
}

// A removal from a copy answers whether there was an entry and leaves the
// table it was copied from as it was.
TEST(StyleTable, RemovingFromACopyLeavesTheOriginal)
{
    const Table original = tableOf(2000);
    Table copy = original;
    EXPECT_FALSE(copy.remove(QStringLiteral("nothing")));
    EXPECT_EQ(copy, original);
    EXPECT_TRUE(copy.remove(QStringLiteral("E7")));
    EXPECT_FALSE(copy.remove(QStringLiteral("E7")));
    EXPECT_EQ(copy.size(), 1999);
    EXPECT_FALSE(copy.contains(QStringLiteral("E7")));
    EXPECT_EQ(original.value(QStringLiteral("E7")), 7);
    EXPECT_EQ(original, tableOf(2000));
}

// Most elements carry one of a few styles: equal values stored one after
// another are held once, and a change to one entry leaves the others.
TEST(StyleTable, EqualValuesAreHeldOnce)
{
    StyleTable<QString, QString> table;
    for (int i = 0; i < 100; ++i)
        table.insert(QStringLiteral("E%1").arg(i), i % 2 ? QStringLiteral("span") : QStringLiteral("point"));
    EXPECT_EQ(table.find(QStringLiteral("E1")), table.find(QStringLiteral("E99")));
    EXPECT_EQ(table.find(QStringLiteral("E0")), table.find(QStringLiteral("E98")));
    EXPECT_NE(table.find(QStringLiteral("E0")), table.find(QStringLiteral("E1")));

    table.insert(QStringLiteral("E1"), QStringLiteral("own"));
    EXPECT_EQ(table.value(QStringLiteral("E1")), QStringLiteral("own"));
    EXPECT_EQ(table.value(QStringLiteral("E3")), QStringLiteral("span"));

    table.transformValues(
        [](const QString& style) { return style == u"own" ? style : QStringLiteral("all"); });
    EXPECT_EQ(table.find(QStringLiteral("E0")), table.find(QStringLiteral("E3")));
    EXPECT_EQ(table.value(QStringLiteral("E0")), QStringLiteral("all"));
    EXPECT_EQ(table.value(QStringLiteral("E1")), QStringLiteral("own"));
}

// Tables copied from one another and each changed on its own keep the
// contents a plain hash given the same edits holds: removals, replacements
// and adopted keys in a copy never reach the tables it shares entries with,
// however often entries come and go in the same shards.
// The keys whose values differ between a table and an edited copy: every
// replaced, added and removed key once, whether or not the copy grew into
// more shards, and none where only equal values were stored again.
TEST(StyleTable, NamesTheKeysWhoseValuesDifferFromAnotherTable)
{
    const auto differing = [](const Table& a, const Table& b) {
        QSet<QString> keys;
        int visits = 0;
        a.forEachDifferingKey(b, [&](const QString& key) {
            keys.insert(key);
            ++visits;
        });
        EXPECT_EQ(visits, keys.size());
        return keys;
    };
    const Table original = tableOf(3000);
    EXPECT_TRUE(differing(original, original).isEmpty());

    Table edited = original;
    edited.insert(QStringLiteral("E7"), -7);
    edited.insert(QStringLiteral("E8"), 8);
    edited.remove(QStringLiteral("E2999"));
    edited.insert(QStringLiteral("New"), 1);
    const QSet<QString> expected { QStringLiteral("E7"), QStringLiteral("E2999"), QStringLiteral("New") };
    EXPECT_EQ(differing(edited, original), expected);
    EXPECT_EQ(differing(original, edited), expected);

    // Grown into more shards than the original has.
    Table grown = original;
    for (int i = 0; i < 20000; ++i)
        grown.insert(QStringLiteral("G%1").arg(i), i);
    grown.insert(QStringLiteral("E5"), -5);
    const QSet<QString> found = differing(grown, original);
    EXPECT_EQ(found.size(), 20001);
    EXPECT_TRUE(found.contains(QStringLiteral("E5")));
    EXPECT_EQ(differing(original, grown), found);
}

// A table fitted to its entries finds each of them, and takes keys,
// replacements, removals and new entries afterwards as before.
TEST(StyleTable, AFittedTableKeepsItsEntriesAndTakesEditsAfterwards)
{
    Table table = tableOf(5000);
    table.squeeze();
    EXPECT_EQ(table, tableOf(5000));
    const QString adopted = QStringLiteral("E%1").arg(42);
    ASSERT_NE(table.findHandleAdoptingKey(adopted), nullptr);
    EXPECT_EQ(storedKey(table, adopted).constData(), adopted.constData());
    for (int i = 0; i < 5000; i += 3)
        table.insert(QStringLiteral("E%1").arg(i), i + 1);
    for (int i = 1; i < 5000; i += 3)
        table.remove(QStringLiteral("E%1").arg(i));
    for (int i = 5000; i < 6000; ++i)
        table.insert(QStringLiteral("E%1").arg(i), i);
    table.squeeze();
    QHash<QString, int> expected;
    for (int i = 0; i < 6000; ++i) {
        if (i >= 5000 || i % 3 == 2)
            expected.insert(QStringLiteral("E%1").arg(i), i);
        else if (i % 3 == 0)
            expected.insert(QStringLiteral("E%1").arg(i), i + 1);
    }
    QHash<QString, int> walked;
    for (auto it = table.begin(); it != table.end(); ++it)
        walked.insert(it.key(), *it);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(table.size(), expected.size());
    EXPECT_EQ(table.value(QStringLiteral("E4997"), -1), 4997);
    EXPECT_FALSE(table.contains(QStringLiteral("E4")));
}

TEST(StyleTable, CopiesEditedInTurnMatchPlainHashes)
{
    std::mt19937 random(11);
    const auto key = [](int i) { return QStringLiteral("E%1").arg(i); };
    std::vector<Table> tables(1);
    std::vector<QHash<QString, int>> expected(1);
    const auto check = [&](std::size_t t) {
        ASSERT_EQ(tables[t].size(), expected[t].size()) << "table " << t;
        QHash<QString, int> walked;
        for (auto it = tables[t].begin(); it != tables[t].end(); ++it)
            walked.insert(it.key(), *it);
        ASSERT_EQ(walked, expected[t]) << "table " << t;
    };
    for (int round = 0; round < 40; ++round) {
        // Copy one table, then edit a table picked at random.
        if (tables.size() < 6 || random() % 2 == 0) {
            const std::size_t from = random() % tables.size();
            tables.push_back(tables[from]);
            expected.push_back(expected[from]);
        }
        const std::size_t t = random() % tables.size();
        const int keys = round < 20 ? 3000 : 200;
        for (int step = 0; step < 400; ++step) {
            const int i = int(random() % unsigned(keys));
            switch (random() % 4) {
            case 0:
                EXPECT_EQ(tables[t].remove(key(i)), expected[t].remove(key(i)) > 0);
                break;
            case 1: {
                const SharedValue<int>* handle = tables[t].findHandleAdoptingKey(key(i));
                ASSERT_EQ(handle != nullptr, expected[t].contains(key(i)));
                if (handle) {
                    ASSERT_EQ(**handle, expected[t].value(key(i)));
                }
                break;
            }
            default:
                tables[t].insert(key(i), step % 7);
                expected[t].insert(key(i), step % 7);
            }
        }
        // Fitting a table's stores leaves it, and those it shares with, as
        // they were; the next rounds edit it again.
        if (round % 3 == 0)
            tables[t].squeeze();
        for (std::size_t c = 0; c < tables.size(); ++c)
            check(c);
    }
    for (std::size_t a = 0; a < tables.size(); ++a) {
        for (std::size_t b = 0; b < tables.size(); ++b)
            EXPECT_EQ(tables[a] == tables[b], expected[a] == expected[b]) << a << " and " << b;
    }
}

using TintTable = StyleTable<QString, Tinted>;

// The counts a walk of every entry gives.
QHash<int, qsizetype> countedByWalk(const TintTable& table)
{
    QHash<int, qsizetype> counts;
    for (auto it = table.begin(); it != table.end(); ++it)
        ++counts[it->tint];
    return counts;
}

// The counts by tag follow every kind of change, through growth and
// shrinking of the shards, and a copy's changes leave the original's: a
// tag goes when its last entry does, not before.
TEST(StyleTable, CountsItsEntriesByTag)
{
    std::mt19937 random(7);
    TintTable table;
    const auto key = [](int i) { return QStringLiteral("E%1").arg(i); };
    const auto randomEdit = [&](TintTable& target, int keys) {
        const int i = int(random() % unsigned(keys));
        if (random() % 3 == 0)
            target.remove(key(i));
        else
            target.insert(key(i), { int(random() % 5), int(random() % 3) });
    };
    for (int step = 0; step < 6000; ++step) {
        randomEdit(table, 4000);
        if (step % 500 == 0) {
            ASSERT_EQ(table.tagCounts(), countedByWalk(table)) << "step " << step;
        }
    }
    EXPECT_EQ(table.tagCounts(), countedByWalk(table));

    const TintTable original = table;
    const QHash<int, qsizetype> originalCounts = countedByWalk(original);
    TintTable copy = table;
    for (int step = 0; step < 300; ++step)
        randomEdit(copy, 4000);
    EXPECT_EQ(copy.tagCounts(), countedByWalk(copy));
    EXPECT_EQ(original.tagCounts(), originalCounts);

    copy.transformValues([](const Tinted& value) { return Tinted { value.tint == 1 ? 9 : value.tint, 0 }; });
    EXPECT_EQ(copy.tagCounts(), countedByWalk(copy));
    EXPECT_FALSE(copy.tagCounts().contains(1));
    EXPECT_EQ(original.tagCounts(), originalCounts);

    // Emptied down to one entry, then to none.
    for (int i = 0; i < 4000; ++i)
        if (i != 11)
            copy.remove(key(i));
    copy.insert(key(11), { 3, 0 });
    EXPECT_EQ(copy.tagCounts(), (QHash<int, qsizetype> { { 3, 1 } }));
    copy.insert(key(11), { 4, 0 });
    EXPECT_EQ(copy.tagCounts(), (QHash<int, qsizetype> { { 4, 1 } }));
    copy.remove(key(11));
    EXPECT_TRUE(copy.tagCounts().isEmpty());
    copy.insert(key(12), { 2, 0 });
    copy.clear();
    EXPECT_TRUE(copy.tagCounts().isEmpty());
}

} // namespace
} // namespace vellumark
