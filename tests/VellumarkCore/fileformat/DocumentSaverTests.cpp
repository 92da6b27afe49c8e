#include <VellumarkCore/fileformat/DocumentNamespaces.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>

#include <Platform/xml/XMLParser.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

namespace savedNS = DocumentNamespaces;

QString text(const DocumentSaver& saver)
{
    return QString::fromUtf8(saver.xmlData());
}

TEST(DocumentSaver, WritesTheDocumentLayout)
{
    DocumentSaver saver(DocumentSavingOptions::standard());
    saver.startDocument();
    saver.startElement(savedNS::document, QStringLiteral("timeline"),
        { { QStringLiteral("version"), QStringLiteral("4.2") } });
    saver.startElement(savedNS::document, QStringLiteral("metadata"));
    saver.startElement(savedNS::dublinCore, QStringLiteral("title"), {}, true);
    saver.characters(QStringLiteral("A < B & C's \"best\""));
    saver.endElement();
    saver.startElement(savedNS::document, QStringLiteral("event"),
        { { QStringLiteral("start"), QStringLiteral("2020") }, { QStringLiteral("id"), QStringLiteral("E1") },
            { QStringLiteral("title"), QStringLiteral("say \"hi\" 'now'\nthen") } },
        std::nullopt, true);
    saver.endElement();
    saver.startElement(savedNS::document, QStringLiteral("content"), {}, std::nullopt, true);
    saver.endElement();
    saver.finishDocument();

    const QString expected
        = QStringLiteral("<?xml version=\"1.0\"?>\n"
                         "<timeline version=\"4.2\"\n"
                         "          xmlns=\"https://marrowby.com/xmlns/timeline/v1\"\n"
                         "          xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                         "          xmlns:html=\"http://www.w3.org/1999/xhtml\">\n"
                         "  <metadata>\n"
                         "    <dc:title>A &lt; B &amp; C's \"best\"</dc:title>\n"
                         "    <event id=\"E1\"\n"
                         "           start=\"2020\"\n"
                         "           title=\"say &quot;hi&quot; &apos;now&apos;&#10;then\"/>\n"
                         "  </metadata>\n"
                         "  <content/>\n"
                         "</timeline>\n");
    EXPECT_EQ(text(saver), expected);
}

// Attributes given in any order are written sorted; one given twice keeps
// its later value, as in a map.
TEST(DocumentSaver, AttributesAreSortedAndAKeyGivenTwiceKeepsItsLaterValue)
{
    DocumentSaver saver(DocumentSavingOptions::standard());
    saver.startElement(savedNS::document, QStringLiteral("r"));
    DocumentSaver::Attributes attributes { { QStringLiteral("b"), QStringLiteral("1") },
        { QStringLiteral("c"), QStringLiteral("2") }, { QStringLiteral("b"), QStringLiteral("3") } };
    attributes.insert(QStringLiteral("a"), QStringLiteral("4"));
    attributes.insert(QStringLiteral("c"), QStringLiteral("5"));
    saver.startElement(savedNS::document, QStringLiteral("e"), attributes, std::nullopt, true);
    EXPECT_TRUE(text(saver).endsWith(QStringLiteral("\n  <e a=\"4\"\n     b=\"3\"\n     c=\"5\"/>")))
        << text(saver).toStdString();
}

TEST(DocumentSaver, RootWithoutAttributesDeclaresNamespacesFromTheFirstSpace)
{
    DocumentSaver saver(DocumentSavingOptions::standard());
    saver.startElement(savedNS::document, QStringLiteral("t"));
    saver.endElement();
    EXPECT_EQ(text(saver),
        QStringLiteral("<t xmlns=\"https://marrowby.com/xmlns/timeline/v1\"\n"
                       "   xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
                       "   xmlns:html=\"http://www.w3.org/1999/xhtml\">\n</t>"));
}

TEST(DocumentSaver, WhitespaceThatMattersIsKeptAndInherited)
{
    DocumentSaver saver(DocumentSavingOptions::standard());
    saver.startElement(savedNS::document, QStringLiteral("r"));
    saver.startElement(savedNS::xhtml, QStringLiteral("p"), {}, true);
    saver.characters(QStringLiteral("one "));
    saver.startElement(savedNS::xhtml, QStringLiteral("b"),
        { { QStringLiteral("a"), QStringLiteral("1") }, { QStringLiteral("c"), QStringLiteral("2") } });
    saver.characters(QStringLiteral("two"));
    saver.endElement();
    saver.endElement();
    saver.endElement();
    const QString written = text(saver);
    EXPECT_TRUE(written.endsWith(QStringLiteral("\n  <html:p>one <html:b a=\"1\"\n"
                                                "            c=\"2\">two</html:b></html:p>\n</r>")))
        << written.toStdString();
}

