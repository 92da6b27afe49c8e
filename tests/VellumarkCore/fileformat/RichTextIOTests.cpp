/*
 * Checks how a rich text value is written to XML and read back, as an RTF form, an HTML form or
 * both. The writing tests compare the exact XML from writeRichTextVariants, either bare or,
 * through htmlOnly, inside a title element with the RTF left out. The reading tests wrap a body in
 * a title, run it through RichTextReader and get a RichTextReadOutcome that holds a value or a
 * problem. Tables of cases drive the parameterized tests, with expected values built by plain, by
 * lines or run by run. The last tests join both directions: formatting comes back through the RTF,
 * while the HTML form brings back plain text.
 */
#include <VellumarkCore/fileformat/RichTextIO.h>

#include <VellumarkCore/fileformat/DocumentNamespaces.h>

#include "ElementFixtureHarness.h"
#include "support/CaseNames.h"
#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vellumark {

// GoogleTest finds this through argument-dependent lookup when a comparison of rich texts fails.
// That is why it stands in vellumark itself: inside the file scope below, the lookup would not
// find it.
void PrintTo(const RichText& value, std::ostream* out)
{
    *out << value.formattingDescription().toStdString();
}

namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using Attribute = RichText::InlineAttribute;

// The reading cases for links spell this same address in their href, so a link read from XML
// compares equal to one built from this value.
const QUrl example(u"https://example.com/"_s);

// One paragraph without attributes. The text goes in as it is; line breaks are the business of
// lines and fromMultilineString.
RichText plain(const QString& text)
{
    RichText value;
    value.appendInParagraph(text, {});
    return value;
}

// Plain lines joined by paragraph breaks.
RichText lines(const QStringList& texts)
{
    // A break goes in before each text but the first, so three texts give two breaks. An empty
    // text still takes up a paragraph: a, empty, c becomes a, break, break, c. An empty list gives
    // an empty value.
    RichText value;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            value.appendParagraphBreak();
        value.appendInParagraph(texts[i], {});
    }
    return value;
}

// The title element around the variants makes the result a complete input for readTitleXML, which
// the last round trip relies on.
QString htmlOnly(const RichText& value)
{
    DocumentSavingOptions options = DocumentSavingOptions::standard();
    options.omitTextRTF = true;
    return test::writtenFixture(
        [&](DocumentSaver& saver) {
            saver.startElement(DocumentNamespaces::document, u"title"_s);
            writeRichTextVariants(value, saver);
            saver.endElement();
        },
        options);
}

// Reads `<title>body</title>`: the value, or the problem.
struct RichTextReadOutcome {
    // Set when the load ended without a problem; tests must check problem before they dereference
    // it.
    std::optional<RichText> value;
    std::optional<QString> problem;
};

// Takes a whole document whose root is the title, such as htmlOnly returns. The first callback
// picks the reader for the root and gives null for another name or namespace. The second collects
// the value once the reader is handed back. Its cast holds because the first callback makes no
// other type of reader.
RichTextReadOutcome readTitleXML(const QString& xml)
{
    std::optional<RichText> value;
    const std::optional<QString> problem = test::readFixture(
        xml,
        [](const QString& ns, const QString& name) -> std::unique_ptr<DocumentElementReader> {
            if (ns == DocumentNamespaces::document && name == u"title"_s)
                return std::make_unique<RichTextReader>();
            return nullptr;
        },
        [&](DocumentElementReader& child) { value = static_cast<RichTextReader&>(child).richText(); });
    // A problem wins over a value that may already have been collected, so the two are not set
    // together.
    return { problem ? std::nullopt : value, problem };
}

// The body is pasted in unescaped. Cases can therefore contain elements, but must write a literal
// ampersand or angle bracket as an entity.
RichTextReadOutcome readTitle(const QString& body)
{
    return readTitleXML(u"<title>"_s + body + u"</title>"_s);
}

// --- writing ---

