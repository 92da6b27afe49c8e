#include "support/CaseNames.h"

#include <ReZerere/dateformat/YearFormatter.h>

#include <gtest/gtest.h>

#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Era = YearFormatter::EraNotation;

const Locale enUS = Locale::withIdentifier(QStringLiteral("en_US"));

YearFormatter english(Era era = Era::localizedBCE, int digits = 1, bool grouping = false)
{
    return YearFormatter(enUS, digits, grouping, era);
}

TEST(YearFormatter, EnglishAffixesAndWords)
{
    const YearFormatter f = english();
    EXPECT_EQ(f.bcePrefix(), QString());
    EXPECT_EQ(f.bceSuffix(), QStringLiteral(" BC"));
    EXPECT_EQ(f.cePrefix(), QString());
    EXPECT_EQ(f.ceSuffix(), QString());
    EXPECT_EQ(f.bceSymbolsForMatching(),
        QStringList({ QStringLiteral("bce"), QStringLiteral("bc"), QStringLiteral("before christ") }));
    EXPECT_EQ(f.ceSymbolsForMatching(),
        QStringList({ QStringLiteral("ce"), QStringLiteral("ad"), QStringLiteral("anno domini") }));
    EXPECT_TRUE(f.ignoredSymbolsForMatching().isEmpty());
    EXPECT_EQ(f.localGroupingSeparator(), std::optional(QStringLiteral(",")));
}

TEST(YearFormatter, EraYearsAndTheYearZero)
{
    const YearFormatter f = english();
    EXPECT_EQ(f.string(0, false), QStringLiteral("1 BC"));
    EXPECT_EQ(f.string(0, true), QStringLiteral("1 BC"));
    EXPECT_EQ(f.string(1, true), QStringLiteral("1 BC"));
    EXPECT_EQ(f.string(1, false), QStringLiteral("1"));
    // Astronomical years: 0 is 1 BC, -1 is 2 BC, 1 is 1 AD.
    EXPECT_EQ(f.string(qint64(0)), QStringLiteral("1 BC"));
    EXPECT_EQ(f.string(qint64(-1)), QStringLiteral("2 BC"));
    EXPECT_EQ(f.string(qint64(1)), QStringLiteral("1"));
    EXPECT_EQ(f.string(qint64(-43)), QStringLiteral("44 BC"));
    // 1 − y leaves 64 bits for the two lowest years: their era year is the largest.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (const qint64 year : { lowest, lowest + 1, lowest + 2 })
        EXPECT_EQ(f.string(year), QStringLiteral("9223372036854775807 BC")) << year;
}

TEST(YearFormatter, Notations)
{
    const struct {
        Era era;
        const char* bce44;
        const char* ce2024;
    } cases[] = {
        { Era::localizedBCE, "44 BC", "2024" },
        { Era::localizedBCEOrCE, "44 BC", "2024 AD" },
        { Era::BCE, "44 BCE", "2024" },
        { Era::BCEOrCE, "44 BCE", "2024 CE" },
        { Era::noEra, "44", "2024" },
    };
    for (const auto& c : cases) {
        const YearFormatter f = english(c.era);
        EXPECT_EQ(f.string(44, true), QString::fromUtf8(c.bce44)) << int(c.era);
        EXPECT_EQ(f.string(2024, false), QString::fromUtf8(c.ce2024)) << int(c.era);
    }
    EXPECT_EQ(english(Era::noEra).string(44, true), english(Era::noEra).string(44, false));
}

TEST(YearFormatter, BCEWordsDoNotDependOnTheLocale)
{
    const YearFormatter f(Locale::withIdentifier(QStringLiteral("de_DE")), 1, false, Era::BCEOrCE);
    EXPECT_TRUE(f.string(44, true).contains(QStringLiteral("BCE")));
    EXPECT_TRUE(f.string(2024, false).contains(QStringLiteral("CE")));
    EXPECT_FALSE(f.string(2024, false).contains(QStringLiteral("BCE")));
}

