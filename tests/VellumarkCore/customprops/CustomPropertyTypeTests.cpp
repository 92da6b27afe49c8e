/*
 * Covers one property type from its text form to its use on values. fromTextForm() and textForm()
 * must be inverse for canonical text, and malformed text must raise an InputError that names the
 * offending part. coerce() turns a stored value into one that fits the type, or reports that there
 * is none or that it cannot, and displayString() formats a value for a locale. Tables drive
 * parsing, refusals and coercion, while single tests cover equality, hashing and display.
 */
#include <VellumarkCore/customprops/CustomPropertyType.h>
#include <VellumarkCore/elements/InputError.h>

#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <QHashFunctions>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using Type = CustomPropertyType;
using Value = CustomPropertyValue;
using Result = CustomPropertyType::CoercionResult;
using C = InputError::ErrorType::Case;

// The text must be in canonical form, since the parsed type has to print back to exactly the same
// characters.
struct TextFormCase {
    const char* name;
    QString text;
    Type type;
};

class CustomPropertyTypeTextForm : public ::testing::TestWithParam<TextFormCase> { };

TEST_P(CustomPropertyTypeTextForm, ParsesAndPrintsBack)
{
    const TextFormCase& c = GetParam();
    const Type parsed = Type::fromTextForm(c.text);
    EXPECT_EQ(parsed, c.type);
    EXPECT_EQ(parsed.textForm(), c.text);
}

