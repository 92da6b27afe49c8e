/*
 * Checks the RTF writer and reader against each other and against fixed texts. Round trips write a
 * string and read it back through both readRTF overloads; the writer also has one exact expected
 * output. The reader is tried on exported files, on short snippets, on link fields and on input it
 * has to refuse with an Error. A further table compares readRTF, which has a short way for simple
 * texts, with readRTFInFull, since both have to give the same string.
 */
#include "AttributedPrinters.h"
#include "SampleFonts.h"
#include "support/CaseNames.h"

#include <Platform/attributed/AttributedString.h>
#include <Platform/attributed/RTFReader.h>
#include <Platform/attributed/RTFWriter.h>
#include <Platform/errors/Error.h>

#include <QFile>
#include <gtest/gtest.h>

#include <functional>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// RTF counts font sizes in half points, so 14.5 is written as 29 and survives a round trip
// exactly.
const Font timesItalic = Font::withFamily(QStringLiteral("Times"), 14.5, italicTrait);
const Font timesBoldItalic = Font::withFamily(QStringLiteral("Times"), 14.5, boldTrait | italicTrait);

AttributeDictionary linkedIn(const Font& font, const QUrl& url)
{
    return { { AttributeKey::font, font }, { AttributeKey::link, url } };
}

QByteArray readFixture(const QString& name)
{
    // The shared testDataPath() is built without the data folder's location;
    // this target has it.
    QFile file(QStringLiteral(VELLUMARK_TEST_DATA_DIR "/richtext/") + name);
    // An ASSERT cannot be used in a function that returns a value, so a failed open is recorded
    // and reading goes on with empty bytes. The reader then throws, as empty input is not RTF.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

struct RoundTripCase {
    const char* name;
    std::function<AttributedString()> make;
};

void PrintTo(const RoundTripCase& c, std::ostream* out)
{
    *out << c.name;
}

class RTFRoundTrip : public ::testing::TestWithParam<RoundTripCase> { };

TEST_P(RTFRoundTrip, ReadsBackWhatItWrote)
{
    const AttributedString original = GetParam().make();
    const QByteArray rtf = writeRTF(original);
    // Every byte has to be ASCII, which also makes the Latin-1 conversion below lossless. The cast
    // matters where char is signed: a byte such as 0xE9 would be negative there and pass the
    // comparison.
    for (const char byte : rtf)
        ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << rtf.toStdString();
    EXPECT_EQ(readRTF(rtf), original) << rtf.toStdString();
    EXPECT_EQ(readRTF(QString::fromLatin1(rtf)), original);
}

// The strings are made when a test runs. Each has to come back equal in text and in attributes, so
// a default that the reader adds or the writer drops fails the case.
INSTANTIATE_TEST_SUITE_P(Cases, RTFRoundTrip,
    ::testing::Values(RoundTripCase { "empty", [] { return AttributedString(); } },
        RoundTripCase { "withoutAttributes", [] { return AttributedString(QStringLiteral("Just text.")); } },
        RoundTripCase { "nonASCII",
            [] {
                return AttributedString(
                    QStringLiteral("Grüße aus Zürich – ½ € 日本語 ü"), fontOnly(helvetica));
            } },
        RoundTripCase { "outsideTheBasicPlane",
            [] {
                // These characters take two UTF-16 units each, while an RTF Unicode escape holds
                // one 16-bit number. A pair is therefore spread over two escapes and has to be
                // joined again when read.
                return AttributedString(
                    QStringLiteral("smile \U0001F600 and \U0001F44D\U0001F3FD"), fontOnly(helvetica));
            } },
        RoundTripCase { "boldAndItalic",
            [] {
                AttributedString text;
                text.append(QStringLiteral("plain "), fontOnly(helvetica));
                text.append(QStringLiteral("bold "), fontOnly(helveticaBold));
                text.append(QStringLiteral("italic "), fontOnly(timesItalic));
                text.append(QStringLiteral("both"), fontOnly(timesBoldItalic));
                return text;
            } },
        RoundTripCase { "links",
            [] {
                AttributedString text;
                text.append(QStringLiteral("see "), fontOnly(helvetica));
                // The URL contains quotation marks, which also delimit the target inside the
                // HYPERLINK instruction.
                text.append(QStringLiteral("the site"),
                    linkedIn(helveticaBold, QUrl(QStringLiteral("https://example.com/a?b=c&d=\"e\"#f"))));
                text.append(QStringLiteral(" or "), fontOnly(helvetica));
                // The linked text runs over a paragraph break, and both parts have to keep the
                // link.
                text.append(QStringLiteral("Straße\n2"),
                    linkedIn(timesItalic, QUrl(QStringLiteral("https://example.com/straße/ä b"))));
                // Follows directly on another link in the same font; the two differ in the URL
                // alone and must not become one run.
                text.append(
                    QStringLiteral("x"), linkedIn(timesItalic, QUrl(QStringLiteral("mailto:a@example.com"))));
                return text;
            } },
        RoundTripCase { "specialCharacters",
            [] {
                // The line separator, the line feed, the carriage return with line feed and the
                // lone carriage return have to come back as they were, not as one kind of break.
                // The characters at the end mean something in RTF only after a backslash and have
                // to stay plain text.
                return AttributedString(
                    QStringLiteral("{braces} back\\slash\ttab\u2028line\npara\r\nwindows\rold ~-_*"),
                    fontOnly(helvetica));
            } },
        RoundTripCase { "underlineColourAndAlignment",
            [] {
                AttributedString text(
                    QStringLiteral("single double thick red\ncentred"), fontOnly(helvetica));
                // The ranges follow the words of the text: "single" is 0 to 6, "double" 7 to 13,
                // "thick" 14 to 19 and "red" 20 to 23. The line feed is at 23 and "centred" fills
                // 24 to 31.
                text.addAttribute(AttributeKey::underlineStyle, qint64(1), { 0, 6 });
                text.addAttribute(AttributeKey::underlineStyle, qint64(9), { 7, 13 });
                text.addAttribute(AttributeKey::underlineStyle, qint64(2), { 14, 19 });
                text.addAttribute(AttributeKey::foregroundColor, QColor(200, 10, 20), { 20, 23 });
                // Black set outright is not the same as no colour, so it has to return as an
                // attribute.
                text.addAttribute(AttributeKey::foregroundColor, QColor(0, 0, 0), { 24, 31 });
                text.addAttribute(
                    AttributeKey::paragraphStyle, ParagraphStyle { TextAlignment::center }, { 24, 31 });
                // Covers just the first three letters of its paragraph. The range has to come back
                // as it is and not widened to the whole paragraph.
                text.addAttribute(
                    AttributeKey::paragraphStyle, ParagraphStyle { TextAlignment::justified }, { 0, 3 });
                return text;
            } },
        RoundTripCase { "requestedFontNamesKept",
            [] {
                AttributedString text;
                // The name asked for has to survive with its own spelling of the style, "Oblique"
                // here, as the PostScript name is part of the comparison.
                text.append(QStringLiteral("oblique "),
                    fontOnly(Font::named(QStringLiteral("Helvetica-Oblique"), 12)));
                text.append(
                    QStringLiteral("roman "), fontOnly(Font::named(QStringLiteral("Times-Roman"), 13)));
                text.append(QStringLiteral("missing"),
                    fontOnly(Font::withFamily(QStringLiteral("No Such Family"), 9)));
                return text;
            } },
        RoundTripCase { "runsWithoutFontsBesideRunsWithFonts",
            [] {
                // A font must not leak from one run into the next, and runs without one must not
                // be given a default when they are read.
                AttributedString text;
                text.append(QStringLiteral("none "), {});
                text.append(QStringLiteral("font"), fontOnly(helvetica));
                text.append(QStringLiteral(" none"), { { AttributeKey::underlineStyle, qint64(1) } });
                return text;
            } }),
    test::PrintedName());

TEST(RTFWriter, WritesSevenBitRTFWithGroupsPerRunAndFieldsForLinks)
{
    AttributedString text;
    text.append(QStringLiteral("Hi "), fontOnly(helveticaBold));
    text.append(
        QStringLiteral("\u00e9"), linkedIn(helveticaBold, QUrl(QStringLiteral("https://example.com/"))));
    text.append(QStringLiteral("\n{x}"), { { AttributeKey::foregroundColor, QColor(255, 0, 0) } });
    // A size of 12 points becomes 24 half points. The é is code 233, followed by one substitute
    // character, as announced by the 1 in the header. The colour table opens with an empty entry,
    // so red has index 1. The last run has no font and so gets no font or size words. The line
    // feed turns into a paragraph word, and the braces of the text are escaped.
    EXPECT_EQ(writeRTF(text).toStdString(),
        "{\\rtf1\\ansi\\ansicpg1252\\uc1\n"
        "{\\fonttbl{\\f0\\fnil\\fcharset0 Helvetica;}}\n"
        "{\\colortbl;\\red255\\green0\\blue0;}\n"
        "{\\f0\\fs24\\b Hi }"
        "{\\field{\\*\\fldinst{HYPERLINK \"https://example.com/\"}}{\\fldrslt {\\f0\\fs24\\b \\u233?}}}"
        "{\\cf1 \\par\n\\{x\\}}}");
}

TEST(RTFReader, ReadsAnEditorsExport)
{
    const AttributedString text = readRTF(readFixture(QStringLiteral("editor-export.rtf")));
    const QUrl url(QStringLiteral("https://example.com/a?b=c"));
    const Font times = Font::named(QStringLiteral("Times-Italic"), 14);
    const ParagraphStyle centered { TextAlignment::center };

    AttributedString expected;
    expected.append(QStringLiteral("Plain "), fontOnly(helvetica));
    expected.append(QStringLiteral("bold"), fontOnly(Font::named(QStringLiteral("Helvetica-Bold"), 12)));
    expected.append(QStringLiteral(" and "), fontOnly(helvetica));
    // The line feed belongs to the italic run, and the centring begins with the paragraph after
    // it.
    expected.append(QStringLiteral("italic\n"), fontOnly(times));
    // Underline and colour stay ordinary attributes beside the link; neither is swallowed by it
    // nor left out.
    expected.append(QStringLiteral("link"),
        { { AttributeKey::font, helvetica }, { AttributeKey::link, url },
            { AttributeKey::underlineStyle, qint64(1) }, { AttributeKey::foregroundColor, QColor(251, 2, 7) },
            { AttributeKey::paragraphStyle, centered } });
    expected.append(QStringLiteral(" caf\u00e9 \u20ac done"),
        { { AttributeKey::font, helvetica }, { AttributeKey::paragraphStyle, centered } });
    EXPECT_EQ(text, expected);
    // The expected text is built with Font::named, so a wrong split of this name would be the same
    // on both sides of the comparison above. This checks the font field by field.
    EXPECT_EQ(times, (Font { QStringLiteral("Times"), QStringLiteral("Times-Italic"), 14, italicTrait }));
}

TEST(RTFReader, ReadsAWordProcessorsExport)
{
    const AttributedString text = readRTF(readFixture(QStringLiteral("word-processor.rtf")));
    const Font calibri = Font::withFamily(QStringLiteral("Calibri"), 11);

    AttributedString expected;
    expected.append(QStringLiteral("Caf\u00e9 \u20ac"), fontOnly(calibri));
    expected.append(
        QStringLiteral(" bold"), fontOnly(Font::withFamily(QStringLiteral("Calibri"), 11, boldTrait)));
    // The space between the bold word and the Cyrillic one is back in the regular font and forms a
    // run of its own.
    expected.append(QStringLiteral(" "), fontOnly(calibri));
    // The family keeps its name as given, with the ending "Cyr".
    expected.append(
        QStringLiteral("Привет"), fontOnly(Font::withFamily(QStringLiteral("Times New Roman Cyr"), 11)));
    expected.append(QStringLiteral("\n"), fontOnly(calibri));
    expected.append(QStringLiteral("here"),
        { { AttributeKey::font, calibri },
            { AttributeKey::link, QUrl(QStringLiteral("http://example.org/")) },
            { AttributeKey::underlineStyle, qint64(1) },
            { AttributeKey::foregroundColor, QColor(0, 0, 255) } });
    // The breaks before and after the linked word carry neither the link nor its underline and
    // colour.
    expected.append(QStringLiteral("\n"), fontOnly(calibri));
    EXPECT_EQ(text, expected);
}

struct ReadCase {
    const char* name;
    // Document bytes in whatever encoding the case needs: one case holds raw Windows-1251 bytes,
    // another starts with a UTF-8 byte order mark. The array is read up to its first null byte, so
    // none may stand inside.
    const char* rtf;
    // UTF-16 units, so a replacement character for half a surrogate pair can be compared exactly.
    const char16_t* text;
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class RTFReaderText : public ::testing::TestWithParam<ReadCase> { };

TEST_P(RTFReaderText, GivesThePlainText)
{
    const ReadCase c = GetParam();
    // Looks at the characters alone; fonts and other attributes of these snippets are not checked.
    EXPECT_EQ(readRTF(QByteArray(c.rtf)).string(), QString::fromUtf16(c.text));
}

// The uc word sets how many substitute characters follow an escape: with 2, both hex bytes after
// 8364 are skipped. With 3, the closing brace ends the skipping early, so the x after it is kept.
// Numbers are signed 16-bit: -10179 + 65536 is 0xD83D and -8704 + 65536 is 0xDE00, together
// U+1F600. A half without its partner gives U+FFFD. In the binary case the three bytes after the
// space, two braces and a backslash, are data, so the next brace closes the group and b is text.
INSTANTIATE_TEST_SUITE_P(Cases, RTFReaderText,
    ::testing::Values(ReadCase { "fallbackOfTwo", "{\\rtf1\\uc2\\u8364\\'80\\'80x}", u"\u20acx" },
        ReadCase { "fallbackEndsAtGroup", "{\\rtf1\\uc3{\\u8364?}x}", u"\u20acx" },
        ReadCase { "negativeUnicode", "{\\rtf1 \\u-10179?\\u-8704?}", u"\U0001F600" },
        // Half a pair cannot be stored in any UTF-8 file.
        ReadCase { "loneHighSurrogate", "{\\rtf1 a\\u-10179?b}", u"a\uFFFDb" },
        ReadCase { "loneLowSurrogateAtEnd", "{\\rtf1 a\\u-8704?}", u"a\uFFFD" },
        ReadCase { "pairReversed", "{\\rtf1 \\u-8704?\\u-10179?}", u"\uFFFD\uFFFD" },
        ReadCase { "highBeforeAPair", "{\\rtf1 \\u-10179?\\u-10179?\\u-8704?}", u"\uFFFD\U0001F600" },
        ReadCase { "loneHighInBoldRun", "{\\rtf1 a{\\b \\u-10179?}}", u"a\uFFFD" },
        ReadCase { "rawBytesInDocumentCodepage", "{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8}", u"При" },
        ReadCase { "macCodepage", "{\\rtf1\\mac caf\\'8e}", u"caf\u00e9" },
        ReadCase { "doubleByteCodepage",
            "{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'93\\'fa\\'96\\'7b}", u"日本" },
        ReadCase { "specialWords", "{\\rtf1 a\\tab b\\line c\\emdash\\~d\\_e\\-f\\ldblquote g\\rdblquote}",
            u"a\tb\u2028c\u2014\u00a0d\u2011ef\u201cg\u201d" },
        ReadCase { "backslashNewlineIsAParagraph", "{\\rtf1 a\\\nb\\\r\nc}", u"a\nb\nc" },
        ReadCase { "binaryDataIsSkipped", "{\\rtf1 a{\\*\\blob\\bin3 {}\\}b}", u"ab" },
        ReadCase { "unknownDestinationsAndWords", "{\\rtf1{\\*\\unknown hidden{nested}}\\madeupword12 shown}",
            u"shown" },
        ReadCase { "otherFieldsShowTheirResult", "{\\rtf1{\\field{\\*\\fldinst{ PAGE }}{\\fldrslt 7}} of 9}",
            u"7 of 9" },
        ReadCase { "missingClosingBraces", "{\\rtf1 Hello {\\b world", u"Hello world" },
        ReadCase { "leadingWhitespace", " \r\n{\\rtf1 ok}", u"ok" },
        ReadCase { "byteOrderMark", "\xef\xbb\xbf{\\rtf1 ok}", u"ok" }),
    test::PrintedName());

// readRTF reads the texts writeRTF writes for plain and lightly styled
// titles (fonts, sizes, bold, italic, a few runs, escaped characters)
// without the full reader; both must give the same. Some cases take the
// short way, the others must be left to the reader.
struct OneRunCase {
    const char* name;
    const char* rtf;
};

void PrintTo(const OneRunCase& c, std::ostream* out)
{
    *out << c.name;
}

class RTFReaderShortcut : public ::testing::TestWithParam<OneRunCase> { };

TEST_P(RTFReaderShortcut, GivesWhatTheFullReaderGives)
{
    // Has to outlive both reads, since a QStringView points into the string and owns nothing.
    const QString rtf = QString::fromLatin1(GetParam().rtf);
    const AttributedString quick = readRTF(QStringView(rtf));
    const AttributedString full = readRTFInFull(QStringView(rtf));
    // Text and number of runs are checked apart from the whole value, so a failure shows which of
    // them differs.
    EXPECT_EQ(quick.string(), full.string());
    EXPECT_EQ(quick.runs().size(), full.runs().size());
    EXPECT_EQ(quick, full);
}

// Leaves the outermost group open; the last brace of a case closes it. It is the same opening that
// the writer's expected output has above.
#define RTF_HEADER "{\\rtf1\\ansi\\ansicpg1252\\uc1\n"
// The name is joined in by the compiler as adjacent literals, so it has to be a string literal and
// not a variable.
#define RTF_FONT(name) "{\\fonttbl{\\f0\\fnil\\fcharset0 " name ";}}\n"
// The second name gets font number 1, for cases whose runs change font.
#define RTF_FONTS(a, b) "{\\fonttbl{\\f0\\fnil\\fcharset0 " a ";}{\\f1\\fnil\\fcharset0 " b ";}}\n"

// Many cases differ from the writer's form in one detail: italic before bold, bold switched off, a
// font number written 00 or missing from the table, text after the last brace, or no last brace.
// Spaces count as well: after a control word the first one is a delimiter, so of two spaces the
// second is text. The pair -10180 and -8311 gives 0xD83C and 0xDF89, which is U+1F389, while 70000
// does not fit into 16 bits.
INSTANTIATE_TEST_SUITE_P(Cases, RTFReaderShortcut,
    ::testing::Values(OneRunCase { "plain", RTF_HEADER "{Event 12 of the set}}" },
        OneRunCase { "plainParagraphs", RTF_HEADER "{one\\par\ntwo\\par\n}}" },
        OneRunCase { "plainPadded", RTF_HEADER "{  padded  }}" },
        OneRunCase { "punctuation", RTF_HEADER "{a;b:c=1 ~!@#$%^&*()[]<>\"'}}" },
        OneRunCase { "font", RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24 Move house}}" },
        OneRunCase { "fontBold", RTF_HEADER RTF_FONT("AvenirNext-DemiBold") "{\\f0\\fs32\\b Work & play}}" },
        OneRunCase { "fontItalic", RTF_HEADER RTF_FONT("Times") "{\\f0\\fs29\\i odd size}}" },
        OneRunCase { "fontBoldItalic", RTF_HEADER RTF_FONT("Times") "{\\f0\\fs28\\b\\i both}}" },
        OneRunCase { "fontNameWithSpaces", RTF_HEADER RTF_FONT(" Times New Roman ") "{\\f0\\fs24 x}}" },
        OneRunCase { "fontTextStartsWithSpace", RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24  x}}" },
        OneRunCase { "fontParagraphs", RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24 a\\par\nb}}" },
        OneRunCase { "fontZeroSize", RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs0 x}}" },
        OneRunCase { "fontItalicBeforeBold", RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24\\i\\b x}}" },
        OneRunCase { "fontBoldOff", RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24\\b0 x}}" },
        OneRunCase { "fontEmptyName", RTF_HEADER RTF_FONT(" ") "{\\f0\\fs24 x}}" },
        OneRunCase { "fontNotUsed", RTF_HEADER RTF_FONT("Helvetica") "{x}}" },
        OneRunCase { "underline", RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24\\ul x}}" },
        OneRunCase { "colour", RTF_HEADER "{\\colortbl;\\red255\\green0\\blue0;}\n{\\cf1 red}}" },
        OneRunCase { "escapedBraces", RTF_HEADER "{a \\{b\\} \\\\ c}}" },
        OneRunCase { "unicodeEscape", RTF_HEADER "{caf\\u233?}}" },
        OneRunCase { "tab", RTF_HEADER "{a\\tab b}}" },
        OneRunCase { "paragraphDefaults", RTF_HEADER "{a\\pard b}}" },
        OneRunCase { "boldWithoutFont", RTF_HEADER "{\\b bold}}" },
        OneRunCase { "twoGroups", RTF_HEADER "{a}{b}}" },
        OneRunCase {
            "link", RTF_HEADER "{\\field{\\*\\fldinst{HYPERLINK \"https://a.example/\"}}{\\fldrslt {x}}}}" },
        OneRunCase { "otherHeader", "{\\rtf1\\ansi\\deff0\n{plain}}" },
        OneRunCase { "emptyGroup", RTF_HEADER "{}}" },
        OneRunCase { "boldAndItalicRuns",
            RTF_HEADER RTF_FONTS(
                "Helvetica", "Helvetica-Bold") "{\\f0\\fs24 Row 12 from the export\\par\n}{\\f1\\fs24\\b "
                                               "owner }{\\f0\\fs24\\i team 4}}" },
        OneRunCase { "runsOfEqualStyleJoin",
            RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24 a}{\\f0\\fs24 b}{\\f0\\fs24\\b c}}" },
        OneRunCase {
            "runsOfTwoSizes", RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24 big }{\\f0\\fs18 small}}" },
        OneRunCase { "secondFontNumberedOutOfOrder",
            RTF_HEADER "{\\fonttbl{\\f0\\fnil\\fcharset0 Times;}{\\f2\\fnil\\fcharset0 Courier;}}\n"
                       "{\\f2\\fs24 x}}" },
        OneRunCase { "fontNotInTable", RTF_HEADER RTF_FONT("Helvetica") "{\\f1\\fs24 x}}" },
        OneRunCase { "fontNumberWithLeadingZero", RTF_HEADER RTF_FONT("Helvetica") "{\\f00\\fs24 x}}" },
        OneRunCase { "unicodeEscapes",
            RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24 R\\u233?union \\u224? Gen\\u232?ve}}" },
        OneRunCase { "unicodeEscapeNegative", RTF_HEADER "{\\u-3913?\\u-3912? kaigi \\u20250?\\u-29754?}}" },
        OneRunCase { "unicodeEscapeSurrogatePair", RTF_HEADER "{party \\u-10180?\\u-8311?}}" },
        OneRunCase { "unicodeEscapeLoneSurrogate", RTF_HEADER "{lone \\u-10180?}}" },
        OneRunCase { "unicodeEscapeWithoutFallback", RTF_HEADER "{caf\\u233 x}}" },
        OneRunCase { "unicodeEscapeControl", RTF_HEADER "{a\\u7?b}}" },
        OneRunCase { "unicodeEscapeTooLarge", RTF_HEADER "{a\\u70000?b}}" },
        OneRunCase { "tabAndLine", RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24 a\\tab b\\line c}}" },
        OneRunCase { "escapesInARun", RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24 \\{x\\} \\\\ y}}" },
        OneRunCase { "textBetweenRuns", RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24 a} {\\f0\\fs24 b}}" },
        OneRunCase { "runThenColour",
            RTF_HEADER
            "{\\fonttbl{\\f0\\fnil\\fcharset0 Helvetica;}}\n{\\colortbl;\\red255\\green0\\blue0;}\n"
            "{\\f0\\fs24 a}{\\f0\\fs24\\cf1 b}}" },
        OneRunCase {
            "runWithUnderline", RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24 a}{\\f0\\fs24\\ul b}}" },
        OneRunCase { "trailingText", RTF_HEADER "{a}}x" },
        OneRunCase { "emptyFontTable", RTF_HEADER "{\\fonttbl}\n{a}}" },
        OneRunCase { "lineFeedInText", RTF_HEADER "{a\nb}}" }, OneRunCase { "unclosed", RTF_HEADER "{open" }),
    test::PrintedName());

