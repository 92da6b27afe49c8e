/*
 * Checks text helpers that work on user-perceived characters rather than code units: whitespace
 * tests, prefix removal, splitting, stepping, and conversions of single characters or short codes.
 * Prefix and split cases come from tables in which an absent optional means "no match". Those
 * tests also compare data pointers, because the results are slices of the caller's text and not
 * copies. Many inputs pair a base letter with a combining mark, where a comparison by code unit
 * would give another answer.
 */
#include <ReZerere/text/TextExtensions.h>

#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// The same character in two spellings, one code unit against two. They are canonically equivalent,
// yet QString's == tells them apart.
const QString eAcuteComposed = QStringLiteral("\u00E9");
const QString eAcuteDecomposed = QStringLiteral("e\u0301");

TEST(OnlyWhitespace, TrueWhenEveryCharacterStartsWithWhiteSpace)
{
    // The first entry is a null string: a text without characters counts as whitespace.
    const std::vector<QString> white {
        QString(), u" "_s, u"\t"_s, u"\n"_s, u"\r\n"_s, u"\u00A0"_s, u" \u2003\u3000\u2028 "_s, u" \u0301"_s
    }; // a combining mark inside a character that starts with a space
    for (const auto& text : white)
        EXPECT_TRUE(qv_onlyWhitespace(text)) << text.toStdString();

    // U+200B has no White_Space property despite its name, zero width space. In the last entry the
    // mark has no base before it, so it forms a character of its own that does not start with
    // white space.
    const std::vector<QString> notWhite { u" a "_s, u"a"_s, u"  x"_s, u"\u200B"_s, u" \U0001F600"_s,
        u"\u0301 "_s };
    for (const auto& text : notWhite)
        EXPECT_FALSE(qv_onlyWhitespace(text)) << text.toStdString();
}

struct PrefixCase {
    QString text;
    QString prefix;
    // Empty optional: the prefix does not match. Empty string: it matches and uses up the whole
    // text.
    std::optional<QString> rest;
};

void PrintTo(const PrefixCase& c, std::ostream* out)
{
    *out << test::caseName(c.prefix, test::Symbols::spelled) << "_of_"
         << test::caseName(c.text, test::Symbols::spelled);
}

class AfterMatchingPrefix : public ::testing::TestWithParam<PrefixCase> { };

TEST_P(AfterMatchingPrefix, ComparesCharacterByCharacter)
{
    const auto& c = GetParam();
    const auto rest = afterMatchingPrefix(c.text, c.prefix);
    // An assertion that ends the test here, since the lines below dereference both optionals.
    ASSERT_EQ(rest.has_value(), c.rest.has_value());
    if (!rest)
        return;
    EXPECT_EQ(rest->toString(), *c.rest);
    // The slice lies in the caller's text.
    EXPECT_EQ(rest->data(), c.text.constData() + (c.text.size() - rest->size()));
    // Checked for matches alone, because the test has returned by now if there is none;
    // RemovingPrefix covers the other outcome.
    EXPECT_EQ(removingPrefix(c.text, c.prefix), *c.rest);
}

