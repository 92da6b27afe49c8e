/*
 * Checks the editing and querying operations of rich text: building, appending, trimming,
 * replacing, restyling and walking through paragraphs. Most tests build a text from parts, change
 * it and then read attributes at fixed UTF-16 positions, so the lengths of the parts decide the
 * indexes. Two flags travel beside the contents, one for styling that nobody has chosen yet and
 * one for links. They take no part in equality, which is why they are checked separately. The
 * table driven tests cover the flag rules for appending, the trimming of whitespace and the
 * splitting into paragraphs.
 */
#include "Platform/attributed/AttributedPrinters.h"
#include "Platform/attributed/SampleFonts.h"
#include "ReZerere/richtext/RichTextParts.h"
#include "support/CaseNames.h"

#include <ReZerere/richtext/AttributedStringQueries.h>
#include <ReZerere/richtext/RichText.h>
#include <ReZerere/text/UserCharacters.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// Stands for emoji text in the font tests, where the queries for fonts in use and for the first
// font must pass over it.
const Font emoji = Font::withFamily(QStringLiteral("Apple Color Emoji"), 12);

// The tests dereference the result directly, so the index has to be on a run with a font.
const Font* fontAt(const RichText& text, qsizetype index)
{
    return text.attributedStringUsingCGFillColor().attributes(index).get<Font>(AttributeKey::font);
}

// Returns a reference and not a copy. A test that changes the text before it compares has to keep
// its own copy of the attributes.
const AttributeDictionary& attributesAt(const RichText& text, qsizetype index)
{
    return text.attributedStringUsingCGFillColor().attributes(index);
}

TEST(RichText, ConstructorsFromPlainText)
{
    // The three kinds of line ending are mixed here. The single line form turns each into one
    // space, with the carriage return and line feed pair counted once, which gives seven
    // characters. The multiline form keeps them as they are.
    const QString text = QStringLiteral("a\r\nb\nc\rd");

    const RichText single = RichText::fromString(text);
    EXPECT_EQ(single.string(), QStringLiteral("a b c d"));
    EXPECT_EQ(attributesAt(single, 0), RichText::defaultAttributes());
    EXPECT_TRUE(single.indeterminateStyling());
    EXPECT_FALSE(single.containsAnyHyperlinks());

    const RichText multiline = RichText::fromMultilineString(text);
    EXPECT_EQ(multiline.string(), text);
    // Without a font the two forms differ: multiline text has only the marker for the context
    // colour, while single line text has the default attributes, which include the system font.
    EXPECT_EQ(attributesAt(multiline, 0),
        (AttributeDictionary { { AttributeKey::foregroundColorFromContext, true } }));
    EXPECT_TRUE(multiline.indeterminateStyling());

    const RichText withFont = RichText::fromString(text, helvetica);
    EXPECT_EQ(withFont.string(), QStringLiteral("a b c d"));
    EXPECT_EQ(*fontAt(withFont, 6), helvetica);
    // Passing a font counts as choosing the styling, so the flag is off in both forms.
    EXPECT_FALSE(withFont.indeterminateStyling());

    const RichText multilineWithFont = RichText::fromMultilineString(text, helvetica);
    EXPECT_EQ(multilineWithFont.string(), text);
    EXPECT_EQ(*fontAt(multilineWithFont, 0), helvetica);
    EXPECT_FALSE(multilineWithFont.indeterminateStyling());
}

TEST(RichText, EmptyValuesAreEqual)
{
    EXPECT_EQ(RichText(), RichText::empty());
    // A null string gives an empty text that is equal to the default one, so callers need not tell
    // the two apart.
    EXPECT_EQ(RichText::fromString(QString()), RichText::empty());
    EXPECT_TRUE(RichText().indeterminateStyling());
    EXPECT_TRUE(RichText::empty().indeterminateStyling());
    EXPECT_FALSE(RichText::empty().containsAnyHyperlinks());
    EXPECT_TRUE(RichText::empty().isEmpty());
}

