/*
 * Checks the readers for numbers and lists in SVG attributes, from lenient to strict.
 * readLenientSVGNumber() takes the leading number and falls back to 0, while
 * convertSVGDecimalRun() accepts the text as a whole or not at all. The list, percentage and class
 * list readers are checked on how they split or classify text. Number results must not depend on
 * the user's locale.
 */
#include "support/CaseNames.h"

#include <Roza/model/SVGDistanceOrPercentage.h>
#include <Roza/syntax/SVGClassList.h>
#include <Roza/syntax/SVGNumberReading.h>

#include <QLocale>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

struct LenientCase {
    const char* text;
    double expected;
};

void PrintTo(const LenientCase& c, std::ostream* out)
{
    *out << test::caseName(c.text, test::Symbols::spelled);
}

class Roza_SVGLenientNumber : public ::testing::TestWithParam<LenientCase> { };

TEST_P(Roza_SVGLenientNumber, TakesTheLeadingNumber)
{
    EXPECT_EQ(readLenientSVGNumber(QString::fromUtf8(GetParam().text)), GetParam().expected)
        << GetParam().text;
}

// An exponent counts when digits follow it: "2e+" and "2em" are both 2. Reading ends at the first
// character that does not fit, so "1.5.5" is 1.5 and "0x10" is 0. Leading white space is skipped,
// the no-break space included.
INSTANTIATE_TEST_SUITE_P(Texts, Roza_SVGLenientNumber,
    ::testing::Values(LenientCase { "10px", 10 }, LenientCase { "10%", 10 }, LenientCase { "  -2.5e1x", -25 },
        LenientCase { "+.5", 0.5 }, LenientCase { "5.", 5 }, LenientCase { "2e", 2 },
        LenientCase { "2em", 2 }, LenientCase { "2e+", 2 }, LenientCase { "1E-1", 0.1 },
        LenientCase { "1.5.5", 1.5 }, LenientCase { "1,5", 1 }, LenientCase { "abc", 0 },
        LenientCase { "", 0 }, LenientCase { ".", 0 }, LenientCase { "-", 0 }, LenientCase { ".e5", 0 },
        LenientCase { "nan", 0 }, LenientCase { "inf", 0 }, LenientCase { "0x10", 0 },
        LenientCase { "\u00a07", 7 }),
    test::PrintedName());

TEST(Roza_SVGLenientNumber, IgnoresTheUsersLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string behind the returned pointer.
    const std::string restore = previous ? previous : "C";
    // Where this locale is not installed the call returns null and changes nothing; the German
    // QLocale default is then still in force.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(readLenientSVGNumber(u"1.5"), 1.5);
    EXPECT_EQ(readLenientSVGNumber(u"1,5"), 1);
    EXPECT_EQ(convertSVGDecimalRun(u"2.25"), 2.25);
    // Both settings are process-wide and would otherwise carry over into later tests.
    std::setlocale(LC_NUMERIC, restore.c_str());
    QLocale::setDefault(saved);
}

TEST(Roza_SVGDecimalRun, MustConvertAsAWhole)
{
    EXPECT_EQ(convertSVGDecimalRun(u"1e2"), 100);
    EXPECT_EQ(convertSVGDecimalRun(u"-.5"), -0.5);
    EXPECT_EQ(convertSVGDecimalRun(u"5."), 5);
    // Overflow gives infinity, not an empty result.
    EXPECT_TRUE(std::isinf(*convertSVGDecimalRun(u"1e999")));
    for (const char16_t* bad : { u"", u"+", u"-", u".", u"1e", u"1e+", u".e5", u"1-", u"inf", u"0x1" })
        EXPECT_EQ(convertSVGDecimalRun(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();
}

TEST(Roza_SVGNumberList, SplitsAtSpacesAndCommasOnly)
{
    EXPECT_EQ(parseSVGNumberList(u"none"), std::nullopt);
    EXPECT_EQ(parseSVGNumberList(u""), QList<double> {});
    EXPECT_EQ(parseSVGNumberList(u"1,2 3"), (QList<double> { 1, 2, 3 }));
    EXPECT_EQ(parseSVGNumberList(u"1,,2"), (QList<double> { 1, 2 }));
    EXPECT_EQ(parseSVGNumberList(u"5px 10%"), (QList<double> { 5, 10 }));
    // A tab does not separate, so the text is one item and its leading number is 1.
    EXPECT_EQ(parseSVGNumberList(u"1\t2"), (QList<double> { 1 }));
    EXPECT_EQ(parseSVGNumberList(u" x 4 "), (QList<double> { 0, 4 }));
    EXPECT_EQ(parseSVGNumberList(u"None"), (QList<double> { 0 }));
}

TEST(Roza_SVGDistanceOrPercentage, ParsesPercentagesAsFractions)
{
    EXPECT_EQ(SVGDistanceOrPercentage::parse(u"50%"), SVGDistanceOrPercentage::fraction(0.5));
    EXPECT_EQ(SVGDistanceOrPercentage::parse(u"0.5"), SVGDistanceOrPercentage::distance(0.5));
    EXPECT_EQ(SVGDistanceOrPercentage::parse(u"abc"), SVGDistanceOrPercentage::distance(0));
    EXPECT_EQ(SVGDistanceOrPercentage::parse(u""), SVGDistanceOrPercentage::distance(0));
    EXPECT_EQ(SVGDistanceOrPercentage::parse(u"%"), SVGDistanceOrPercentage::fraction(0));
    // The percent sign must be the last character; with a space after it the text is read as a
    // plain distance.
    EXPECT_EQ(SVGDistanceOrPercentage::parse(u"25% "), SVGDistanceOrPercentage::distance(25));
}

TEST(Roza_SVGClassList, SplitsAtWhiteSpaceRuns)
{
    EXPECT_EQ(splitSVGClassList(u"  a\tb\u2003\nc  "), (QStringList { "a", "b", "c" }));
    EXPECT_EQ(splitSVGClassList(u""), QStringList {});
    EXPECT_EQ(splitSVGClassList(u"a,b"), QStringList { "a,b" });
}

} // namespace
} // namespace vellumark
