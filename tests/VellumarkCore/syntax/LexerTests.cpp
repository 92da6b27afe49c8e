/*
 * Checks how Lexer cuts a text into words, prefixes, tags, quoted texts and symbols, each with its
 * range in the source. Most cases sit in one table that runs without symbols and varies the option
 * bits. Separate tests use the symbols of the functional syntax and a small set defined here,
 * whose symbols overlap. The rest cover the quotation marks taken from the locale, the numeric
 * option values and the character tests that decide how far a one-word tag reaches. White space
 * ends a token and yields none itself, but it still counts in the ranges.
 */
#include "support/CaseNames.h"

#include <VellumarkCore/syntax/FunctionalTerm.h>
#include <VellumarkCore/syntax/Lexer.h>

#include <gtest/gtest.h>

namespace vellumark {

// A symbol set with symbols of different lengths, to see the longest win.
enum class ComparisonSymbols { less, lessOrEqual, equal, notEqual };

// This stands outside the file-scope namespace because a template can be specialised only in a
// namespace that encloses it.
template <> struct LexerSymbolSet<ComparisonSymbols> {
    // The short "<" is listed before "<=" on purpose: a lexer that tried symbols in this order
    // would never find the longer one.
    static constexpr std::array<ComparisonSymbols, 4> allCases { ComparisonSymbols::less,
        ComparisonSymbols::lessOrEqual, ComparisonSymbols::equal, ComparisonSymbols::notEqual };
    static QStringView rawValue(ComparisonSymbols symbol)
    {
        switch (symbol) {
        case ComparisonSymbols::less:
            return u"<";
        case ComparisonSymbols::lessOrEqual:
            return u"<=";
        case ComparisonSymbols::equal:
            return u"=";
        case ComparisonSymbols::notEqual:
            return u"!=";
        }
        // Each enumerator returns above, so only a value outside the enumeration gets here.
        return {};
    }
    static std::optional<ComparisonSymbols> fromRawValue(QStringView text)
    {
        for (const auto symbol : allCases) {
            // The whole text has to be equal, so "<=" is not mistaken for "<".
            if (rawValue(symbol) == text)
                return symbol;
        }
        return std::nullopt;
    }
};

namespace VELLUMARK_FILE_SCOPE {

using TagToken = LexerToken<EmptyLexerSymbols>;
using FnSymbol = FunctionalTerm::FunctionalSyntaxSymbols;
using FnToken = LexerToken<FnSymbol>;

// A fixed locale makes “ and ” the quotation marks in the table, independent of the user's
// settings.
const Locale lexerEnglish = Locale::withIdentifier(QStringLiteral("en_US"));

// Ranges are half-open and count UTF-16 units, so the end of one token equals the start of the
// next when nothing lies between them.
TokenRange r(qsizetype start, qsizetype end)
{
    return { start, end };
}

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Plain integers with the same bits as LexerOptions, so that a case can combine them with "|". The
// OptionValues test below fails if the numbers drift apart.
constexpr int tags = 1;
constexpr int ignoreQuotes = 2;
constexpr int tagsOnly = 4;
constexpr int allowEmpty = 8;

// The expected list must be complete and in source order, because the test compares whole lists.
struct TagCase {
    const char* text;
    int options;
    QList<TagToken> tokens;
};

void PrintTo(const TagCase& c, std::ostream* out)
{
    *out << test::caseName(c.text, test::Symbols::spelled);
    // The same text occurs with several options, "#[]" for one, so the options set are added to
    // tell such cases apart.
    for (const auto& [option, name] :
        { std::pair { tags, "tags" }, std::pair { ignoreQuotes, "ignoreQuotes" },
            std::pair { tagsOnly, "tagsOnly" }, std::pair { allowEmpty, "allowEmpty" } }) {
        if (c.options & option)
            *out << '_' << name;
    }
}

class LexerWithoutSymbols : public ::testing::TestWithParam<TagCase> { };

TEST_P(LexerWithoutSymbols, Tokens)
{
    const TagCase& c = GetParam();
    // The bits are passed on unchanged, so 0 means no tags and active quotation marks.
    const Lexer<EmptyLexerSymbols> lexer(LexerOptions { c.options }, lexerEnglish);
    EXPECT_EQ(lexer.tokens(s(c.text)), c.tokens) << "«" << c.text << "» options " << c.options;
}

// A token's range takes in its marks while its text leaves them out: "#[two words]" spans 0 to 12
// but holds only the nine characters inside the brackets. A prefix, by contrast, keeps its colon.
// Unclosed marks differ: a quoted text runs to the end, as in "\"x", but "#[abc" falls back to a
// plain word, or to nothing when only tags are wanted. A text opened by one kind of mark is closed
// only by its partner, so “ inside straight quotes is ordinary text.
INSTANTIATE_TEST_SUITE_P(Cases, LexerWithoutSymbols,
    ::testing::Values(TagCase { "", 0, {} }, TagCase { " \t\n ", 0, {} }, TagCase { " \t\n ", 7, {} },
        TagCase { "abc:def", 0, { TagToken::prefix(s("abc:"), r(0, 4)), TagToken::word(s("def"), r(4, 7)) } },
        TagCase { "::", 0, { TagToken::prefix(s("::"), r(0, 2)) } },
        TagCase { "a b", 0, { TagToken::word(s("a"), r(0, 1)), TagToken::word(s("b"), r(2, 3)) } },
        // Tags.
        TagCase { "a#b", tags, { TagToken::word(s("a"), r(0, 1)), TagToken::tag(s("b"), r(1, 3)) } },
        TagCase { "a#b", 0, { TagToken::word(s("a#b"), r(0, 3)) } },
        TagCase { "#b-2_x!", tags, { TagToken::tag(s("b-2_x"), r(0, 6)), TagToken::word(s("!"), r(6, 7)) } },
        TagCase { "#1", tags, { TagToken::word(s("#1"), r(0, 2)) } },
        TagCase {
            "#1", tags | allowEmpty, { TagToken::tag(QString(), r(0, 1)), TagToken::word(s("1"), r(1, 2)) } },
        TagCase { "#[two words]x", tags,
            { TagToken::tag(s("two words"), r(0, 12)), TagToken::word(s("x"), r(12, 13)) } },
        TagCase { "#[]", tags, { TagToken::word(s("#[]"), r(0, 3)) } },
        TagCase { "#[]", tags | allowEmpty, { TagToken::tag(QString(), r(0, 3)) } },
        TagCase { "#[abc", tags, { TagToken::word(s("#[abc"), r(0, 5)) } },
        TagCase { "#[abc", tags | tagsOnly, {} },
        TagCase { "#[ #x \"q\" ]", tags, { TagToken::tag(s(" #x \"q\" "), r(0, 11)) } },
        TagCase { "#", tags, { TagToken::word(s("#"), r(0, 1)) } },
        TagCase { "#", tags | allowEmpty, { TagToken::tag(QString(), r(0, 1)) } },
        TagCase { "#[", tags, { TagToken::word(s("#["), r(0, 2)) } },
        TagCase { "#[", tags | allowEmpty, { TagToken::tag(QString(), r(0, 2)) } },
        TagCase { "x #a y #[b c]", tags | tagsOnly,
            { TagToken::tag(s("a"), r(2, 4)), TagToken::tag(s("b c"), r(7, 13)) } },
        // tagsOnly and allowEmptyTags recognise tags by themselves.
        TagCase { "x #a", tagsOnly, { TagToken::tag(s("a"), r(2, 4)) } },
        TagCase { "x #", allowEmpty, { TagToken::word(s("x"), r(0, 1)), TagToken::tag(QString(), r(2, 3)) } },
        TagCase { "#élan", tags, { TagToken::tag(s("élan"), r(0, 5)) } },
        // Quotation marks: the locale's, and the ASCII quotation mark.
        TagCase { "“said it”", 0, { TagToken::quoted(s("said it"), r(0, 9)) } },
        TagCase { "\"x", 0, { TagToken::quoted(s("x"), r(0, 2)) } },
        TagCase { "a\"b\"", 0, { TagToken::word(s("a"), r(0, 1)), TagToken::quoted(s("b"), r(1, 4)) } },
        TagCase { "a“b”c", 0,
            { TagToken::word(s("a"), r(0, 1)), TagToken::quoted(s("b"), r(1, 4)),
                TagToken::word(s("c"), r(4, 5)) } },
        TagCase { "\"a“b\"", 0, { TagToken::quoted(s("a“b"), r(0, 5)) } },
        TagCase { "\"x\"", ignoreQuotes, { TagToken::word(s("\"x\""), r(0, 3)) } },
        TagCase { "“#a”", tags, { TagToken::quoted(s("#a"), r(0, 4)) } },
        TagCase { "“#a”", tags | ignoreQuotes | tagsOnly, { TagToken::tag(s("a"), r(1, 3)) } },
        // Characters, not code units: a combining mark stays with its letter,
        // and "#" with a combining mark is no hash.
        TagCase {
            "e\u0301:x", 0, { TagToken::prefix(s("e\u0301:"), r(0, 3)), TagToken::word(s("x"), r(3, 4)) } },
        TagCase { "#\u0301a", tags, { TagToken::word(s("#\u0301a"), r(0, 3)) } },
        TagCase { "#a\U0001F600", tags,
            { TagToken::tag(s("a"), r(0, 2)), TagToken::word(s("\U0001F600"), r(2, 4)) } }),
    test::PrintedName());

TEST(Lexer, FunctionalSymbols)
{
    const Lexer<FnSymbol> lexer(LexerOptions {}, lexerEnglish);
    // Symbols come out as their enumerator and not as text, and they end a word without any space
    // around them.
    const QList<FnToken> expected { FnToken::word(s("add"), r(0, 3)),
        FnToken::punc(FnSymbol::openParen, r(3, 4)), FnToken::word(s("1"), r(4, 5)),
        FnToken::punc(FnSymbol::comma, r(5, 6)), FnToken::word(s("day"), r(6, 9)),
        FnToken::punc(FnSymbol::closeParen, r(9, 10)) };
    EXPECT_EQ(lexer.tokens(u"add(1,day)"), expected);
    // Words run over "-", so day texts and negative counts are single words.
    const auto dayText = lexer.tokens(u"date(-0044-03-15)");
    // The count is asserted because the next line reads index 2, which must exist. The tokens are
    // the word date, the opening parenthesis, the day text and the closing parenthesis.
    ASSERT_EQ(dayText.size(), 4);
    EXPECT_EQ(dayText[2], FnToken::word(s("-0044-03-15"), r(5, 16)));
}

TEST(Lexer, LongestSymbolFirstInStableOrder)
{
    const Lexer<ComparisonSymbols> lexer(LexerOptions {}, lexerEnglish);
    // Longer symbols come first, and symbols of equal length keep their order from allCases: "<="
    // and "!=", then "<" and "=".
    EXPECT_EQ(lexer.specialSymbols(),
        (std::vector<ComparisonSymbols> { ComparisonSymbols::lessOrEqual, ComparisonSymbols::notEqual,
            ComparisonSymbols::less, ComparisonSymbols::equal }));
    using T = LexerToken<ComparisonSymbols>;
    // Trying "<=" first makes it one token from 1 to 3. With "<" tried first, the text would split
    // into "<" and "=".
    EXPECT_EQ(lexer.tokens(u"a<=b<c"),
        (QList<T> { T::word(s("a"), r(0, 1)), T::punc(ComparisonSymbols::lessOrEqual, r(1, 3)),
            T::word(s("b"), r(3, 4)), T::punc(ComparisonSymbols::less, r(4, 5)), T::word(s("c"), r(5, 6)) }));
    // A symbol inside tags-only text is skipped like everything else.
    EXPECT_TRUE(Lexer<ComparisonSymbols>(LexerOptions::tagsOnly, lexerEnglish).tokens(u"a<=b").isEmpty());
}

TEST(Lexer, QuotationMarksFollowTheLocale)
{
    const Lexer<EmptyLexerSymbols> english_(LexerOptions {}, lexerEnglish);
    EXPECT_EQ(english_.openq(), s("“"));
    EXPECT_EQ(english_.closeq(), s("”"));
    EXPECT_EQ(english_.openqFirstChar(), s("“"));
    // The POSIX locale gives the curly opening mark too, not the ASCII one.
    EXPECT_EQ(Lexer<EmptyLexerSymbols>(LexerOptions {}, Locale::posix()).openq(), s("“"));

    // Another locale's marks quote, whatever they are; where they differ from
    // the English ones, the English opening mark is an ordinary character.
    for (const char* id : { "de_DE", "fr_FR", "ja_JP" }) {
        const Locale locale = Locale::withIdentifier(s(id));
        const Lexer<EmptyLexerSymbols> lexer(LexerOptions {}, locale);
        // An empty mark would make the text below prove nothing about quoting, so the test stops
        // here instead.
        ASSERT_FALSE(lexer.openq().isEmpty()) << id;
        // The text is built from the marks the lexer reports, so no locale data is repeated here,
        // and its size gives the right range even for marks longer than one unit.
        const QString text = lexer.openq() + s("two words") + lexer.closeq();
        EXPECT_EQ(lexer.tokens(text), QList<TagToken> { TagToken::quoted(s("two words"), r(0, text.size())) })
            << id;
        // Some locales use “ themselves, possibly as the closing mark. The check then does not
        // apply, because the character would still act as a quotation mark.
        if (lexer.openq() != s("“") && lexer.closeq() != s("“")) {
            EXPECT_EQ(lexer.tokens(u"“x"), QList<TagToken> { TagToken::word(s("“x"), r(0, 2)) }) << id;
        }
    }
}

TEST(Lexer, WithoutALocaleUsesThePreferredOne)
{
    const Lexer<EmptyLexerSymbols> lexer;
    EXPECT_EQ(lexer.localeOverride(), std::nullopt);
    // The expected mark is taken from the preferred locale at run time, so the test holds on
    // machines with different settings. If that locale names no mark, the lexer must fall back to
    // “.
    const QString expected = Locale::qv_getUserPreferred().quotationBeginDelimiter();
    EXPECT_EQ(lexer.openq(), expected.isEmpty() ? s("“") : expected);
}

TEST(Lexer, OptionValues)
{
    EXPECT_EQ(LexerOptions::recognizeTags.rawValue, 1);
    EXPECT_EQ(LexerOptions::ignoreQuotes.rawValue, 2);
    EXPECT_EQ(LexerOptions::tagsOnly.rawValue, 4);
    EXPECT_EQ(LexerOptions::allowEmptyTags.rawValue, 8);
    // Combining options joins their bits: 1, 2 and 4 give 7, the value used for the blank text in
    // the table above.
    EXPECT_EQ(
        (LexerOptions::recognizeTags | LexerOptions::ignoreQuotes | LexerOptions::tagsOnly).rawValue, 7);
}

TEST(TagCharacters, Predicates)
{
    EXPECT_TRUE(isOkToStartOneWordTag(u"a"));
    EXPECT_TRUE(isOkToStartOneWordTag(u"é"));
    EXPECT_TRUE(isOkToStartOneWordTag(u"日"));
    // A digit or an underscore cannot begin a tag, which is why "#1" stays a plain word in the
    // table.
    EXPECT_FALSE(isOkToStartOneWordTag(u"1"));
    EXPECT_FALSE(isOkToStartOneWordTag(u"_"));
    // After the first character, digits of other scripts are accepted as well as ASCII ones, along
    // with the dash and the underscore.
    for (const char16_t* c : { u"a", u"1", u"-", u"_", u"٣" })
        EXPECT_TRUE(isOkForOneWordTag(c));
    // Any of these ends a one-word tag, so "#b-2_x!" gives the tag b-2_x and leaves "!" as a word.
    for (const char16_t* c : { u" ", u"!", u"#", u"]", u"." })
        EXPECT_FALSE(isOkForOneWordTag(c));
}

} // namespace
} // namespace vellumark
