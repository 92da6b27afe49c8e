/*
 * Pins down how tags are recognised in text, written back as text and faded by colour. The lexer
 * tests go from finding inline tags and the range to complete at a cursor, through reading a typed
 * entry or list, to formatting and ordering names. Positions are half-open ranges of QString units
 * that include the hash and any brackets, while the tag's name leaves them out. The styler tests
 * then apply the same notion of a tag to text made of several coloured runs.
 */
#include <VellumarkCore/syntax/TagLexer.h>
#include <VellumarkCore/syntax/TagStyler.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Decoding comes first, so positions in the tests count QString units and not bytes: a curly quote
// is three bytes in UTF-8 but one position.
QString tagText(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(TagLexer, IdentifiesInlineTags)
{
    // "#plan" starts at 4 and its last letter is at 8, so the range ends at 9. The bracketed tag
    // runs from the hash at 14 to the "]" at 25, so it ends at 26.
    EXPECT_EQ(TagLexer::identifyTags(tagText("see #plan and #[big plans]")),
        (QList<IdentifiedTag> { { tagText("plan"), { 4, 9 } }, { tagText("big plans"), { 14, 26 } } }));
    // A letter right before the hash does not stop a tag from starting.
    EXPECT_EQ(
        TagLexer::identifyTags(tagText("mail a#b")), (QList<IdentifiedTag> { { tagText("b"), { 6, 8 } } }));
    // The closing quote ends the name, so the range stops at 8 and leaves the quote out.
    EXPECT_EQ(TagLexer::identifyTags(tagText("“#quoted”")),
        (QList<IdentifiedTag> { { tagText("quoted"), { 1, 8 } } }));
    // Neither a name made of a digit nor a bare hash counts as a tag in running text.
    EXPECT_TRUE(TagLexer::identifyTags(tagText("#1 #")).isEmpty());
    EXPECT_TRUE(TagLexer::identifyTags(tagText("no tags here")).isEmpty());
}

// The insertion point is an offset between characters, and an expected nullopt means there is
// nothing to complete there.
struct RangeCompletionCase {
    const char* name;
    const char* text;
    qsizetype insertionPoint;
    bool respectingQuotes;
    std::optional<TokenRange> expected;
};

void PrintTo(const RangeCompletionCase& c, std::ostream* out)
{
    *out << c.name;
}

class TagCompletionRange : public ::testing::TestWithParam<RangeCompletionCase> { };

TEST_P(TagCompletionRange, Finds)
{
    const RangeCompletionCase& c = GetParam();
    EXPECT_EQ(
        TagLexer::tagCompletionRange(c.insertionPoint, tagText(c.text), c.respectingQuotes), c.expected);
}

// In "note #pla x" the cursor at 6 sits just behind the hash, yet the range is the whole tag, 5 to
// 9, so a completion replaces the letters after the cursor too. A lone hash is enough to start
// one. Inside quotes the flag decides, although identifyTags finds quoted tags regardless.
INSTANTIATE_TEST_SUITE_P(Cases, TagCompletionRange,
    ::testing::Values(RangeCompletionCase { "begun_tag_at_end", "note #pla", 9, true, TokenRange { 5, 9 } },
        RangeCompletionCase { "inside_tag", "note #pla x", 6, true, TokenRange { 5, 9 } },
        RangeCompletionCase { "lone_hash", "note #", 6, true, TokenRange { 5, 6 } },
        RangeCompletionCase { "quoted_respected", "“#a”", 3, true, std::nullopt },
        RangeCompletionCase { "quoted_ignored", "“#a”", 3, false, TokenRange { 1, 3 } },
        RangeCompletionCase { "unfinished_bracket", "x #[big", 7, true, std::nullopt },
        RangeCompletionCase { "before_tag", "note #pla", 2, true, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TagLexer, TagFromTagEntry)
{
    // Without a hash the whole trimmed entry is one tag, inner spaces included; with a hash, the
    // first tag found wins.
    EXPECT_EQ(TagLexer::tagFromTagString(tagText("  my tag  ")), tagText("my tag"));
    EXPECT_EQ(TagLexer::tagFromTagString(tagText("#work and #home")), tagText("work"));
    EXPECT_EQ(TagLexer::tagFromTagString(tagText("#[big plans]")), tagText("big plans"));
    // A lone hash is taken literally as a name here, whereas identifyTags finds nothing in it.
    EXPECT_EQ(TagLexer::tagFromTagString(tagText("#")), tagText("#"));
    EXPECT_EQ(TagLexer::tagFromTagString(tagText("a]b")), std::nullopt);
    EXPECT_EQ(TagLexer::tagFromTagString(tagText("")), std::nullopt);
    EXPECT_EQ(TagLexer::tagFromTagString(tagText(" \t ")), std::nullopt);
}

TEST(TagLexer, TagLists)
{
    EXPECT_EQ(TagLexer::parseTagList(tagText("a, b; #c")),
        (QStringList { tagText("a"), tagText("b"), tagText("c") }));
    // A colon ends a tag but stays part of it, unlike the comma and semicolon above, which are
    // dropped.
    EXPECT_EQ(TagLexer::parseTagList(tagText("x:y")), (QStringList { tagText("x:"), tagText("y") }));
    // In a list a space separates tags, so a name of several words needs brackets or quotes, as in
    // the next check.
    EXPECT_EQ(
        TagLexer::parseTagList(tagText("big plans")), (QStringList { tagText("big"), tagText("plans") }));
    EXPECT_EQ(TagLexer::parseTagList(tagText("#[big plans], \"x y\"")),
        (QStringList { tagText("big plans"), tagText("x y") }));
}

TEST(TagLexer, InlineForm)
{
    EXPECT_EQ(TagLexer::formatTag(tagText("work")), tagText("#work"));
    EXPECT_EQ(TagLexer::formatTag(tagText("big plans")), tagText("#[big plans]"));
    // Digits need the brackets because a plain hash followed by a digit is not read back as a tag.
    EXPECT_EQ(TagLexer::formatTag(tagText("2024")), tagText("#[2024]"));
    // A name containing "]" has no inline form, and the result is empty. A null QString equals an
    // empty one, so this check accepts either.
    EXPECT_EQ(TagLexer::formatTag(tagText("a]b")), QString());
    EXPECT_EQ(TagLexer::formatTag(tagText("")), QString());
    EXPECT_TRUE(TagLexer::stringBeginsWithFormattedTagMarker(tagText("#x")));
    EXPECT_FALSE(TagLexer::stringBeginsWithFormattedTagMarker(tagText("x#")));
}

TEST(TagLexer, AscendingOrderIgnoresCase)
{
    // The names first differ at "k" against "l". Ordering by character code would put the capital
    // "W" first.
    EXPECT_TRUE(TagLexer::tagsInAscendingOrder(tagText("work"), tagText("World")));
    EXPECT_FALSE(TagLexer::tagsInAscendingOrder(tagText("World"), tagText("work")));
    // Names that differ just in case are not in ascending order, which keeps the comparison
    // strict, as sorting requires.
    EXPECT_FALSE(TagLexer::tagsInAscendingOrder(tagText("Work"), tagText("work")));
}

TEST(TagStyler, FadesTagsOfColouredRuns)
{
    const QColor red(255, 0, 0);
    QColor halfRed = red;
    halfRed.setAlphaF(0.5f);
    // The run starts half transparent. The styler sets opacity outright instead of scaling it:
    // plain text ends up opaque and the tag at 0.7, not at 0.5 × 0.7 = 0.35.
    AttributedString text(tagText("see #plan"), { { AttributeKey::foregroundColor, halfRed } });
    text.append(tagText(" and #more"), {});
    TagStyler().styleTags(text);

    QColor faint = red;
    faint.setAlphaF(0.7f);
    EXPECT_EQ(*text.attributes(0).get<QColor>(AttributeKey::foregroundColor), red);
    // The tag covers positions 4 to 8, so these two checks look at its first and last characters.
    EXPECT_EQ(*text.attributes(4).get<QColor>(AttributeKey::foregroundColor), faint);
    EXPECT_EQ(*text.attributes(8).get<QColor>(AttributeKey::foregroundColor), faint);
    // The run without a colour keeps its tag unstyled.
    EXPECT_FALSE(text.attributes(15).contains(AttributeKey::foregroundColor));
}

TEST(TagStyler, TagAcrossRuns)
{
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    AttributedString text(tagText("x #pl"), { { AttributeKey::foregroundColor, red } });
    // The tag "#plan" spans 2 to 6 and the colour changes at 5. Tags must therefore be found in
    // the joined text, since "an" on its own is no tag, and each part must fade from its own
    // colour.
    text.append(tagText("an y"), { { AttributeKey::foregroundColor, blue } });
    TagStyler().styleTags(text);
    QColor faintRed = red;
    faintRed.setAlphaF(0.7f);
    QColor faintBlue = blue;
    faintBlue.setAlphaF(0.7f);
    EXPECT_EQ(*text.attributes(1).get<QColor>(AttributeKey::foregroundColor), red);
    EXPECT_EQ(*text.attributes(3).get<QColor>(AttributeKey::foregroundColor), faintRed);
    EXPECT_EQ(*text.attributes(6).get<QColor>(AttributeKey::foregroundColor), faintBlue);
    EXPECT_EQ(*text.attributes(8).get<QColor>(AttributeKey::foregroundColor), blue);
}

} // namespace
} // namespace vellumark
