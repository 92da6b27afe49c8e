/*
 * Checks how a DateValueFormatSpec turns its chosen fields and switches into a date template, and
 * how a PlatformDateFormatter then turns that template into the pattern of a locale. The spec
 * writes its result into a formatter that the caller passes in, and the tests read the pattern
 * back from there. Further tests cover the bit values of the components and the equality and hash
 * that let a spec serve as a QHash key.
 */
#include <VellumarkCore/dateformat/DateValueFormatSpec.h>
#include <VellumarkCore/dateformat/PlatformDateFormatter.h>

#include "DateTextTesting.h"

#include <QHash>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Components = DateValueFormatSpec::Components;
using test::enUS;

// The template lists the fields in a fixed order whatever the locale, and the pattern is what
// en_US makes of it, so "yMd" becomes "M/d/y".
struct TemplateCase {
    Components components;
    bool fourDigits;
    bool weekday;
    bool readable;
    bool withEra;
    const char* dateTemplate;
    const char* englishPattern;
};

TEST(DateValueFormatSpec, TemplatesAndTheirEnglishPatterns)
{
    // Readable text widens the month from M to MMMM, four-digit years widen y to yyyy, and the
    // weekday and era follow after a space. With no components at all, both template and pattern
    // are empty, even with the other switches on.
    const TemplateCase cases[] = {
        { Components::yearMonthDay(), false, false, false, false, "yMd", "M/d/y" },
        { Components::yearMonthDay(), false, true, true, false, "yMMMMd EEE", "EEE, MMMM d, y" },
        { Components::yearMonthDay(), true, false, false, true, "yyyyMd GG", "M/d/yyyy GG" },
        { Components::yearMonth(), false, false, true, false, "yMMMM", "MMMM y" },
        { Components::monthDay(), false, false, false, false, "Md", "M/d" },
        { Components::year(), false, false, false, true, "y GG", "y GG" },
        { Components({ Components::year(), Components::quarter() }), false, false, false, false, "yQQQ",
            "QQQ y" },
        // The era only where the year is shown.
        { Components::monthDay(), false, false, false, true, "Md", "M/d" },
        // Switches without their fields change nothing.
        { Components::yearMonth(), true, true, false, false, "yyyyM", "M/yyyy" },
        { Components::year(), false, false, true, false, "y", "y" },
        // The day alone, when localized.
        { Components::day(), false, false, true, false, "d", "d" },
        { Components::day(), false, true, false, false, "d EEE", "d EEE" },
        { Components(), false, true, true, true, "", "" },
    };
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.dateTemplate);
        // The weekday switch comes before the readable one here, while the constructor of
        // DateValueFormatter takes them the other way round. All are bool, so a swap would
        // compile.
        const DateValueFormatSpec spec(enUS(), c.components, c.fourDigits, c.weekday, c.readable, false);
        EXPECT_EQ(spec.formatTemplate(c.withEra), QString::fromUtf8(c.dateTemplate));
        // A new formatter for each row, so that no pattern is left over from the row before.
        PlatformDateFormatter formatter(enUS());
        spec.applyFormatTemplate(formatter, c.withEra);
        EXPECT_EQ(formatter.dateFormat(), QString::fromUtf8(c.englishPattern));
    }
}

TEST(DateValueFormatSpec, BareDayNumberIsNotLocalized)
{
    // Japanese writes a day with a suffix; the bare day stays the number.
    const Locale japanese = Locale::withIdentifier(QStringLiteral("ja_JP"));
    PlatformDateFormatter formatter(japanese);
    // Four-digit years, grouping and the era are switched on to show that they leave a bare day
    // alone.
    DateValueFormatSpec(japanese, Components::day(), true, false, false, true)
        .applyFormatTemplate(formatter, true);
    EXPECT_EQ(formatter.dateFormat(), QStringLiteral("d"));

    PlatformDateFormatter readable(japanese);
    DateValueFormatSpec(japanese, Components::day(), false, false, true, false)
        .applyFormatTemplate(readable, false);
    // Readable text does go through the locale. The exact pattern is left open, and it just has to
    // differ from the bare "d".
    EXPECT_NE(readable.dateFormat(), QStringLiteral("d"));
}

TEST(DateValueFormatSpec, ConstructorsAndComponents)
{
    const DateValueFormatSpec grouped = DateValueFormatSpec::withGrouping(enUS());
    EXPECT_EQ(grouped, DateValueFormatSpec(enUS(), Components::yearMonthDay(), false, false, false, true));
    EXPECT_FALSE(DateValueFormatSpec::withoutGrouping(enUS()).useGroupingSeparatorsInYearNumbers);

    // The sums fix the bits: year 1, month 2, day 4 and quarter 8, so year and quarter give 9.
    EXPECT_EQ(Components::yearMonthDay().rawValue, 7);
    EXPECT_EQ(Components::yearMonth().rawValue, 3);
    EXPECT_EQ(Components::monthDay().rawValue, 6);
    EXPECT_EQ(Components({ Components::year(), Components::quarter() }).rawValue, 9);
    EXPECT_EQ(Components({ Components::day(), Components::month() }), Components::monthDay());
    // Bits beyond the four are kept but mean nothing.
    const DateValueFormatSpec extraBits(enUS(), Components(16 | 4), false, false, false, false);
    EXPECT_EQ(extraBits.formatTemplate(false), QStringLiteral("d"));
}

TEST(DateValueFormatSpec, EqualityAndHashCoverEveryField)
{
    const DateValueFormatSpec a(enUS(), Components::yearMonthDay(), true, false, true, false);
    // Spells the locale with a hyphen and builds the components from a list, yet has to equal and
    // hash like the first spec.
    const DateValueFormatSpec b(Locale::withIdentifier(QStringLiteral("en-US")),
        Components({ Components::year(), Components::month(), Components::day() }), true, false, true, false);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    // Each copy differs from the first spec in one field, so a field left out of the comparison
    // shows up under its index.
    QList<DateValueFormatSpec> others(6, a);
    others[0].locale = Locale::withIdentifier(QStringLiteral("en_GB"));
    others[1].components = Components::yearMonth();
    others[2].minimumFourDigitYears = false;
    others[3].includeDayOfWeek = true;
    others[4].extraReadable = false;
    others[5].useGroupingSeparatorsInYearNumbers = true;
    QHash<DateValueFormatSpec, int> pool;
    pool.insert(a, 0);
    for (qsizetype i = 0; i < others.size(); ++i) {
        EXPECT_NE(others[i], a) << i;
        pool.insert(others[i], int(i) + 1);
    }
    // The first spec and its six variants make 7 entries. Equal hashes among them would not lower
    // the count, because QHash separates such keys by equality.
    EXPECT_EQ(pool.size(), 7);
    EXPECT_EQ(pool.value(b), 0);
}

} // namespace
} // namespace vellumark
