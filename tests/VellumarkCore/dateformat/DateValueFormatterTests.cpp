/*
 * Checks the text that a DateValueFormatter gives for single days and for ranges. The role of a
 * date decides whether it is shown as stored or, for an end, as the day before. The time context
 * then decides how much of it shows: inside the day-precise zone the fields of the format spec,
 * outside it the year alone. Ranges combine both rules, use the locale's interval form when both
 * ends are day-precise, and otherwise join two separately printed ends.
 */
#include <VellumarkCore/dateformat/DateValueFormatter.h>

#include "DateTextTesting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Components = DateValueFormatSpec::Components;
using test::enUS;

// An en dash between two thin spaces, which is what the formatter is expected to place between the
// ends of a range.
const QString thinDash = QStringLiteral("\u2009\u2013\u2009");

// The readable switch comes before the weekday one, in the order of the DateValueFormatter
// constructor and unlike that of DateValueFormatSpec.
DateValueFormatter englishValueFormatter(Components components = Components::yearMonthDay(),
    bool fourDigits = false, bool readable = false, bool weekday = false, bool grouping = false)
{
    return DateValueFormatter(
        test::zonedContext(), enUS(), components, fourDigits, readable, weekday, grouping);
}

TEST(DateValueFormatter, PrintsDaysInTheFieldsOfItsFormatSpec)
{
    // An end is moved back before its precision is judged: 3001-01-01 becomes the last day of 3000
    // and prints as "3000". Years up to 0 count backwards from 1 BC, so -2000 gives 1 + 2000 =
    // 2001 BC. Grouping leaves a four-digit year such as 4500 as it is.
    const struct {
        DateValueFormatter formatter;
        DateValue date;
        DateValueRole role;
        const char* text;
    } cases[] = {
        { englishValueFormatter(), { 2020, 5, 6 }, DateValueRole::pointInTime, "5/6/2020" },
        { englishValueFormatter(), { 2020, 5, 6 }, DateValueRole::startOfSpan, "5/6/2020" },
        { englishValueFormatter(Components::yearMonthDay(), false, true, true), { 2020, 5, 6 },
            DateValueRole::pointInTime, "Wed, May 6, 2020" },
        { englishValueFormatter(Components::yearMonth(), false, true), { 2020, 5, 6 },
            DateValueRole::pointInTime, "May 2020" },
        { englishValueFormatter(Components::monthDay()), { 2020, 5, 6 }, DateValueRole::pointInTime, "5/6" },
        { englishValueFormatter(Components::day()), { 2020, 5, 6 }, DateValueRole::pointInTime, "6" },
        { englishValueFormatter(Components({ Components::year(), Components::quarter() })), { 2020, 5, 6 },
            DateValueRole::pointInTime, "Q2 2020" },
        { englishValueFormatter(Components::yearMonthDay(), true), { 20, 5, 6 }, DateValueRole::pointInTime,
            "5/6/0020" },
        // A stored end is shown as the day before it.
        { englishValueFormatter(), { 2001, 1, 1 }, DateValueRole::endOfSpan, "12/31/2000" },
        { englishValueFormatter(), { 2020, 3, 1 }, DateValueRole::endOfSpan, "2/29/2020" },
        // Across the calendar reform the day before is the system's own.
        { englishValueFormatter(), { 1582, 10, 15 }, DateValueRole::endOfSpan, "10/4/1582" },
        // Outside the day-precise zone only the year shows.
        { englishValueFormatter(), { 3500, 7, 4 }, DateValueRole::pointInTime, "3500" },
        { englishValueFormatter(), { 3001, 1, 1 }, DateValueRole::endOfSpan, "3000" },
        { englishValueFormatter(), { -2000, 7, 4 }, DateValueRole::pointInTime, "2001 BC" },
        { englishValueFormatter(Components::yearMonthDay(), true), { 3500, 7, 4 }, DateValueRole::pointInTime,
            "3500" },
        { englishValueFormatter(Components::yearMonthDay(), false, false, false, true), { 4500, 1, 1 },
            DateValueRole::pointInTime, "4500" },
    };
    test::inEachTimeZone([&] {
        for (const auto& c : cases)
            EXPECT_EQ(c.formatter.string(c.date, c.role), QString::fromUtf8(c.text))
                << c.date.debugDescription().toStdString();
    });
}

