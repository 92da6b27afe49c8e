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
namespace {

using namespace Qt::StringLiterals;
using EventID = DocumentElementID<Event>;

static_assert(
    DocumentElement<Event> && TaggableDocumentElement<Event> && !HierarchicalDocumentElement<Event>);
static_assert(
    DocumentElement<Section> && HierarchicalDocumentElement<Section> && TaggableDocumentElement<Section>);
static_assert(DocumentElement<EmbeddedObject> && !TaggableDocumentElement<EmbeddedObject>);
static_assert(DocumentElement<CustomPropertyDef> && DocumentElement<TimeseriesChart>);

TEST(DocumentElementID, OrdersAsTextNotAsNumbers)
{
    EXPECT_LT(EventID(u"E10"_s), EventID(u"E9"_s));
    EXPECT_LT(EventID(u"E9"_s), EventID(u"S1"_s));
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
    const EventID decomposed(u"e\u0301"_s);
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(qHash(composed), qHash(decomposed));
    EXPECT_EQ(composed <=> decomposed, std::strong_ordering::equal);
    EXPECT_EQ((QSet { composed, decomposed }.size()), 1);
    EXPECT_LT(EventID(u"e"_s), decomposed);
}

TEST(DocumentElementID, FormsFollowTheText)
{
    struct Case {
        QString text;
        bool valid, placeholder, empty, builtIn;
    };
    for (const Case& c : { Case { u""_s, false, false, true, false },
             Case { u"*new"_s, false, true, false, false }, Case { u"*invalid"_s, false, true, false, false },
             Case { u"#month"_s, true, false, false, true }, Case { u"E1"_s, true, false, false, false } }) {
        const EventID id(c.text);
        EXPECT_EQ(id.isValid(), c.valid) << c.text.toStdString();
        EXPECT_EQ(id.isPlaceholder(), c.placeholder) << c.text.toStdString();
        EXPECT_EQ(id.isEmpty(), c.empty) << c.text.toStdString();
        EXPECT_EQ(id.isBuiltIn(), c.builtIn) << c.text.toStdString();
    }
    EXPECT_EQ(EventID::placeholder(u"invalid"_s), EventID::invalid());
    EXPECT_EQ(EventID::invalid().rawValue, u"*invalid"_s);
    EXPECT_EQ(EventID::builtIn(u"day"_s).rawValue, u"#day"_s);
    EXPECT_EQ(EventID::prefixed(u'E', u"7"_s).rawValue, u"E7"_s);
    EXPECT_EQ(EventID(u"E3"_s).description(), u"E3"_s);
    EXPECT_EQ(EventID::from(std::nullopt), std::nullopt);
    EXPECT_EQ(EventID::from(u"E2"_s), EventID(u"E2"_s));
}

TEST(OpaqueDocumentElementID, NamesTheKind)
{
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
    EXPECT_EQ(root.count(), 0);
    EXPECT_EQ(one.count(), 1);
    EXPECT_EQ(two.elements(), (QStringList { u"S1"_s, u"S4"_s }));
    EXPECT_EQ(two.indexes(), (QList<qsizetype> { 2, 0 }));
    EXPECT_EQ(two.indexPath(), two.indexes());
}

} // namespace
} // namespace vellumark