TEST(RichText, FlagsTakeNoPartInEqualityOrHash)
{
    const RichText indeterminate = RichText::fromString(QStringLiteral("Hi"));
    // The default font is already the system font, so setting it changes nothing in the contents
    // and only clears the flag.
    const RichText chosen = indeterminate.withFont(Font::systemFont());
    // If the flags were the same, the comparisons below would prove nothing, so the test stops
    // here in that case.
    ASSERT_NE(indeterminate.indeterminateStyling(), chosen.indeterminateStyling());
    EXPECT_EQ(indeterminate, chosen);
    EXPECT_EQ(qHash(indeterminate), qHash(chosen));
    EXPECT_EQ(std::hash<RichText>()(indeterminate), std::hash<RichText>()(chosen));
}

TEST(RichText, ChangingACopyLeavesTheOriginal)
{
    const RichText original = RichText::fromString(QStringLiteral("one"), helvetica);
    // The copy may share its contents with the original until one of them is changed. Both an
    // append and a link over the whole text must leave the original as it was, flag included.
    RichText copy = original;
    copy.append(RichText::fromString(QStringLiteral(" two"), helveticaBold));
    copy.setLink(exampleURL);
    EXPECT_EQ(original.string(), QStringLiteral("one"));
    EXPECT_EQ(original, RichText::fromString(QStringLiteral("one"), helvetica));
    EXPECT_FALSE(original.containsAnyHyperlinks());
}

TEST(RichText, SampleTexts)
{
    EXPECT_EQ(RichText::loremIpsumTwoWords().string().size(), 11);
    EXPECT_EQ(RichText::loremIpsumFull().string().size(), 445);
    EXPECT_FALSE(RichText::loremIpsumFull().string().contains(u'\n'));
    for (const RichText* sample : { &RichText::loremIpsumTwoWords(), &RichText::loremIpsumFull() }) {
        EXPECT_FALSE(sample->indeterminateStyling());
        EXPECT_FALSE(sample->containsAnyHyperlinks());
        // The samples have the same contents as text with default attributes, but count as chosen
        // styling. The equality holds because the flag is not compared.
        EXPECT_EQ(*sample, RichText::fromString(sample->string()));
    }
}

// Describes the receiver and the appended text by the state of their flags, with the flag expected
// on the receiver afterwards.
struct AppendCase {
    const char* name;
    bool receiverEmpty;
    bool receiverIndeterminate;
    bool otherIndeterminate;
    bool expected;
};

void PrintTo(const AppendCase& c, std::ostream* out)
{
    *out << c.name;
}

class AppendingFlags : public ::testing::TestWithParam<AppendCase> { };

TEST_P(AppendingFlags, IndeterminateStylingComesFromTheOtherOnlyIntoAnEmptyIndeterminateText)
{
    const AppendCase c = GetParam();
    // A text made with a font has the flag off even when it is empty, which is how the case of an
    // empty receiver with chosen styling is built.
    RichText receiver = c.receiverIndeterminate
        ? RichText::fromString(c.receiverEmpty ? QString() : QStringLiteral("x"))
        : RichText::fromString(c.receiverEmpty ? QString() : QStringLiteral("x"), helvetica);
    const RichText other = c.otherIndeterminate ? RichText::fromString(QStringLiteral("y"))
                                                : RichText::fromString(QStringLiteral("y"), helvetica);
    receiver.append(other);
    EXPECT_EQ(receiver.indeterminateStyling(), c.expected);
    EXPECT_EQ(receiver.string(), c.receiverEmpty ? QStringLiteral("y") : QStringLiteral("xy"));
}

// An empty receiver whose flag is on takes over the flag of the other text. A receiver that has
// text keeps its flag on even if chosen text is added, and one whose flag is off keeps it off.
INSTANTIATE_TEST_SUITE_P(Cases, AppendingFlags,
    ::testing::Values(AppendCase { "emptyTakesChosen", true, true, false, false },
        AppendCase { "emptyTakesIndeterminate", true, true, true, true },
        AppendCase { "nonEmptyKeepsIndeterminate", false, true, false, true },
        AppendCase { "chosenStaysChosen", true, false, true, false }),
    test::PrintedName());

