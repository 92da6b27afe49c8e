/*
 * Checks how the custom property definitions of a document are written as a schema element and
 * read back. For writing, a document is filled through its Mutation and handed to
 * writeSchemaElement. For reading, SchemaReader fills a fresh document, and the definitions are
 * then taken from there in their order. The file holds no sequence numbers, so a reader gives them
 * out by position, and the expected values count on that. Faulty definitions are logged and left
 * out, while misplaced elements or text end the load.
 */
#include <VellumarkCore/fileformat/SchemaIO.h>

#include <VellumarkCore/document/TimelineDocument.h>

#include "ElementFixtureHarness.h"
#include "support/CaseNames.h"
#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <optional>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using PropID = DocumentElementID<CustomPropertyDef>;

// Fills the definition by position, so the arguments must keep this order.
CustomPropertyDef def(const QString& id, std::int64_t sequence, const QString& name, CustomPropertyType type)
{
    return { PropID(id), sequence, name, std::move(type) };
}

// The definitions go into the document one after another, so the order in the output comes from
// the document and not from this list.
QString schemaWritten(const QList<CustomPropertyDef>& definitions)
{
    TimelineDocument document;
    for (const CustomPropertyDef& definition : definitions)
        TimelineDocument::Mutation(document).addOrReplace(definition);
    return test::writtenFixture([&](DocumentSaver& saver) { writeSchemaElement(document, saver); });
}

struct SchemaReadOutcome {
    // Whatever the document holds after the load, even if a problem ended it.
    QList<CustomPropertyDef> definitions;
    std::optional<QString> problem;
};

// The body is the schema element itself. The reader works directly on the document, so no callback
// is needed to collect a result.
SchemaReadOutcome readSchema(const QString& body)
{
    TimelineDocument document;
    const std::optional<QString> problem = test::readFixture(
        body, [&](const QString& ns, const QString& name) -> std::unique_ptr<DocumentElementReader> {
            return SchemaReader::make(document, ns, name);
        });
    // Must come after readFixture, which is what fills the document.
    return { document.customProperties().inOrder().toList(), problem };
}

TEST(SchemaWriting, WritesNothingWithoutDefinitions)
{
    // The single newline is what the fixture gives for no element at all: an empty schema is left
    // out, not written as an empty element.
    EXPECT_EQ(schemaWritten({}), u"\n"_s);
}

TEST(SchemaWriting, WritesOneDefinitionPerPropertyInOrder)
{
    // P2 is passed first but has sequence 1, so P1 with sequence 0 is written before it. The
    // sequence itself does not appear. number(2) has no bounds, which the type text shows as two
    // stars.
    EXPECT_EQ(schemaWritten({ def(u"P2"_s, 1, u"Notes & more"_s, CustomPropertyType::string()),
                  def(u"P1"_s, 0, u"Cost"_s, CustomPropertyType::number(2)) }),
        u"\n  <schema>"
        "\n    <prop-def id=\"P1\""
        "\n              name=\"Cost\""
        "\n              type=\"number(2,*,*)\"/>"
        "\n    <prop-def id=\"P2\""
        "\n              name=\"Notes &amp; more\""
        "\n              type=\"string\"/>"
        "\n  </schema>\n"_s);
}

TEST(SchemaRoundTrip, ReadsBackWhatWasWritten)
{
    // The sequences must run 0, 1, 2 without a gap, since reading numbers the definitions that
    // way. The identifiers are out of alphabetical order on purpose of the comparison: sorting by
    // them would fail it. The number types cover both bounds and an upper bound alone.
    const QList<CustomPropertyDef> definitions { def(u"P1"_s, 0, u"Cost"_s,
                                                     CustomPropertyType::number(2, -1.5, 1e6)),
        def(u"P7"_s, 1, u"Who"_s, CustomPropertyType::string()),
        def(u"P3"_s, 2, u"Count"_s, CustomPropertyType::number(0, std::nullopt, 10)) };
    const SchemaReadOutcome read = readSchema(schemaWritten(definitions));
    ASSERT_EQ(read.problem, std::nullopt);
    EXPECT_EQ(read.definitions, definitions);
}