// Texts read one after another that differ in font, size or traits only.
TEST(RTFReader, OneRunTextsInARowEachGetTheirOwnFont)
{
    // The order matters. The second text repeats the font of the first, then size, bold, italic
    // and family change in turn, one text has no font, and the last returns to the first font.
    // Anything carried over from the text before would show as a wrong font.
    const char* const texts[] = {
        RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24 a}}",
        RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24 b}}",
        RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs32 c}}",
        RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs32\\b d}}",
        RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs32\\i e}}",
        RTF_HEADER RTF_FONT("Times") "{\\f0\\fs32\\i f}}",
        RTF_HEADER "{g}}",
        RTF_HEADER RTF_FONT("Helvetica") "{\\f0\\fs24 h}}",
    };
    for (const char* text : texts) {
        const QString rtf = QString::fromLatin1(text);
        EXPECT_EQ(readRTF(QStringView(rtf)), readRTFInFull(QStringView(rtf))) << text;
    }
}

#undef RTF_FONT
#undef RTF_FONTS
#undef RTF_HEADER

TEST(RTFReader, FontNamesAreReadInTheirOwnCharset)
{
    const AttributedString text
        = readRTF(QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 \\'cf\\'f0 Sans;}}\\f0 x}"));
    EXPECT_EQ(text.attributes(0).get<Font>(AttributeKey::font)->familyName, QStringLiteral("Пр Sans"));
}