TEST(RichText, AppendingCarriesLinks)
{
    RichText text = RichText::fromString(QStringLiteral("a"));
    RichText linked = RichText::fromString(QStringLiteral("b"));
    linked.setLink(exampleURL);
    text.append(linked);
    EXPECT_TRUE(text.containsAnyHyperlinks());
    // The added text has no link of its own, and the flag must stay on because of the b before it.
    text.append(QStringLiteral("c"), helveticaBold);
    EXPECT_EQ(text.string(), QStringLiteral("abc"));
    EXPECT_EQ(*fontAt(text, 2), helveticaBold);
    EXPECT_TRUE(text.containsAnyHyperlinks());
}

TEST(RichText, TextAppendedInAParagraphTakesTheTrailingAttributes)
{
    RichText empty;
    // There is nothing to take attributes from in an empty text, so the break gets the default
    // ones.
    empty.appendParagraphBreak();
    EXPECT_EQ(empty.string(), QStringLiteral("\n"));
    EXPECT_EQ(attributesAt(empty, 0), RichText::defaultAttributes());

    RichText text = fromParts({ { QStringLiteral("plain "), { { AttributeKey::font, helvetica } } },
        { QStringLiteral("link"),
            { { AttributeKey::font, helveticaBold }, { AttributeKey::link, exampleURL } } } });
    // A copy is needed, as the text is changed before the comparison. Index 9 is the last letter
    // of "link", the break lands at 10 and the last letter of "words" at 20, so both ends of the
    // added text are checked for the bold font and the link.
    const AttributeDictionary last = attributesAt(text, 9);
    text.appendParagraphBreak();
    text.appendInParagraph(QStringLiteral("more\r\nwords"));
    EXPECT_EQ(text.string(), QStringLiteral("plain link\nmore words"));
    EXPECT_EQ(attributesAt(text, 10), last);
    EXPECT_EQ(attributesAt(text, 20), last);
    // A break in the middle does not count, only one at the very end.
    EXPECT_FALSE(text.endsWithParagraphBreak());
    text.appendParagraphBreak();
    EXPECT_TRUE(text.endsWithParagraphBreak());
}

TEST(RichText, PrefixTakesTheFirstCharactersAttributes)
{
    RichText empty;
    // With no first character to copy attributes from, the call does nothing and the prefix is
    // dropped. A caller that needs the prefix has to append it instead.
    empty.insertPrefix(QStringLiteral("x"));
    EXPECT_TRUE(empty.isEmpty());

    RichText text = fromParts({ { QStringLiteral("B"), { { AttributeKey::font, helveticaBold } } },
        { QStringLiteral("ody"), { { AttributeKey::font, helvetica } } } });
    // The prefix fills 0 to 2 and moves the bold B to 3, so index 4 is the first letter in the
    // regular font.
    text.insertPrefix(QStringLiteral("1. "));
    EXPECT_EQ(text.string(), QStringLiteral("1. Body"));
    EXPECT_EQ(*fontAt(text, 0), helveticaBold);
    EXPECT_EQ(*fontAt(text, 4), helvetica);
}

struct TrimCase {
    const char16_t* text;
    const char16_t* expected;
};

// The cases have no names, so the input itself is printed, with its symbols spelled out.
void PrintTo(const TrimCase& c, std::ostream* out)
{
    *out << test::caseName(QStringView(c.text), test::Symbols::spelled);
}

class Trimming : public ::testing::TestWithParam<TrimCase> { };

TEST_P(Trimming, RemovesLeadingAndTrailingWhitespaceButNotAllOfIt)
{
    // The multiline form is used because the single line one would replace the line breaks by
    // spaces before trimming starts.
    RichText text = RichText::fromMultilineString(QString::fromUtf16(GetParam().text), helvetica);
    text.trim();
    EXPECT_EQ(text.string(), QString::fromUtf16(GetParam().expected));
}

// A text of nothing but whitespace is left as it is and not emptied. Trimming goes by whole
// characters: in the case with a space and a combining accent after the x, the accent belongs to
// the space and goes with it, while an accent on an e stays. Whitespace between words is kept.
INSTANTIATE_TEST_SUITE_P(Cases, Trimming,
    ::testing::Values(TrimCase { u"  a b  ", u"a b" }, TrimCase { u"   ", u"   " }, TrimCase { u"", u"" },
        TrimCase { u"\u00a0\u2003x\r\n\t", u"x" }, TrimCase { u"\n\u2028e\u0301 ", u"e\u0301" },
        TrimCase { u"x", u"x" }, TrimCase { u"x \u0301", u"x" }, TrimCase { u"a\tb.", u"a\tb." }),
    test::PrintedName());

