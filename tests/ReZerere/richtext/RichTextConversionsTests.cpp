/*
 * Checks what happens to the attributes of rich text when it is drawn, imported, written to RTF,
 * read back, extended by inline runs or described as a string. Drawing puts a colour and, on
 * request, a base font on a copy, while import replaces colours by a marker that takes the colour
 * from the context. The RTF tests write a text, read it again and compare the two. Equality of
 * rich texts looks at the contents and not at the flags for styling and links, so those flags are
 * checked on their own beside the comparisons.
 */
#include "Platform/attributed/AttributedPrinters.h"
#include "Platform/attributed/SampleFonts.h"
#include "ReZerere/richtext/RichTextParts.h"
#include "support/CaseNames.h"

#include <ReZerere/richtext/AttributedStringQueries.h>
#include <ReZerere/richtext/RichText.h>

#include <Platform/attributed/RTFReader.h>
#include <Platform/errors/Error.h>

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

const Font times14 = Font::withFamily(QStringLiteral("Times"), 14);
// Gives a pointer that the tests dereference at once, so the index has to fall on a run that has a
// font.
const Font* fontAt(const AttributedString& text, qsizetype index)
{
    return text.attributes(index).get<Font>(AttributeKey::font);
}

// plain, bold (underlined), no font, italic, bold italic
RichText mixedRuns()
{
    // The tests below pick runs by position: plain starts at 0, bold at 6, none at 11, italic at
    // 16 and both at 23. A change to one of these texts moves the indexes of those after it.
    return fromParts({ { QStringLiteral("plain "), fontOnly(Font::withFamily(QStringLiteral("Courier"), 9)) },
        { QStringLiteral("bold "),
            { { AttributeKey::font, Font::withFamily(QStringLiteral("Courier"), 9, boldTrait) },
                { AttributeKey::underlineStyle, qint64(1) } } },
        { QStringLiteral("none "), {} },
        { QStringLiteral("italic "), fontOnly(Font::withFamily(QStringLiteral("Courier"), 9, italicTrait)) },
        { QStringLiteral("both"),
            fontOnly(Font::withFamily(QStringLiteral("Courier"), 9, boldTrait | italicTrait)) } });
}

TEST(RichTextDrawing, BaseFontKeepsOnlyBoldAndItalicOfEachRun)
{
    // Family and size come from the base font, so Courier 9 turns into Times 14, and a run adds
    // just its bold and italic traits. The run without a font gets the base font as well, and the
    // underline is left alone.
    const AttributedString drawn = mixedRuns().attributedString(Qt::black, times14, false);
    EXPECT_EQ(*fontAt(drawn, 0), times14);
    EXPECT_EQ(
        *fontAt(drawn, 6), (Font { QStringLiteral("Times"), QStringLiteral("Times-Bold"), 14, boldTrait }));
    EXPECT_EQ(*drawn.attributes(6).get<qint64>(AttributeKey::underlineStyle), 1);
    EXPECT_EQ(*fontAt(drawn, 11), times14);
    EXPECT_EQ(*fontAt(drawn, 16), Font::withFamily(QStringLiteral("Times"), 14, italicTrait));
    EXPECT_EQ(*fontAt(drawn, 23), Font::withFamily(QStringLiteral("Times"), 14, boldTrait | italicTrait));
}

TEST(RichTextDrawing, BoldBaseFontStaysOnPlainRunsOnly)
{
    const Font boldBase = Font::withFamily(QStringLiteral("Times"), 14, boldTrait);
    const AttributedString drawn = mixedRuns().attributedString(Qt::black, boldBase, false);
    EXPECT_EQ(*fontAt(drawn, 0), boldBase);
    // The traits of a run replace those of the base font and are not added to them. An italic run
    // over a bold base is therefore italic only, while a run with neither trait gets the base font
    // unchanged and so turns bold.
    EXPECT_EQ(*fontAt(drawn, 16), Font::withFamily(QStringLiteral("Times"), 14, italicTrait));
}

TEST(RichTextDrawing, BaseFontWithoutTheFaceIsUsedAsItIs)
{
    const QString family = QStringLiteral("DejaVu Math TeX Gyre");
    const Font base = Font::withFamily(family, 10);
    // The fallback can only be seen with a family that has no bold face. Where the traits can be
    // applied to this font, by way of an installed bold face, the test is skipped because it would
    // prove nothing.
    if (base.withSymbolicTraits(boldTrait))
        GTEST_SKIP() << "needs the font " << family.toStdString() << " with a regular face only";
    const AttributedString drawn = mixedRuns().attributedString(Qt::black, base, false);
    // The bold run is drawn in the regular face when no bold one can be had, and does not go back
    // to its own Courier.
    EXPECT_EQ(*fontAt(drawn, 6), base);
}