TEST(RTFReader, FieldTargetsThatAreNotURLsStayText)
{
    const auto linkOf = [](const char* rtf) {
        const AttributedString text = readRTF(QByteArray(rtf));
        const AttributeValue* value = text.attributes(0).value(AttributeKey::link);
        // Returns a copy, because the value belongs to the string that is destroyed when the
        // lambda returns. No link at all is told apart from a link of any type by the empty
        // optional.
        return value ? std::optional<AttributeValue>(*value) : std::nullopt;
    };
    // The doubled backslash is RTF's escape for one, so the instruction reads HYPERLINK, the
    // switch l and "part2". That switch names a place within the document, which becomes a URL
    // with nothing but a fragment.
    EXPECT_EQ(linkOf("{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \\\\l \"part2\"}}{\\fldrslt x}}}"),
        AttributeValue(QUrl(QStringLiteral("#part2"))));
    // The bracket opens an IPv6 address that is never closed, so no valid URL can be made and the
    // target is kept as a string.
    EXPECT_EQ(linkOf("{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"http://[bad\"}}{\\fldrslt x}}}"),
        AttributeValue(QStringLiteral("http://[bad")));
    // Without a target the text is kept but gets no link attribute.
    EXPECT_EQ(linkOf("{\\rtf1{\\field{\\*\\fldinst{HYPERLINK }}{\\fldrslt x}}}"), std::nullopt);
}

TEST(RTFReader, EveryResultOfALinkFieldTakesItsLink)
{
    const QUrl url(QStringLiteral("https://example.com/"));
    // The instruction is settled once the first result begins.
    const AttributedString text
        = readRTF(QByteArray("{\\rtf1{\\field{\\*\\fldinst{HYPERLINK \"https://example.com/\"}}"
                             "{\\fldrslt a}{\\fldrslt b}{\\*\\fldinst{ PAGE }}{\\fldrslt c}} d}"));
    AttributedString expected;
    // One append is enough for three results, as neighbouring runs with equal attributes join.
    expected.append(QStringLiteral("abc"), { { AttributeKey::link, url } });
    expected.append(QStringLiteral(" d"), {});
    EXPECT_EQ(text, expected);
}

struct ErrorCase {
    const char* name;
    // Holds bytes of its own, since the deeply nested case is put together at run time and is no
    // literal.
    QByteArray rtf;
    RTFReadError error;
};

void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class RTFReaderErrors : public ::testing::TestWithParam<ErrorCase> { };

TEST_P(RTFReaderErrors, ThrowTheReadError)
{
    const ErrorCase c = GetParam();
    try {
        readRTF(c.rtf);
        // Reached only when the read returned normally. An exception of another type is not caught
        // here, and GoogleTest reports it as a failure.
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.domain(), QString::fromUtf16(rtfErrorDomain));
        // The enumerator's number is the public error code, so renumbering the enum changes what
        // callers see.
        EXPECT_EQ(error.code(), int(c.error));
        EXPECT_FALSE(error.localizedDescription().isEmpty());
    }
}

// The signature has to come first: in two cases it appears later in the text, which is not enough.
// Blank space or a byte order mark may precede it, as the plain text cases above show. The nested
// case closes all of its 5001 groups, so depth alone is the reason to refuse it, and the reader
// has to stop with an error instead of exhausting the stack.
INSTANTIATE_TEST_SUITE_P(Cases, RTFReaderErrors,
    ::testing::Values(ErrorCase { "empty", "", RTFReadError::notRTF },
        ErrorCase { "plainText", "Hello {\\rtf1}", RTFReadError::notRTF },
        ErrorCase { "otherFormat", "<html>{\\rtf1}</html>", RTFReadError::notRTF },
        ErrorCase { "deepNesting", "{\\rtf1 " + QByteArray(5000, '{') + "x" + QByteArray(5000, '}') + "}",
            RTFReadError::nestingTooDeep }),
    test::PrintedName());

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