TEST(RichText, SettingTheStringKeepsTheFormattingOfTheCommonBeginning)
{
    RichText hello = fromParts({ { QStringLiteral("H"), { { AttributeKey::font, helveticaBold } } },
        { QStringLiteral("ello"),
            { { AttributeKey::font, helvetica }, { AttributeKey::underlineStyle, qint64(1) } } } });
    const RichText before = hello;
    // "Hello" and "Help" share three characters, which keep their attributes. The p then takes
    // those of the l before it, so the bold H does not spread.
    hello.setString(QStringLiteral("Help"));
    EXPECT_EQ(hello.string(), QStringLiteral("Help"));
    for (qsizetype i = 0; i < 3; ++i)
        EXPECT_EQ(attributesAt(hello, i), attributesAt(before, i)) << i;
    EXPECT_EQ(attributesAt(hello, 3), attributesAt(before, 3));

    RichText longer = before;
    longer.setString(QStringLiteral("Hello!"));
    EXPECT_EQ(attributesAt(longer, 5), attributesAt(before, 4));

    RichText other = before;
    other.setString(QStringLiteral("Bye"));
    // Nothing is shared with the old text here, so the new one takes the attributes of the old
    // first character and is bold throughout.
    EXPECT_EQ(attributesAt(other, 2), attributesAt(before, 0));

    RichText empty;
    empty.setString(QStringLiteral("new"));
    // An empty text has no attributes to hand on. The new string gets only the marker for the
    // context colour and no font, unlike a break appended to an empty text.
    EXPECT_EQ(empty.attributedStringUsingCGFillColor(),
        AttributedString(QStringLiteral("new"), { { AttributeKey::foregroundColorFromContext, true } }));
}

TEST(RichText, SettingTheStringComparesCharactersByCanonicalEquivalence)
{
    RichText text = fromParts({ { QStringLiteral("Caf"), { { AttributeKey::font, helvetica } } },
        { QStringLiteral("\u00e9"), { { AttributeKey::font, helveticaBold } } } });
    // The new string writes the accented letter as two units and the old one as a single unit. A
    // comparison by units would end after "Caf" and store the longer form, while here the old
    // letter stays and the exclamation mark lands at 4.
    text.setString(QStringLiteral("Cafe\u0301!"));
    // The é is the same character, so it stays as it was and the ! follows it.
    EXPECT_EQ(text.string(), QStringLiteral("Caf\u00e9!"));
    EXPECT_EQ(*fontAt(text, 4), helveticaBold);
}

TEST(RichText, LinkFlagFollowsLinkOperations)
{
    RichText text = RichText::fromString(QStringLiteral("go here"));
    // The end of the range is exclusive, so 3 to 7 covers "here", and the new text may be longer
    // than the old. The link starts exactly at 3 and does not touch the space at 2.
    text.replaceRange({ 3, 7 }, QStringLiteral("there"), exampleURL);
    EXPECT_EQ(text.string(), QStringLiteral("go there"));
    EXPECT_TRUE(text.containsAnyHyperlinks());
    EXPECT_EQ(text.allHyperlinkTargets(), QSet<QUrl> { exampleURL });
    EXPECT_FALSE(attributesAt(text, 2).contains(AttributeKey::link));
    EXPECT_EQ(*attributesAt(text, 3).get<QUrl>(AttributeKey::link), exampleURL);

    // Removing the linked characters leaves the flag set.
    RichText shortened = text;
    shortened.setString(QStringLiteral("go"));
    EXPECT_FALSE(containsAnyLinks(shortened.attributedStringUsingCGFillColor()));
    // The flag can be on for a text without links, so it is a hint and not proof. Code that must
    // know for certain has to look at the attributes.
    EXPECT_TRUE(shortened.containsAnyHyperlinks());

    // Removing the link works on the whole text, which is why the flag can be cleared here without
    // a search.
    text.setLink(std::nullopt);
    EXPECT_FALSE(text.containsAnyHyperlinks());
    EXPECT_TRUE(text.allHyperlinkTargets().isEmpty());

    text.setLink(exampleURL);
    EXPECT_TRUE(text.containsAnyHyperlinks());
    EXPECT_EQ(*attributesAt(text, 0).get<QUrl>(AttributeKey::link), exampleURL);
}

