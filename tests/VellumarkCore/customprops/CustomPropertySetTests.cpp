/*
 * Checks how custom property values are stored and how they survive a change of schema. A
 * CustomPropertySet maps definition ids to string or number values. A CustomPropertySchemaChange
 * compares an old and a new list of definitions, and its postimage, removed and modified lists are
 * then passed to applySchemaChange(), which keeps, converts or drops the stored values. Some tests
 * write to props directly, to create states that the setters would refuse or alter.
 */
#include <VellumarkCore/customprops/CustomPropertySchemaChange.h>
#include <VellumarkCore/customprops/CustomPropertySet.h>

#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using Type = CustomPropertyType;
using Value = CustomPropertyValue;
using ID = DocumentElementID<CustomPropertyDef>;

// With the default sequence all definitions of a test share 0, so their order comes from their
// position in the list.
CustomPropertyDef def(const char* id, const char* name, Type type = Type::string(), std::int64_t sequence = 0)
{
    return { ID(QString::fromUtf8(id)), sequence, QString::fromUtf8(name), type };
}

// Turns ids into plain strings, so that expected lists can be written as literals.
QStringList rawValues(const QList<ID>& ids)
{
    QStringList result;
    for (const ID& id : ids)
        result.append(id.rawValue());
    return result;
}

TEST(CustomPropertySet, StringsRemoveTheEntryWhenEmptyOrAbsent)
{
    CustomPropertySet set;
    const ID p1(u"P1"_s);
    set.setString(u"abc"_s, p1);
    EXPECT_EQ(set.string(p1), u"abc"_s);
    set.setString(u""_s, p1);
    EXPECT_EQ(set.string(p1), std::nullopt);
    // The entry itself must be gone. A leftover empty string would make this set differ from one
    // that never held the value.
    EXPECT_TRUE(set.props.isEmpty());
    set.setString(u"x"_s, p1);
    set.setString(std::nullopt, p1);
    EXPECT_EQ(set, CustomPropertySet::empty());
}

TEST(CustomPropertySet, NumbersAreClampedNotRoundedAndIgnoredForStringTypes)
{
    CustomPropertySet set;
    const ID p1(u"P1"_s);
    // The arguments are fraction digits, minimum and maximum: 150 is above 100 and is stored as
    // 100, and below, 5 is under the minimum 10 and is stored as 10.
    set.setNumber(150, p1, Type::number(0, std::nullopt, 100));
    EXPECT_EQ(set.number(p1), 100);
    set.setNumber(5, p1, Type::number(0, 10, std::nullopt));
    EXPECT_EQ(set.number(p1), 10);
    // One fraction digit affects only how the number is shown. The stored value keeps all its
    // digits.
    set.setNumber(7.777, p1, Type::number(1));
    EXPECT_EQ(set.number(p1), 7.777);
    const CustomPropertySet before = set;
    // A number offered for a string property is ignored, and the 7.777 already stored stays.
    // Absence, by contrast, removes the entry, as the last lines show.
    set.setNumber(3, p1, Type::string());
    EXPECT_EQ(set, before);
    set.setNumber(std::nullopt, p1, Type::number(1));
    EXPECT_TRUE(set.props.isEmpty());
}

TEST(CustomPropertySet, ReadingTheOtherKindLogsAndGivesNothing)
{
    CustomPropertySet set;
    set.props.insert(ID(u"P2"_s), Value::number(3));
    set.props.insert(ID(u"P3"_s), Value::string(u"x"_s));
    // The log keeps messages from earlier tests, so the counts are taken first and each wrong read
    // must add exactly one.
    const int strings = test::timesLogged(u"|SNO] key P2 expected string"_s);
    const int doubles = test::timesLogged(u"|SNO] key P3 expected double"_s);
    EXPECT_EQ(set.string(ID(u"P2"_s)), std::nullopt);
    EXPECT_EQ(set.number(ID(u"P3"_s)), std::nullopt);
    EXPECT_EQ(test::timesLogged(u"|SNO] key P2 expected string"_s), strings + 1);
    EXPECT_EQ(test::timesLogged(u"|SNO] key P3 expected double"_s), doubles + 1);
}

