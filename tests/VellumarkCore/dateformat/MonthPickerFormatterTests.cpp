/*
 * The titles and month names of the month picker are checked against two kinds of expected text.
 * English titles are compared with literals. For other locales the expected text comes from
 * PlatformDateFormatter while the test runs, so it follows the platform's locale data and leaves
 * the picker's own choices to be tested: capitals, the form of the month name, and which of year
 * and month comes first.
 */
#include <VellumarkCore/dateformat/MonthPickerFormatter.h>
#include <VellumarkCore/dateformat/PlatformDateFormatter.h>

#include "DateTextTesting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

Locale locale(const char* identifier)
{
    return Locale::withIdentifier(QString::fromUtf8(identifier));
}

// The platform's text of a day of the month in a fixed pattern.
QString platformText(const Locale& in, const QString& pattern, int month)
{
    PlatformDateFormatter formatter(in);
    formatter.setDateFormat(pattern);
    // The 15th is far from both ends of the month, so a shift of some hours could not turn it into
    // another month.
    return formatter.string(*platformDate(DateValue(2021, month, 15)));
}

TEST(MonthPickerFormatter, EnglishTitles)
{
    const MonthPickerFormatter formatter(test::enUS(), test::zonedContext());
    // The day of the month must not show in the title. Years before year 1 are turned into era
    // years, so -43 gives 1 + 43 = 44 BC and -2000 gives 2001 BC.
    const std::pair<DateValue, const char*> cases[] = {
        { { 2020, 5, 17 }, "May 2020" },
        { { 1, 1, 31 }, "January 1" },
        // Before the common era with the era; year 0 is 1 BC.
        { { 0, 12, 1 }, "December 1 BC" },
        { { -43, 3, 15 }, "March 44 BC" },
        // Outside the day-precise zone the year alone.
        { { 3500, 5, 1 }, "3500" },
        { { -2000, 5, 1 }, "2001 BC" },
    };
    test::inEachTimeZone([&] {
        for (const auto& [date, text] : cases)
            EXPECT_EQ(formatter.string(date), QString::fromUtf8(text));
    });
    EXPECT_FALSE(formatter.yearPrecedesMonth());
    EXPECT_EQ(formatter.monthName(1), QStringLiteral("January"));
    EXPECT_EQ(formatter.monthName(12), QStringLiteral("December"));
}

TEST(MonthPickerFormatter, YearBeforeMonthWhereTheLocaleWritesItSo)
{
    EXPECT_TRUE(MonthPickerFormatter(locale("ja_JP"), test::zonedContext()).yearPrecedesMonth());
    EXPECT_FALSE(MonthPickerFormatter(locale("fr_FR"), test::zonedContext()).yearPrecedesMonth());
}

TEST(MonthPickerFormatter, CapitalizingLanguagesCapitalizeOnlyTheFirstLetterOfATitle)
{
    for (const char* identifier : { "fr_FR", "es_ES", "ru_RU" }) {
        SCOPED_TRACE(identifier);
        const Locale in = locale(identifier);
        const MonthPickerFormatter formatter(in, test::zonedContext());
        PlatformDateFormatter plain(in);
        plain.setLocalizedDateFormatFromTemplate(QStringLiteral("yMMMM"));
        const QString platform = plain.string(*platformDate(DateValue(2021, 3, 1)));
        const QString title = formatter.string(DateValue(2021, 3, 1));
        ASSERT_FALSE(title.isEmpty());
        EXPECT_TRUE(title[0].isUpper());
        // Everything after the first letter must be the platform's text unchanged, which rules out
        // capitals on later words.
        EXPECT_EQ(title.mid(1), platform.mid(1));
        for (int month = 1; month <= 12; ++month) {
            const QString name = formatter.monthName(month);
            EXPECT_TRUE(name[0].isUpper()) << name.toStdString();
            // Case is ignored because the picker has raised the first letter. The stand-alone form
            // matters in Russian, where the month name inside a date has another ending.
            EXPECT_EQ(name.toLower(), platformText(in, QStringLiteral("LLLL"), month).toLower());
        }
    }
}

TEST(MonthPickerFormatter, MonthNameForms)
{
    const struct {
        const char* identifier;
        const char* pattern;
    } cases[] = {
        // The formatting forms for Somali and Yoruba.
        { "so_SO", "MMMM" },
        { "yo_NG", "MMMM" },
        // The short names for Simplified Chinese, the stand-alone names for Traditional.
        { "zh_Hans_CN", "MMM" },
        { "zh_Hant_TW", "LLLL" },
        { "de_DE", "LLLL" },
        { "en_US", "LLLL" },
    };
    for (const auto& c : cases) {
        const Locale in = locale(c.identifier);
        const MonthPickerFormatter formatter(in, test::zonedContext());
        // Compared with case, unlike the test above, so these locales must get the platform's
        // capitals as they are.
        for (int month = 1; month <= 12; ++month)
            EXPECT_EQ(formatter.monthName(month), platformText(in, QString::fromUtf8(c.pattern), month))
                << c.identifier << " " << month;
    }
}

} // namespace
} // namespace vellumark