TEST(SchemaReading, NumbersAcceptedDefinitionsInFileOrder)
{
    const QString noName = u"|ERR] file error: prop without id and name"_s;
    const QString badType = u"|ERR] file error: prop P9 with unknown type"_s;
    // The log may already hold such messages, so the counts before the load are kept and the test
    // checks the increase.
    const int noNameBefore = test::timesLogged(noName);
    const int badTypeBefore = test::timesLogged(badType);
    const SchemaReadOutcome read = readSchema(u"<schema>"
                                              "<prop-def id=\"P5\" name=\"First\" type=\"number(1,*,*)\"/>"
                                              "<prop-def id=\"P6\"/>"
                                              "<prop-def id=\"P9\" name=\"Odd\" type=\"date\"/>"
                                              "<prop-def id=\"P2\" name=\"Second\" extra=\"x\"/>"
                                              "<prop-def name=\"Third\" id=\"P4\" type=\"string\"/>"
                                              "</schema>"_s);
    ASSERT_EQ(read.problem, std::nullopt);
    // P6 has no name and P9 an unknown type; both are dropped without using up a number, so P5, P2
    // and P4 get 0, 1 and 2. P2 shows that a missing type means string and that an unknown
    // attribute is ignored.
    EXPECT_EQ(read.definitions,
        (QList { def(u"P5"_s, 0, u"First"_s, CustomPropertyType::number(1)),
            def(u"P2"_s, 1, u"Second"_s, CustomPropertyType::string()),
            def(u"P4"_s, 2, u"Third"_s, CustomPropertyType::string()) }));
    EXPECT_EQ(test::timesLogged(noName), noNameBefore + 1);
    EXPECT_EQ(test::timesLogged(badType), badTypeBefore + 1);
}

TEST(SchemaReading, RepeatedIdentifierReplacesTheEarlierDefinition)
{
    const SchemaReadOutcome read
        = readSchema(u"<schema><prop-def id=\"P1\" name=\"Old\"/><prop-def id=\"P2\" name=\"B\"/>"
                     "<prop-def id=\"P1\" name=\"New\"/></schema>"_s);
    ASSERT_EQ(read.problem, std::nullopt);
    // The second P1 takes the next number, 2, instead of the 0 of the one it replaces. It
    // therefore moves behind P2, which keeps 1.
    EXPECT_EQ(read.definitions,
        (QList { def(u"P2"_s, 1, u"B"_s, CustomPropertyType::string()),
            def(u"P1"_s, 2, u"New"_s, CustomPropertyType::string()) }));
}

struct SchemaProblemCase {
    const char* name;
    QString body;
    QString problem;
};

void PrintTo(const SchemaProblemCase& c, std::ostream* out)
{
    *out << c.name;
}

class SchemaRefusal : public testing::TestWithParam<SchemaProblemCase> { };

TEST_P(SchemaRefusal, StopsTheLoad)
{
    EXPECT_EQ(readSchema(GetParam().body).problem, GetParam().problem);
}

// A definition that is left out for its missing name still has its content checked, so the x
// inside it ends the load. The right name in a foreign namespace is refused like an unknown
// element.
INSTANTIATE_TEST_SUITE_P(Values, SchemaRefusal,
    testing::Values(SchemaProblemCase { "other_child", u"<schema><prop id=\"P1\" name=\"n\"/></schema>"_s,
                        u"unrecognized element prop"_s },
        SchemaProblemCase { "foreign_prop_def",
            u"<schema><prop-def xmlns=\"urn:x\" id=\"P1\" name=\"n\"/></schema>"_s,
            u"unrecognized element prop-def"_s },
        SchemaProblemCase { "child_of_prop_def",
            u"<schema><prop-def id=\"P1\" name=\"n\"><x/></prop-def></schema>"_s,
            u"unrecognized element x"_s },
        SchemaProblemCase { "child_of_left_out_prop_def",
            u"<schema><prop-def id=\"P1\"><x/></prop-def></schema>"_s, u"unrecognized element x"_s },
        SchemaProblemCase {
            "text_in_schema", u"<schema>words</schema>"_s, u"text not allowed in this element"_s },
        SchemaProblemCase { "text_in_prop_def",
            u"<schema><prop-def id=\"P1\" name=\"n\">w</prop-def></schema>"_s,
            u"text not allowed in this element"_s }),
    test::PrintedName {});

} // namespace
} // namespace vellumark
