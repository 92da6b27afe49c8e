/*
 * Checks how filters are combined, compared and printed, without evaluating them on any event. One
 * table joins filters with and_, or_ and negated and compares the outcome with a filter spelled
 * out through the factories. That comparison is meaningful only because equality looks at
 * structure, which a separate test establishes. The last table fixes the diagnostic text that
 * debugDescription gives, which also serves as the failure output here.
 */
#include <VellumarkCore/filter/EventFilter.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <limits>

namespace vellumark {

// Stands in namespace vellumark, outside the file scope, so that GoogleTest finds it by
// argument-dependent lookup for EventFilter. Failed comparisons then show readable filters instead
// of bytes.
void PrintTo(const EventFilter& filter, std::ostream* out)
{
    *out << filter.debugDescription().toStdString();
}

namespace VELLUMARK_FILE_SCOPE {

using F = EventFilter;

// Three criteria of different kinds, so a swapped, lost or repeated operand in a combined filter
// shows up as inequality.
const F a = F::textContains(QStringLiteral("a"));
const F b = F::hasTag(QStringLiteral("b"));
const F c = F::isType(EventDurationType::span);

struct CombinationCase {
    const char* name;
    // The outcome of the operation under test; the row's other filter is written out with
    // factories, which do not simplify.
    F result;
    F expected;
};

void PrintTo(const CombinationCase& c, std::ostream* out)
{
    *out << c.name;
}

class FilterCombination : public ::testing::TestWithParam<CombinationCase> { };

TEST_P(FilterCombination, Simplifies)
{
    EXPECT_EQ(GetParam().result, GetParam().expected);
}

// For and_, any() is neutral and none() wins; for or_ it is the other way round. A list of the
// same kind is spliced in, keeping the order of operands, but one level deep: a joined with
// allof(allof(b), c) gives allof(a, allof(b), c). A list of the other kind is kept whole as one
// member. negated() strips a single not_ when there is one, so not(not(a)) becomes not(a), and it
// swaps any() and none().
INSTANTIATE_TEST_SUITE_P(Cases, FilterCombination,
    ::testing::Values(CombinationCase { "any_and_x", F::any().and_(a), a },
        CombinationCase { "x_and_any", a.and_(F::any()), a },
        CombinationCase { "none_and_any", F::none().and_(F::any()), F::none() },
        CombinationCase { "x_and_none", a.and_(F::none()), F::none() },
        CombinationCase { "none_or_x", F::none().or_(a), a },
        CombinationCase { "x_or_none", a.or_(F::none()), a },
        CombinationCase { "any_or_none", F::any().or_(F::none()), F::any() },
        CombinationCase { "none_or_any", F::none().or_(F::any()), F::any() },
        CombinationCase { "allof_and_x", F::allof({ a, b }).and_(c), F::allof({ a, b, c }) },
        CombinationCase { "x_and_allof", a.and_(F::allof({ b, c })), F::allof({ a, b, c }) },
        CombinationCase { "allof_and_allof", F::allof({ a }).and_(F::allof({ b })), F::allof({ a, b }) },
        CombinationCase {
            "anyof_and_x_not_merged", F::anyof({ a, b }).and_(c), F::allof({ F::anyof({ a, b }), c }) },
        CombinationCase { "nested_allof_stays", a.and_(F::allof({ F::allof({ b }), c })),
            F::allof({ a, F::allof({ b }), c }) },
        CombinationCase { "anyof_or_anyof", F::anyof({ a }).or_(F::anyof({ b, c })), F::anyof({ a, b, c }) },
        CombinationCase {
            "allof_or_x_not_merged", F::allof({ a, b }).or_(c), F::anyof({ F::allof({ a, b }), c }) },
        CombinationCase { "negated_not", F::not_(a).negated(), a },
        CombinationCase { "negated_double_not", F::not_(F::not_(a)).negated(), F::not_(a) },
        CombinationCase { "negated_any", F::any().negated(), F::none() },
        CombinationCase { "negated_none", F::none().negated(), F::any() },
        CombinationCase { "negated_other", a.negated(), F::not_(a) }),
    [](const auto& info) { return std::string(info.param.name); });

// Filters that select the same events can still be unequal: order of members, lists of one and
// double negation all count. An empty "any of" matches nothing, as none() does, yet differs from
// it. Code that wants equivalent filters to compare equal has to simplify them first.
TEST(EventFilter, EqualityIsStructural)
{
    EXPECT_NE(a.and_(b), b.and_(a));
    EXPECT_NE(F::anyof({ a }), a);
    EXPECT_NE(F::anyof({}), F::none());
    EXPECT_NE(F::allof({}), F::any());
    EXPECT_NE(F::not_(F::not_(a)), a);
    // The same text under another kind of criterion is a different filter, and tag names keep
    // their case.
    EXPECT_NE(F::hasTag(QStringLiteral("a")), a);
    EXPECT_NE(F::hasTag(QStringLiteral("Work")), F::hasTag(QStringLiteral("work")));
    // Canonically equivalent texts are equal.
    EXPECT_EQ(F::textContains(QStringLiteral("caf\u00E9")), F::textContains(QStringLiteral("cafe\u0301")));
    const F::PropertyID p(QStringLiteral("P1"));
    EXPECT_EQ(F::customNumericPropertyInRange(p, { 1, 2 }), F::customNumericPropertyInRange(p, { 1, 2 }));
    EXPECT_NE(F::customNumericPropertyInRange(p, { 1, 2 }), F::customNumericPropertyInRange(p, { 1, 3 }));
    // Property and text agree here; the operator alone makes the difference.
    EXPECT_NE(F::customStringPropertyEquals(p, QStringLiteral("x")),
        F::customStringPropertyContains(p, QStringLiteral("x")));
    EXPECT_EQ(F::startsBefore(DateValue(2024, 5, 1)), F::startsBefore(DateValue(2024, 5, 1)));
    EXPECT_NE(F::startsBefore(DateValue(2024, 5, 1)), F::endsOnOrAfter(DateValue(2024, 5, 1)));
}

struct TextFormCase {
    const char* name;
    F filter;
    const char* text;
};

void PrintTo(const TextFormCase& c, std::ostream* out)
{
    *out << c.name;
}

class FilterTextForm : public ::testing::TestWithParam<TextFormCase> { };

// The expected text is read as UTF-8 because the form of none() is not ASCII.
TEST_P(FilterTextForm, Prints)
{
    EXPECT_EQ(GetParam().filter.debugDescription(), QString::fromUtf8(GetParam().text));
}

// Marks an open end of a numeric range, printed as "inf" or "-inf".
constexpr double infinity = std::numeric_limits<double>::infinity();
const F::PropertyID p3(QStringLiteral("P3"));

INSTANTIATE_TEST_SUITE_P(Cases, FilterTextForm,
    ::testing::Values(
        TextFormCase { "all_and_not",
            F::allof({ F::hasTag(QStringLiteral("work")), F::not_(F::isType(EventDurationType::span)) }),
            "all(tag(work) & not(is(span)))" },
        TextFormCase {
            "any_of", F::anyof({ a, F::isType(EventDurationType::point) }), "any(text(\"a\") | is(point))" },
        TextFormCase { "before_negative_year", F::startsBefore(DateValue(-44, 3, 15)), "<!-0044-03-15" },
        TextFormCase { "on_or_after", F::endsOnOrAfter(DateValue(2024, 5, 1)), ">=!2024-05-01" },
        TextFormCase { "range_to_half", F::customNumericPropertyInRange(p3, { -infinity, 4.5 }),
            "nprop_in(P3, -inf...4.5)" },
        TextFormCase { "range_whole_numbers", F::customNumericPropertyInRange(p3, { 999.5, 1e20 }),
            "nprop_in(P3, 999.5...100000000000000000000.0)" },
        TextFormCase { "range_to_infinity", F::customNumericPropertyInRange(p3, { 0, infinity }),
            "nprop_in(P3, 0.0...inf)" },
        TextFormCase { "string_equals", F::customStringPropertyEquals(p3, QStringLiteral("done")),
            "sprop_eq(P3, done)" },
        TextFormCase { "string_contains", F::customStringPropertyContains(p3, QStringLiteral("x y")),
            "sprop_contains(P3, x y)" },
        TextFormCase {
            "section_text", F::withinSectionMatching(QStringLiteral("Big Projects")), "in(Big Projects)" },
        TextFormCase { "section_tag_bracketed", F::withinSectionWithTag(QStringLiteral("big plans")),
            "intag(#[big plans])" },
        TextFormCase { "section_tag_unwritable", F::withinSectionWithTag(QStringLiteral("a]b")), "intag()" },
        TextFormCase { "text_escapes", F::textContains(QStringLiteral("say \"hi\"\\\n\x01")),
            "text(\"say \\\"hi\\\"\\\\\\n\\u{1}\")" },
        TextFormCase { "any", F::any(), "*" }, TextFormCase { "none", F::none(), "∅" },
        TextFormCase { "empty_all", F::allof({}), "all()" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