TEST(RichTextDrawing, ColourReplacesColourFromContextAndLinksMayBeHighlighted)
{
    const RichText text = fromParts({ { QStringLiteral("see "), fontOnly(helvetica) },
        { QStringLiteral("here"),
            { { AttributeKey::font, helvetica }, { AttributeKey::link, exampleURL } } } });
    const QColor grey(80, 80, 80);

    // The marker for the context colour is gone from the keys, since a real colour takes its place
    // on linked and unlinked text alike. Index 5 lies inside "here", which starts at 4.
    const AttributedString plain = text.attributedString(grey, std::nullopt, false);
    EXPECT_EQ(allKeysInUse(plain),
        (std::set<AttributeKey> { AttributeKey::font, AttributeKey::link, AttributeKey::foregroundColor }));
    EXPECT_EQ(*plain.attributes(5).get<QColor>(AttributeKey::foregroundColor), grey);
    EXPECT_FALSE(plain.attributes(5).contains(AttributeKey::underlineStyle));

    const AttributedString highlighted = text.attributedString(grey, std::nullopt, true);
    EXPECT_EQ(*highlighted.attributes(0).get<QColor>(AttributeKey::foregroundColor), grey);
    EXPECT_FALSE(highlighted.attributes(0).contains(AttributeKey::underlineStyle));
    // With highlighting on, the link takes the highlight colour of the palette in place of the
    // grey that was passed in, and gains an underline. Text outside the link keeps the grey.
    EXPECT_EQ(*highlighted.attributes(5).get<QColor>(AttributeKey::foregroundColor),
        QGuiApplication::palette().color(QPalette::Highlight));
    EXPECT_EQ(*highlighted.attributes(5).get<qint64>(AttributeKey::underlineStyle), 1);

    // The receiver is not changed, and drawn as it is it takes the painter's colour.
    EXPECT_TRUE(text.attributedStringUsingCGFillColor().attributes(0).contains(
        AttributeKey::foregroundColorFromContext));
    // Both calls have to return the same object and not a fresh copy, so asking for the contents
    // again costs nothing.
    EXPECT_EQ(&text.attributedStringUsingCGFillColor(), &text.attributedStringUsingCGFillColor());
}

