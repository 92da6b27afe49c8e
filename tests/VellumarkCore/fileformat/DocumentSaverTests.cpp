#include <VellumarkCore/fileformat/DocumentNamespaces.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>

#include <Platform/xml/XMLParser.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace {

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

TEST(DocumentSaver, UnencodableTextIsRefused)
{
    DocumentSaver saver(DocumentSavingOptions::standard());
    saver.startElement(savedNS::document, QStringLiteral("r"));
    try {
        saver.characters(QString(QChar(0xD800)));
        ADD_FAILURE();
    } catch (const DocumentWritingError& error) {
        EXPECT_EQ(error.errorCase(), DocumentWritingError::Case::characterEncodingProblem);
    }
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
