/*
 * Reads filter text with EventFilterParser and checks the resulting filter, or the error when the
 * text is refused. Accepted texts are compared in two ways: by the filter's diagnostic form and by
 * the fixture events that eventsMatching selects with it, so a row shows both structure and
 * effect. Refused texts are compared by error kind, detail and range. These tables share one
 * constant fixture, which supplies the events, sections and custom properties. Further tests cover
 * nesting depth, long input, EventFilterInput, which keeps the text beside its filter, and an
 * entry point that returns errors instead of throwing them.
 */
#include "FilterFixture.h"

#include <VellumarkCore/filter/EventFilterEvaluation.h>
#include <VellumarkCore/filter/EventFilterInput.h>
#include <VellumarkCore/filter/EventFilterParser.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <variant>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::FilterFixture;
using ErrorCase = InputError::ErrorType::Case;

// Built on the first call and then shared by the tests. It is handed out as const because a change
// made by one test would show up in the expected matches of others.
const FilterFixture& fixture()
{
    static const FilterFixture shared;
    return shared;
}

// Fixes the locale so that dates and quotation marks read the same on every machine. The fixture's
// properties let "[Budget]" resolve to P1 and "[Status]" to P2; without them such rows would fail
// as unknown names. Each call gives a fresh parser, so nothing carries over from one text to the
// next.
EventFilterParser englishParser()
{
    return EventFilterParser(
        LocaleChoice::use(QStringLiteral("en_US")), TimeContext::standard(), fixture().customProps);
}

// Filter text, the filter it reads as (in its diagnostic text form) and the
// fixture's events that match it, in section-tree order.
struct ParseCase {
    // Becomes part of the GoogleTest name, so it must be unique within the table and consist of
    // letters, digits and underscores.
    const char* name;
    const char* text;
    // Compared character by character, so the order and nesting of members count, not just the
    // meaning.
    const char* filter;
    // Event ids separated by spaces, in listing order; empty when nothing matches.
    const char* matches;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing row.
// Without it the struct would be shown as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.name << " «" << c.text << "»";
}

class FilterText : public ::testing::TestWithParam<ParseCase> { };

// Parses the row's text once and checks the result twice. Both checks are non-fatal, so a row with
// the wrong structure still reports which events it selected.
TEST_P(FilterText, ParsesAndSelects)
{
    const ParseCase& c = GetParam();
    // Some accepted rows are read only in part. In "a \"\" b" the empty quotes read as nothing,
    // the parse ends there without an error, and the filter is just text("a"). An unexpected
    // closing parenthesis, by contrast, is refused, as the error table shows.
    const EventFilter filter = englishParser().parse(QString::fromUtf8(c.text));
    // The form shows how dates are reduced to two comparisons, "starts before" and "ends on or
    // after". A year stands for all its days, so "<= 2024" becomes "<!2025-01-01" and "> 2024"
    // becomes ">=!2025-01-01", while "< 2024" and ">= 2024" use 2024-01-01. Groups of the same
    // kind are merged: "(a b) c" prints as one list of three members.
    EXPECT_EQ(filter.debugDescription(), QString::fromUtf8(c.filter));
    const auto matching = eventsMatching(filter, fixture().events, fixture().sections);
    // The matches reveal what the structure alone does not. "[Status] /= done" selects E3 and E5,
    // which "[Status] =" also selects, so a negated comparison takes in events whose status is
    // missing or empty.
    EXPECT_EQ(FilterFixture::ids(matching), QString::fromUtf8(c.matches));
}