// An asterisk stands for a missing bound. A minimum above the maximum is kept as written, because
// parsing does not normalise. Bounds print without an exponent: 1e-7 becomes 0.0000001 and 1e20 is
// written out with all its zeros.
INSTANTIATE_TEST_SUITE_P(RoundTrips, CustomPropertyTypeTextForm,
    ::testing::Values(TextFormCase { "string", u"string"_s, Type::string() },
        TextFormCase { "number_unbounded", u"number(0,*,*)"_s, Type::number(0) },
        TextFormCase { "number_max_only", u"number(2,*,100)"_s, Type::number(2, std::nullopt, 100) },
        TextFormCase { "number_fraction_bound", u"number(3,-1.5,2)"_s, Type::number(3, -1.5, 2) },
        TextFormCase { "min_above_max", u"number(2,10,1)"_s, Type::number(2, 10, 1) },
        TextFormCase { "tiny_bound_without_exponent", u"number(1,0.0000001,*)"_s, Type::number(1, 1e-7) },
        TextFormCase { "huge_bound_without_exponent", u"number(1,*,100000000000000000000)"_s,
            Type::number(1, std::nullopt, 1e20) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CustomPropertyType, ReadingAcceptsSignedDigitCounts)
{
    // These spellings are read but not written: +2 means 2, -0 means 0 and 1e3 means 1000. They
    // would fail the round trip above, so they are checked in one direction only.
    EXPECT_EQ(Type::fromTextForm(u"number(+2,*,*)"_s), Type::number(2));
    EXPECT_EQ(Type::fromTextForm(u"number(-0,*,*)"_s), Type::number(0));
    EXPECT_EQ(Type::fromTextForm(u"number(2,1e3,*)"_s), Type::number(2, 1000));
}

TEST(CustomPropertyType, BoundsWithoutShortDecimalsReadBackExactly)
{
    // Values that need many digits, together with the largest and smallest positive doubles. The
    // printed text must hold enough digits to give back the identical double.
    for (const double bound : { 0.1, 1.0 / 3, -2.5e-300, std::numeric_limits<double>::max(),
             std::numeric_limits<double>::denorm_min() }) {
        const Type type = Type::number(4, bound, std::nullopt);
        // The first seven characters are "number(", whose own e would otherwise be taken for an
        // exponent.
        EXPECT_FALSE(type.textForm().mid(7).contains(u'e')) << type.textForm().toStdString();
        EXPECT_EQ(Type::fromTextForm(type.textForm()), type) << type.textForm().toStdString();
    }
}

// offendingText is the complete input or just the bad bound, depending on how far parsing got.
struct BadTextCase {
    const char* name;
    QString text;
    C kind;
    QString offendingText;
};

class CustomPropertyTypeBadText : public ::testing::TestWithParam<BadTextCase> { };

TEST_P(CustomPropertyTypeBadText, FailsWithTheKindAndOffendingText)
{
    const BadTextCase& c = GetParam();
    try {
        Type::fromTextForm(c.text);
        // Reached only when the bad text was accepted without an exception; the message then shows
        // which text it was.
        FAIL() << "accepted " << c.text.toStdString();
    } catch (const InputError& error) {
        EXPECT_EQ(error.error.errorCase(), c.kind);
        EXPECT_EQ(error.offendingText, c.offendingText);
        // A type parsed by itself has no position in a larger text, so range and row stay unset.
        EXPECT_EQ(error.range, std::nullopt);
        EXPECT_EQ(error.rowNumber, std::nullopt);
    }
}

// Anything other than string or a number with arguments is an unknown type, and case matters. A
// wrong argument count, a nested argument or a bad digit count is blamed on the whole text. A bad
// bound is reported alone, minimum before maximum: for number(2,abc,xyz) the error names abc.
INSTANTIATE_TEST_SUITE_P(Refusals, CustomPropertyTypeBadText,
    ::testing::Values(BadTextCase { "number_alone", u"number"_s, C::unknownPropertyType, u"number"_s },
        BadTextCase { "other_word", u"text"_s, C::unknownPropertyType, u"text"_s },
        BadTextCase { "capitalised", u"String"_s, C::unknownPropertyType, u"String"_s },
        BadTextCase { "string_with_arguments", u"string(1)"_s, C::unknownPropertyType, u"string(1)"_s },
        BadTextCase { "two_arguments", u"number(2,*)"_s, C::invalidPropertyTypeArgs, u"number(2,*)"_s },
        BadTextCase {
            "four_arguments", u"number(2,*,*,*)"_s, C::invalidPropertyTypeArgs, u"number(2,*,*,*)"_s },
        BadTextCase {
            "nested_argument", u"number(f(1),*,*)"_s, C::invalidPropertyTypeArgs, u"number(f(1),*,*)"_s },
        BadTextCase {
            "negative_digits", u"number(-1,*,*)"_s, C::invalidPropertyTypeArgs, u"number(-1,*,*)"_s },
        BadTextCase { "digit_count_overflow", u"number(99999999999999999999,*,*)"_s,
            C::invalidPropertyTypeArgs, u"number(99999999999999999999,*,*)"_s },
        BadTextCase { "fractional_digit_count", u"number(1.5,*,*)"_s, C::invalidPropertyTypeArgs,
            u"number(1.5,*,*)"_s },
        BadTextCase { "bad_min", u"number(2,abc,*)"_s, C::invalidPropertyTypeArgs, u"abc"_s },
        BadTextCase {
            "first_bad_bound_reported", u"number(2,abc,xyz)"_s, C::invalidPropertyTypeArgs, u"abc"_s },
        BadTextCase { "bad_max", u"number(2,*,1x)"_s, C::invalidPropertyTypeArgs, u"1x"_s }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CustomPropertyType, EqualityAndHashFollowTheBoundValues)
{
    EXPECT_EQ(Type::number(1, 0.0), Type::number(1, -0.0));
    // 0.0 and -0.0 compare equal, so their hashes must match too, or hashed containers would treat
    // equal types as different.
    EXPECT_EQ(qHash(Type::number(1, 0.0)), qHash(Type::number(1, -0.0)));
    const double nan = std::nan("");
    // As with plain doubles, a NaN bound is not equal even to itself.
    EXPECT_NE(Type::number(1, nan), Type::number(1, nan));
    // The same 5 is a minimum in one type and a maximum in the other, so the position of a bound
    // is part of the comparison.
    EXPECT_NE(Type::number(1, 5), Type::number(1, std::nullopt, 5));
    EXPECT_NE(Type::number(1), Type::number(2));
    EXPECT_NE(Type::string(), Type::number(0));
    EXPECT_EQ(Type::allUnparameterizedTypes(),
        (QList { Type::UnparameterizedType::string, Type::UnparameterizedType::number }));
}

// An expected result is one of three: a converted value, no value at all, or incompatible.
struct CoercionCase {
    const char* name;
    Value value;
    Type type;
    Result expected;
};

class CustomPropertyTypeCoercion : public ::testing::TestWithParam<CoercionCase> { };

TEST_P(CustomPropertyTypeCoercion, GivesTheConformingValue)
{
    const CoercionCase& c = GetParam();
    EXPECT_EQ(c.type.coerce(c.value), c.expected);
}

// Numbers are clamped but never rounded to the digit count. An empty string gives no value for a
// string type; for a number type it counts as 0 moved into the bounds, so a minimum of 3 gives 3
// and a maximum of -2 gives -2. Other strings must be a number from the first character to the
// last, with a point as decimal sign: 1e3 is read as 1000, while surrounding blanks, a trailing
// NUL and 1,5 are refused.
INSTANTIATE_TEST_SUITE_P(Table, CustomPropertyTypeCoercion,
    ::testing::Values(CoercionCase { "number_kept_unrounded", Value::number(3.14159), Type::number(2),
                          Result::of(Value::number(3.14159)) },
        CoercionCase { "number_clamped_to_min", Value::number(-4), Type::number(0, 1, 10),
            Result::of(Value::number(1)) },
        CoercionCase { "number_clamped_to_max", Value::number(40), Type::number(0, 1, 10),
            Result::of(Value::number(10)) },
        CoercionCase {
            "whole_number_to_string", Value::number(7), Type::string(), Result::of(Value::string(u"7"_s)) },
        CoercionCase {
            "fraction_to_string", Value::number(0.5), Type::string(), Result::of(Value::string(u"0.5"_s)) },
        CoercionCase { "empty_string_to_string", Value::string({}), Type::string(), Result::noValue() },
        CoercionCase { "string_to_string", Value::string(u"abc"_s), Type::string(),
            Result::of(Value::string(u"abc"_s)) },
        CoercionCase {
            "empty_string_to_min_3", Value::string({}), Type::number(0, 3), Result::of(Value::number(3)) },
        CoercionCase { "empty_string_to_max_minus_2", Value::string({}), Type::number(0, std::nullopt, -2),
            Result::of(Value::number(-2)) },
        CoercionCase {
            "empty_string_unbounded", Value::string({}), Type::number(0), Result::of(Value::number(0)) },
        CoercionCase {
            "exponent_string", Value::string(u"1e3"_s), Type::number(0), Result::of(Value::number(1000)) },
        CoercionCase { "string_clamped", Value::string(u"12.5"_s), Type::number(0, std::nullopt, 10),
            Result::of(Value::number(10)) },
        CoercionCase { "leading_space", Value::string(u" 5"_s), Type::number(0), Result::incompatible() },
        CoercionCase { "leading_tab", Value::string(u"\t5"_s), Type::number(0), Result::incompatible() },
        CoercionCase { "trailing_space", Value::string(u"5 "_s), Type::number(0), Result::incompatible() },
        CoercionCase {
            "embedded_nul", Value::string(QString(u"5\0"_s)), Type::number(0), Result::incompatible() },
        CoercionCase { "word", Value::string(u"abc"_s), Type::number(0), Result::incompatible() },
        CoercionCase { "comma_decimal", Value::string(u"1,5"_s), Type::number(0), Result::incompatible() }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CustomPropertyType, DisplayUsesTheLocaleAndExactDigits)
{
    const Locale english = Locale::withIdentifier(u"en_US"_s);
    // The digit count is exact: 1234.5 is padded to two decimals and grouped in the manner of the
    // locale.
    EXPECT_EQ(Type::number(2).displayString(Value::number(1234.5), english), u"1,234.50"_s);
    // Halves go to the even neighbour: 2.5 is shown as 2 and 3.5 as 4.
    EXPECT_EQ(Type::number(0).displayString(Value::number(2.5), english), u"2"_s);
    EXPECT_EQ(Type::number(0).displayString(Value::number(3.5), english), u"4"_s);
    // Bounds play no part in display: 99 is shown in full although the maximum is 1.
    EXPECT_EQ(Type::number(1, 0, 1).displayString(Value::number(99), english), u"99.0"_s);
    EXPECT_EQ(Type::number(2).displayString(Value::number(1234.5), Locale::withIdentifier(u"de_DE"_s)),
        u"1.234,50"_s);
    EXPECT_EQ(Type::string().displayString(Value::string(u"abc"_s), english), u"abc"_s);
}

TEST(CustomPropertyType, DisplayingTheOtherKindLogsAndShowsTheValue)
{
    // The count is taken first because the log may already hold this message from elsewhere; each
    // mismatch must add one.
    const int before = test::timesLogged(u"|SNO] I should not be here"_s);
    const Locale english = Locale::withIdentifier(u"en_US"_s);
    EXPECT_EQ(Type::number(2).displayString(Value::string(u"abc"_s), english), u"abc"_s);
    EXPECT_EQ(test::timesLogged(u"|SNO] I should not be here"_s), before + 1);
    // A number under a string type is still formatted for the locale, with no decimals: 1234.56 is
    // rounded to 1,235.
    EXPECT_EQ(Type::string().displayString(Value::number(1234.56), english), u"1,235"_s);
    EXPECT_EQ(test::timesLogged(u"|SNO] I should not be here"_s), before + 2);
}

TEST(CustomPropertyType, HugeDigitCountsAreShownAtTheFormattersLimit)
{
    const QString shown
        = Type::number(1'000'000'000).displayString(Value::number(1), Locale::withIdentifier(u"en_US"_s));
    // One billion digits are asked for and 999 are given: the 2 stands for the digit 1 and the
    // decimal point before them.
    EXPECT_EQ(shown.size(), 2 + 999);
}

} // namespace
} // namespace vellumark