TEST(RichText, ReplacingARangeReplacesAnOldLink)
{
    const QUrl other(QStringLiteral("https://other.example/"));
    RichText text = fromParts({ { QStringLiteral("old link"), { { AttributeKey::link, other } } } });
    // The replaced characters had another link. The new text gets the given link and not the one
    // it stands in for, while the first four characters keep theirs.
    text.replaceRange({ 4, 8 }, QStringLiteral("target"), exampleURL);
    EXPECT_EQ(*attributesAt(text, 0).get<QUrl>(AttributeKey::link), other);
    EXPECT_EQ(*attributesAt(text, 4).get<QUrl>(AttributeKey::link), exampleURL);
    EXPECT_EQ(text.allHyperlinkTargets(), (QSet<QUrl> { exampleURL, other }));
}

TEST(RichText, TransformingLinksRecomputesTheFlag)
{
    RichText text = fromParts(
        { { QStringLiteral("a"), { { AttributeKey::link, exampleURL } } }, { QStringLiteral("b"), {} } });
    // No range means the whole text, and a callback that returns nothing removes the attribute.
    text.transformAttribute(
        AttributeKey::link, std::nullopt, [](const AttributeValue*) { return std::nullopt; });
    EXPECT_FALSE(text.containsAnyHyperlinks());
    EXPECT_FALSE(text.indeterminateStyling());

    // The callback is also run for text without the attribute and gets a null pointer there, so it
    // must not dereference without a check.
    text.transformAttribute(AttributeKey::link, TextRange { 1, 2 }, [](const AttributeValue* value) {
        EXPECT_EQ(value, nullptr);
        return std::optional<AttributeValue>(QStringLiteral("not a URL"));
    });
    EXPECT_TRUE(text.containsAnyHyperlinks());
    // The flag counts the presence of the attribute, while the targets list only values that are
    // URLs. The two can therefore disagree.
    EXPECT_TRUE(text.allHyperlinkTargets().isEmpty());
}

TEST(RichText, ToggleUnderlineTwiceRestoresTheText)
{
    const RichText original = fromParts({ { QStringLiteral("ab"), { { AttributeKey::font, helvetica } } },
        { QStringLiteral("cd"),
            { { AttributeKey::font, helvetica }, { AttributeKey::underlineStyle, qint64(1) } } } });
    RichText text = original;
    // In a text that is underlined only in part, the first toggle underlines the rest and the
    // second removes it everywhere. The original mixture is lost, so two toggles give back the
    // start only for a text like the plain one below.
    text.toggleUnderline();
    EXPECT_EQ(*attributesAt(text, 0).get<qint64>(AttributeKey::underlineStyle), 1);
    EXPECT_EQ(*attributesAt(text, 3).get<qint64>(AttributeKey::underlineStyle), 1);
    text.toggleUnderline();
    EXPECT_FALSE(attributesAt(text, 3).contains(AttributeKey::underlineStyle));
    EXPECT_NE(text, original);

    const RichText plain = RichText::fromString(QStringLiteral("plain"));
    RichText toggled = plain;
    toggled.toggleUnderline();
    toggled.toggleUnderline();
    EXPECT_EQ(toggled, plain);

    RichText empty;
    // Toggling an empty text must not fail for want of a first character.
    empty.toggleUnderline();
    EXPECT_TRUE(empty.isEmpty());
}