TEST(YearFormatter, GroupingOnlyAboveFourDigits)
{
    EXPECT_EQ(english(Era::localizedBCE, 1, true).string(9999, false), QStringLiteral("9999"));
    EXPECT_EQ(english(Era::localizedBCE, 1, true).string(10000, false), QStringLiteral("10,000"));
    EXPECT_EQ(english(Era::localizedBCE, 1, true).string(10000, true), QStringLiteral("10,000 BC"));
    EXPECT_EQ(english(Era::localizedBCE, 1, false).string(10000, false), QStringLiteral("10000"));
    // The POSIX number format has no grouping at all.
    EXPECT_EQ(YearFormatter(Locale::posix(), 1, true, Era::localizedBCE).string(10000, false),
        QStringLiteral("10000"));
}

TEST(YearFormatter, MinimumDigits)
{
    EXPECT_EQ(english(Era::localizedBCE, 4).string(5, false), QStringLiteral("0005"));
    EXPECT_EQ(english(Era::localizedBCE, 4, true).string(5, true), QStringLiteral("0005 BC"));
    EXPECT_EQ(english(Era::localizedBCE, 4).string(12345, false), QStringLiteral("12345"));
}

TEST(YearFormatter, RangeStrings)
{
    const YearFormatter f = english();
    EXPECT_EQ(f.rangeString(1990, 2000), QStringLiteral("1990 through 1999"));
    EXPECT_EQ(f.rangeString(1990, 1991), QStringLiteral("1990"));
    EXPECT_EQ(f.rangeString(1990, 1990), QStringLiteral("1990"));
    EXPECT_EQ(f.rangeString(1990, 1980), QStringLiteral("1990"));
    EXPECT_EQ(f.rangeString(-99, 1), QStringLiteral("100 BC through 1 BC"));
    EXPECT_EQ(f.rangeString(0, 2), QStringLiteral("1 BC through 1"));
}

struct YearParseCase {
    const char* text;
    bool lenient;
    std::optional<qint64> year;
};

void PrintTo(const YearParseCase& c, std::ostream* out)
{
    *out << test::caseName(c.text, test::Symbols::spelled) << (c.lenient ? "_lenient" : "");
}

class YearParsing : public ::testing::TestWithParam<YearParseCase> { };

TEST_P(YearParsing, English)
{
    const YearParseCase& c = GetParam();
    EXPECT_EQ(english().parse(QString::fromUtf8(c.text), c.lenient), c.year)
        << "«" << c.text << "»" << (c.lenient ? " lenient" : " strict");
}

constexpr std::nullopt_t none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(Cases, YearParsing,
    ::testing::Values(YearParseCase { "2024", false, 2024 }, YearParseCase { "+2024", false, 2024 },
        YearParseCase { "0", false, none }, YearParseCase { "00", false, none },
        YearParseCase { "", false, none }, YearParseCase { "BC", false, none },
        YearParseCase { "bce", false, none }, YearParseCase { "2024 AD", false, 2024 },
        YearParseCase { "2024 ce", false, 2024 }, YearParseCase { "2024 foo", false, none },
        YearParseCase { "2024 foo", true, 2024 }, YearParseCase { "44 BC", false, -43 },
        YearParseCase { "bce 44", false, -43 }, YearParseCase { "44 bce", false, -43 },
        YearParseCase { "BC 44", false, -43 },
        // BCE years and the year zero both ways: 1 BCE is 0, 1 CE is 1.
        YearParseCase { "1 BCE", false, 0 }, YearParseCase { "1 BC", false, 0 },
        YearParseCase { "1 CE", false, 1 }, YearParseCase { "1", false, 1 },
        YearParseCase { "0 BC", false, none }, YearParseCase { "2 BC", false, -1 },
        // A later era word wins; a second number is never read.
        YearParseCase { "bc 44 ad", false, 44 }, YearParseCase { "ad 44 bc", false, -43 },
        YearParseCase { "44 BC 45", false, none }, YearParseCase { "44 BC 45", true, -43 },
        // Whitespace is free, also inside and missing from era words.
        YearParseCase { "  44  ", false, 44 }, YearParseCase { "44\u00A0BC", false, -43 },
        YearParseCase { "44\u2009BC", false, -43 }, YearParseCase { "\t44 BC\t", false, -43 },
        YearParseCase { "44 before  christ", false, -43 }, YearParseCase { "44 beforechrist", false, -43 },
        YearParseCase { "Anno Domini 44", false, 44 }, YearParseCase { "44BC", false, -43 },
        // Full-width digits and letters, any case.
        YearParseCase { "４４ ＢＣ", false, -43 }, YearParseCase { "44 bC", false, -43 },
        // Grouping separators inside a digit run.
        YearParseCase { "10,000 BC", false, -9999 }, YearParseCase { "1,0000", false, none },
        // Signs: strict refuses, lenient skips the minus and reads a CE year.
        YearParseCase { "-5", false, none }, YearParseCase { "-5", true, 5 },
        // Too large for 64 bits: neither the quick path nor the scan reads it,
        // nor does lenient parsing read a tail of it.
        YearParseCase { "99999999999999999999", false, none },
        YearParseCase { "99999999999999999999", true, none },
        YearParseCase { "99999999999999999999 44", true, 44 },
        // A long run of whitespace is crossed like a short one.
        YearParseCase { "44                                      BC", false, -43 }),
    test::PrintedName());