// Numbers are matched with a tolerance of half the last digit of the property. Budget has whole
// numbers, so "= 5" becomes 4.5...5.5, ">=1000" starts at 999.5 and "< 10" ends at 9.5. Cost has
// two decimals, so "= 5" becomes 4.995...5.005. The "≠" and "/=" rows are the equality criterion
// wrapped in a negation. An unquoted value is a single word: in "[Status] = In progress" the
// second word becomes a separate text criterion, and quotes would be needed to keep the two
// together.
INSTANTIATE_TEST_SUITE_P(Cases, FilterText,
    ::testing::Values(
        // Empty and blank texts filter nothing; the orphaned E4 is never listed.
        ParseCase { "empty", "", "*", "E3 E5 E1 E2" }, ParseCase { "blank", "  \t ", "*", "E3 E5 E1 E2" },
        ParseCase { "word", "work", "text(\"work\")", "E1" },
        ParseCase { "two_words", "Work  Plan", "all(text(\"Work\") & text(\"Plan\"))", "E1" },
        ParseCase { "ascii_quoted", "\"Work Plan\"", "text(\"Work Plan\")", "E1" },
        ParseCase { "locale_quoted", "“Work Plan”", "text(\"Work Plan\")", "E1" },
        ParseCase { "unclosed_quote", "\"abc", "text(\"abc\")", "" },
        ParseCase { "diacritics_ignored", "cafe", "text(\"cafe\")", "E3 E2" },
        // Precedence: side by side binds tighter than "|"; "~" takes one term.
        ParseCase {
            "or_then_and", "a | b c", "any(text(\"a\") | all(text(\"b\") & text(\"c\")))", "E3 E5 E1 E2" },
        ParseCase {
            "and_then_or", "a b | c", "any(all(text(\"a\") & text(\"b\")) | text(\"c\"))", "E3 E5 E2" },
        ParseCase { "group", "(a | b) c", "all(any(text(\"a\") | text(\"b\")) & text(\"c\"))", "E3 E2" },
        ParseCase { "group_spliced", "(a b) c", "all(text(\"a\") & text(\"b\") & text(\"c\"))", "E2" },
        ParseCase { "alternatives_spliced", "(a | b) | c", "any(text(\"a\") | text(\"b\") | text(\"c\"))",
            "E3 E5 E1 E2" },
        ParseCase { "negation_binds_one_term", "~a b", "all(not(text(\"a\")) & text(\"b\"))", "" },
        ParseCase { "negated_group", "~(a b)", "not(all(text(\"a\") & text(\"b\")))", "E3 E1" },
        ParseCase { "negated_group_kept", "~(a b) c",
            "all(not(all(text(\"a\") & text(\"b\"))) & text(\"c\"))", "E3" },
        ParseCase { "double_negation", "~~a", "not(not(text(\"a\")))", "E3 E5 E1 E2" },
        ParseCase { "negation_inside_word", "a~b", "all(text(\"a\") & not(text(\"b\")))", "E3 E1" },
        // Tags.
        ParseCase { "tag", "#work", "tag(work)", "E1" },
        ParseCase { "tag_then_text", "#work.", "all(tag(work) & text(\".\"))", "" },
        ParseCase { "bracketed_tag_inline", "#[big plans]", "tag(big plans)", "E2" },
        ParseCase { "bracketed_tag_trimmed", "#[ big plans ]", "tag(big plans)", "E2" },
        ParseCase { "bracketed_tag_unclosed", "#[big pl", "tag(big pl)", "" },
        ParseCase { "hash_digit", "#2024", "text(\"024\")", "" },
        ParseCase { "hash_space", "# work", "text(\"work\")", "E1" },
        ParseCase { "hash_inside_word", "a#b", "text(\"a#b\")", "" },
        ParseCase { "tag_is_exact", "#cafe", "tag(cafe)", "" }, ParseCase { "none", "∅", "∅", "" },
        ParseCase { "text_and_none", "a ∅", "all(text(\"a\") & ∅)", "" },
        // Keywords.
        ParseCase { "is_point", "is:point", "is(point)", "E5 E2" },
        ParseCase { "is_span_any_case", "IS: Span", "is(span)", "E3 E1" },
        ParseCase { "is_pointy", "is:pointy", "all(is(point) & text(\"y\"))", "" },
        ParseCase { "in_section", "in:Projects", "in(Projects)", "E5 E1" },
        ParseCase { "in_section_tag", "in:#client", "intag(#client)", "E5 E1" },
        ParseCase { "in_inline_section_tag", "in:#errands", "intag(#errands)", "E2" },
        ParseCase { "in_quoted", "in: \"Big Projects\"", "in(Big Projects)", "E1" },
        ParseCase { "in_before_curly_quote", "in:“Work”", "text(\"in:“Work”\")", "" },
        // A term that reads as nothing ends the parse.
        ParseCase { "empty_quotes_stop", "a \"\" b", "text(\"a\")", "E3 E5 E1 E2" },
        ParseCase { "empty_group_stops", "a () b", "text(\"a\")", "E3 E5 E1 E2" },
        ParseCase { "hash_digit_stops", "a #5 b", "text(\"a\")", "E3 E5 E1 E2" },
        ParseCase { "empty_alternative_stops", "a | | b", "text(\"a\")", "E3 E5 E1 E2" },
        ParseCase { "leading_bar", "| a", "*", "E3 E5 E1 E2" },
        ParseCase { "trailing_bar", "a | ", "text(\"a\")", "E3 E5 E1 E2" },
        // Date comparisons (2024 read as a year).
        ParseCase { "before_year", "<2024", "<!2024-01-01", "E3" },
        ParseCase { "before_year_spaced", "< 2024", "<!2024-01-01", "E3" },
        ParseCase { "not_after_year", "<= 2024", "<!2025-01-01", "E3 E1 E2" },
        ParseCase { "not_after_year_symbol", "≤2024", "<!2025-01-01", "E3 E1 E2" },
        ParseCase { "after_year", ">2024", ">=!2025-01-01", "E5" },
        ParseCase { "from_year", ">= 2024", ">=!2024-01-01", "E5 E1 E2" },
        ParseCase { "quoted_date", "< “May 1, 2024”", "<!2024-05-01", "E3 E1" },
        // Custom property criteria.
        ParseCase { "number_equal", "[Budget] = 5", "nprop_in(P1, 4.5...5.5)", "E3 E5" },
        ParseCase { "number_at_least", "[budget]>=1000", "nprop_in(P1, 999.5...inf)", "E1" },
        ParseCase { "number_below", "[ Budget ] < 10", "nprop_in(P1, -inf...9.5)", "E3 E5" },
        ParseCase { "number_not_equal", "[Budget] ≠ 5", "not(nprop_in(P1, 4.5...5.5))", "E1 E2" },
        ParseCase { "number_two_digits", "[Cost] = 5", "nprop_in(P3, 4.995...5.005)", "" },
        ParseCase { "string_equal", "[Status] = done", "sprop_eq(P2, done)", "E1" },
        ParseCase { "string_equal_ignores_case", "[Status] = DONE", "sprop_eq(P2, DONE)", "E1" },
        ParseCase { "string_equal_keeps_accents", "[Status] = dóne", "sprop_eq(P2, dóne)", "" },
        ParseCase { "string_equal_empty", "[Status] =", "sprop_eq(P2, )", "E3 E5" },
        ParseCase { "string_not_equal", "[Status] /= done", "not(sprop_eq(P2, done))", "E3 E5 E2" },
        ParseCase { "string_contains", "[Status] contains PROG", "sprop_contains(P2, PROG)", "E2" },
        ParseCase { "string_value_is_one_word", "[Status] = In progress",
            "all(sprop_eq(P2, In) & text(\"progress\"))", "" }),
    [](const auto& info) { return std::string(info.param.name); });