TEST(RichText, FontOperations)
{
    // The emoji takes two units, so the parts start at 0, 2, 4 and 6.
    RichText text = fromParts({ { QStringLiteral("ab"), { { AttributeKey::font, helvetica } } },
        { QStringLiteral("\U0001F600"), { { AttributeKey::font, emoji } } },
        { QStringLiteral("cd"),
            { { AttributeKey::font, helveticaBold }, { AttributeKey::underlineStyle, qint64(1) } } },
        { QStringLiteral("ef"), { { AttributeKey::font, helvetica } } } });
    // Helvetica is used by two parts but listed once, and the emoji font is left out.
    EXPECT_EQ(text.fontsInUse(), (QList<Font> { helvetica, helveticaBold }));
    EXPECT_EQ(text.initialNonEmojiFont(), helvetica);

    const RichText larger = text.withFontSize(20);
    EXPECT_EQ(fontAt(larger, 0)->pointSize, 20);
    EXPECT_EQ(fontAt(larger, 4)->postScriptName, QStringLiteral("Helvetica-Bold"));
    EXPECT_EQ(fontAt(larger, 4)->pointSize, 20);
    EXPECT_EQ(fontAt(text, 0)->pointSize, 12);
    // A size of 0 is ignored and the text comes back with its old sizes.
    EXPECT_EQ(text.withFontSize(0), text);

    RichText converted = text;
    // Unlike the queries above, conversion hands the emoji font to the callback too, so index 2
    // grows to 30 as well. Other attributes, such as the underline, are kept.
    converted.convertFonts([](const Font& font) { return font.withPointSize(30).value(); });
    EXPECT_EQ(fontAt(converted, 2)->pointSize, 30);
    EXPECT_EQ(*attributesAt(converted, 4).get<qint64>(AttributeKey::underlineStyle), 1);

    RichText partly = RichText::fromString(QStringLiteral("abc"));
    ASSERT_TRUE(partly.indeterminateStyling());
    // Setting a font on one character is enough to make the styling of the whole text count as
    // chosen. The characters outside the range keep the system font.
    partly.setFont(helveticaBold, TextRange { 1, 2 });
    EXPECT_FALSE(partly.indeterminateStyling());
    EXPECT_EQ(*fontAt(partly, 1), helveticaBold);
    EXPECT_EQ(*fontAt(partly, 2), Font::systemFont());
    EXPECT_EQ(partly.withFont(helvetica).fontsInUse(), QList<Font> { helvetica });
}

TEST(RichText, NoInitialFontWithoutNonEmojiFonts)
{
    EXPECT_FALSE(fromParts({ { QStringLiteral("\U0001F600"), { { AttributeKey::font, emoji } } } })
                     .initialNonEmojiFont());
    // Multiline text made without a font has none at all, not a default one, so there is no first
    // font to report.
    EXPECT_FALSE(RichText::fromMultilineString(QStringLiteral("x")).initialNonEmojiFont());
    EXPECT_TRUE(RichText::fromMultilineString(QStringLiteral("x")).fontsInUse().isEmpty());
}

TEST(RichText, StrippingParagraphStyles)
{
    RichText text = fromParts({ { QStringLiteral("a\nb"),
        { { AttributeKey::paragraphStyle, ParagraphStyle { TextAlignment::center } } } } });
    // Only the marker for the context colour is left, which shows that the attribute is removed
    // and not reset to a default style.
    text.stripParagraphStyles();
    EXPECT_EQ(allKeysInUse(text.attributedStringUsingCGFillColor()),
        std::set<AttributeKey> { AttributeKey::foregroundColorFromContext });
}

TEST(RichText, PositionsCountUserVisibleCharacters)
{
    // e + combining acute, x, thumbs up with skin tone (four UTF-16 units), y
    const RichText text = RichText::fromString(QStringLiteral("e\u0301x\U0001F44D\U0001F3FDy"));
    // The argument counts characters as a reader sees them and the result counts UTF-16 units. The
    // accented e takes two units, x one and the thumb with its skin tone four, so character 3
    // starts at 2 + 1 + 4 = 7. The count of characters itself, 4, gives the end.
    EXPECT_EQ(text.index(0), 0);
    EXPECT_EQ(text.index(1), 2);
    EXPECT_EQ(text.index(2), 3);
    EXPECT_EQ(text.index(3), 7);
    EXPECT_EQ(text.index(4), text.endIndex());
    // The search compares whole characters by canonical equivalence, so the single unit form finds
    // the two unit one. The bare thumb and the bare e are not found, because in the text each is
    // only a piece of a longer character.
    EXPECT_EQ(text.firstIndex(u"\u00e9"), 0);
    EXPECT_EQ(text.firstIndex(u"y"), 7);
    EXPECT_EQ(text.firstIndex(u"\U0001F44D"), std::nullopt);
    EXPECT_EQ(text.firstIndex(u"e"), std::nullopt);
}

