/*
 * Covers the parsing of date patterns into literal and placeholder elements, and the operations
 * built on those elements: rendering, finding whether the year comes before the month, and
 * splitting at a letter. lit() and ph() build expected elements briefly, and the parsing table
 * compares them with the parsed list. The last tests ask for localized patterns from a template
 * and, where the exact text depends on locale data, parse the answer again to look for the
 * required fields.
 */
#include "support/CaseNames.h"

#include <ReZerere/dateformat/DateFormat.h>
#include <ReZerere/dateformat/LocalizedDatePattern.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Decodes UTF-8, because some expected literals hold non-ASCII characters.
DateFormatElement lit(const char* text)
{
    return DateFormatElement::literal(QString::fromUtf8(text));
}

DateFormatElement ph(char letter, int count)
{
    return DateFormatElement::placeholder(QLatin1Char(letter), count);
}

// The pattern is kept as a bare pointer, so it has to outlive the case, as string literals do.
struct ParseCase {
    const char* pattern;
    QList<DateFormatElement> elements;
};

void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << test::caseName(c.pattern, test::Symbols::spelled);
}

class DateFormatParsing : public ::testing::TestWithParam<ParseCase> { };

TEST_P(DateFormatParsing, GivesElements)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(DateFormat(QString::fromUtf8(c.pattern)).elements, c.elements) << c.pattern;
}

// A doubled quote stands for one apostrophe, inside quoted text as well as outside. An unclosed
// quote runs to the end of the pattern, so "'abc" gives the literal "abc" and a lone quote gives
// no element. Neighbouring literal parts merge: the spaces around 'o''clock' end up in the same
// element as the word.
INSTANTIATE_TEST_SUITE_P(Patterns, DateFormatParsing,
    ::testing::Values(ParseCase { "", {} },
        ParseCase { "yyyy-MM-dd", { ph('y', 4), lit("-"), ph('M', 2), lit("-"), ph('d', 2) } },
        ParseCase { "y G", { ph('y', 1), lit(" "), ph('G', 1) } },
        ParseCase { "Gy年", { ph('G', 1), ph('y', 1), lit("年") } },
        ParseCase { "h 'o''clock' a", { ph('h', 1), lit(" o'clock "), ph('a', 1) } },
        ParseCase { "''", { lit("'") } }, ParseCase { "'", {} }, ParseCase { "d'", { ph('d', 1) } },
        ParseCase { "'abc", { lit("abc") } }, ParseCase { "yy'x'yy", { ph('y', 2), lit("x"), ph('y', 2) } },
        // Quoted letters, digits and non-ASCII letters join the literal around them.
        ParseCase { "d 'de' MMMM", { ph('d', 1), lit(" de "), ph('M', 4) } },
        ParseCase { "y.12é", { ph('y', 1), lit(".12é") } },
        // A letter with a combining mark is one non-ASCII character.
        ParseCase { "ye\u0301y", { ph('y', 1), lit("e\u0301"), ph('y', 1) } },
        ParseCase { "a\r\nb", { ph('a', 1), lit("\r\n"), ph('b', 1) } }),
    test::PrintedName());

TEST(DateFormat, RendersLiteralsAndSubstitutions)
{
    const DateFormat format(u"y G");
    // A letter without a substitution renders as nothing: "y" vanishes, while the space and the
    // era remain.
    EXPECT_EQ(format.render(QHash<QChar, QString> { { QLatin1Char('G'), QStringLiteral("BC") } }),
        QStringLiteral(" BC"));
    EXPECT_EQ(DateFormat(u"").render(QHash<QChar, QString> {}), QString());
    // The function form receives each placeholder's letter and repeat count, so "yyyy" becomes
    // "y4"; the hyphen is copied as it is.
    EXPECT_EQ(DateFormat(u"yyyy-MM").render([](QChar letter, int count) -> QString {
        return QString(letter) + QString::number(count);
    }),
        QStringLiteral("y4-M2"));
}