struct RichTextWriteCase {
    const char* name;
    // A function, not a value, so the rich text is built while the test runs and not when the
    // table is set up.
    std::function<RichText()> value;
    QString html; // the written "html" element
};

void PrintTo(const RichTextWriteCase& c, std::ostream* out)
{
    *out << c.name;
}

class RichTextWriting : public testing::TestWithParam<RichTextWriteCase> { };

TEST_P(RichTextWriting, WritesPlainLines)
{
    // The html element stands on one line with no layout whitespace inside it. That matters
    // because whitespace between blocks is read back as text, as the handmade_paragraphs case
    // below shows.
    EXPECT_EQ(htmlOnly(GetParam().value()), u"\n  <title>\n    "_s + GetParam().html + u"\n  </title>\n"_s);
}

// A value of one paragraph is written as bare text, and from two paragraphs on each gets its own
// html:p, even an empty one. The fromMultilineString cases fix what separates lines: a carriage
// return with line feed counts as one break, U+2028 and U+000B count as well, and a newline at the
// very end adds no paragraph. In text, the angle bracket and ampersand are escaped but the double
// quote is not.
INSTANTIATE_TEST_SUITE_P(Values, RichTextWriting,
    testing::Values(RichTextWriteCase { "empty", [] { return RichText(); }, u"<html></html>"_s },
        RichTextWriteCase {
            "one_line", [] { return plain(u"Moon landing"_s); }, u"<html>Moon landing</html>"_s },
        RichTextWriteCase {
            "escaped", [] { return plain(u"a < b & \"c\""_s); }, u"<html>a &lt; b &amp; \"c\"</html>"_s },
        RichTextWriteCase { "three_lines_empty_middle",
            [] {
                return lines({ u"a"_s, u""_s, u"c"_s });
            },
            u"<html><html:p>a</html:p><html:p></html:p><html:p>c</html:p></html>"_s },
        RichTextWriteCase { "one_line_and_newline", [] { return RichText::fromMultilineString(u"only\n"_s); },
            u"<html>only</html>"_s },
        RichTextWriteCase { "crlf_separates_two", [] { return RichText::fromMultilineString(u"a\r\nb"_s); },
            u"<html><html:p>a</html:p><html:p>b</html:p></html>"_s },
        RichTextWriteCase { "unicode_separators",
            [] { return RichText::fromMultilineString(u"a\u2028b\u000Bc"_s); },
            u"<html><html:p>a</html:p><html:p>b</html:p><html:p>c</html:p></html>"_s },
        RichTextWriteCase { "formatting_not_in_html",
            [] {
                // Bold and link both vanish from the HTML form, so a file without RTF loses them.
                RichText value;
                value.appendInParagraph(u"bold"_s, { Attribute::bold(), Attribute::link(example) });
                return value;
            },
            u"<html>bold</html>"_s }),
    test::PrintedName {});

// A plain TEST may share this name with the parameterized suite, because GoogleTest registers the
// instantiated cases under Values/RichTextWriting.
TEST(RichTextWriting, PutsTheRTFFormFirst)
{
    RichText value;
    value.appendInParagraph(u"bold"_s, { Attribute::bold() });
    const QString xml
        = test::writtenFixture([&](DocumentSaver& saver) { writeRichTextVariants(value, saver); });
    // Repeats the escaping the saver must have done. The ampersand has to be replaced first: the
    // other way round, an angle bracket turned into &lt; would have its own ampersand escaped
    // again and end up as &amp;lt;.
    QString rtf = *value.toRTFString();
    rtf.replace(u"&"_s, u"&amp;"_s).replace(u"<"_s, u"&lt;"_s).replace(u">"_s, u"&gt;"_s);
    EXPECT_EQ(xml, u"\n  <rtf>"_s + rtf + u"</rtf>\n  <html>bold</html>\n"_s);
    // Still true after the escaping, which touches neither the brace nor the backslash.
    EXPECT_TRUE(rtf.startsWith(u"{\\rtf"_s));
}

