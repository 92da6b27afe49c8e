/*
 * Checks that typed element identifiers behave as text values: equality, ordering and hashing must
 * agree, and canonically equivalent Unicode spellings must count as one identifier. Fixed cases
 * pin the sort order and the special forms marked by a leading star or hash sign, while a table of
 * text pairs drives two parameterised tests over equality, hashing, copying and moving. The
 * remaining tests cover what is built on identifiers: an opaque form that carries the name of the
 * kind, a pair that ignores argument order, and a path that grows by making new paths.
 */
#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/elements/DocumentElement.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/DocumentElementIDPair.h>
#include <VellumarkCore/elements/ElementPath.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/elements/Event.h>
#include <VellumarkCore/elements/OpaqueDocumentElementID.h>
#include <VellumarkCore/elements/Section.h>
#include <VellumarkCore/elements/TimeseriesChart.h>

#include "support/QStringPrinting.h"

#include <QSet>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using EventID = DocumentElementID<Event>;

// These fail the build instead of a test run, so a type that gains or loses one of these concepts
// is caught at compile time. Event must stay outside the hierarchical concept, while Section must
// be inside it.
static_assert(
    DocumentElement<Event> && TaggableDocumentElement<Event> && !HierarchicalDocumentElement<Event>);
static_assert(
    DocumentElement<Section> && HierarchicalDocumentElement<Section> && TaggableDocumentElement<Section>);
static_assert(DocumentElement<EmbeddedObject> && !TaggableDocumentElement<EmbeddedObject>);
static_assert(DocumentElement<CustomPropertyDef> && DocumentElement<TimeseriesChart>);

TEST(DocumentElementID, OrdersAsTextNotAsNumbers)
{
    // Text is compared character by character: the 1 in E10 sorts below the 9 in E9, so E10 comes
    // first although 10 is the larger number.
    EXPECT_LT(EventID(u"E10"_s), EventID(u"E9"_s));
    EXPECT_LT(EventID(u"E9"_s), EventID(u"S1"_s));
    // An identifier is neither below nor above itself. Sorting and ordered containers need this
    // strictness.
    EXPECT_FALSE(EventID(u"E9"_s) < EventID(u"E9"_s));
    EXPECT_FALSE(EventID(u"E9"_s) > EventID(u"E9"_s));
    EXPECT_LE(EventID(u"E9"_s), EventID(u"E9"_s));
    EXPECT_GT(EventID(u"S1"_s), EventID(u"E9"_s));
}

TEST(DocumentElementID, OrdersByCodePointAfterComposition)
{
    // U+1F600 comes after U+FF01 by code point, though its UTF-16 units come first.
    EXPECT_LT(EventID(u"\uFF01"_s), EventID(u"\U0001F600"_s));
    // A decomposed é is the same identifier as the composed one.
    const EventID composed(u"\u00E9"_s);
    // Plain e followed by the combining accent U+0301: two code units where the composed form has
    // one, so comparing raw units would call the two different.
    const EventID decomposed(u"e\u0301"_s);
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(qHash(composed), qHash(decomposed));
    EXPECT_EQ(composed <=> decomposed, std::strong_ordering::equal);
    EXPECT_EQ((QSet { composed, decomposed }.size()), 1);
    EXPECT_LT(EventID(u"e"_s), decomposed);
}

TEST(DocumentElementID, FormsFollowTheText)
{
    // One row for each form of identifier, with the answers expected from the four predicates.
    struct Case {
        QString text;
        bool valid, placeholder, empty, builtIn;
    };
    // A leading star makes a placeholder and a leading hash sign a built-in. Built-in identifiers
    // count as valid; placeholders and the empty text do not, and the empty text is not a
    // placeholder either.
    for (const Case& c : { Case { u""_s, false, false, true, false },
             Case { u"*new"_s, false, true, false, false }, Case { u"*invalid"_s, false, true, false, false },
             Case { u"#month"_s, true, false, false, true }, Case { u"E1"_s, true, false, false, false } }) {
        const EventID id(c.text);
        EXPECT_EQ(id.isValid(), c.valid) << c.text.toStdString();
        EXPECT_EQ(id.isPlaceholder(), c.placeholder) << c.text.toStdString();
        EXPECT_EQ(id.isEmpty(), c.empty) << c.text.toStdString();
        EXPECT_EQ(id.isBuiltIn(), c.builtIn) << c.text.toStdString();
    }
    // The factories add the marker themselves, so the name is passed without it: "invalid" becomes
    // "*invalid" and "day" becomes "#day".
    EXPECT_EQ(EventID::placeholder(u"invalid"_s), EventID::invalid());
    EXPECT_EQ(EventID::invalid().rawValue(), u"*invalid"_s);
    EXPECT_EQ(EventID::builtIn(u"day"_s).rawValue(), u"#day"_s);
    EXPECT_EQ(EventID::prefixed(u'E', u"7"_s).rawValue(), u"E7"_s);
    EXPECT_EQ(EventID(u"E3"_s).description(), u"E3"_s);
    // An absent text gives no identifier at all, which differs from an empty identifier.
    EXPECT_EQ(EventID::from(std::nullopt), std::nullopt);
    EXPECT_EQ(EventID::from(u"E2"_s), EventID(u"E2"_s));
}