// True needs both a year and a month placeholder, with the year first. "r" and "L" count as year
// and month too, whereas a quoted "y" is plain text.
TEST(DateFormat, YearPrecedesMonth)
{
    const struct {
        const char* pattern;
        bool answer;
    } cases[] = {
        { "y/M/d", true },
        { "yMMMM", true },
        { "MMMM y", false },
        { "y", false },
        { "d.M.", false },
        { "LLLL U", false },
        { "r-L", true },
        { "'y' M", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateFormat(QString::fromUtf8(c.pattern)).yearPrecedesMonth(), c.answer) << c.pattern;
}

TEST(DateFormat, SplitsAtTheFirstPlaceholderOfALetter)
{
    const DateFormat format(u"y G");
    const auto split = format.splitAtPlaceholder(QLatin1Char('y'));
    ASSERT_TRUE(split);
    // The placeholder itself is in neither half; its repeat count is returned beside them. Here it
    // opens the pattern, so the first half is empty.
    EXPECT_EQ(split->before, DateFormat());
    EXPECT_EQ(split->after, DateFormat(QList<DateFormatElement> { lit(" "), ph('G', 1) }));
    EXPECT_EQ(split->count, 1);
    // A letter that does not occur gives no split at all.
    EXPECT_FALSE(format.splitAtPlaceholder(QLatin1Char('d')));

    // Literal text holding the letter does not count; later placeholders stay after.
    const auto second = DateFormat(u"'y'yyyy/yy").splitAtPlaceholder(QLatin1Char('y'));
    ASSERT_TRUE(second);
    // The quoted "y" stays in the first half. The split takes the run of four, and the later "yy"
    // is left in the second half with its own count of 2.
    EXPECT_EQ(second->before.elements, QList<DateFormatElement>({ lit("y") }));
    EXPECT_EQ(second->after.elements, QList<DateFormatElement>({ lit("/"), ph('y', 2) }));
    EXPECT_EQ(second->count, 4);
}

TEST(DateFormatElement, EqualityComparesKindLetterAndCount)
{
    EXPECT_NE(ph('M', 3), ph('M', 4));
    // The same letter as text and as a placeholder must differ, or the parsing cases could not
    // tell quoted letters from fields.
    EXPECT_NE(lit("M"), ph('M', 1));
    EXPECT_EQ(lit("M"), lit("M"));
    EXPECT_EQ(ph('M', 3), ph('M', 3));
}

TEST(LocalizedDatePattern, EnglishAndPosixTemplates)
{
    // A template names the wanted fields, not their order: "yMd" comes back as "M/d/y", with the
    // locale's order and separators.
    for (const char* id : { "en_US", "en_US_POSIX" }) {
        const Locale locale = Locale::withIdentifier(QString::fromUtf8(id));
        EXPECT_EQ(localizedDatePattern(QStringLiteral("yG"), locale), QStringLiteral("y G")) << id;
        EXPECT_EQ(localizedDatePattern(QStringLiteral("y"), locale), QStringLiteral("y")) << id;
        EXPECT_EQ(localizedDatePattern(QStringLiteral("yMMMM"), locale), QStringLiteral("MMMM y")) << id;
        EXPECT_EQ(localizedDatePattern(QStringLiteral("yMd"), locale), QStringLiteral("M/d/y")) << id;
    }
}

TEST(LocalizedDatePattern, EveryLocaleGivesAYearField)
{
    // Whatever the locale data says, a year template has a year field and
    // a year-with-era template an era field; a non-Gregorian default calendar
    // does not change that.
    for (const char* id : { "de_CH", "ja_JP", "fr_FR", "th_TH", "ar_EG", "zh_Hans_CN", "zz_ZZ" }) {
        const Locale locale = Locale::withIdentifier(QString::fromUtf8(id));
        // The pattern is parsed instead of searched as text, so a letter inside quoted words does
        // not pass for a field.
        const DateFormat withEra(localizedDatePattern(QStringLiteral("yG"), locale));
        EXPECT_TRUE(withEra.splitAtPlaceholder(QLatin1Char('y'))) << id;
        EXPECT_TRUE(withEra.splitAtPlaceholder(QLatin1Char('G'))) << id;
        EXPECT_TRUE(DateFormat(localizedDatePattern(QStringLiteral("y"), locale))
                        .splitAtPlaceholder(QLatin1Char('y')))
            << id;
    }
}

} // namespace
} // namespace vellumark
