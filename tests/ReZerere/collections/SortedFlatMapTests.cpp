/*
 * Drives a sorted key-value map with small edit scripts and compares what iteration yields with an
 * expected line of text. apply() turns one textual step into an insert or a remove, and text()
 * flattens the map again, so a parameterised case needs just its steps and the line they should
 * end in. Separate tests cover equality, lookups that find nothing, building from a list with
 * repeated keys, and the independence of copies. Keys used in the scripts must hold no space,
 * because the expected size is worked out by counting spaces.
 */
#include <ReZerere/collections/SortedFlatMap.h>

#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using Map = SortedFlatMap<QString, int>;

// "k=v" inserts or replaces, "-k" removes.
void apply(Map& map, const QString& step)
{
    // The minus is looked for first, so a key that starts with one cannot be inserted through a
    // step.
    if (step.startsWith(u'-')) {
        map.remove(step.mid(1));
        return;
    }
    // The first "=" splits the step: "b=5" gives the key "b" and the value 5. toInt() yields 0 for
    // text that is not a number.
    const qsizetype at = step.indexOf(u'=');
    map.insert(step.left(at), step.mid(at + 1).toInt());
}

// The entries as visited, "a=1 b=2".
QString text(const Map& map)
{
    QStringList entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries.append(it.key() + u'=' + QString::number(*it));
    return entries.join(u' ');
}

// Keys are padded to two digits so that their string order is their numeric order; unpadded, "k10"
// would sort before "k2". A count of 20 gives "k19=19" down to "k00=0".
QStringList descendingInserts(int count)
{
    QStringList steps;
    for (int i = count - 1; i >= 0; --i)
        steps.append(u"k%1=%2"_s.arg(i, 2, 10, QLatin1Char('0')).arg(i));
    return steps;
}

// Must format its keys exactly as descendingInserts() does, since the two are compared as text.
QString ascendingEntries(int count)
{
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries.append(u"k%1=%2"_s.arg(i, 2, 10, QLatin1Char('0')).arg(i));
    return entries.join(u' ');
}

struct EditCase {
    std::string name;
    QStringList steps;
    QString entries;
};

void PrintTo(const EditCase& c, std::ostream* os)
{
    *os << c.name;
}

class SortedFlatMapEdits : public ::testing::TestWithParam<EditCase> { };

TEST_P(SortedFlatMapEdits, KeepTheEntriesSortedAndUnique)
{
    const EditCase& c = GetParam();
    Map map;
    for (const QString& step : c.steps)
        apply(map, step);
    EXPECT_EQ(text(map), c.entries);
    // Entries are joined by single spaces, so "b=2 d=4" has one space and two entries. Empty text
    // is handled apart, as the formula would give 1 for it.
    EXPECT_EQ(map.size(), c.entries.isEmpty() ? 0 : c.entries.count(u' ') + 1);
    EXPECT_EQ(map.isEmpty(), c.entries.isEmpty());
    QStringList keys;
    for (const auto& entry : map.entries())
        keys.append(entry.first);
    EXPECT_EQ(map.keys(), keys);
}

// Upper case sorts first because "A" has a lower code than "a". Removing "bb" tries a key that
// merely begins with one that is present.
INSTANTIATE_TEST_SUITE_P(Cases, SortedFlatMapEdits,
    ::testing::Values(EditCase { "inserts_out_of_order", { u"c=3"_s, u"a=1"_s, u"b=2"_s }, u"a=1 b=2 c=3"_s },
        EditCase {
            "replacing_keeps_the_place", { u"a=1"_s, u"b=2"_s, u"c=3"_s, u"b=5"_s }, u"a=1 b=5 c=3"_s },
        EditCase { "remove_first_middle_last",
            { u"a=1"_s, u"b=2"_s, u"c=3"_s, u"d=4"_s, u"e=5"_s, u"-a"_s, u"-c"_s, u"-e"_s }, u"b=2 d=4"_s },
        EditCase { "remove_missing_changes_nothing", { u"b=2"_s, u"-a"_s, u"-c"_s, u"-bb"_s }, u"b=2"_s },
        EditCase { "remove_only_entry_empties", { u"a=1"_s, u"-a"_s }, QString() },
        EditCase { "reinsert_after_remove", { u"a=1"_s, u"b=2"_s, u"-a"_s, u"a=7"_s }, u"a=7 b=2"_s },
        EditCase { "keys_are_case_sensitive", { u"a=1"_s, u"A=2"_s }, u"A=2 a=1"_s },
        EditCase { "grows_past_a_small_map", descendingInserts(20), ascendingEntries(20) }),
    test::PrintedName {});