// One table row: two texts and whether they must count as the same identifier. The name also
// becomes part of the test name, so it has to be unique and made of letters, digits or
// underscores.
struct IDPair {
    const char* name;
    QString a, b;
    bool same;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
// failure would show the bytes of the struct.
void PrintTo(const IDPair& pair, std::ostream* out)
{
    *out << pair.name;
}

class IdentifierPairs : public ::testing::TestWithParam<IDPair> { };

TEST_P(IdentifierPairs, EqualityHashAndOrderAgree)
{
    const IDPair& pair = GetParam();
    const EventID a(pair.a);
    const EventID b(pair.b);
    EXPECT_EQ(a == b, pair.same);
    EXPECT_EQ(b == a, pair.same);
    // The three-way operator binds tighter than ==, so this asks whether the comparison came out
    // equal. If it disagreed with ==, sorted and hashed containers would differ on what a
    // duplicate is.
    EXPECT_EQ(a <=> b == std::strong_ordering::equal, pair.same);
    if (pair.same) {
        EXPECT_EQ(qHash(a), qHash(b));
        // Hash containers pass in a seed of their own, so equal identifiers have to agree for a
        // non-zero seed too.
        EXPECT_EQ(qHash(a, 0x5eed), qHash(b, 0x5eed));
        EXPECT_EQ(std::hash<EventID>()(a), std::hash<EventID>()(b));
        EXPECT_EQ((QSet { a, b }.size()), 1);
    } else {
        // Hashes are not compared here, because different identifiers may collide. The set must
        // still keep both.
        EXPECT_EQ((QSet { a, b }.size()), 2);
    }
}

TEST_P(IdentifierPairs, CopiesAndRemadeIdentifiersStayEqual)
{
    const IDPair& pair = GetParam();
    for (const QString& text : { pair.a, pair.b }) {
        const EventID made(text);
        // Text built afresh, so that no storage is shared with the original.
        const EventID remade(QString(text.constData(), text.size()));
        // Starts out with another text, so that a text or hash left over from before the
        // assignment would fail the checks below.
        EventID assigned(u"other"_s);
        assigned = made;
        EventID source = made;
        const EventID moved = std::move(source);
        for (const EventID& other : { made, remade, assigned, moved }) {
            EXPECT_EQ(other, made);
            // The text must come back exactly as given, not normalised: an identifier made from
            // the decomposed spelling equals the composed one, yet still returns the decomposed
            // code units.
            EXPECT_EQ(other.rawValue(), text);
            EXPECT_EQ(qHash(other, 7), qHash(made, 7));
        }
    }
}

// Several rows turn on canonical equivalence. The marks U+0301 and U+0323 belong to different
// combining classes, so their order does not matter, and the Kelvin sign U+212A is equivalent to
// the letter K. The ligature U+FB01 is only compatibility-equivalent to "fi" and must stay
// distinct.
INSTANTIATE_TEST_SUITE_P(Cases, IdentifierPairs,
    ::testing::Values(IDPair { "sameText", u"E1"_s, u"E1"_s, true },
        IDPair { "differentText", u"E1"_s, u"E2"_s, false },
        IDPair { "prefixOfTheOther", u"E1"_s, u"E10"_s, false },
        IDPair { "caseDiffers", u"e1"_s, u"E1"_s, false },
        IDPair { "composedAndDecomposed", u"E\u00E9"_s, u"Ee\u0301"_s, true },
        IDPair { "marksInEitherOrder", u"a\u0301\u0323"_s, u"a\u0323\u0301"_s, true },
        IDPair { "singletonToLatin", u"\u212A1"_s, u"K1"_s, true },
        IDPair { "singletonToComposed", u"\u212B"_s, u"\u00C5"_s, true },
        IDPair { "compatibleOnly", u"\uFB01"_s, u"fi"_s, false },
        IDPair { "differentMarks", u"e\u0301"_s, u"e\u0300"_s, false },
        IDPair { "emptyAndNull", u""_s, QString(), true },
        IDPair { "emptyAndPlaceholderPrefix", u""_s, u"*"_s, false },
        IDPair { "samePlaceholder", u"*new"_s, u"*new"_s, true },
        IDPair { "differentPlaceholders", u"*new"_s, u"*invalid"_s, false },
        IDPair { "sameBuiltIn", u"#day"_s, u"#day"_s, true },
        IDPair { "builtInAndPlainName", u"#day"_s, u"day"_s, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentElementID, AMovedFromIdentifierIsEmpty)
{
    EventID source(u"E5"_s);
    const EventID taken = std::move(source);
    EXPECT_EQ(taken, EventID(u"E5"_s));
    // The state left behind is what is tested.
    EXPECT_TRUE(source.isEmpty());
    EXPECT_EQ(source, EventID());
    // The hash must follow the text on a move. A stale one would break the rule that equal
    // identifiers hash alike, and the emptied source could then be missed in a set.
    EXPECT_EQ(qHash(source), qHash(EventID()));
    EventID target(u"E6"_s);
    EventID assignedFrom(u"E7"_s);
    target = std::move(assignedFrom);
    EXPECT_EQ(target, EventID(u"E7"_s));
    EXPECT_EQ(assignedFrom, EventID());
    EXPECT_EQ(qHash(assignedFrom), qHash(EventID(u""_s)));
}

TEST(DocumentElementID, MadeAnyWayItHashesByItsText)
{
    // A key stored through one factory has to be found through another, so the hash may depend
    // only on the resulting text and not on how it was made.
    EXPECT_EQ(qHash(EventID::builtIn(u"day"_s)), qHash(EventID(u"#day"_s)));
    EXPECT_EQ(qHash(EventID::invalid()), qHash(EventID(u"*invalid"_s)));
    EXPECT_EQ(qHash(*EventID::from(u"E2"_s)), qHash(EventID(u"E2"_s)));
    EXPECT_EQ(qHash(EventID()), qHash(EventID(QString())));
}

TEST(OpaqueDocumentElementID, NamesTheKind)
{
    // The name of the kind wraps the text, which keeps identifiers apart once their static type is
    // gone: X as an Event and X as a Section are different.
    EXPECT_EQ(OpaqueDocumentElementID(DocumentElementID<Section>(u"S3"_s)).rawValue, u"Section(S3)"_s);
    EXPECT_EQ(OpaqueDocumentElementID(EventID()).rawValue, u"Event()"_s);
    EXPECT_EQ(OpaqueDocumentElementID(DocumentElementID<CustomPropertyDef>(u"P1"_s)).rawValue,
        u"CustomPropertyDef(P1)"_s);
    EXPECT_EQ(OpaqueDocumentElementID(DocumentElementID<EmbeddedObject>(u"O1"_s)).rawValue,
        u"EmbeddedObject(O1)"_s);
    EXPECT_NE(OpaqueDocumentElementID(EventID(u"X"_s)),
        OpaqueDocumentElementID(DocumentElementID<Section>(u"X"_s)));
}

TEST(DocumentElementIDPair, IsUnordered)
{
    const DocumentElementIDPair<Event> pair(EventID(u"E2"_s), EventID(u"E10"_s));
    // The constructor puts the lower identifier in a. By text order E10 comes before E2, so the
    // arguments end up swapped, and both argument orders give equal pairs with equal hashes.
    EXPECT_EQ(pair.a, EventID(u"E10"_s));
    EXPECT_EQ(pair.b, EventID(u"E2"_s));
    EXPECT_EQ(pair, DocumentElementIDPair<Event>(EventID(u"E10"_s), EventID(u"E2"_s)));
    EXPECT_EQ(qHash(pair), qHash(DocumentElementIDPair<Event>(EventID(u"E10"_s), EventID(u"E2"_s))));
    const DocumentElementIDPair<Event> same(EventID(u"E1"_s), EventID(u"E1"_s));
    EXPECT_EQ(same.a, same.b);
}

TEST(ElementPath, AppendingMakesANewPath)
{
    const ElementPath<QString> root;
    EXPECT_EQ(root.count(), 0);
    EXPECT_TRUE(root.indexes().isEmpty());
    const ElementPath<QString> one = root.appending(u"S1"_s, 2);
    const ElementPath<QString> two = one.appending(u"S4"_s, 0);
    // Asked again after both appends, to show that the path appended to keeps its own length.
    EXPECT_EQ(root.count(), 0);
    EXPECT_EQ(one.count(), 1);
    EXPECT_EQ(two.elements(), (QStringList { u"S1"_s, u"S4"_s }));
    // Elements and indexes run in parallel: S1 was appended with index 2 and S4 with index 0.
    EXPECT_EQ(two.indexes(), (QList<qsizetype> { 2, 0 }));
    EXPECT_EQ(two.indexPath(), two.indexes());
}

} // namespace
} // namespace vellumark
