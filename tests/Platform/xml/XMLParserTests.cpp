/*
 * Checks an expat-based XML parser by turning its callbacks into lines of text and comparing them
 * with expected lists. A test hands the document to XMLParser, sets a RecordingDelegate, calls
 * parse() and then reads the delegate's events and the parser's error. The table-driven cases
 * cover names, namespaces, text and attribute values. The single tests cover very large documents,
 * malformed input, stopping from inside a callback, and entities that point outside the document
 * or expand without bound.
 */
#include <Platform/xml/XMLParser.h>

#include "support/CaseNames.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Writes every event as one line: "<{uri}local qname a=1 {uri}b/p:b=2", "text",
// "/{uri}local".
class RecordingDelegate : public XMLParserDelegate {
public:
    QStringList events;
    // Optional hook that runs after the start line is recorded, so an element whose hook aborts or
    // throws still appears in the events.
    std::function<void(XMLParser&, const QString&)> onStart;

    // A missing URI leaves the local name bare, while a present but empty one would give "{}a".
    // The expected lists can therefore tell "no namespace" from an empty namespace, as the
    // xmlns="" case needs.
    static QString name(const std::optional<QString>& uri, const QString& local)
    {
        return uri ? QLatin1Char('{') + *uri + QLatin1Char('}') + local : local;
    }

    void didStartElement(XMLParser& parser, const QString& localName,
        const std::optional<QString>& namespaceURI, const QString& qualifiedName,
        const XMLAttributeList& attributes) override
    {
        // The end of the line holds the attributes in the order received, each with both of its
        // names: a="1" without a prefix becomes " a/a=1", and s:b="2" under urn:a becomes "
        // {urn:a}b/s:b=2".
        QString line = QLatin1Char('<') + name(namespaceURI, localName) + QLatin1Char(' ') + qualifiedName;
        for (const XMLAttribute& attribute : attributes)
            line += QLatin1Char(' ') + name(attribute.namespaceURI, attribute.localName) + QLatin1Char('/')
                + attribute.qualifiedName + QLatin1Char('=') + attribute.value;
        events.append(line);
        if (onStart)
            onStart(parser, localName);
    }

    // One call makes one entry and nothing is joined here, so text delivered in pieces would show
    // up as extra entries and fail the comparison.
    void foundCharacters(XMLParser&, const QString& text) override { events.append(QLatin1Char('"') + text); }

    void didEndElement(XMLParser&, const QString& localName, const std::optional<QString>& namespaceURI,
        const QString&) override
    {
        events.append(QLatin1Char('/') + name(namespaceURI, localName));
    }
};