// Even without text both forms are written. The RTF in the middle is not compared, just its start
// and what follows it.
TEST(RichTextWriting, EmptyValueStillHasItsRTF)
{
    const QString xml
        = test::writtenFixture([&](DocumentSaver& saver) { writeRichTextVariants(RichText(), saver); });
    EXPECT_TRUE(xml.startsWith(u"\n  <rtf>{\\rtf"_s)) << xml.toStdString();
    EXPECT_TRUE(xml.endsWith(u"</rtf>\n  <html></html>\n"_s)) << xml.toStdString();
    // The fragment has no root of its own, so readTitle supplies the title. The line breaks and
    // spaces around the variants then sit directly in the title and must pass, unlike the loose
    // words in the text_in_title case.
    EXPECT_EQ(readTitle(xml).value, RichText());
}

// --- reading ---

struct RichTextReadCase {
    const char* name;
    QString body; // inside <title>
    std::function<RichText()> value;
};

void PrintTo(const RichTextReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class RichTextReading : public testing::TestWithParam<RichTextReadCase> { };

TEST_P(RichTextReading, ReadsTheBestVariant)
{
    const RichTextReadOutcome outcome = readTitle(GetParam().body);
    // Has to stop the test here, since the value is empty after a problem and the next check
    // dereferences it.
    ASSERT_EQ(outcome.problem, std::nullopt);
    const RichText expected = GetParam().value();
    // The bare text is compared first, so a failure tells wrong text apart from wrong formatting.
    EXPECT_EQ(outcome.value->string(), expected.string());
    EXPECT_EQ(outcome.value, expected);
}

// Holds no ampersand or angle bracket, so the cases can paste it into XML as it is. Its text
// "rich" differs from the "plain" of the competing HTML, which shows which variant was taken.
const QString rtfRich = uR"({\rtf1\ansi{\fonttbl\f0 Helvetica;}\f0\fs24 rich})"_s;

// RTF beats HTML whichever comes first, and of two variants of the same kind the first counts. A
// title without a variant gives an empty value, not a problem. Other elements directly in the
// title are skipped with all they contain, even an html:p, which has a meaning only inside html.
INSTANTIATE_TEST_SUITE_P(Values, RichTextReading,
    testing::Values(RichTextReadCase { "no_variant", u""_s, [] { return RichText(); } },
        RichTextReadCase { "only_skipped_element", u"<legacy>old <x/></legacy><html:p>p</html:p>"_s,
            [] { return RichText(); } },
        RichTextReadCase { "html_text", u"<html>One line</html>"_s, [] { return plain(u"One line"_s); } },
        RichTextReadCase { "html_paragraphs",
            u"<html><html:p>a</html:p><html:p></html:p><html:p>c</html:p></html>"_s,
            [] {
                return lines({ u"a"_s, u""_s, u"c"_s });
            } },
        RichTextReadCase { "rtf_after_html_wins", u"<html>plain</html><rtf>"_s + rtfRich + u"</rtf>"_s,
            [] { return RichText::fromRTF(rtfRich); } },
        RichTextReadCase { "rtf_before_html_wins",
            u"<rtf>"_s + rtfRich + u"</rtf><html><html:p>plain</html:p></html>"_s,
            [] { return RichText::fromRTF(rtfRich); } },
        RichTextReadCase { "first_of_two_html", u"<html>first</html><html>second</html>"_s,
            [] { return plain(u"first"_s); } },
        RichTextReadCase { "first_of_two_rtf", u"<rtf>"_s + rtfRich + u"</rtf><rtf>{\\rtf1 second}</rtf>"_s,
            [] { return RichText::fromRTF(rtfRich); } },
        RichTextReadCase { "rtf_trimmed", uR"(<rtf>{\rtf1 \par  padded  \par}</rtf>)"_s,
            [] {
                // Running the expected value through trim() ties the reader to that method's own
                // rules, without spelling out here what is left over.
                RichText value = RichText::fromRTF(uR"({\rtf1 \par  padded  \par})"_s);
                value.trim();
                return value;
            } },
        RichTextReadCase { "bold_with_italic_inside",
            u"<html><html:b>bold <html:i>both</html:i></html:b></html>"_s,
            [] {
                // Nested elements add up: "both" carries the bold of the outer element as well as
                // its own italic. The space after "bold" belongs to the first run and must
                // survive.
                RichText value;
                value.appendInParagraph(u"bold "_s, { Attribute::bold() });
                value.appendInParagraph(u"both"_s, { Attribute::bold(), Attribute::italic() });
                return value;
            } },
        RichTextReadCase { "strong_and_em",
            u"<html><html:strong>s</html:strong><html:em>e</html:em></html>"_s,
            [] {
                // strong and em are read as synonyms of b and i, so they give the same attributes.
                RichText value;
                value.appendInParagraph(u"s"_s, { Attribute::bold() });
                value.appendInParagraph(u"e"_s, { Attribute::italic() });
                return value;
            } },
        RichTextReadCase { "link",
            u"<html><html:a href=\"https://example.com/\">go <html:b>now</html:b></html:a> on</html>"_s,
            [] {
                // The link reaches into the nested b and ends with its own element, which leaves "
                // on" without attributes.
                RichText value;
                value.appendInParagraph(u"go "_s, { Attribute::link(example) });
                value.appendInParagraph(u"now"_s, { Attribute::link(example), Attribute::bold() });
                value.appendInParagraph(u" on"_s, {});
                return value;
            } },
        // An element that repeats formatting already on adds nothing, and
        // its end takes nothing away.
        RichTextReadCase { "formatting_repeated_inside",
            u"<html><html:b>a<html:strong>b</html:strong>c</html:b>d<html:i>e<html:b>f</html:b>g</html:i></html>"_s,
            [] {
                // The c stays bold because the strong before it switched nothing on. The b inside
                // the i did switch bold on, so its end takes bold away again and leaves g italic.
                RichText value;
                for (const QString& text : { u"a"_s, u"b"_s, u"c"_s })
                    value.appendInParagraph(text, { Attribute::bold() });
                value.appendInParagraph(u"d"_s, {});
                value.appendInParagraph(u"e"_s, { Attribute::italic() });
                value.appendInParagraph(u"f"_s, { Attribute::italic(), Attribute::bold() });
                value.appendInParagraph(u"g"_s, { Attribute::italic() });
                return value;
            } },
        RichTextReadCase { "links_one_after_another",
            u"<html><html:a href=\"https://example.com/\">x</html:a><html:b><html:a href=\"https://example.com/\">y</html:a></html:b></html>"_s,
            [] {
                // A second link is accepted once the first has ended, even inside another element.
                // What is refused is a link within an open link, as in the nested_links case.
                RichText value;
                value.appendInParagraph(u"x"_s, { Attribute::link(example) });
                value.appendInParagraph(u"y"_s, { Attribute::bold(), Attribute::link(example) });
                return value;
            } },
        RichTextReadCase { "list_items",
            u"<html><html:ul>\n  <html:li>one</html:li>\n  <html:li>two</html:li>\n</html:ul></html>"_s,
            [] {
                // Each item becomes a paragraph without a bullet. The layout whitespace directly
                // inside the ul leaves no trace, while other text there is refused by the
                // text_in_ul case.
                return lines({ u"one"_s, u"two"_s });
            } },
        RichTextReadCase { "nested_list",
            u"<html>a<html:ul><html:li>b<html:ul><html:li>c</html:li></html:ul></html:li></html:ul></html>"_s,
            [] {
                // The start of a list or item breaks the paragraph when text came before it. The
                // four closing tags in a row add no empty paragraphs.
                return lines({ u"a"_s, u"b"_s, u"c"_s });
            } },
        // Whitespace between hand-made blocks stays (line breaks as spaces);
        // only both ends are trimmed.
        RichTextReadCase { "handmade_paragraphs",
            u"<html>\n  <html:p>a</html:p>\n  <html:p>b</html:p>\n</html>"_s,
            [] {
                // Between the two paragraphs stand a newline and two spaces, which come back as a
                // paragraph of three spaces. The same whitespace before a and the newline after b
                // are trimmed away.
                return lines({ u"a"_s, u"   "_s, u"b"_s });
            } }),
    test::PrintedName {});

struct RichTextProblemCase {
    const char* name;
    QString body; // inside <title>
    // The complete text of the problem, compared for equality.
    QString problem;
};

void PrintTo(const RichTextProblemCase& c, std::ostream* out)
{
    *out << c.name;
}

class RichTextRefusal : public testing::TestWithParam<RichTextProblemCase> { };

TEST_P(RichTextRefusal, StopsTheLoad)
{
    // Also fails when the load succeeds, since an empty optional is not equal to any text.
    EXPECT_EQ(readTitle(GetParam().body).problem, GetParam().problem);
}

// Inside html just the known XHTML elements are allowed, in their proper places: li within ul, and
// no link within a link at any depth. Messages give the name without its prefix, so a p of the
// document namespace and an html:p in a wrong place read alike. An href that is absent, empty or
// not a valid address is reported as missing. Variants that lose to an earlier RTF are still
// parsed in full, so an error in them ends the load too.
INSTANTIATE_TEST_SUITE_P(Values, RichTextRefusal,
    testing::Values(RichTextProblemCase { "text_in_title", u"loose<html>x</html>"_s,
                        u"text not allowed in this element"_s },
        RichTextProblemCase { "element_in_rtf", u"<rtf>{\\rtf1 <b/>}</rtf>"_s, u"unrecognized element b"_s },
        RichTextProblemCase {
            "document_element_in_html", u"<html><p>x</p></html>"_s, u"unrecognized element p"_s },
        RichTextProblemCase {
            "unknown_xhtml", u"<html><html:span>x</html:span></html>"_s, u"unrecognized element span"_s },
        RichTextProblemCase {
            "li_outside_ul", u"<html><html:li>x</html:li></html>"_s, u"unrecognized element li"_s },
        RichTextProblemCase {
            "p_in_ul", u"<html><html:ul><html:p>x</html:p></html:ul></html>"_s, u"unrecognized element p"_s },
        RichTextProblemCase {
            "text_in_ul", u"<html><html:ul>x</html:ul></html>"_s, u"text not allowed in this element"_s },
        RichTextProblemCase { "nested_links",
            u"<html><html:a href=\"https://a.example/\"><html:a href=\"https://b.example/\">x</html:a></html:a></html>"_s,
            u"unrecognized element a"_s },
        RichTextProblemCase { "link_in_bold_in_link",
            u"<html><html:a href=\"https://a.example/\"><html:b><html:a href=\"https://b.example/\">x</html:a></html:b></html:a></html>"_s,
            u"unrecognized element a"_s },
        RichTextProblemCase { "link_without_href", u"<html><html:a>x</html:a></html>"_s,
            u"element a missing required attribute href"_s },
        RichTextProblemCase { "link_with_bad_href",
            u"<html><html:a href=\"http://exa mple.com/\">x</html:a></html>"_s,
            u"element a missing required attribute href"_s },
        RichTextProblemCase { "link_with_empty_href", u"<html><html:a href=\"\">x</html:a></html>"_s,
            u"element a missing required attribute href"_s },
        RichTextProblemCase { "html_after_rtf_still_checked_for_elements",
            u"<rtf>{\\rtf1 x}</rtf><html><html:span>x</html:span></html>"_s, u"unrecognized element span"_s },
        RichTextProblemCase { "html_after_rtf_still_checked_for_text",
            u"<rtf>{\\rtf1 x}</rtf><html><html:ul>x</html:ul></html>"_s,
            u"text not allowed in this element"_s },
        RichTextProblemCase { "html_after_rtf_still_checked_for_links",
            u"<rtf>{\\rtf1 x}</rtf><html><html:a>x</html:a></html>"_s,
            u"element a missing required attribute href"_s },
        RichTextProblemCase { "not_rtf", u"<rtf>plain words</rtf>"_s,
            u"element rtf had invalid content (per RTFRichTextReader)"_s },
        RichTextProblemCase { "second_rtf_still_checked", u"<rtf>{\\rtf1 x}</rtf><rtf>plain words</rtf>"_s,
            u"element rtf had invalid content (per RTFRichTextReader)"_s },
        RichTextProblemCase {
            "text_after_rtf", u"<rtf>{\\rtf1 x}</rtf>stray"_s, u"text not allowed in this element"_s }),
    test::PrintedName {});

// The problem names just the element and the reader; the detail from the RTF parser goes to the
// log.
TEST(RichTextReading, UnreadableRTFIsLogged)
{
    ASSERT_TRUE(readTitle(u"<rtf>plain words</rtf>"_s).problem);
    bool logged = false;
    // Searches the probe's entries for the start of the message, leaving the parser's own wording
    // open.
    for (const auto& entry : test::loggedEntries())
        logged = logged || entry.message.contains(u"|ERR] RTF error: "_s);
    EXPECT_TRUE(logged);
}

// The accented letter stands in the RTF as a raw character, not as an RTF escape, and must still
// come through as itself.
TEST(RichTextReading, NonASCIIRTFDoesNotStopTheLoad)
{
    const RichTextReadOutcome outcome = readTitle(u"<rtf>{\\rtf1 caf\u00e9}</rtf>"_s);
    ASSERT_EQ(outcome.problem, std::nullopt);
    EXPECT_EQ(outcome.value->string(), u"caf\u00e9"_s);
}

// --- round trips ---

TEST(RichTextRoundTrip, FormattingSurvivesThroughRTF)
{
    // Covers two formats side by side, a paragraph break, and a link whose text is not pure ASCII.
    RichText value;
    value.appendInParagraph(u"Bold "_s, { Attribute::bold() });
    value.appendInParagraph(u"italic"_s, { Attribute::italic() });
    value.appendParagraphBreak();
    value.appendInParagraph(u"link \u00e9"_s, { Attribute::link(example) });
    const QString xml = test::writtenFixture([&](DocumentSaver& saver) {
        saver.startElement(DocumentNamespaces::document, u"title"_s);
        writeRichTextVariants(value, saver);
        saver.endElement();
    });
    // The XML already has its title, so it goes to readTitleXML; readTitle would wrap it a second
    // time.
    const RichTextReadOutcome outcome = readTitleXML(xml);
    ASSERT_EQ(outcome.problem, std::nullopt);
    EXPECT_EQ(outcome.value->string(), value.string());
    // Text, formatting description and link targets are compared one by one, not with the equality
    // operator, so a difference outside these three does not fail the test.
    EXPECT_EQ(outcome.value->formattingDescription(), value.formattingDescription());
    EXPECT_EQ(outcome.value->allHyperlinkTargets(), value.allHyperlinkTargets());
}

TEST(RichTextRoundTrip, WithoutRTFOnlyThePlainTextSurvives)
{
    RichText value;
    value.appendInParagraph(u"Bold"_s, { Attribute::bold() });
    // Two breaks in a row make an empty middle paragraph, which the HTML must keep as an empty
    // html:p.
    value.appendParagraphBreak();
    value.appendParagraphBreak();
    value.appendInParagraph(u"<third> & last"_s, { Attribute::link(example) });
    const QString xml = htmlOnly(value);
    const RichTextReadOutcome outcome = readTitleXML(xml);
    ASSERT_EQ(outcome.problem, std::nullopt);
    // Bold and link are gone, but the paragraph count holds, and the angle brackets and ampersand
    // come back as text and not as markup.
    EXPECT_EQ(outcome.value, lines({ u"Bold"_s, u""_s, u"<third> & last"_s }));
}

} // namespace
} // namespace vellumark