// The length removed is that of the match in the text, not that of the prefix: the composed prefix
// has one code unit but takes two off the decomposed text. The four regional indicators form two
// flags, so the first pair is a whole character and can be removed.
INSTANTIATE_TEST_SUITE_P(Cases, AfterMatchingPrefix,
    ::testing::Values(PrefixCase { u"abc"_s, u"ab"_s, u"c"_s }, PrefixCase { u"ab"_s, u"ab"_s, u""_s },
        PrefixCase { u"a"_s, u"ab"_s, std::nullopt }, PrefixCase { u"ac"_s, u"ab"_s, std::nullopt },
        PrefixCase { u"abc"_s, u""_s, u"abc"_s }, PrefixCase { u""_s, u""_s, u""_s },
        PrefixCase { QString(), u"\u00E9"_s, std::nullopt },
        // Canonically equivalent spellings of one character match.
        PrefixCase { eAcuteDecomposed + u"t\u00E9"_s, eAcuteComposed, u"t\u00E9"_s },
        PrefixCase { eAcuteComposed + u"!"_s, eAcuteDecomposed, u"!"_s },
        // A prefix that ends inside a character of the text does not match.
        PrefixCase { eAcuteDecomposed, u"e"_s, std::nullopt },
        PrefixCase { u"ab\u0301c"_s, u"ab"_s, std::nullopt },
        PrefixCase { u"\r\nx"_s, u"\r"_s, std::nullopt }, PrefixCase { u"\r\nx"_s, u"\r\n"_s, u"x"_s },
        PrefixCase { u"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA"_s, u"\U0001F1EB\U0001F1F7"_s,
            u"\U0001F1E9\U0001F1EA"_s },
        // U+212A KELVIN SIGN is canonically the letter K.
        PrefixCase { u"\u212Aelvin"_s, u"Ke"_s, u"lvin"_s }),
    test::PrintedName());

TEST(RemovingPrefix, LeavesTextWithoutThePrefixUnchanged)
{
    EXPECT_EQ(removingPrefix(u"abc"_s, u"x"), u"abc"_s);
    EXPECT_EQ(removingPrefix(u"#tag"_s, u"#"), u"tag"_s);
}

struct SplitCase {
    QString text;
    QString delimiter;
    // The text before and after the delimiter, which itself belongs to neither part. Absent if the
    // delimiter does not occur.
    std::optional<std::pair<QString, QString>> parts;
};

void PrintTo(const SplitCase& c, std::ostream* out)
{
    *out << test::caseName(c.text, test::Symbols::spelled) << "_at_"
         << test::caseName(c.delimiter, test::Symbols::spelled);
}

class SplitAtFirst : public ::testing::TestWithParam<SplitCase> { };

TEST_P(SplitAtFirst, SplitsAtTheFirstOccurrence)
{
    const auto& c = GetParam();
    const auto parts = splitAtFirst(c.text, c.delimiter);
    ASSERT_EQ(parts.has_value(), c.parts.has_value());
    if (!parts)
        return;
    EXPECT_EQ(parts->first.toString(), c.parts->first);
    EXPECT_EQ(parts->second.toString(), c.parts->second);
    // Holds for an empty first part too: for ":bc" it has length 0 but still points at the start
    // of the text.
    EXPECT_EQ(parts->first.data(), c.text.constData());
}

// An empty delimiter matches at once, so "abc" splits into "" and "abc". In "a\r\nb\nc" the first
// line feed is part of the character CR LF, so the split falls at the second one.
INSTANTIATE_TEST_SUITE_P(Cases, SplitAtFirst,
    ::testing::Values(SplitCase { u"a:b:c"_s, u":"_s, std::pair { u"a"_s, u"b:c"_s } },
        SplitCase { u"abc"_s, u":"_s, std::nullopt },
        SplitCase { u":bc"_s, u":"_s, std::pair { u""_s, u"bc"_s } },
        SplitCase { u"ab:"_s, u":"_s, std::pair { u"ab"_s, u""_s } },
        SplitCase { u"key = value = x"_s, u" = "_s, std::pair { u"key"_s, u"value = x"_s } },
        SplitCase { u"abc"_s, u""_s, std::pair { u""_s, u"abc"_s } },
        SplitCase { QString(), u"\u00E9"_s, std::nullopt },
        // Only whole characters match, in any canonical spelling.
        SplitCase { u"x"_s + eAcuteDecomposed + u"y"_s, u"e"_s, std::nullopt },
        SplitCase { u"x"_s + eAcuteDecomposed + u"y"_s, eAcuteComposed, std::pair { u"x"_s, u"y"_s } },
        SplitCase { u"\u00E9e\u00E9"_s, u"e"_s, std::pair { u"\u00E9"_s, u"\u00E9"_s } },
        SplitCase { u"a\r\nb\nc"_s, u"\n"_s, std::pair { u"a\r\nb"_s, u"c"_s } }),
    test::PrintedName());