TEST(DateValueFormatter, DaysBeforeTheCommonEraCarryTheEra)
{
    // The era year is 1 minus the stored year: -43 gives 44 BC, -1 gives 2 BC and 0 gives 1 BC.
    // Dates from year 1 on carry no era.
    const DateValueFormatter formatter = englishValueFormatter();
    const std::pair<DateValue, const char*> cases[] = {
        { { -43, 3, 15 }, "3/15/44 BC" },
        // Year 0 is 1 BC, year 1 is 1 AD: the era year is never off by one.
        { { 0, 12, 31 }, "12/31/1 BC" },
        { { 0, 1, 1 }, "1/1/1 BC" },
        { { 1, 1, 1 }, "1/1/1" },
        { { -1, 6, 1 }, "6/1/2 BC" },
    };
    test::inEachTimeZone([&] {
        for (const auto& [date, text] : cases)
            EXPECT_EQ(formatter.string(date, DateValueRole::pointInTime), QString::fromUtf8(text));
    });
    // The stored end 0001-01-01 is shown as the last day of 1 BC.
    EXPECT_EQ(formatter.string({ 1, 1, 1 }, DateValueRole::endOfSpan), QStringLiteral("12/31/1 BC"));
}

TEST(DateValueFormatter, YearOnlyFormatSpecPrintsYearsEverywhere)
{
    // The year stands alone here even for days inside the day-precise zone, such as 2020-05-06.
    const DateValueFormatter formatter = englishValueFormatter(Components::year());
    const std::pair<DateValue, const char*> cases[] = {
        { { 2020, 5, 6 }, "2020" },
        { { 1, 1, 1 }, "1" },
        { { 0, 7, 1 }, "1 BC" },
        { { -43, 3, 15 }, "44 BC" },
    };
    for (const auto& [date, text] : cases)
        EXPECT_EQ(formatter.string(date, DateValueRole::pointInTime), QString::fromUtf8(text));
}

TEST(DateValueFormatter, GroupingSeparatorsOnlyInLongYearNumbers)
{
    TimeContext wide = test::zonedContext();
    // The usual bounds end at year 5000, too early for a five-digit year. Without a day-precise
    // zone, each date here prints as a year.
    wide.bounds = TimeBounds({ -50000, 50000 }, TimeBounds::PrecisionMode::noDatePreciseZone());
    const DateValueFormatter grouped(wide, enUS(), Components::yearMonthDay(), false, false, false, true);
    const DateValueFormatter plain(wide, enUS(), Components::yearMonthDay(), false, false, false, false);
    EXPECT_EQ(grouped.string(DateValue(12345), DateValueRole::pointInTime), QStringLiteral("12,345"));
    EXPECT_EQ(grouped.string(DateValue(9999), DateValueRole::pointInTime), QStringLiteral("9999"));
    // Grouping goes by the number shown, not the one stored: -12344 is printed as 1 + 12344 =
    // 12,345 BC.
    EXPECT_EQ(grouped.string(DateValue(-12344), DateValueRole::pointInTime), QStringLiteral("12,345 BC"));
    EXPECT_EQ(plain.string(DateValue(12345), DateValueRole::pointInTime), QStringLiteral("12345"));
    // The POSIX locale never groups.
    const DateValueFormatter posix(
        wide, Locale::posix(), Components::yearMonthDay(), false, false, false, true);
    EXPECT_EQ(posix.string(DateValue(12345), DateValueRole::pointInTime), QStringLiteral("12345"));
}

