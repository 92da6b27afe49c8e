#include "AttributedPrinters.h"
#include "SampleFonts.h"
#include "support/CaseNames.h"

#include <Platform/attributed/AttributedString.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace {

using namespace test;

TEST(AttributedString, EqualityAndHashDoNotDependOnHowRunsWereMade)
{
    AttributedString whole(QStringLiteral("Hello world"), fontOnly(helvetica));
    whole.addAttribute(AttributeKey::font, helveticaBold, { 0, 5 });

    AttributedString pieces;
    pieces.append(QStringLiteral("Hel"), fontOnly(helveticaBold));
    pieces.append(QStringLiteral("lo"), fontOnly(helveticaBold));
    pieces.append(QStringLiteral(" wor"), fontOnly(helvetica));
    pieces.append(QStringLiteral("ld"), fontOnly(helvetica));

    AttributedString characterByCharacter(QStringLiteral("Hello world"));
    for (qsizetype i = 0; i < 11; ++i)
        characterByCharacter.setAttributes(fontOnly(i < 5 ? helveticaBold : helvetica), { i, i + 1 });

    EXPECT_EQ(whole, pieces);
    EXPECT_EQ(whole, characterByCharacter);
    EXPECT_EQ(qHash(whole), qHash(pieces));
    EXPECT_EQ(qHash(whole), qHash(characterByCharacter));
    EXPECT_EQ(whole.runs().size(), 2);

    AttributedString underlinedSpace = whole;
    underlinedSpace.addAttribute(AttributeKey::underlineStyle, qint64(1), { 5, 6 });
    EXPECT_NE(whole, underlinedSpace);

    AttributedString otherText = whole;
    otherText.replaceCharacters({ 0, 1 }, QStringLiteral("J"));
    EXPECT_NE(whole, otherText);
}

TEST(AttributedString, ColoursAreComparedInSRGB)
{
    const AttributedString rgb(QStringLiteral("x"), { { AttributeKey::foregroundColor, QColor(255, 0, 0) } });
    const AttributedString hsv(
        QStringLiteral("x"), { { AttributeKey::foregroundColor, QColor::fromHsv(0, 255, 255) } });
    EXPECT_EQ(rgb, hsv);
    EXPECT_EQ(qHash(rgb), qHash(hsv));
}

TEST(AttributedString, CopiesAreIndependent)
{
    const AttributedString original(QStringLiteral("abc"), fontOnly(helvetica));
    AttributedString copy = original;
    copy.addAttribute(AttributeKey::font, helveticaBold, { 0, 1 });
    copy.append(QStringLiteral("d"), {});
    EXPECT_EQ(original.string(), QStringLiteral("abc"));
    ASSERT_EQ(original.runs().size(), 1);
    EXPECT_EQ(*original.attributes(0).get<Font>(AttributeKey::font), helvetica);
}

struct ReplaceCase {
    const char* name;
    TextRange range;
    const char* expected;
    // The attributes the new character takes: 'A', 'B' or '-' for none.
    char takes;
};

void PrintTo(const ReplaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReplacingCharacters : public ::testing::TestWithParam<ReplaceCase> { };

TEST_P(ReplacingCharacters, NewCharactersTakeTheirNeighboursAttributes)
{
    const ReplaceCase c = GetParam();
    const AttributeDictionary a = fontOnly(helvetica);
    const AttributeDictionary b = fontOnly(helveticaBold);
    AttributedString text;
    text.append(QStringLiteral("a"), a);
    text.append(QStringLiteral("b"), b);
    text.replaceCharacters(c.range, QStringLiteral("x"));
    EXPECT_EQ(text.string(), QString::fromLatin1(c.expected));
    const qsizetype x = text.string().indexOf(u'x');
    EXPECT_EQ(text.attributes(x), c.takes == 'A' ? a : b);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplacingCharacters,
    ::testing::Values(ReplaceCase { "replaceFirst", { 0, 1 }, "xb", 'A' },
        ReplaceCase { "replaceSecond", { 1, 2 }, "ax", 'B' },
        ReplaceCase { "replaceBoth", { 0, 2 }, "x", 'A' },
        ReplaceCase { "insertAtStart", { 0, 0 }, "xab", 'A' },
        ReplaceCase { "insertInside", { 1, 1 }, "axb", 'A' },
        ReplaceCase { "insertAtEnd", { 2, 2 }, "abx", 'B' }),
    test::PrintedName());

TEST(AttributedString, InsertingIntoEmptyTextGivesNoAttributes)
{
    AttributedString text;
    text.replaceCharacters({ 0, 0 }, QStringLiteral("new"));
    EXPECT_EQ(text, AttributedString(QStringLiteral("new")));
}

TEST(AttributedString, AttributeRunsMergeNeighboursWithEqualValuesOfThatKey)
{
    AttributedString text;
    text.append(QStringLiteral("ab"), { { AttributeKey::link, QUrl(QStringLiteral("https://a.example/")) } });
    text.append(QStringLiteral("cd"),
        { { AttributeKey::link, QUrl(QStringLiteral("https://a.example/")) },
            { AttributeKey::font, helvetica } });
    text.append(QStringLiteral("ef"), fontOnly(helvetica));
    text.append(QStringLiteral("gh"), { { AttributeKey::link, QStringLiteral("https://a.example/") } });

    std::vector<std::pair<TextRange, bool>> runs;
    text.enumerateAttribute(
        AttributeKey::link, { 1, 7 }, [&](const AttributeValue* value, TextRange range, bool&) {
            runs.emplace_back(range, value != nullptr);
        });
    // A link given as text is a different value from the same link as a URL.
    const std::vector<std::pair<TextRange, bool>> expected { { TextRange { 1, 4 }, true },
        { TextRange { 4, 6 }, false }, { TextRange { 6, 7 }, true } };
    EXPECT_EQ(runs, expected);

    std::vector<TextRange> stopped;
    text.enumerateAttribute(
        AttributeKey::link, text.wholeRange(), [&](const AttributeValue*, TextRange range, bool& stop) {
            stopped.push_back(range);
            stop = true;
        });
    EXPECT_EQ(stopped, std::vector<TextRange> { TextRange({ 0, 4 }) });
}

TEST(AttributedString, SubstringKeepsTheAttributesOfItsRange)
{
    AttributedString text;
    text.append(QStringLiteral("plain "), fontOnly(helvetica));
    text.append(QStringLiteral("bold"), fontOnly(helveticaBold));
    AttributedString expected;
    expected.append(QStringLiteral("n "), fontOnly(helvetica));
    expected.append(QStringLiteral("bo"), fontOnly(helveticaBold));
    EXPECT_EQ(text.substring({ 4, 8 }), expected);
    EXPECT_EQ(text.substring({ 3, 3 }), AttributedString());
}

TEST(AttributedString, FixingGivesEachParagraphTheStyleOfItsFirstCharacter)
{
    const AttributeValue centered = ParagraphStyle { TextAlignment::center };
    AttributedString text(QStringLiteral("ab\r\ncd\nef"));
    text.addAttribute(AttributeKey::paragraphStyle, centered, { 0, 1 });
    text.addAttribute(AttributeKey::paragraphStyle, centered, { 5, 6 });
    text.fixAttributes(text.wholeRange());

    AttributedString expected(QStringLiteral("ab\r\ncd\nef"));
    expected.addAttribute(AttributeKey::paragraphStyle, centered, { 0, 4 });
    EXPECT_EQ(text, expected);
}

} // namespace
} // namespace vellumark
