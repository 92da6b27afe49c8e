/*
 * Checks how doubles turn into text: a standard form, a brief form cut from it and a short form
 * without ".0". Two tables of cases feed the parameterized tests, and the expected text of a case
 * also serves to print it. A last test goes the other way and parses the standard form back, so
 * that lost digits show up.
 */
#include <ReZerere/text/NumberDescription.h>

#include "support/CaseNames.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct DescriptionCase {
    double value;
    QString standard;
    QString brief;
};

// GoogleTest finds this overload by argument-dependent lookup, so a case prints as its expected
// text instead of raw bytes.
void PrintTo(const DescriptionCase& c, std::ostream* out)
{
    *out << test::caseName(c.standard, test::Symbols::spelled);
}

class NumberDescription : public ::testing::TestWithParam<DescriptionCase> { };

TEST_P(NumberDescription, StandardAndBriefForms)
{
    const auto& c = GetParam();
    // Comparing texts rather than numbers lets NaN be a case, though it is unequal to itself, and
    // tells -0.0 from 0.0.
    EXPECT_EQ(standardDescription(c.value), c.standard);
    EXPECT_EQ(brief(c.value), c.brief);
}

constexpr double infinity = std::numeric_limits<double>::infinity();

// The brief form cuts after three decimals and does not round: 3.14159 gives 3.141 and an
// ellipsis, not 3.142. The ellipsis follows an exponent, and 0.125 has nothing to cut. Small
// values can lose all their digits, as 0.0001 does.
INSTANTIATE_TEST_SUITE_P(Cases, NumberDescription,
    ::testing::Values(DescriptionCase { 1.5, u"1.5"_s, u"1.5"_s },
        DescriptionCase { 3.14159, u"3.14159"_s, u"3.141\u2026"_s },
        DescriptionCase { 0.1234, u"0.1234"_s, u"0.123\u2026"_s },
        DescriptionCase { 2.0, u"2.0"_s, u"2.0"_s }, DescriptionCase { 15.0, u"15.0"_s, u"15.0"_s },
        DescriptionCase { 0.125, u"0.125"_s, u"0.125"_s },
        DescriptionCase { -2.71828, u"-2.71828"_s, u"-2.718\u2026"_s },
        DescriptionCase { 1.23456e-05, u"1.23456e-05"_s, u"1.234e-05\u2026"_s },
        DescriptionCase { 1e-05, u"1e-05"_s, u"1e-05"_s },
        DescriptionCase { 0.0001, u"0.0001"_s, u"0.000\u2026"_s },
        DescriptionCase { 0.1, u"0.1"_s, u"0.1"_s }, DescriptionCase { 0.0, u"0.0"_s, u"0.0"_s },
        DescriptionCase { -0.0, u"-0.0"_s, u"-0.0"_s },
        DescriptionCase { 1e16, u"10000000000000000.0"_s, u"10000000000000000.0"_s },
        DescriptionCase { 1e20, u"1e+20"_s, u"1e+20"_s },
        DescriptionCase { 1.5e300, u"1.5e+300"_s, u"1.5e+300"_s },
        DescriptionCase { 5e-324, u"5e-324"_s, u"5e-324"_s },
        DescriptionCase { infinity, u"inf"_s, u"inf"_s }, DescriptionCase { -infinity, u"-inf"_s, u"-inf"_s },
        DescriptionCase { std::numeric_limits<double>::quiet_NaN(), u"nan"_s, u"nan"_s }),
    test::PrintedName());

struct ShortCase {
    double value;
    QString text;
};

void PrintTo(const ShortCase& c, std::ostream* out)
{
    *out << test::caseName(c.text, test::Symbols::spelled);
}

class ShortDescription : public ::testing::TestWithParam<ShortCase> { };

// Whole numbers lose their ".0"; nothing else changes.
TEST_P(ShortDescription, PlainDecimals)
{
    EXPECT_EQ(shortDescription(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortDescription,
    ::testing::Values(ShortCase { 100000, u"100000"_s }, ShortCase { 1e6, u"1000000"_s },
        ShortCase { -42, u"-42"_s }, ShortCase { 0, u"0"_s }, ShortCase { 2.5, u"2.5"_s },
        ShortCase { 0.0001, u"0.0001"_s }, ShortCase { 1e-05, u"1e-05"_s }, ShortCase { 1e20, u"1e+20"_s },
        ShortCase { infinity, u"inf"_s }),
    test::PrintedName());

TEST(NumberDescription, ReadsBackAsTheSameNumber)
{
    // 0.1 + 0.2 needs 17 significant digits. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, so the literal is already 9007199254740992 here.
    for (const double value : { 0.1 + 0.2, 1.0 / 3.0, 123456.789, 9007199254740993.0, 2.5e-7, 6.02214076e23 })
        EXPECT_EQ(standardDescription(value).toDouble(), value) << standardDescription(value).toStdString();
}

} // namespace
} // namespace vellumark