TEST(DateValueFormatter, RangesOfDays)
{
    const DateValueFormatter formatter = englishValueFormatter();
    const DateValue may6 { 2020, 5, 6 };
    // The end of a range is exclusive, so May 6 to May 10 reads up to May 9, and May 6 to May 7 is
    // one day. An empty range prints its start as a single day. The end is moved back before its
    // year is taken: a range up to 3500-01-01 reads 3499. In the interval form the shared era is
    // written once, after the second date.
    const struct {
        DateRange range;
        const char* text;
    } cases[] = {
        { DateRange::range(may6, may6), "5/6/2020" },
        { DateRange::range(may6, { 2020, 5, 7 }), "5/6/2020" },
        // Both ends day-precise: the locale's interval form.
        { DateRange::range(may6, { 2020, 5, 10 }), "5/6/2020\u2009\u2013\u20095/9/2020" },
        { DateRange::range({ -43, 3, 15 }, { -43, 3, 20 }), "3/15/44\u2009\u2013\u20093/19/44 BC" },
        // The era formatter follows the start alone.
        { DateRange::range({ 0, 12, 30 }, { 1, 1, 3 }), "12/30/1 BC\u2009\u2013\u20091/2/1 AD" },
        // Ends outside the day-precise zone print as years, once when equal.
        { DateRange::range({ 3500, 2, 1 }, { 3500, 9, 1 }), "3500" },
        { DateRange::range({ 3500, 2, 1 }, { 3600, 9, 1 }), "3500\u2009\u2013\u20093600" },
        { DateRange::range({ -4000, 1, 1 }, { 3500, 1, 1 }), "4001 BC\u2009\u2013\u20093499" },
        // One end day-precise, the other not: printed end by end.
        { DateRange::range({ 2999, 12, 1 }, { 3100, 1, 1 }), "12/1/2999\u2009\u2013\u20093099" },
    };
    test::inEachTimeZone([&] {
        for (const auto& c : cases)
            EXPECT_EQ(formatter.rangeString(c.range), QString::fromUtf8(c.text));
    });
    EXPECT_EQ(formatter.rangeDelimiter(), thinDash);
}

TEST(DateValueFormatter, RangeThatIsNoneGivesTheTextForNone)
{
    const DateValueFormatter formatter = englishValueFormatter();
    // QString compares a null string equal to an empty one, so this check accepts either.
    EXPECT_EQ(formatter.rangeString(DateRange::none()), QString());
    EXPECT_EQ(
        formatter.rangeString(DateRange::none(), QStringLiteral("no dates")), QStringLiteral("no dates"));
}

TEST(DateValueFormatter, RangeAcrossYearsWithoutYearsIsEmptyUnlessTheIntervalFormTellsIt)
{
    // These fields leave out the year, so a range over two years can be shown only if the interval
    // form adds what is missing. Otherwise the text is empty, and a caller has to expect that for
    // a range that is not none.
    const DateValueFormatter formatter = englishValueFormatter(Components::monthDay());
    // Day-precise: the interval form shows what it needs.
    EXPECT_FALSE(formatter.rangeString(DateRange::range({ 2020, 12, 30 }, { 2021, 1, 3 })).isEmpty());
    // One end year-precise: two years cannot be told without years.
    EXPECT_EQ(formatter.rangeString(DateRange::range({ 2999, 12, 1 }, { 3100, 1, 1 })), QString());
    // The same year is fine.
    EXPECT_EQ(
        formatter.rangeString(DateRange::range({ 3500, 2, 1 }, { 3500, 9, 1 })), QStringLiteral("3500"));
}

TEST(DateValueFormatter, ReversedRangeKeepsItsOrder)
{
    const DateValueFormatter formatter = englishValueFormatter();
    // The ends are not sorted. The second is still treated as exclusive, so 3500-06-01 moves back
    // to May 31 and prints as 3500.
    const DateRange reversed = DateRange::range({ 3600, 1, 1 }, { 3500, 6, 1 });
    EXPECT_EQ(formatter.rangeString(reversed), QStringLiteral("3600\u2009\u2013\u20093500"));
}

TEST(DateValueFormatter, PosixLocale)
{
    // Built directly, because the helper above is tied to en_US. The fourth and fifth switches
    // from the end of the list, readable and weekday, are on.
    const DateValueFormatter formatter(
        test::zonedContext(), Locale::posix(), Components::yearMonthDay(), false, true, true, false);
    EXPECT_EQ(
        formatter.string({ 2020, 5, 6 }, DateValueRole::pointInTime), QStringLiteral("Wed, May 6, 2020"));
    // May has the same short and full name, so it is March that shows the month written in full.
    EXPECT_EQ(
        formatter.string({ -43, 3, 15 }, DateValueRole::pointInTime), QStringLiteral("Wed, March 15, 44 BC"));
}

} // namespace
} // namespace vellumark