// Filter text that is refused: the error kind, its text detail and the
// offending range in UTF-16 offsets.
struct ErrorCaseRow {
    const char* name;
    // A QString, so that the offsets below count the very units the parser sees and long texts can
    // be built by repetition.
    QString text;
    ErrorCase error;
    // What the error's text() should return, such as the date that could not be read; empty for
    // kinds that carry no detail. Both "<=" and "≤" are reported as "≤".
    const char* detail;
    // The range is half-open. In "(a))" the surplus parenthesis is the fourth unit, giving 3 to 4.
    qsizetype lower;
    qsizetype upper;
};

// Prints the name alone, since some texts run to hundreds of characters.
void PrintTo(const ErrorCaseRow& c, std::ostream* out)
{
    *out << c.name;
}

class FilterTextError : public ::testing::TestWithParam<ErrorCaseRow> { };

TEST_P(FilterTextError, IsRefusedWithRange)
{
    const ErrorCaseRow& c = GetParam();
    // A try block rather than EXPECT_THROW, because the fields of the exception are examined. If
    // parse returns normally, the row fails and prints the filter that was read.
    try {
        const EventFilter filter = englishParser().parse(c.text);
        ADD_FAILURE() << "parsed as " << filter.debugDescription().toStdString();
    } catch (const InputError& error) {
        EXPECT_EQ(error.error.errorCase(), c.error) << error.errorDescription().toStdString();
        EXPECT_EQ(error.error.text(), QString::fromUtf8(c.detail));
        // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
        // comma inside the braces.
        EXPECT_EQ(error.range, (InputError::Range { c.lower, c.upper }));
        // These three must stay unset: a single filter text has no rows or columns, and the range
        // already marks the place.
        EXPECT_FALSE(error.rowNumber || error.columnNumber || error.offendingText);
    }
}