// Identifiers are matched by canonical equivalence: a composed and a
// decomposed spelling name one entry, however the values came in.
TEST(CustomPropertySet, CanonicallyEquivalentIdentifiersNameOneEntry)
{
    // U+00E9 is a single character, while the other spelling is a plain e followed by the
    // combining accent U+0301. They differ as code units but must compare and hash alike.
    const ID composed(u"caf\u00E9"_s);
    const ID decomposed(u"cafe\u0301"_s);
    CustomPropertySet set;
    set.props.insert(ID(u"cafe"_s), Value::number(1));
    set.props.insert(composed, Value::number(2));
    set.props.insert(ID(u"caf\u00E9s"_s), Value::number(3));
    set.props.insert(decomposed, Value::number(4));
    // Four inserts leave three entries: the last one, under the decomposed spelling, replaced the
    // value 2 with 4.
    EXPECT_EQ(set.props.size(), 3);
    EXPECT_EQ(set.number(composed), 4);
    EXPECT_EQ(set.number(decomposed), 4);

    // Built in another order and with only the decomposed spelling, this set must still be equal.
    // Removing by the composed spelling then takes out the same entry.
    CustomPropertySet other;
    other.props.insert(ID(u"caf\u00E9s"_s), Value::number(3));
    other.props.insert(decomposed, Value::number(4));
    other.props.insert(ID(u"cafe"_s), Value::number(1));
    EXPECT_EQ(set, other);
    other.props.remove(composed);
    EXPECT_EQ(other.props.size(), 2);
    EXPECT_FALSE(other.props.contains(decomposed));
}

TEST(CustomPropertySchemaChange, RenamingListsTheOldDefinitionAndKeepsValues)
{
    const QList old { def("A", "Cost", Type::number(2)) };
    const QList new_ { def("A", "Price", Type::number(2)) };
    const CustomPropertySchemaChange change(old, new_);
    // modified lists the definition as it was, named Cost; the new name is found in the postimage.
    EXPECT_EQ(change.modified, old);
    EXPECT_FALSE(change.isEmpty());
    CustomPropertySet set;
    set.props.insert(ID(u"A"_s), Value::number(3));
    const CustomPropertySet before = set;
    set.applySchemaChange(change.postimage, change.removed, change.modified);
    EXPECT_EQ(set, before);
}

TEST(CustomPropertySchemaChange, StringToNumberConvertsClampsAndDrops)
{
    const QList old { def("A", "a"), def("B", "b"), def("C", "c") };
    QList new_ = old;
    // The new type has one fraction digit and a minimum of 1, with no maximum.
    for (CustomPropertyDef& definition : new_)
        definition.type = Type::number(1, 1, std::nullopt);
    const CustomPropertySchemaChange change(old, new_);
    CustomPropertySet set;
    set.setString(u"12.5"_s, ID(u"A"_s));
    // Inserted directly, because setString() would remove an empty string instead of storing it.
    set.props.insert(ID(u"B"_s), Value::string({}));
    set.setString(u"abc"_s, ID(u"C"_s));
    set.setString(u"kept"_s, ID(u"Z"_s));
    // A parses to 12.5. The empty B becomes the minimum, 1. C is not a number and is dropped. Z
    // belongs to no definition in either schema and is left alone.
    set.applySchemaChange(change.postimage, change.removed, change.modified);
    EXPECT_EQ(set.props.value(ID(u"A"_s)), Value::number(12.5));
    EXPECT_EQ(set.props.value(ID(u"B"_s)), Value::number(1));
    EXPECT_FALSE(set.props.contains(ID(u"C"_s)));
    EXPECT_EQ(set.string(ID(u"Z"_s)), u"kept"_s);
}

TEST(CustomPropertySchemaChange, NumberToStringPrintsTheNumber)
{
    const CustomPropertySchemaChange change({ def("A", "a", Type::number(2)) }, { def("A", "a") });
    CustomPropertySet set;
    set.props.insert(ID(u"A"_s), Value::number(3));
    set.applySchemaChange(change.postimage, change.removed, change.modified);
    // The conversion writes the shortest form and ignores the two fraction digits of the old type:
    // "3", not "3.00".
    EXPECT_EQ(set.string(ID(u"A"_s)), u"3"_s);
}