struct EventCase {
    const char* name;
    const char* xml;
    QStringList events;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failure
// shows the case name instead of raw bytes.
void PrintTo(const EventCase& c, std::ostream* out)
{
    *out << c.name;
}

class Platform_xmlEvents : public ::testing::TestWithParam<EventCase> { };

TEST_P(Platform_xmlEvents, ReportsElementsAttributesAndText)
{
    XMLParser parser(QByteArray(GetParam().xml));
    RecordingDelegate delegate;
    // The delegate is passed by address, so it has to stay alive until parse() returns.
    parser.setDelegate(&delegate);
    EXPECT_TRUE(parser.parse());
    EXPECT_FALSE(parser.parserError());
    EXPECT_EQ(delegate.events, GetParam().events);
}

// Each case pairs a document with its complete event list. An empty element gives a start and an
// end, and xmlns declarations are not listed as attributes. Only an element splits text: in
// character_data_kinds the plain x, the CDATA section, the ampersand, the character reference 0x41
// (A) and the z after the comment arrive as one run. The look-alike cases differ in a few
// characters, so a parser that reuses an earlier string after comparing only its length or its
// ends would report the wrong one.
INSTANTIATE_TEST_SUITE_P(Documents, Platform_xmlEvents,
    ::testing::Values(
        // Prefixes are resolved to namespace URIs; unprefixed attributes have no namespace.
        EventCase { "prefixed_names", R"(<s:svg xmlns:s="urn:a" xmlns="urn:b" a="1" s:b="2"><g/></s:svg>)",
            { "<{urn:a}svg s:svg a/a=1 {urn:a}b/s:b=2", "<{urn:b}g g", "/{urn:b}g", "/{urn:a}svg" } },
        EventCase { "empty_default_namespace", R"(<a xmlns=""><b/></a>)", { "<a a", "<b b", "/b", "/a" } },
        // CDATA sections, entities and character references are character data like any other.
        EventCase { "character_data_kinds", "<a>x<![CDATA[.c { fill: red }]]>&amp;&#x41;<!-- c -->z</a>",
            { "<a a", "\"x.c { fill: red }&Az", "/a" } },
        EventCase { "declaration_and_utf8",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xc3\xa9<b/>\xe2\x9e\xa4</a>",
            { "<a a", "\"\u00e9", "<b b", "/b", "\"\u27a4", "/a" } },
        // Runs of text that repeat the one before, and runs that differ from it.
        EventCase { "repeated_and_changing_text", "<a>x<b/>x<b/>xy<b/>x<b/>\xc3\xa9</a>",
            { "<a a", "\"x", "<b b", "/b", "\"x", "<b b", "/b", "\"xy", "<b b", "/b", "\"x", "<b b", "/b",
                "\"\u00e9", "/a" } },
        // Attribute values that repeat, under the same name and under another.
        EventCase { "repeated_attribute_values", R"(<a k="x" v="1"><b k="x" v="2"/><b v="x" k="1"/></a>)",
            { "<a a k/k=x v/v=1", "<b b k/k=x v/v=2", "/b", "<b b v/v=x k/k=1", "/b", "/a" } },
        // Values of one length, start and ending that differ in between.
        EventCase { "attribute_values_alike_but_in_the_middle",
            R"(<a c="sRGB 1.0 0.25 0.5 1.0"><b c="sRGB 1.0 0.75 0.5 1.0"/><b c="sRGB 1.0 0.25 0.5 1.0"/></a>)",
            { "<a a c/c=sRGB 1.0 0.25 0.5 1.0", "<b b c/c=sRGB 1.0 0.75 0.5 1.0", "/b",
                "<b b c/c=sRGB 1.0 0.25 0.5 1.0", "/b", "/a" } },
        // Names of one length and ending, in namespaces that differ early on.
        EventCase { "prefixed_names_alike_but_for_namespace",
            R"(<p:e xmlns:p="urn:a/tail" p:x="1"><p:e xmlns:p="urn:b/tail" p:x="2"/><p:e p:x="3"/></p:e>)",
            { "<{urn:a/tail}e p:e {urn:a/tail}x/p:x=1", "<{urn:b/tail}e p:e {urn:b/tail}x/p:x=2",
                "/{urn:b/tail}e", "<{urn:a/tail}e p:e {urn:a/tail}x/p:x=3", "/{urn:a/tail}e",
                "/{urn:a/tail}e" } },
        EventCase { "default_names_alike_but_for_namespace",
            R"(<e xmlns="urn:a/long-tail"><e xmlns="urn:b/long-tail"/><e/></e>)",
            { "<{urn:a/long-tail}e e", "<{urn:b/long-tail}e e", "/{urn:b/long-tail}e",
                "<{urn:a/long-tail}e e", "/{urn:a/long-tail}e", "/{urn:a/long-tail}e" } },
        // Line breaks and spaces between elements, and text of the same length
        // that only starts so.
        EventCase { "indentation_and_text_alike", "<a>\n  <b/>\n x<b/>\n\t <b/>\n    <b/>\n  </a>",
            { "<a a", "\"\n  ", "<b b", "/b", "\"\n x", "<b b", "/b", "\"\n\t ", "<b b", "/b", "\"\n    ",
                "<b b", "/b", "\"\n  ", "/a" } }),
    test::PrintedName());

// Names are split once and then shared; a document with ever new names (more
// than are kept) still gets each element's own names, at its end too.
TEST(Platform_xml, EveryElementGetsItsOwnNamesHoweverManyThereAre)
{
    QByteArray xml("<p:r xmlns:p=\"urn:a\">");
    // The elements nest instead of following one another, so all 20000 are open at once and the
    // next loop has to close them from the highest number down.
    for (int i = 0; i < 20000; ++i)
        xml += "<p:e" + QByteArray::number(i) + " p:k" + QByteArray::number(i) + "=\"v\">";
    for (int i = 19999; i >= 0; --i)
        xml += "</p:e" + QByteArray::number(i) + ">";
    // This element shares its local name with p:e19999 but has no prefix, and no default namespace
    // is declared, so it must come out without urn:a.
    xml += "<e19999/></p:r>";
    XMLParser parser(xml);
    RecordingDelegate delegate;
    parser.setDelegate(&delegate);
    ASSERT_TRUE(parser.parse());
    // One start for the root, 20000 starts, 20000 ends, two events for the unprefixed element and
    // the end of the root: 40004.
    ASSERT_EQ(delegate.events.size(), 40004);
    EXPECT_EQ(delegate.events[1], "<{urn:a}e0 p:e0 {urn:a}k0/p:k0=v");
    EXPECT_EQ(delegate.events[20000], "<{urn:a}e19999 p:e19999 {urn:a}k19999/p:k19999=v");
    EXPECT_EQ(delegate.events[20001], "/{urn:a}e19999");
    EXPECT_EQ(delegate.events[40000], "/{urn:a}e0");
    EXPECT_EQ(delegate.events[40001], "<e19999 e19999");
    EXPECT_EQ(delegate.events[40002], "/e19999");
    EXPECT_EQ(delegate.events[40003], "/{urn:a}r");
}

// Values are converted once per attribute name and then shared; ever new
// values (more than are kept) and long ones still read as written.
TEST(Platform_xml, EveryAttributeGetsItsOwnValueHoweverManyThereAre)
{
    const QByteArray longValue(200, 'w');
    QByteArray xml("<r>");
    // The three attributes repeat differently: id is new each time, k cycles through three values,
    // and l alternates between two 201-character values that differ only in the last character.
    for (int i = 0; i < 20000; ++i)
        xml += "<e id=\"v" + QByteArray::number(i) + "\" k=\"" + QByteArray::number(i % 3) + "\" l=\""
            + longValue + QByteArray::number(i % 2) + "\"/>";
    xml += "</r>";
    XMLParser parser(xml);
    RecordingDelegate delegate;
    parser.setDelegate(&delegate);
    ASSERT_TRUE(parser.parse());
    ASSERT_EQ(delegate.events.size(), 40002);
    // The root's start is event 0 and each e adds a start and an end, so element i starts at 1 + 2
    // * i; element 64 is event 129. The expected k there is 64 % 3 = 1 and l ends in 0.
    for (int i : { 0, 1, 2, 63, 64, 65, 19999 })
        EXPECT_EQ(delegate.events[1 + 2 * i],
            QStringLiteral("<e e id/id=v%1 k/k=%2 l/l=%3%4")
                .arg(i)
                .arg(i % 3)
                .arg(QString::fromLatin1(longValue))
                .arg(i % 2));
}

TEST(Platform_xml, ReportsMalformedDocumentsWithLineAndColumn)
{
    XMLParser parser(QByteArray("<a>\n  <b></a>"));
    RecordingDelegate delegate;
    parser.setDelegate(&delegate);
    EXPECT_FALSE(parser.parse());
    ASSERT_TRUE(parser.parserError());
    EXPECT_EQ(parser.parserError()->line, 2);
    // Columns count from one. On the second line two spaces take 1 and 2, <b> takes 3 to 5 and </
    // takes 6 and 7, so 8 is the name in the end tag that does not match.
    EXPECT_EQ(parser.parserError()->column, 8);
    EXPECT_EQ(parser.parserError()->localizedDescription, QStringLiteral("mismatched tag"));

    // Braces are needed here: with parentheses this line would declare a function instead of a
    // parser.
    XMLParser empty { QByteArray() };
    EXPECT_FALSE(empty.parse());
    EXPECT_EQ(empty.parserError()->localizedDescription, QStringLiteral("no element found"));
}

TEST(Platform_xml, AbortingStopsAllFurtherCallbacks)
{
    // expat still reports the end of an empty element after a stop; the layer must not.
    XMLParser parser(QByteArray("<a><b/><c/></a>"));
    RecordingDelegate delegate;
    delegate.onStart = [](XMLParser& p, const QString& name) {
        if (name == u"b")
            p.abortParsing();
    };
    parser.setDelegate(&delegate);
    EXPECT_FALSE(parser.parse());
    EXPECT_EQ(delegate.events, QStringList({ "<a a", "<b b" }));
    // Aborting counts as a failed parse: parse() returns false and an error is set, though the
    // document is well formed.
    EXPECT_TRUE(parser.parserError());
}

TEST(Platform_xml, DelegateExceptionsStopTheParseAndReachTheCaller)
{
    XMLParser parser(QByteArray("<a><b/><c/></a>"));
    RecordingDelegate delegate;
    delegate.onStart = [](XMLParser&, const QString& name) {
        if (name == u"b")
            throw std::runtime_error("delegate failed");
    };
    parser.setDelegate(&delegate);
    // The exception leaves parse() with its own type instead of turning into a false result, and
    // as with an abort neither the end of b nor anything of c is recorded.
    EXPECT_THROW(parser.parse(), std::runtime_error);
    EXPECT_EQ(delegate.events, QStringList({ "<a a", "<b b" }));
}

TEST(Platform_xml, NeverLoadsExternalOrParameterEntities)
{
    const QString folder = test::makeScratchFolder();
    const QString secretPath = folder + QStringLiteral("/secret.txt");
    QFile secret(secretPath);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("SECRET");
    // Closing flushes the text to disk; otherwise the file could still be empty and the test would
    // pass without proving anything.
    secret.close();
    const QByteArray uri = QUrl::fromLocalFile(secretPath).toEncoded();

    // Three ways to refer to the file: a general entity used in the content, a parameter entity
    // expanded inside the DTD, and an external DTD subset.
    const QList<QByteArray> documents { "<!DOCTYPE a [<!ENTITY e SYSTEM \"" + uri + "\">]><a>&e;</a>",
        "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + uri + "\"> %p;]><a>x</a>",
        "<!DOCTYPE a SYSTEM \"" + uri + "\"><a>x</a>" };
    for (const QByteArray& document : documents) {
        XMLParser parser(document);
        RecordingDelegate delegate;
        parser.setDelegate(&delegate);
        // The result is left unchecked because refusing the document and skipping the reference
        // are both acceptable; only the file's text must not appear.
        parser.parse();
        EXPECT_FALSE(delegate.events.join(QLatin1Char('\n')).contains(QStringLiteral("SECRET")))
            << document.constData();
    }
}

TEST(Platform_xml, RefusesEntityAmplification)
{
    QByteArray document = "<!DOCTYPE a [<!ENTITY e0 \"ha\">";
    // Each level refers ten times to the one below. With e0 two characters long, e1 expands to 20,
    // e2 to 200 and e12 to 2 * 10^12, from a document of about a thousand bytes.
    for (int i = 1; i <= 12; ++i)
        document += QStringLiteral("<!ENTITY e%1 \"&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;&e%2;\">")
                        .arg(i)
                        .arg(i - 1)
                        .toUtf8();
    document += "]><a>&e12;</a>";
    XMLParser parser(document);
    RecordingDelegate delegate;
    parser.setDelegate(&delegate);
    EXPECT_FALSE(parser.parse());
    ASSERT_TRUE(parser.parserError());
    // Checking the wording makes sure that the expansion limit ended the parse and not some other
    // error in the document.
    EXPECT_TRUE(parser.parserError()->localizedDescription.contains(QStringLiteral("amplification")))
        << parser.parserError()->localizedDescription.toStdString();
}

} // namespace
} // namespace vellumark