TEST(RichTextImport, StandardizingRebasesOnTheNoteStorageFont)
{
    AttributedString edited;
    edited.append(QStringLiteral("big bold"),
        { { AttributeKey::font, Font::withFamily(QStringLiteral("DejaVu Sans"), 18, boldTrait) },
            { AttributeKey::foregroundColor, QColor(Qt::red) } });
    edited.append(QStringLiteral(" link"), { { AttributeKey::link, QStringLiteral("not a URL") } });

    const RichText standardized = RichText::fromAttributedString(edited, true);
    const AttributedString& contents = standardized.attributedStringUsingCGFillColor();
    // Standardizing sets family and size to those of the storage font and keeps the bold trait, so
    // DejaVu Sans 18 bold becomes Helvetica 12 bold. The second run, at index 9, had no font and
    // gets the storage font itself.
    EXPECT_EQ(*fontAt(contents, 0),
        (Font { QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Bold"), 12, boldTrait }));
    EXPECT_EQ(*fontAt(contents, 9), RichText::noteStorageFont());
    EXPECT_EQ(allKeysInUse(contents),
        (std::set<AttributeKey> {
            AttributeKey::font, AttributeKey::link, AttributeKey::foregroundColorFromContext }));
    EXPECT_FALSE(standardized.indeterminateStyling());
    // The flag counts a link attribute with any value, so text that is not a URL sets it too.
    EXPECT_TRUE(standardized.containsAnyHyperlinks());

    const RichText kept = RichText::fromAttributedString(edited, false);
    EXPECT_EQ(*fontAt(kept.attributedStringUsingCGFillColor(), 0),
        Font::withFamily(QStringLiteral("DejaVu Sans"), 18, boldTrait));
    // Colours are dropped on import even when the fonts are kept as they were given.
    EXPECT_FALSE(
        kept.attributedStringUsingCGFillColor().attributes(0).contains(AttributeKey::foregroundColor));
    EXPECT_FALSE(
        RichText::fromAttributedString(AttributedString(QStringLiteral("x")), false).containsAnyHyperlinks());
}

// Texts of one run imported one after another, each with other attributes.
TEST(RichTextImport, OneRunTextsInARowKeepTheirOwnAttributes)
{
    const QUrl url(QStringLiteral("https://a.example/"));
    // Each case holds the attributes handed in, those expected in the stored text and the expected
    // link flag. The first and last cases are the same on purpose of order: the plain font comes
    // up again after a red, a linked and a bare text, so attributes left over from an earlier
    // import would show as a difference.
    const struct {
        AttributeDictionary given;
        AttributeDictionary stored;
        bool linked;
    } cases[] = {
        { { { AttributeKey::font, times14 } },
            { { AttributeKey::font, times14 }, { AttributeKey::foregroundColorFromContext, true } }, false },
        { { { AttributeKey::font, times14 }, { AttributeKey::foregroundColor, QColor(Qt::red) } },
            { { AttributeKey::font, times14 }, { AttributeKey::foregroundColorFromContext, true } }, false },
        { { { AttributeKey::font, times14 }, { AttributeKey::link, url } },
            { { AttributeKey::font, times14 }, { AttributeKey::link, url },
                { AttributeKey::foregroundColorFromContext, true } },
            true },
        { {}, { { AttributeKey::foregroundColorFromContext, true } }, false },
        { { { AttributeKey::font, times14 } },
            { { AttributeKey::font, times14 }, { AttributeKey::foregroundColorFromContext, true } }, false },
    };
    for (const auto& c : cases) {
        const RichText text
            = RichText::fromAttributedString(AttributedString(QStringLiteral("one run"), c.given), false);
        EXPECT_EQ(
            text.attributedStringUsingCGFillColor(), AttributedString(QStringLiteral("one run"), c.stored));
        EXPECT_EQ(text.containsAnyHyperlinks(), c.linked);
        EXPECT_FALSE(text.indeterminateStyling());
    }
}

TEST(RichTextRTF, RoundTripKeepsTextBoldItalicAndLinks)
{
    RichText text;
    text.append(RichText::fromString(QStringLiteral("Grüße "), helvetica));
    text.append(RichText::fromString(QStringLiteral("fett "), helveticaBold));
    text.append(RichText::fromString(
        QStringLiteral("kursiv "), Font::withFamily(QStringLiteral("Helvetica"), 12, italicTrait)));
    RichText link = RichText::fromString(QStringLiteral("日本"), helvetica);
    link.setLink(exampleURL);
    text.append(link);
    // The break and the text after it carry on the attributes of the linked run before them, so
    // the link has to survive a paragraph break as well. The characters cover Latin-1, the rest of
    // the basic plane and a surrogate pair.
    text.appendParagraphBreak();
    text.appendInParagraph(QStringLiteral("€ \U0001F600"));

    const std::optional<QString> rtf = text.toRTFString();
    ASSERT_TRUE(rtf);
    const RichText read = RichText::fromRTF(*rtf);
    EXPECT_EQ(read, text);
    EXPECT_FALSE(read.indeterminateStyling());
    EXPECT_TRUE(read.containsAnyHyperlinks());
    EXPECT_EQ(read.allHyperlinkTargets(), QSet<QUrl> { exampleURL });
    // The data form has to be the string form with one byte for each character.
    EXPECT_EQ(text.toRTFData(), rtf->toLatin1());
}

TEST(RichTextRTF, TextWithoutFontsComesBackWithoutFonts)
{
    const RichText text = RichText::fromMultilineString(QStringLiteral("line one\nline two"));
    // No font may be made up on the way: a reader that filled in a default font would break the
    // equality.
    EXPECT_EQ(RichText::fromRTF(*text.toRTFString()), text);
    EXPECT_EQ(RichText::fromRTF(*RichText().toRTFString()), RichText());
}

TEST(RichTextRTF, UnstyledTitleReadsAsWritten)
{
    const RichText title = RichText::fromMultilineString(QStringLiteral("Event 7 of the set\nand more"));
    const RichText read = RichText::fromRTF(*title.toRTFString());
    EXPECT_EQ(read, title);
    // The title was built without a font and so has this flag set, but text read from RTF does
    // not, even when its contents are equal.
    EXPECT_FALSE(read.indeterminateStyling());
}

TEST(RichTextRTF, ReadingFailsWithTheReadError)
{
    // The error is caught by hand because its domain and code are both checked. If nothing is
    // thrown, FAIL ends the test.
    try {
        RichText::fromRTF(QStringLiteral("plain words"));
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.domain(), QString::fromUtf16(rtfErrorDomain));
        EXPECT_EQ(error.code(), int(RTFReadError::notRTF));
    }
}

TEST(RichTextRTF, CharactersOutsideASCIIInTheRTFAreTakenAsThemselves)
{
    // The accented letter stands in the RTF unescaped, while the euro sign is written as the
    // escape for code 8364, hexadecimal 20AC. The question mark after it is the substitute for
    // readers without Unicode and must not turn up in the text.
    const RichText read = RichText::fromRTF(QStringLiteral("{\\rtf1 caf\u00e9 \\u8364?}"));
    EXPECT_EQ(read.string(), QStringLiteral("caf\u00e9 \u20ac"));
}

TEST(RichTextInlineRuns, RunsCarryOnFormattingButNotLinksBoldOrItalic)
{
    RichText text;
    text.appendInParagraph(QStringLiteral("bold link"),
        { RichText::InlineAttribute::bold(), RichText::InlineAttribute::link(exampleURL) });
    EXPECT_TRUE(text.containsAnyHyperlinks());
    EXPECT_TRUE(text.indeterminateStyling());
    const Font system = Font::systemFont();
    const AttributedString& contents = text.attributedStringUsingCGFillColor();
    // The text was empty, so the run is built on the system font. If that font has no bold face,
    // the font itself is expected, which keeps the test independent of the fonts installed.
    EXPECT_EQ(contents.attributes(0),
        (AttributeDictionary { { AttributeKey::font, system.withSymbolicTraits(boldTrait).value_or(system) },
            { AttributeKey::link, exampleURL }, { AttributeKey::foregroundColorFromContext, true } }));

    // The appended text starts at 9, so index 12 lies within it. It goes back to the regular
    // system font without a link, and the carriage return and line feed together become one space.
    text.appendInParagraph(QStringLiteral(" plain\r\nafter"), {});
    EXPECT_EQ(text.string(), QStringLiteral("bold link plain after"));
    EXPECT_EQ(text.attributedStringUsingCGFillColor().attributes(12),
        (AttributeDictionary {
            { AttributeKey::font, system }, { AttributeKey::foregroundColorFromContext, true } }));
}

TEST(RichTextInlineRuns, LaterLinkWinsAndOtherFormattingCarriesOn)
{
    const QUrl second(QStringLiteral("https://second.example/"));
    RichText text = fromParts({ { QStringLiteral("u"),
        { { AttributeKey::font, times14 }, { AttributeKey::underlineStyle, qint64(1) },
            { AttributeKey::link, exampleURL } } } });
    // The new run keeps Times 14 and the underline from the run before it and adds italic. Of the
    // two links given, the last one in the list is stored.
    text.appendInParagraph(QStringLiteral("v"),
        { RichText::InlineAttribute::italic(), RichText::InlineAttribute::link(exampleURL),
            RichText::InlineAttribute::link(second) });
    const AttributeDictionary& run = text.attributedStringUsingCGFillColor().attributes(1);
    EXPECT_EQ(*run.get<Font>(AttributeKey::font), Font::withFamily(QStringLiteral("Times"), 14, italicTrait));
    EXPECT_EQ(*run.get<qint64>(AttributeKey::underlineStyle), 1);
    EXPECT_EQ(*run.get<QUrl>(AttributeKey::link), second);
}

TEST(AttributedStringQueries, AnyLinkValueCounts)
{
    // This query asks whether the link attribute is present and does not look at the type of its
    // value.
    EXPECT_TRUE(containsAnyLinks(
        AttributedString(QStringLiteral("x"), { { AttributeKey::link, QStringLiteral("text") } })));
    EXPECT_FALSE(
        containsAnyLinks(AttributedString(QStringLiteral("x"), { { AttributeKey::font, helvetica } })));
    EXPECT_FALSE(containsAnyLinks(AttributedString()));
    EXPECT_TRUE(allKeysInUse(AttributedString()).empty());
}

struct DescriptionCase {
    const char* name;
    RichText text;
    const char16_t* description;
};

void PrintTo(const DescriptionCase& c, std::ostream* out)
{
    *out << c.name;
}

class FormattingDescription : public ::testing::TestWithParam<DescriptionCase> { };

TEST_P(FormattingDescription, ListsRunsWithTheirFonts)
{
    // The descriptions are UTF-16 literals, so they are turned into a QString before the
    // comparison.
    EXPECT_EQ(GetParam().text.formattingDescription(), QString::fromUtf16(GetParam().description));
}

// A run is written in braces as font name, size and text, with one decimal even for whole sizes,
// so 12 reads 12.0. A run without a font shows its text alone, and an empty text gives an empty
// description.
INSTANTIATE_TEST_SUITE_P(Cases, FormattingDescription,
    ::testing::Values(
        DescriptionCase { "fontThenNone",
            fromParts({ { QStringLiteral("Hello"), fontOnly(helvetica) }, { QStringLiteral("world"), {} } }),
            u"{Helvetica:12.0/Hello}{world}" },
        DescriptionCase { "fractionalSize",
            fromParts({ { QStringLiteral("a"), fontOnly(Font::named(QStringLiteral("Times-Roman"), 12.5)) },
                { QStringLiteral("b"), fontOnly(helveticaBold) } }),
            u"{Times-Roman:12.5/a}{Helvetica-Bold:12.0/b}" },
        DescriptionCase { "empty", RichText(), u"" }),
    test::PrintedName());

} // namespace
} // namespace vellumark
