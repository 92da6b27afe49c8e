#include "support/CaseNames.h"

#include <ReZerere/numberentry/BlockingNumberFormatter.h>

#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct PartialCase {
    QString text;
    bool accepted;
};

void PrintTo(const PartialCase& c, std::ostream* os)
{
    *os << test::caseName(c.text, test::Symbols::spelled);
}

class PartialStrings : public ::testing::TestWithParam<PartialCase> { };

TEST_P(PartialStrings, AcceptOnlyCLocaleNumberTexts)
{
    const PartialCase& c = GetParam();
    BlockingNumberFormatter formatter(0, 100, 2);
    formatter.setLocale(QLocale(QLocale::German, QLocale::Germany)); // the locale plays no part while typing
    EXPECT_EQ(formatter.isPartialStringValid(c.text), c.accepted);
    QString text = c.text;
    int position = int(text.size());
    EXPECT_EQ(formatter.validate(text, position) == QValidator::Invalid, !c.accepted);
}

INSTANTIATE_TEST_SUITE_P(Typing, PartialStrings,
    ::testing::Values(PartialCase { "", true }, PartialCase { "-", true }, PartialCase { "12", true },
        PartialCase { "-3.", true }, PartialCase { "0.5", true }, PartialCase { "1e5", true },
        PartialCase { "+2", true }, PartialCase { "0x1p3", true }, PartialCase { "inf", true },
        PartialCase { "nan", true }, PartialCase { "1e400", true }, PartialCase { ".", false },
        PartialCase { "1e", false }, PartialCase { "+", false }, PartialCase { " 5", false },
        PartialCase { "\t5", false }, PartialCase { "\n5", false }, PartialCase { "5 ", false },
        PartialCase { "1,5", false }, PartialCase { "12a", false }, PartialCase { "--1", false },
        PartialCase { QStringLiteral("1\u00A0"), false },
        PartialCase { QStringLiteral("\u0661\u0662"), false }, PartialCase { QString(QChar(0)), false },
        PartialCase { QString("1") + QChar(0) + "2", false }),
    test::PrintedName());

struct ConversionCase {
    const char* name;
    QLocale locale;
    QString text;
    std::optional<double> value;
};

void PrintTo(const ConversionCase& c, std::ostream* os)
{
    *os << c.name;
}

class Conversions : public ::testing::TestWithParam<ConversionCase> { };

TEST_P(Conversions, ReadTheFinishedTextInTheLocaleWithinTheLimits)
{
    const ConversionCase& c = GetParam();
    BlockingNumberFormatter formatter(-10, 100, 2);
    formatter.setLocale(c.locale);
    EXPECT_EQ(formatter.numberFromString(c.text), c.value);
}

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

INSTANTIATE_TEST_SUITE_P(Committing, Conversions,
    ::testing::Values(ConversionCase { "Integer", english, "42", 42.0 },
        ConversionCase { "Fraction", english, "12.5", 12.5 },
        ConversionCase { "MoreDigitsThanShown", english, "0.125", 0.125 },
        ConversionCase { "Negative", english, "-3.5", -3.5 },
        ConversionCase { "AtTheLimits", english, "100", 100.0 },
        ConversionCase { "AboveMaximum", english, "100.5", std::nullopt },
        ConversionCase { "BelowMinimum", english, "-11", std::nullopt },
        ConversionCase { "GroupingNotRead", english, "1,000", std::nullopt },
        ConversionCase { "Trailing", english, "12x", std::nullopt },
        ConversionCase { "Empty", english, "", std::nullopt },
        ConversionCase { "LoneMinus", english, "-", std::nullopt },
        ConversionCase { "NotANumber", english, "NaN", std::nullopt },
        ConversionCase { "Infinity", english, QStringLiteral("\u221E"), std::nullopt },
        ConversionCase { "DecimalComma", german, "12,5", 12.5 },
        ConversionCase { "PointIsNoDecimalInGerman", german, "12.5", std::nullopt }),
    test::PrintedName());

TEST(BlockingNumberFormatter, OutOfRangeValuesCanBeTypedButNotCommitted)
{
    BlockingNumberFormatter formatter(0, 100, 0);
    formatter.setLocale(english);
    QString text = QStringLiteral("500");
    int position = 3;
    EXPECT_TRUE(formatter.isPartialStringValid(text));
    EXPECT_EQ(formatter.validate(text, position), QValidator::Intermediate);
    text = QStringLiteral("50");
    EXPECT_EQ(formatter.validate(text, position), QValidator::Acceptable);
    EXPECT_EQ(text, "50"); // never proposes a replacement
}

TEST(BlockingNumberFormatter, PlainFormatterHasNoLimits)
{
    BlockingNumberFormatter formatter;
    formatter.setLocale(english);
    EXPECT_EQ(formatter.minimum(), std::nullopt);
    EXPECT_EQ(formatter.maximum(), std::nullopt);
    EXPECT_EQ(formatter.numberFromString(QStringLiteral("-123456.75")), -123456.75);
}

struct FormatCase {
    const char* name;
    QLocale locale;
    int fractionDigits;
    double value;
    QString text;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class Formatting : public ::testing::TestWithParam<FormatCase> { };

TEST_P(Formatting, ShowsTheNumberInTheLocaleWithLimitedFractionDigits)
{
    const FormatCase& c = GetParam();
    BlockingNumberFormatter formatter(-1e9, 1e9, c.fractionDigits);
    formatter.setLocale(c.locale);
    EXPECT_EQ(formatter.stringFromNumber(c.value), c.text);
}

INSTANTIATE_TEST_SUITE_P(Showing, Formatting,
    ::testing::Values(FormatCase { "Rounded", english, 2, 3.14159, "3.14" },
        FormatCase { "NoTrailingZeros", english, 2, 2.5, "2.5" },
        FormatCase { "NoGrouping", english, 0, 1234567.0, "1234567" },
        FormatCase { "HalfEven", english, 0, 2.5, "2" }, //
        FormatCase { "Negative", english, 1, -0.75, "-0.8" },
        FormatCase { "DecimalComma", german, 1, 0.5, "0,5" }),
    test::PrintedName());

} // namespace
} // namespace vellumark