// The range points at what the user has to change. A missing operand marks the operator, with any
// blanks after it: "> " gives 0 to 2. A property without a usable operator or value marks the
// bracketed name, 0 to 8 for "[Budget]". A bad number marks the value including its quotes, 11 to
// 16 for "\"5 x\"". For dates the detail and the range differ: "< foo bar" names "foo" but marks
// everything up to the end, 2 to 9. In the depth rows offset 200 is the 201st opening parenthesis
// or "~".
INSTANTIATE_TEST_SUITE_P(Cases, FilterTextError,
    ::testing::Values(ErrorCaseRow { "unterminated_group", QStringLiteral("(a"),
                          ErrorCase::unterminatedOpenParen, "", 0, 1 },
        ErrorCaseRow { "close_after_term", QStringLiteral("a)"), ErrorCase::unmatchedCloseParen, "", 1, 2 },
        ErrorCaseRow {
            "close_between_terms", QStringLiteral("a ) b"), ErrorCase::unmatchedCloseParen, "", 2, 3 },
        ErrorCaseRow { "extra_close", QStringLiteral("(a))"), ErrorCase::unmatchedCloseParen, "", 3, 4 },
        ErrorCaseRow { "lone_negation", QStringLiteral("~"), ErrorCase::negationWithoutOperand, "", 0, 1 },
        ErrorCaseRow {
            "trailing_negation", QStringLiteral("a ~"), ErrorCase::negationWithoutOperand, "", 2, 3 },
        ErrorCaseRow { "negated_close", QStringLiteral("~)"), ErrorCase::negationWithoutOperand, "", 0, 1 },
        ErrorCaseRow { "is_alone", QStringLiteral("is:"), ErrorCase::isTypeWithoutType, "", 0, 3 },
        ErrorCaseRow {
            "is_unknown_type", QStringLiteral("is:event"), ErrorCase::isTypeWithoutType, "", 0, 3 },
        ErrorCaseRow { "in_alone", QStringLiteral("in:"), ErrorCase::inOperatorWithoutSection, "", 0, 3 },
        ErrorCaseRow { "before_nothing", QStringLiteral("<"), ErrorCase::dateOperatorWithoutDate, "<", 0, 1 },
        ErrorCaseRow {
            "not_after_nothing", QStringLiteral("<="), ErrorCase::dateOperatorWithoutDate, "≤", 0, 2 },
        ErrorCaseRow {
            "not_after_symbol_space", QStringLiteral("≤ "), ErrorCase::dateOperatorWithoutDate, "≤", 0, 2 },
        ErrorCaseRow { "after_nothing", QStringLiteral("> "), ErrorCase::dateOperatorWithoutDate, ">", 0, 2 },
        ErrorCaseRow { "not_a_date", QStringLiteral("<=x"), ErrorCase::invalidDate, "x", 2, 3 },
        ErrorCaseRow {
            "date_range_to_end", QStringLiteral("< foo bar"), ErrorCase::invalidDate, "foo", 2, 9 },
        ErrorCaseRow { "number_contains", QStringLiteral("[Budget] contains 5"),
            ErrorCase::customPropertyWithoutPattern, "", 0, 8 },
        ErrorCaseRow { "number_no_operator", QStringLiteral("[Budget]"),
            ErrorCase::customPropertyWithoutPattern, "", 0, 8 },
        ErrorCaseRow { "number_no_value", QStringLiteral("[Budget] ="),
            ErrorCase::customPropertyWithoutPattern, "", 0, 8 },
        ErrorCaseRow { "number_word", QStringLiteral("[Budget] = five"),
            ErrorCase::expectedNumberForThisOperator, "", 11, 15 },
        ErrorCaseRow { "number_quoted_word", QStringLiteral("[Budget] = \"5 x\""),
            ErrorCase::expectedNumberForThisOperator, "", 11, 16 },
        ErrorCaseRow { "number_nan", QStringLiteral("[Budget] = NaN"),
            ErrorCase::expectedNumberForThisOperator, "", 11, 14 },
        ErrorCaseRow { "string_contains_nothing", QStringLiteral("[Status] contains"),
            ErrorCase::customPropertyWithoutPattern, "", 0, 8 },
        ErrorCaseRow { "string_comparison", QStringLiteral("[Status] > 3"),
            ErrorCase::numericOperatorNotAvailableOnString, "", 9, 10 },
        ErrorCaseRow { "string_no_operator", QStringLiteral("[Status] is done"),
            ErrorCase::customPropertyWithoutPattern, "", 0, 8 },
        ErrorCaseRow { "unknown_property", QStringLiteral("[Nonexistent] = 1"),
            ErrorCase::unknownCustomPropertyName, "", 0, 13 },
        ErrorCaseRow { "unclosed_property", QStringLiteral("[Status"),
            ErrorCase::customPropertyWithoutPattern, "", 0, 7 },
        // Nesting deeper than the parser allows is refused at the first
        // group or negation too many.
        ErrorCaseRow { "groups_too_deep", QString(201, u'(') + u'a' + QString(201, u')'),
            ErrorCase::fnUnexpected, "(", 200, 201 },
        ErrorCaseRow {
            "negations_too_deep", QString(300, u'~') + u'a', ErrorCase::fnUnexpected, "~", 200, 201 }),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the "groups_too_deep" row: 200 levels are accepted, 201 are not. A group
// around a single term leaves no trace, so all 200 disappear and the plain text criterion remains.
TEST(FilterText, NestingUpToTheLimitIsRead)
{
    const QString text = QString(200, u'(') + u'a' + QString(200, u')');
    EXPECT_EQ(englishParser().parse(text), EventFilter::textContains(QStringLiteral("a")));
}

TEST(FilterText, RangesCountUtf16OfTheWholeText)
{
    // An emoji (two UTF-16 units) before the offending parenthesis.
    try {
        englishParser().parse(QStringLiteral("\U0001F600 a)"));
        FAIL();
    } catch (const InputError& error) {
        // The emoji takes offsets 0 and 1, the space 2 and "a" 3, which puts the parenthesis at 4.
        // Counting whole characters would give 3 to 4 instead.
        EXPECT_EQ(error.range, (InputError::Range { 4, 5 }));
    }
}

TEST(FilterText, LongTextReadsInOnePass)
{
    // 20 000 alternatives of two words each; a quadratic reader would take minutes.
    QString text;
    // The text ends in a dangling " | ", which the parser drops as in the "trailing_bar" row, so
    // the count below is exactly the number of rounds.
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("w%1 \"x y\" | ").arg(i);
    const EventFilter filter = englishParser().parse(text);
    // Fatal, since the member count means something only for an "any of" filter. The alternatives
    // must also sit in one flat list: nested pairs would give two members instead of 20 000.
    ASSERT_EQ(filter.kind(), EventFilter::Case::anyof);
    EXPECT_EQ(filter.members().size(), 20000u);
}

TEST(EventFilterInput, FromTextKeepsTextAndOptions)
{
    const auto locale = LocaleChoice::use(QStringLiteral("en_US"));
    const auto input = EventFilterInput::fromString(
        QStringLiteral("#work"), locale, TimeContext::standard(), fixture().customProps);
    EXPECT_EQ(input.string, QStringLiteral("#work"));
    EXPECT_EQ(input.filter, EventFilter::hasTag(QStringLiteral("work")));
    // Hiding sections without matches is the default. Passing false as the last argument, as in
    // the next check, leaves the options empty.
    EXPECT_EQ(input.options, FilteringOptions::hideSectionsWithoutMatches);
    EXPECT_TRUE(
        EventFilterInput::fromString(QStringLiteral("#work"), locale, TimeContext::standard(), {}, false)
            .options.isEmpty());
    // Blank text gives the filter that lets everything through. No custom properties are needed
    // here, because the text names none.
    EXPECT_EQ(EventFilterInput::fromString(QStringLiteral(" "), locale, TimeContext::standard(), {}).filter,
        EventFilter::any());
    // The parser's error passes through to the caller; fromString does not turn it into an empty
    // filter.
    EXPECT_THROW(
        EventFilterInput::fromString(QStringLiteral("(a"), locale, TimeContext::standard(), {}), InputError);
}

// Both comparisons use the same string and filter, so the options alone decide. This shows that
// they take part in equality and that the empty input has options set.
TEST(EventFilterInput, EmptyInput)
{
    const EventFilterInput empty = EventFilterInput::empty();
    EXPECT_EQ(empty, (EventFilterInput { QString(), EventFilter::any(), FilteringOptions(1) }));
    EXPECT_NE(empty, (EventFilterInput { QString(), EventFilter::any(), FilteringOptions() }));
}

TEST(FilterText, FuzzEntryPointReturnsErrorsAsValues)
{
    // The entry point takes no properties and brings its own. Its Budget has two decimals, hence
    // 4.995 to 5.005 where the fixture's Budget gives 4.5 to 5.5. If the text were refused,
    // std::get would throw and fail the test.
    EXPECT_EQ(std::get<EventFilter>(parseEventFilterTextForFuzzing(QStringLiteral("[Budget] = 5"))),
        EventFilter::customNumericPropertyInRange(FilterFixture::budget(), { 4.995, 5.005 }));
    const auto refused = parseEventFilterTextForFuzzing(QStringLiteral("(a"));
    // Fatal, because the std::get below would throw if the variant held a filter.
    ASSERT_TRUE(std::holds_alternative<InputError>(refused));
    EXPECT_EQ(std::get<InputError>(refused).error.errorCase(), ErrorCase::unterminatedOpenParen);
}

} // namespace
} // namespace vellumark