TEST(DocumentSaver, MisuseIsABugWithItsText)
{
    const auto bugText = [](const std::function<void(DocumentSaver&)>& misuse) {
        DocumentSaver saver(DocumentSavingOptions::standard());
        try {
            misuse(saver);
        } catch (const DocumentWritingError& error) {
            EXPECT_EQ(error.errorCase(), DocumentWritingError::Case::bug);
            return error.text();
        }
        return QStringLiteral("no error");
    };
    EXPECT_EQ(bugText([](DocumentSaver& s) { s.endElement(); }), QStringLiteral("extra endElement() call"));
    EXPECT_EQ(bugText([](DocumentSaver& s) { s.characters(QStringLiteral("x")); }),
        QStringLiteral("tried to write character content outside of root element"));
    EXPECT_EQ(bugText([](DocumentSaver& s) {
        s.startElement(savedNS::document, QStringLiteral("r"));
        s.finishDocument();
    }),
        QStringLiteral("tried to complete a document with an open tag stack"));
    EXPECT_EQ(bugText([](DocumentSaver& s) { s.startElement(QStringLiteral("urn:x"), QStringLiteral("r")); }),
        QStringLiteral("tried to output unknown namespace urn:x"));

    DocumentSaver saver(DocumentSavingOptions::standard());
    EXPECT_THROW(saver.startElement(QStringLiteral("urn:x"), QStringLiteral("r")), DocumentWritingError);
    EXPECT_TRUE(saver.xmlData().isEmpty());
}

// Raw tabs and line breaks in attribute values come back as spaces, and
// the other C0 controls make the file unreadable: both are mended on write.
TEST(DocumentSaver, ControlCharactersSurviveAReload)
{
    DocumentSaver saver(DocumentSavingOptions::standard());
    saver.startElement(savedNS::document, QStringLiteral("r"),
        { { QStringLiteral("a"), QStringLiteral("x\ty\nz\r\x01!") } });
    saver.characters(QStringLiteral("one\ttwo\nthree\x07\x1f."));
    saver.endElement();
    EXPECT_TRUE(text(saver).startsWith(QStringLiteral("<r a=\"x&#9;y&#10;z&#13;!\"")));
    EXPECT_TRUE(text(saver).endsWith(QStringLiteral(">one\ttwo\nthree.\n</r>")));

    QString readBack;
    struct Delegate final : XMLParserDelegate {
        QString* value;
        explicit Delegate(QString* value)
            : value(value)
        {
        }
        void didStartElement(XMLParser&, const QString&, const std::optional<QString>&, const QString&,
            const XMLAttributeList& attributes) override
        {
            *value = attributes.value(0);
        }
    } delegate(&readBack);
    XMLParser parser(saver.xmlData());
    parser.setDelegate(&delegate);
    ASSERT_TRUE(parser.parse());
    EXPECT_EQ(readBack, QStringLiteral("x\ty\nz\r!"));
}

QString utf16(std::initializer_list<char16_t> units)
{
    return QString(reinterpret_cast<const QChar*>(std::data(units)), qsizetype(units.size()));
}

struct EncodingCase {
    std::string name;
    QString text;
    // The UTF-8 expected in character content and in an attribute value.
    QByteArray content;
    QByteArray attribute;
};

class DocumentSaverEncoding : public testing::TestWithParam<EncodingCase> { };