struct ParagraphCase {
    const char* name;
    const char16_t* text;
    QStringList blocks;
};

void PrintTo(const ParagraphCase& c, std::ostream* out)
{
    *out << c.name;
}

class Paragraphs : public ::testing::TestWithParam<ParagraphCase> { };

TEST_P(Paragraphs, SplitAtSeparatorCharacters)
{
    const RichText text = RichText::fromMultilineString(QString::fromUtf16(GetParam().text));
    EXPECT_EQ(text.contentByBlock(), GetParam().blocks);
}

// A separator ends a paragraph and does not open a new one, so a trailing break adds nothing, two
// breaks give two empty paragraphs and an empty text gives none. A carriage return and line feed
// count as one separator.
INSTANTIATE_TEST_SUITE_P(Cases, Paragraphs,
    ::testing::Values(
        ParagraphCase { "mixedSeparators", u"one\u2028two\r\nthree\n", { "one", "two", "three" } },
        ParagraphCase { "two", u"a\nb", { "a", "b" } }, ParagraphCase { "trailingBreak", u"a\n", { "a" } },
        ParagraphCase { "twoBreaks", u"\n\n", { "", "" } }, ParagraphCase { "empty", u"", {} },
        ParagraphCase {
            "otherSeparators", u"a\u000bb\u000cc\rd\u0085e\u2029f", { "a", "b", "c", "d", "e", "f" } },
        ParagraphCase { "noSeparator", u"title", { "title" } },
        // The units either side of each separator's.
        ParagraphCase { "unitsNextToSeparators", u"a\u0009\u000e\u0084\u0086\u2027\u202ab",
            { QString::fromUtf16(u"a\u0009\u000e\u0084\u0086\u2027\u202ab") } },
        ParagraphCase {
            "noSeparatorNonAscii", u"caf\u00e9 \u2713", { QString::fromUtf16(u"caf\u00e9 \u2713") } },
        ParagraphCase {
            "separatorAfterCombiningMark", u"e\u0301\nb", { QString::fromUtf16(u"e\u0301"), "b" } }),
    test::PrintedName());

// The walk tells separators apart by their code units: every unit of the
// basic plane outside the surrogates splits a text exactly when it is a
// separator character.
TEST(RichText, ParagraphWalksSplitAtExactlyTheSeparatorCharacters)
{
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
        // Surrogates are skipped because they are not characters on their own.
        if (unit >= 0xd800 && unit < 0xe000)
            continue;
        const QChar character { char16_t(unit) };
        const QString text = QStringLiteral("a") + character + QStringLiteral("b");
        qsizetype paragraphs = 0;
        RichText::fromMultilineString(text).enumerateParagraphRanges([&](TextRange) { ++paragraphs; });
        // An assertion that ends the test is used so that a wrong rule reports the first bad unit
        // and not thousands of them.
        ASSERT_EQ(paragraphs, isParagraphSeparator(QStringView(&character, 1)) ? 2 : 1)
            << "unit " << std::hex << unsigned(unit);
    }
}

TEST(RichText, ParagraphWalksStopAndPassOnErrors)
{
    const RichText text = RichText::fromMultilineString(QStringLiteral("a\nb\nc"));
    std::vector<TextRange> visited;
    text.enumerateParagraphRanges([&](TextRange range, bool& stop) {
        visited.push_back(range);
        // Setting stop ends the walk after the current paragraph, so the one at 2 is still visited
        // and the one at 4 is not. The ranges leave out the separators.
        stop = range.start == 2;
    });
    EXPECT_EQ(visited, (std::vector<TextRange> { { 0, 1 }, { 2, 3 } }));

    visited.clear();
    // An exception from the callback ends the walk at once and reaches the caller with its own
    // type.
    EXPECT_THROW(text.enumerateParagraphRanges([&](TextRange range) {
        visited.push_back(range);
        throw std::runtime_error("stop");
    }),
        std::runtime_error);
    EXPECT_EQ(visited.size(), 1u);
}