TEST(CustomPropertySchemaChange, RemovedDefinitionsLoseTheirValues)
{
    const QList old { def("A", "a"), def("B", "b", Type::number(0), 1) };
    const CustomPropertySchemaChange change(old, { def("B", "b", Type::number(0), 1) });
    EXPECT_EQ(change.removed, QList { old.first() });
    ASSERT_EQ(change.postimage.size(), 1);
    // The postimage is renumbered from 0, so B moves from sequence 1 to 0. That does not make it a
    // modified definition.
    EXPECT_EQ(change.postimage.first().sequence, 0);
    EXPECT_TRUE(change.modified.isEmpty());
    CustomPropertySet set;
    set.setString(u"x"_s, ID(u"A"_s));
    set.applySchemaChange(change.postimage, change.removed, change.modified);
    EXPECT_TRUE(set.props.isEmpty());
}

TEST(CustomPropertySchemaChange, ReorderingIsAChangeOfItsOwn)
{
    const QList old { def("A", "a"), def("B", "b"), def("C", "c") };
    // The new order is C, A, B. A and B still follow each other as before, so moving C alone
    // explains the change.
    const CustomPropertySchemaChange moved(old, { old[2], old[0], old[1] });
    EXPECT_TRUE(moved.addedIDs.isEmpty());
    EXPECT_TRUE(moved.removed.isEmpty());
    EXPECT_TRUE(moved.modified.isEmpty());
    EXPECT_EQ(rawValues(moved.rearrangedIDs), QStringList { u"C"_s });
    EXPECT_FALSE(moved.isEmpty());

    QList renumbered = old;
    // Adding 10 to each sequence leaves the order as it was, so nothing has changed.
    for (CustomPropertyDef& definition : renumbered)
        definition.sequence += 10;
    EXPECT_TRUE(CustomPropertySchemaChange(old, renumbered).isEmpty());
}

TEST(CustomPropertySchemaChange, AddedAndRemovedAroundMoves)
{
    const QList old { def("A", "a"), def("B", "b"), def("C", "c"), def("D", "d") };
    const CustomPropertySchemaChange change(
        old, { def("D", "d"), def("N", "n"), def("B", "b"), def("A", "a") });
    // An added or removed definition does not count as rearranged: N and C each show up only in
    // their own list.
    EXPECT_EQ(rawValues(change.addedIDs), QStringList { u"N"_s });
    EXPECT_EQ(change.removed, QList { old[2] });
    // Of D, B, A only one keeps its place relative to the others.
    EXPECT_EQ(change.rearrangedIDs.size(), 2);
}

TEST(CustomPropertySchemaChange, PostimageRaisesAMaximumBelowTheMinimum)
{
    // The maximum 5 lies below the minimum 10 and is raised to 10, so later clamping has a valid
    // range.
    const CustomPropertySchemaChange change({}, { def("P1", "n", Type::number(2, 10, 5)) });
    ASSERT_EQ(change.postimage.size(), 1);
    EXPECT_EQ(change.postimage.first().type, Type::number(2, 10, 10));
    EXPECT_EQ(rawValues(change.addedIDs), QStringList { u"P1"_s });
    // Normalising the bounds alone changes nothing else.
    EXPECT_TRUE(CustomPropertySchemaChange(
        { def("P1", "n", Type::number(2, 10, 5)) }, { def("P1", "n", Type::number(2, 10, 5)) })
                    .isEmpty());
}

TEST(CustomPropertySchemaChange, LongReversedSchemasStayCheap)
{
    // A full reversal is the worst case: just one definition can keep its place and 19999 move.
    // Comparing each pair would take some 400 million steps. The ids must be unique, while the
    // names may repeat.
    QList<CustomPropertyDef> old;
    for (int i = 0; i < 20000; ++i)
        old.append(def(qPrintable(u"P%1"_s.arg(i)), "n"));
    QList<CustomPropertyDef> reversed(old.rbegin(), old.rend());
    const CustomPropertySchemaChange change(old, reversed);
    EXPECT_EQ(change.rearrangedIDs.size(), 19999);
    EXPECT_TRUE(change.removed.isEmpty());
}

TEST(CustomPropertyDef, OrdersBySequenceAlone)
{
    EXPECT_TRUE(
        CustomPropertyDef::sortsBefore(def("Z", "z", Type::string(), 1), def("A", "a", Type::string(), 2)));
    // With equal sequences neither id nor name breaks the tie, although A would come before Z.
    EXPECT_FALSE(
        CustomPropertyDef::sortsBefore(def("A", "a", Type::string(), 2), def("Z", "z", Type::string(), 2)));
}

} // namespace
} // namespace vellumark