TEST_P(DocumentSaverEncoding, WritesUTF8EscapedForItsPlace)
{
    const EncodingCase& c = GetParam();
    DocumentSaver saver(DocumentSavingOptions::standard());
    saver.startElement(savedNS::document, QStringLiteral("r"));
    saver.startElement(savedNS::document, QStringLiteral("e"), { { QStringLiteral("a"), c.text } }, true);
    saver.characters(c.text);
    saver.endElement();
    saver.endElement();
    const QByteArray tail = "\n  <e a=\"" + c.attribute + "\">" + c.content + "</e>\n</r>";
    EXPECT_TRUE(saver.xmlData().endsWith(tail)) << saver.xmlData().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Texts, DocumentSaverEncoding,
    testing::Values(EncodingCase { "ascii", QStringLiteral("Plain 42"), "Plain 42", "Plain 42" },
        EncodingCase { "two_byte", utf16({ 0x80, 0xE9, 0x7FF }), "\xC2\x80\xC3\xA9\xDF\xBF",
            "\xC2\x80\xC3\xA9\xDF\xBF" },
        EncodingCase { "three_byte", utf16({ 0x800, 0x20AC, 0xFFFD }), "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBD",
            "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBD" },
        // XML 1.0 cannot hold these two: they are left out, as controls are.
        EncodingCase {
            "noncharacters_left_out", utf16({ 'a', 0xFFFE, 'b', 0xFFFF, 0x01, 'c' }), "abc", "abc" },
        // UTF-8 cannot hold a lone surrogate: it becomes U+FFFD.
        EncodingCase { "lone_high_at_end", utf16({ 'a', 0xD800 }), "a\xEF\xBF\xBD", "a\xEF\xBF\xBD" },
        EncodingCase { "lone_high_before_text", utf16({ 0xD800, 'a' }),
            "\xEF\xBF\xBD"
            "a",
            "\xEF\xBF\xBD"
            "a" },
        EncodingCase { "lone_low", utf16({ 0xDC00 }), "\xEF\xBF\xBD", "\xEF\xBF\xBD" },
        EncodingCase { "pair_reversed", utf16({ 0xDC00, 0xD800 }), "\xEF\xBF\xBD\xEF\xBF\xBD",
            "\xEF\xBF\xBD\xEF\xBF\xBD" },
        EncodingCase { "high_before_a_pair", utf16({ 0xD800, 0xD800, 0xDC00 }),
            "\xEF\xBF\xBD\xF0\x90\x80\x80", "\xEF\xBF\xBD\xF0\x90\x80\x80" },
        EncodingCase { "surrogate_pairs", utf16({ 0xD83D, 0xDE00, 'x', 0xDBFF, 0xDFFF }),
            "\xF0\x9F\x98\x80x\xF4\x8F\xBF\xBF", "\xF0\x9F\x98\x80x\xF4\x8F\xBF\xBF" },
        EncodingCase { "escapes_beside_non_ascii",
            utf16({ 0xE9, '<', 0x20AC, '&', '"', 0xD83D, 0xDE00, '\'', '\t', '>' }),
            "\xC3\xA9&lt;\xE2\x82\xAC&amp;\"\xF0\x9F\x98\x80'\t&gt;",
            "\xC3\xA9&lt;\xE2\x82\xAC&amp;&quot;\xF0\x9F\x98\x80&apos;&#9;&gt;" }),
    [](const testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

// Far beyond the point where the buffer switches to big allocations, every
// byte still lands in order.
TEST(DocumentSaver, LargeDocumentsStayIntact)
{
    DocumentSaver saver(DocumentSavingOptions::standard());
    saver.startElement(savedNS::document, QStringLiteral("r"));
    QByteArray expected = saver.xmlData();
    QString line;
    for (int i = 0; i < 1000; ++i)
        line += QStringLiteral("event %1 ").arg(i) + utf16({ 0xE9, 0x20AC, 0xD83D, 0xDE00, '&' });
    const QByteArray encodedLine = line.toUtf8().replace("&", "&amp;");
    while (expected.size() < (qsizetype(48) << 20)) {
        saver.characters(line);
        expected += encodedLine;
    }
    saver.characters(line + utf16({ 0xDC00 }));
    EXPECT_EQ(saver.xmlData(), expected + encodedLine + "\xEF\xBF\xBD");
}

struct NumberCase {
    std::string name;
    double value;
    QString text;
};

class StandardDoubleFormat : public testing::TestWithParam<NumberCase> { };

TEST_P(StandardDoubleFormat, PrintsFullPrecisionWithoutTrailingZeros)
{
    EXPECT_EQ(DocumentSaver::standardDoubleFormat(GetParam().value), GetParam().text);
    EXPECT_EQ(GetParam().text.toDouble(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, StandardDoubleFormat,
    testing::Values(NumberCase { "whole", 2.0, QStringLiteral("2") },
        NumberCase { "half", 2.5, QStringLiteral("2.5") }, NumberCase { "tenth", 0.1, QStringLiteral("0.1") },
        NumberCase { "negative", -1234567.25, QStringLiteral("-1234567.25") },
        NumberCase { "large_no_exponent", 1e21, QStringLiteral("1000000000000000000000") },
        NumberCase { "small_no_exponent", 1.5e-7, QStringLiteral("0.00000015") },
        NumberCase { "third", 1.0 / 3.0, QStringLiteral("0.3333333333333333") }),
    [](const testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

} // namespace
} // namespace vellumark