TEST(Next, StepsByCharacterAndStopsBeforeTheEnd)
{
    // Character lengths in code units are 1, 2, 2, 2 and 1, which puts the starts at 0, 1, 3, 5
    // and 7.
    const QString text = u"a"_s + eAcuteDecomposed + u"\U0001F600\r\nb"_s;
    std::vector<qsizetype> positions { 0 };
    // From 7 the next position would be 8, the end of the text; the result is empty instead, which
    // ends the loop before a call that would abort.
    while (auto following = next(positions.back(), text))
        positions.push_back(*following);
    EXPECT_EQ(positions, (std::vector<qsizetype> { 0, 1, 3, 5, 7 }));
    EXPECT_EQ(next(0, u"x"), std::nullopt);
}

TEST(NextDeathTest, ThePositionAfterTheEndFails)
{
    // Position 3 is the end of "abc", where no character starts. The process must die with "next"
    // in its error output; an empty result would not do.
    EXPECT_DEATH(next(3, u"abc"), "next");
}

TEST(FourCharCode, PacksTheLowBytesOfFourScalars)
{
    // The first scalar lands in the highest byte: a, b, c, d are 0x61 to 0x64. A text without
    // exactly four scalars gives 0, as the next three lines show.
    EXPECT_EQ(fourCharCode(u"abcd"), 0x61626364u);
    EXPECT_EQ(fourCharCode(u"abc"), 0u);
    EXPECT_EQ(fourCharCode(u"abcde"), 0u);
    EXPECT_EQ(fourCharCode(u""), 0u);
    EXPECT_EQ(fourCharCode(u"ab\u0142d"), 0x61624264u); // U+0142 contributes 0x42
    EXPECT_EQ(fourCharCode(u"\U0001F600abc"), 0x00616263u); // one scalar, two code units
    EXPECT_EQ(fourCharCode(u"e\u0301ab"), 0x65016162u); // scalars, not characters
}

TEST(Nonbreaking, ReplacesOnlyPlainSpaces)
{
    // The tab and the em space U+2003 stay as they are; U+0020 alone becomes U+00A0.
    EXPECT_EQ(nonbreaking(u" a b\t\u2003"_s), u"\u00A0a\u00A0b\t\u2003"_s);
}

TEST(NormalizingHorizontalWhitespace, TurnsHorizontalSpacesIntoASpace)
{
    for (const char16_t c : { u'\t', u'\u00A0', u'\u2000', u'\u2003', u'\u200A' })
        EXPECT_EQ(normalizingHorizontalWhitespace(QStringView(&c, 1)), u" "_s) << int(c);
    // These come back unchanged. Among them are the spaces U+202F and U+3000, and a tab that
    // carries a combining mark and so is no longer a bare tab.
    for (const QString& c :
        { u"\u202F"_s, u"\n"_s, u"\r\n"_s, u"\u3000"_s, u"\u200B"_s, u"a"_s, u"\t\u0301"_s })
        EXPECT_EQ(normalizingHorizontalWhitespace(c), c);
}

TEST(AsciiDigitValue, OnlyForOneAsciiDigit)
{
    EXPECT_EQ(asciiDigitValue(u"7"), 7);
    EXPECT_EQ(asciiDigitValue(u"0"), 0);
    EXPECT_EQ(asciiDigitValue(u"9"), 9);
    // The fullwidth and Arabic-Indic sevens are digits in Unicode but not in ASCII. "/" and ":"
    // are the neighbours of "0" and "9" in ASCII, so they catch a range that is off by one.
    for (const QString& c : { u"a"_s, u"\uFF17"_s, u"\u0667"_s, u"\r\n"_s, u"/"_s, u":"_s, u"7\u0301"_s })
        EXPECT_EQ(asciiDigitValue(c), std::nullopt);
}

} // namespace
} // namespace vellumark
