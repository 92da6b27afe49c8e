#include <VellumarkCore/syntax/TagLexer.h>
#include <VellumarkCore/syntax/TagStyler.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(TagLexer, IdentifiesInlineTags)
{
    EXPECT_EQ(TagLexer::identifyTags(s("see #plan and #[big plans]")),
        (QList<IdentifiedTag> { { s("plan"), { 4, 9 } }, { s("big plans"), { 14, 26 } } }));
    EXPECT_EQ(TagLexer::identifyTags(s("mail a#b")), (QList<IdentifiedTag> { { s("b"), { 6, 8 } } }));
    EXPECT_EQ(TagLexer::identifyTags(s("“#quoted”")), (QList<IdentifiedTag> { { s("quoted"), { 1, 8 } } }));
    EXPECT_TRUE(TagLexer::identifyTags(s("#1 #")).isEmpty());
    EXPECT_TRUE(TagLexer::identifyTags(s("no tags here")).isEmpty());
}

struct CompletionCase {
    const char* name;
    const char* text;
    qsizetype insertionPoint;
    bool respectingQuotes;
    std::optional<TokenRange> expected;
};

void PrintTo(const CompletionCase& c, std::ostream* out)
{
    *out << c.name;
}

class TagCompletionRange : public ::testing::TestWithParam<CompletionCase> { };

TEST_P(TagCompletionRange, Finds)
{
    const CompletionCase& c = GetParam();
    EXPECT_EQ(TagLexer::tagCompletionRange(c.insertionPoint, s(c.text), c.respectingQuotes), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TagCompletionRange,
    ::testing::Values(CompletionCase { "begun_tag_at_end", "note #pla", 9, true, TokenRange { 5, 9 } },
        CompletionCase { "inside_tag", "note #pla x", 6, true, TokenRange { 5, 9 } },
        CompletionCase { "lone_hash", "note #", 6, true, TokenRange { 5, 6 } },
        CompletionCase { "quoted_respected", "“#a”", 3, true, std::nullopt },
        CompletionCase { "quoted_ignored", "“#a”", 3, false, TokenRange { 1, 3 } },
        CompletionCase { "unfinished_bracket", "x #[big", 7, true, std::nullopt },
        CompletionCase { "before_tag", "note #pla", 2, true, std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TagLexer, TagFromTagEntry)
{
    EXPECT_EQ(TagLexer::tagFromTagString(s("  my tag  ")), s("my tag"));
    EXPECT_EQ(TagLexer::tagFromTagString(s("#work and #home")), s("work"));
    EXPECT_EQ(TagLexer::tagFromTagString(s("#[big plans]")), s("big plans"));
    EXPECT_EQ(TagLexer::tagFromTagString(s("#")), s("#"));
    EXPECT_EQ(TagLexer::tagFromTagString(s("a]b")), std::nullopt);
    EXPECT_EQ(TagLexer::tagFromTagString(s("")), std::nullopt);
    EXPECT_EQ(TagLexer::tagFromTagString(s(" \t ")), std::nullopt);
}

TEST(TagLexer, TagLists)
{
    EXPECT_EQ(TagLexer::parseTagList(s("a, b; #c")), (QStringList { s("a"), s("b"), s("c") }));
    EXPECT_EQ(TagLexer::parseTagList(s("x:y")), (QStringList { s("x:"), s("y") }));
    EXPECT_EQ(TagLexer::parseTagList(s("big plans")), (QStringList { s("big"), s("plans") }));
    EXPECT_EQ(TagLexer::parseTagList(s("#[big plans], \"x y\"")), (QStringList { s("big plans"), s("x y") }));
}

TEST(TagLexer, InlineForm)
{
    EXPECT_EQ(TagLexer::formatTag(s("work")), s("#work"));
    EXPECT_EQ(TagLexer::formatTag(s("big plans")), s("#[big plans]"));
    EXPECT_EQ(TagLexer::formatTag(s("2024")), s("#[2024]"));
    EXPECT_EQ(TagLexer::formatTag(s("a]b")), QString());
    EXPECT_EQ(TagLexer::formatTag(s("")), QString());
    EXPECT_TRUE(TagLexer::stringBeginsWithFormattedTagMarker(s("#x")));
    EXPECT_FALSE(TagLexer::stringBeginsWithFormattedTagMarker(s("x#")));
}

TEST(TagLexer, AscendingOrderIgnoresCase)
{
    EXPECT_TRUE(TagLexer::tagsInAscendingOrder(s("work"), s("World")));
    EXPECT_FALSE(TagLexer::tagsInAscendingOrder(s("World"), s("work")));
    EXPECT_FALSE(TagLexer::tagsInAscendingOrder(s("Work"), s("work")));
}

TEST(TagStyler, FadesTagsOfColouredRuns)
{
    const QColor red(255, 0, 0);
    QColor halfRed = red;
    halfRed.setAlphaF(0.5f);
    AttributedString text(s("see #plan"), { { AttributeKey::foregroundColor, halfRed } });
    text.append(s(" and #more"), {});
    TagStyler().styleTags(text);

    QColor faint = red;
    faint.setAlphaF(0.7f);
    EXPECT_EQ(*text.attributes(0).get<QColor>(AttributeKey::foregroundColor), red);
    EXPECT_EQ(*text.attributes(4).get<QColor>(AttributeKey::foregroundColor), faint);
    EXPECT_EQ(*text.attributes(8).get<QColor>(AttributeKey::foregroundColor), faint);
    // The run without a colour keeps its tag unstyled.
    EXPECT_FALSE(text.attributes(15).contains(AttributeKey::foregroundColor));
}

TEST(TagStyler, TagAcrossRuns)
{
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    AttributedString text(s("x #pl"), { { AttributeKey::foregroundColor, red } });
    text.append(s("an y"), { { AttributeKey::foregroundColor, blue } });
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