TEST(RichText, ParagraphsAreRichTextsOfTheirOwn)
{
    const RichText text = fromParts({ { QStringLiteral("plain\n"), { { AttributeKey::font, helvetica } } },
        { QStringLiteral("link"),
            { { AttributeKey::font, helveticaBold }, { AttributeKey::link, exampleURL } } } });
    std::vector<RichText> paragraphs;
    text.enumerateParagraphs([&](const RichText& paragraph, bool&) { paragraphs.push_back(paragraph); });
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(
        paragraphs[0], fromParts({ { QStringLiteral("plain"), { { AttributeKey::font, helvetica } } } }));
    // The link flag is worked out for the paragraph itself. Copying it from the whole text would
    // set it here, although the link is in the second paragraph.
    EXPECT_FALSE(paragraphs[0].containsAnyHyperlinks());
    EXPECT_FALSE(paragraphs[0].indeterminateStyling());
    EXPECT_TRUE(paragraphs[1].containsAnyHyperlinks());
    EXPECT_EQ(paragraphs[1].string(), QStringLiteral("link"));
}

TEST(RichText, AttributeRangesWithinARange)
{
    const RichText text = fromParts({ { QStringLiteral("ab"), { { AttributeKey::font, helvetica } } },
        { QStringLiteral("cd"), { { AttributeKey::font, helveticaBold } } } });
    std::vector<std::pair<TextRange, Font>> runs;
    // Runs are cut to the range asked for, so two characters from the middle give one unit of each
    // font and not the full runs.
    text.enumerateAttributeRanges(
        TextRange { 1, 3 }, [&](TextRange range, const AttributeDictionary& attributes) {
            runs.emplace_back(range, *attributes.get<Font>(AttributeKey::font));
        });
    EXPECT_EQ(runs,
        (std::vector<std::pair<TextRange, Font>> { { { 1, 2 }, helvetica }, { { 2, 3 }, helveticaBold } }));
}

TEST(RichText, SingleLineJoinsTrimmedParagraphs)
{
    const RichText text = RichText::fromMultilineString(QStringLiteral(" a \n\n b"), helvetica);
    const RichText line = text.asSingleLine();
    // Each paragraph is trimmed, the empty one in the middle is dropped, and the rest are joined
    // with a slash between spaces.
    EXPECT_EQ(line.string(), QStringLiteral("a / b"));
    EXPECT_EQ(line, RichText::fromString(QStringLiteral("a / b"), helvetica));
    EXPECT_FALSE(line.indeterminateStyling());

    // A paragraph of only whitespace has to be dropped as well, although trim on its own would
    // leave such a text unchanged.
    EXPECT_EQ(RichText::fromMultilineString(QStringLiteral("a\n  \t \nb"), helvetica).asSingleLine().string(),
        QStringLiteral("a / b"));

    const RichText withoutFont = RichText::fromMultilineString(QStringLiteral(" a \n b"));
    // A text without a font comes back as it was, with its line break and outer spaces, so callers
    // cannot rely on a single line in that case.
    EXPECT_EQ(withoutFont.asSingleLine(), withoutFont);
    EXPECT_EQ(withoutFont.asSingleLine().string(), QStringLiteral(" a \n b"));
}

TEST(RichText, SingleLineKeepsEachParagraphsFormattingAndLinks)
{
    const RichText text
        = fromParts({ { QStringLiteral("Title\n"), { { AttributeKey::font, helveticaBold } } },
            { QStringLiteral("see"),
                { { AttributeKey::font, helvetica }, { AttributeKey::link, exampleURL } } } });
    const RichText line = text.asSingleLine();
    EXPECT_EQ(line.string(), QStringLiteral("Title / see"));
    EXPECT_EQ(*fontAt(line, 0), helveticaBold);
    // The separator fills 5 to 7 and takes the formatting of the paragraph before it, so the slash
    // is bold. The link starts at 8 and does not spread to the separator.
    EXPECT_EQ(*fontAt(line, 6), helveticaBold);
    EXPECT_EQ(*attributesAt(line, 8).get<QUrl>(AttributeKey::link), exampleURL);
    EXPECT_TRUE(line.containsAnyHyperlinks());
}

} // namespace
} // namespace vellumark
