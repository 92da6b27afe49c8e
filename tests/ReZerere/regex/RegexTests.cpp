/*
 * Checks how a pattern finds its first match in a string, how the groups of that match are read,
 * and how a list of handlers is tried in turn. A table of pattern and string pairs feeds one
 * parameterised test, and the tests after it start from a match and read its text, range and
 * groups by number or name. Unescaped blanks and number sign comments in a pattern are not part of
 * what it matches. A pattern that cannot be compiled acts like one that finds nothing, so callers
 * see an empty result and not an error.
 */
#include "support/CaseNames.h"

#include <ReZerere/regex/Regex.h>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct MatchCase {
    const char* name;
    const char* pattern;
    QString string;
    std::optional<QString> expectedText; // none: no match
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class RegexMatchCases : public ::testing::TestWithParam<MatchCase> { };

TEST_P(RegexMatchCases, FindsTheFirstMatchWithCommentsAndWhitespaceAllowed)
{
    const MatchCase& c = GetParam();
    const std::optional<Regex::Match> found = Regex(c.pattern).match(c.string);
    // Presence is compared first and ends the test on a difference, so the expected text is only
    // dereferenced below when both sides have a value.
    ASSERT_EQ(found.has_value(), c.expectedText.has_value());
    if (found) {
        EXPECT_EQ(found->text(), *c.expectedText);
    }
}

// In NumberSignStartsComment the comment runs up to the line break and the blank after it is
// skipped, which leaves the pattern ac. That is found in xacb at position 1.
INSTANTIATE_TEST_SUITE_P(Patterns, RegexMatchCases,
    ::testing::Values(MatchCase { "SpacesInPatternIgnored", "a b", "xaby", "ab" },
        MatchCase { "SpacesInPatternNotMatched", "a b", "a b", std::nullopt },
        MatchCase { "EscapedSpaceMatches", "a\\ b", "a b", "a b" },
        MatchCase { "NumberSignStartsComment", "a # then b\n c", "xacb", "ac" },
        MatchCase { "EscapedNumberSignMatches", "\\#\\d", "x#1", "#1" },
        MatchCase { "CaseSensitive", "abc", "ABC", std::nullopt },
        MatchCase { "FirstOfSeveral", "\\d+", "a12b345", "12" },
        MatchCase { "LoneParenthesisNeverMatches", "(", "(", std::nullopt },
        MatchCase { "UnbalancedClassNeverMatches", "[a", "[a", std::nullopt },
        MatchCase { "EmptyString", "x*", "", "" }),
    test::PrintedName());

TEST(Regex, ReadsGroupsOfAMatch)
{
    const Regex regex = "(\\d+)-(\\d+)";
    const std::optional<Regex::Match> found = regex.match(QStringLiteral("from 10-20 on"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->text(), "10-20");
    // The range is half open: five characters stand before the match and it is five long, so it
    // runs from 5 up to but not including 10.
    EXPECT_EQ(found->range(), (Regex::Match::Range { 5, 10 }));
    EXPECT_EQ((*found)[0], "10-20");
    EXPECT_EQ((*found)[1], "10");
    EXPECT_EQ((*found)[2], "20");
    // Group numbers outside 0 to 2 give an empty result, even a negative one, so callers need no
    // bounds check.
    EXPECT_EQ((*found)[3], std::nullopt);
    EXPECT_EQ((*found)[-1], std::nullopt);
    // With groups in the pattern, extract gives the first group. Without groups it gives the whole
    // match.
    EXPECT_EQ(extract(QStringLiteral("10-20"), regex), "10");
}

TEST(Regex, PatternWithoutGroups)
{
    const std::optional<Regex::Match> found = match(QStringLiteral("abc"), "b");
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)[1], std::nullopt);
    EXPECT_EQ(extract(QStringLiteral("abc"), "b"), "b");
    EXPECT_EQ(extract(QStringLiteral("abc"), "z"), std::nullopt);
    EXPECT_EQ(extract(QStringLiteral("abc"), "("), std::nullopt);
}

TEST(Regex, GroupsThatTookNoPart)
{
    const std::optional<Regex::Match> found = Regex("(a)|(b)").match(QStringLiteral("b"));
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)[1], std::nullopt);
    EXPECT_EQ((*found)[2], "b");
    // Group 1 exists but did not take part: the whole match stands in for it.
    EXPECT_EQ(extract(QStringLiteral("b"), "(a)|(b)"), "b");
    // An empty group that took part is an empty text, not none.
    EXPECT_EQ(Regex("x(y?)").match(QStringLiteral("x"))->operator[](1), "");
}

TEST(Regex, NamedGroups)
{
    // The blanks around the hyphens are ignored, so the pattern fits a date written without them.
    // The optional last part is absent from the string, and its named group then reads the same as
    // a name that does not exist.
    const Regex regex = "(?<year>\\d{4}) - (?<month>\\d\\d) (?: - (?<day>\\d\\d))?";
    const std::optional<Regex::Match> found = regex.match(QStringLiteral("1969-07"));
    ASSERT_TRUE(found);
    EXPECT_EQ((*found)[QStringLiteral("year")], "1969");
    EXPECT_EQ((*found)[QStringLiteral("month")], "07");
    EXPECT_EQ((*found)[QStringLiteral("day")], std::nullopt);
    EXPECT_EQ((*found)[QStringLiteral("hour")], std::nullopt);
}

TEST(Regex, RangesCountUtf16CodeUnits)
{
    // The emoji takes units 0 and 1, the accented letter unit 2 and the b unit 3, which puts the
    // match at 2 to 4.
    const QString string = QStringLiteral("\U0001F600\u00E9b");
    const std::optional<Regex::Match> found = Regex("(.)b").match(string);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->range(), (Regex::Match::Range { 2, 4 }));
    EXPECT_EQ((*found)[1], QStringLiteral("\u00E9"));
    // A character outside the basic plane is one character to the engine.
    EXPECT_EQ(Regex("^.$").match(QStringLiteral("\U0001F600"))->text(), QStringLiteral("\U0001F600"));
}

TEST(MatchFirst, RunsOnlyTheFirstMatchingHandler)
{
    std::vector<QString> calls;
    // The invalid pattern is passed over and the digits-only one fails on the letters. The third
    // matches and ends the search, so the last handler does not run although its pattern would
    // match too.
    matchFirst(QStringLiteral("key=42"),
        {
            { "(", [&](const Regex::Match&) { calls.push_back(QStringLiteral("invalid")); } },
            { "^\\d+$", [&](const Regex::Match&) { calls.push_back(QStringLiteral("number")); } },
            { "(\\w+)=(\\d+)", [&](const Regex::Match& m) { calls.push_back(*m[2]); } },
            { "key", [&](const Regex::Match&) { calls.push_back(QStringLiteral("key")); } },
        });
    EXPECT_EQ(calls, std::vector<QString> { QStringLiteral("42") });
}

TEST(MatchFirst, DoesNothingWithoutAMatch)
{
    int calls = 0;
    matchFirst(QStringLiteral("abc"), {});
    matchFirst(QStringLiteral("abc"), { { "z", [&](const Regex::Match&) { ++calls; } } });
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace vellumark