TEST(SortedFlatMap, EqualityIgnoresInsertionOrder)
{
    Map forward;
    Map backward;
    for (const QString& step : { u"a=1"_s, u"b=2"_s, u"c=3"_s })
        apply(forward, step);
    // Takes a detour to the same entries: "x" comes and goes, and "a" is first 0, then replaced by
    // 1.
    for (const QString& step : { u"c=3"_s, u"x=9"_s, u"b=2"_s, u"a=0"_s, u"-x"_s, u"a=1"_s })
        apply(backward, step);
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward, (Map { { u"b"_s, 2 }, { u"c"_s, 3 }, { u"a"_s, 1 } }));
    // The three unequal maps differ in one way each: an entry fewer, another value, another key.
    EXPECT_FALSE(forward == (Map { { u"a"_s, 1 }, { u"b"_s, 2 } }));
    EXPECT_FALSE(forward == (Map { { u"a"_s, 1 }, { u"b"_s, 2 }, { u"c"_s, 4 } }));
    EXPECT_FALSE(forward == (Map { { u"a"_s, 1 }, { u"b"_s, 2 }, { u"d"_s, 3 } }));
    EXPECT_EQ(Map(), Map {});
}

TEST(SortedFlatMap, MissingKeysAreNotFound)
{
    const Map empty;
    EXPECT_EQ(empty.constFind(u"a"_s), empty.cend());
    EXPECT_FALSE(empty.contains(u"a"_s));
    EXPECT_EQ(empty.value(u"a"_s), 0);

    const Map map { { u"b"_s, 2 }, { u"d"_s, 4 } };
    // The missing keys fall before, between and after the two present ones, extend one of them,
    // differ in case, or are null.
    for (const QString& missing : { u"a"_s, u"c"_s, u"e"_s, u"bb"_s, u"B"_s, QString() }) {
        SCOPED_TRACE(missing.toStdString());
        EXPECT_EQ(map.constFind(missing), map.cend());
        EXPECT_FALSE(map.contains(missing));
        EXPECT_EQ(map.value(missing), 0);
        EXPECT_EQ(map.value(missing, -1), -1);
    }
    EXPECT_EQ(map.value(u"d"_s, -1), 4);
    EXPECT_EQ(map.constFind(u"b"_s).key(), u"b"_s);
}

TEST(SortedFlatMap, EntriesGivenAtOnceKeepTheLastValueOfARepeatedKey)
{
    const Map map
        = Map::fromEntries({ { u"c"_s, 3 }, { u"a"_s, 1 }, { u"c"_s, 4 }, { u"b"_s, 2 }, { u"a"_s, 5 } });
    EXPECT_EQ(text(map), u"a=5 b=2 c=4"_s);
    EXPECT_EQ(text(Map::fromEntries({ { u"a"_s, 1 }, { u"a"_s, 2 }, { u"a"_s, 3 } })), u"a=3"_s);
    EXPECT_TRUE(Map::fromEntries({}).isEmpty());
}

// Copies share their entries until written; writing one leaves the other.
TEST(SortedFlatMap, WritingACopyLeavesTheOriginal)
{
    for (const int size : { 1, 3, 20 }) {
        SCOPED_TRACE(size);
        Map original;
        for (int i = 0; i < size; ++i)
            original.insert(u"k%1"_s.arg(i, 2, 10, QLatin1Char('0')), i);
        const QString before = text(original);
        // A fresh copy is taken for each step, so each write starts from shared entries. The steps
        // replace the first entry, insert before it, insert after the last one, and remove the
        // first.
        for (const QString& step : { u"k00=99"_s, u"a=1"_s, u"z=1"_s, u"-k00"_s }) {
            Map copy = original;
            apply(copy, step);
            EXPECT_NE(text(copy), before) << step.toStdString();
            EXPECT_EQ(text(original), before) << step.toStdString();
        }
    }
}

} // namespace
} // namespace vellumark