TEST(YearFormatter, LongTextsAreReadInOnePass)
{
    // Cost is checked by BM_ReadYearLeniently; these are the answers.
    const YearFormatter f = english();
    const QString spaced = QStringLiteral("1") + QString(100000, u' ') + QStringLiteral("x");
    EXPECT_EQ(f.parse(spaced, false), std::nullopt);
    EXPECT_EQ(f.parse(spaced, true), std::optional<qint64>(1));
    const QString digits(100000, u'7');
    EXPECT_EQ(f.parse(digits, false), std::nullopt);
    EXPECT_EQ(f.parse(digits, true), std::nullopt);
    EXPECT_EQ(f.parse(QStringLiteral("1,0").repeated(30000), true), std::nullopt);
}

TEST(YearFormatter, PrintedYearsReadBackInEveryLocale)
{
    // Structural rule, whatever words and digits the locale data holds. Only
    // the localized notations: reading knows the locale's era words alone.
    for (const char* id : { "en_US", "en_US_POSIX", "de_DE", "de_CH", "fr_FR", "ja_JP", "es_ES", "ru_RU",
             "ar_EG", "hi_IN", "zh_Hans_CN" }) {
        const Locale locale = Locale::withIdentifier(QString::fromUtf8(id));
        for (const Era era : { Era::localizedBCE, Era::localizedBCEOrCE }) {
            for (const bool grouping : { false, true }) {
                const YearFormatter f(locale, 1, grouping, era);
                for (const qint64 year : { qint64(-43), qint64(-1), qint64(0), qint64(1), qint64(2024),
                         qint64(123456), qint64(-123455) }) {
                    const QString text = f.string(year);
                    EXPECT_EQ(f.parse(text, false), std::optional(year))
                        << id << " " << int(era) << " «" << text.toStdString() << "»";
                }
            }
        }
    }
}

// French groups digits with a narrow no-break space, which the matching
// folds to a plain space: a formatter keeps the folded separator, which used
// to be read after the folded text was gone (AddressSanitizer stops there).
TEST(YearFormatter, FoldedGroupingSeparatorMatchesEveryFormOfIt)
{
    const YearFormatter f(Locale::withIdentifier(QStringLiteral("fr_FR")), 1, true, Era::localizedBCE);
    ASSERT_EQ(f.localGroupingSeparator(), std::optional(QStringLiteral("\u202F")));
    for (const char16_t* text : { u"12\u202F345", u"12\u00A0345", u"12 345" })
        EXPECT_EQ(f.parse(QString::fromUtf16(text), false), std::optional<qint64>(12345))
            << QString::fromUtf16(text).toStdString();
}

TEST(YearFormatter, CopiesPrintAlike)
{
    const YearFormatter original = english(Era::localizedBCEOrCE, 4, true);
    const YearFormatter copy = original;
    EXPECT_EQ(copy.string(12345, false), original.string(12345, false));
    EXPECT_EQ(copy.parse(u"12,345 AD", false), std::optional<qint64>(12345));
}

} // namespace
} // namespace vellumark
