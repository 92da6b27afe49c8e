#include <ReZerere/dateformat/YearFormatter.h>
#include <VellumarkCore/time/TimeContext.h>
#include <VellumarkCore/timeindex/DateIntervalTimeIndexLabeler.h>
#include <VellumarkCore/timeindex/SingleDateTimeIndexLabeler.h>
#include <VellumarkCore/timeindex/TimeIndexLabeler.h>

#include "VellumarkCore/dates/DatePrinting.h"
#include "VellumarkCore/dates/InEachTimeZone.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using F = TimeIndexLabelFormat;

const Locale english = Locale::withIdentifier(QStringLiteral("en_US"));

TimeContext context()
{
    TimeContext result;
    result.today = DateValue(2023, 6, 15);
    return result;
}

std::unique_ptr<TimeIndexLabeler> labeler(F format, const Locale& locale = english)
{
    return makeTimeIndexLabeler(format, context(), locale);
}

TEST(TimeIndexLabeler, EnglishLabelsOfEachFormat)
{
    const DateValue may6 { 2020, 5, 6 };
    const struct {
        F format;
        const char* regular;
        const char* compact;
    } cases[] = {
        { F::year, "2020", "2020" },
        { F::yearAndEra, "2020 AD", "2020 AD" },
        { F::yearWithoutEra, "2020", "2020" },
        { F::quarter, "Q2", "Q2" },
        { F::monthAndYear, "May 2020", "5/2020" },
        { F::month, "May", "M" },
        { F::monthNumber, "5", "5" },
        { F::rangeOfWeek, "5/6 \u2013 5/12", "5/6" },
        { F::firstDayOfWeek, "May 06", "5/06" },
        { F::weekNumberOfYear, "W19", "W19" },
        { F::dayOfMonth, "6", "6" },
        { F::dayAndMonth, "May 6", "5/6" },
        { F::weekday, "Wed", "W" },
        { F::fullDate, "5/6/2020", "5/6/2020" },
    };
    test::inEachTimeZone([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(stringified(c.format).toStdString());
            const auto made = labeler(c.format);
            EXPECT_EQ(made->style(), c.format);
            EXPECT_EQ(made->label(may6, false), QString::fromUtf8(c.regular));
            EXPECT_EQ(made->label(may6, true), QString::fromUtf8(c.compact));
        }
    });
}

TEST(TimeIndexLabeler, YearLabelsCountYearZeroAsOneBC)
{
    const YearFormatter years(english, 1, true, YearFormatter::EraNotation::localizedBCE);
    const auto made = labeler(F::year);
    EXPECT_EQ(made->label({ 0, 1, 1 }, false), years.string(1, true));
    EXPECT_EQ(made->label({ -43, 1, 1 }, true), years.string(44, true));
    EXPECT_EQ(made->label({ 2024, 1, 1 }, false), years.string(2024, false));
    EXPECT_EQ(made->label({ 0, 1, 1 }, false), QStringLiteral("1 BC"));
    EXPECT_EQ(made->label({ 1, 1, 1 }, false), QStringLiteral("1"));
    EXPECT_EQ(made->label({ 12345, 1, 1 }, false), QStringLiteral("12,345"));
    EXPECT_EQ(labeler(F::yearAndEra)->label({ 1, 1, 1 }, false), QStringLiteral("1 AD"));
    EXPECT_EQ(labeler(F::yearWithoutEra)->label({ 0, 1, 1 }, false), QStringLiteral("1"));
    EXPECT_EQ(made->representativeStrings({ -99, 1, 1 }, { 1999, 1, 1 }, false),
        QStringList({ QStringLiteral("100 BC"), QStringLiteral("1999"), QStringLiteral("1"),
            QStringLiteral("2023") }));
}

TEST(TimeIndexLabeler, WeekRangeEndsBySixDaysOfTheDocumentsCalendar)
{
    const auto made = labeler(F::rangeOfWeek);
    // Across the calendar reform: 1 October plus six days is 17 October.
    EXPECT_EQ(made->label({ 1582, 10, 1 }, false), QStringLiteral("10/1 \u2013 10/17"));
    EXPECT_EQ(made->label({ 2020, 12, 28 }, false), QStringLiteral("12/28 \u2013 1/3"));
}

TEST(TimeIndexLabeler, SampleTextsOfEveryKindOfSampleDay)
{
    // The seven sample days and now: none of the seven may be dropped.
    const auto fullDate = labeler(F::fullDate);
    const QStringList regular = fullDate->representativeStrings({ 1, 1, 1 }, { 2, 1, 1 }, false);
    ASSERT_EQ(regular.size(), 8);
    EXPECT_EQ(regular.first(7),
        QStringList({ QStringLiteral("1/21/2019"), QStringLiteral("2/19/2019"), QStringLiteral("5/22/2019"),
            QStringLiteral("6/20/2019"), QStringLiteral("10/25/2019"), QStringLiteral("11/23/2019"),
            QStringLiteral("12/29/2019") }));
    const QStringList weekdays = labeler(F::weekday)->representativeStrings({}, {}, false);
    EXPECT_EQ(weekdays.first(7),
        QStringList({ QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
            QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun") }));
    EXPECT_EQ(labeler(F::month)->representativeStrings({}, {}, true).first(7),
        QStringList({ QStringLiteral("J"), QStringLiteral("F"), QStringLiteral("M"), QStringLiteral("J"),
            QStringLiteral("O"), QStringLiteral("N"), QStringLiteral("D") }));

    const auto week = labeler(F::rangeOfWeek);
    const QStringList weekRegular = week->representativeStrings({}, {}, false);
    ASSERT_EQ(weekRegular.size(), 8);
    EXPECT_EQ(weekRegular.first(), QStringLiteral("1/21 \u2013 1/27"));
    EXPECT_EQ(weekRegular.last(), QStringLiteral("6/15 \u2013 6/21"));
    const QStringList weekCompact = week->representativeStrings({}, {}, true);
    ASSERT_EQ(weekCompact.size(), 8);
    EXPECT_EQ(weekCompact.first(), QStringLiteral("1/21"));
    EXPECT_EQ(weekCompact.last(), QStringLiteral("6/15"));
}

TEST(TimeIndexLabeler, WeekNumbersBeginWithW)
{
    for (const char* identifier : { "en_US", "de_DE", "ja_JP" }) {
        const auto made = labeler(F::weekNumberOfYear, Locale::withIdentifier(QString::fromUtf8(identifier)));
        EXPECT_TRUE(made->label({ 2020, 5, 6 }, false).startsWith(u'W')) << identifier;
        EXPECT_TRUE(made->label({ 2020, 5, 6 }, true).startsWith(u'W')) << identifier;
    }
}

TEST(TimeIndexLabeler, DaysTheCalendarCannotMakeHaveNoLabel)
{
    const DateValue farFuture { DateValue::maximumYear, 1, 1 };
    EXPECT_EQ(labeler(F::fullDate)->label(farFuture, false), QString());
    EXPECT_EQ(labeler(F::rangeOfWeek)->label(farFuture, false), QString());
}

TEST(TimeIndexLabeler, ReasonableSteps)
{
    using Steps = std::initializer_list<std::pair<std::int64_t, std::optional<std::int64_t>>>;
    const std::nullopt_t none = std::nullopt;
    const struct {
        F format;
        Steps steps;
    } cases[] = {
        { F::year,
            { { 1, 1 }, { 2, 5 }, { 5, 5 }, { 6, 10 }, { 7, 10 }, { 11, 20 }, { 21, 50 }, { 101, 500 },
                { 10000000, 10000000 }, { 10000001, none } } },
        { F::yearWithoutEra, { { 1, 1 }, { 4999, 5000 } } },
        { F::quarter, { { 1, 1 }, { 2, 2 }, { 3, none } } },
        { F::month, { { 1, 1 }, { 2, 3 }, { 3, 3 }, { 4, none } } },
        { F::monthAndYear, { { 1, 1 }, { 2, 3 }, { 4, 6 }, { 6, 6 }, { 7, none } } },
        { F::monthNumber, { { 3, 3 }, { 5, 6 }, { 7, none } } },
        { F::rangeOfWeek, { { 1, 1 }, { 2, none } } },
        { F::weekday, { { 1, 1 }, { 2, none }, { 7, none } } },
        { F::dayOfMonth, { { 1, 1 }, { 2, 2 }, { 3, 4 }, { 7, 8 }, { 16, 16 }, { 17, none } } },
        { F::weekNumberOfYear, { { 31, 32 }, { 32, 32 }, { 33, none } } },
        { F::firstDayOfWeek, { { 63, 64 }, { 64, 64 }, { 65, none } } },
        { F::dayAndMonth, { { 9, 10 }, { 65, none } } },
        { F::fullDate, { { 127, 128 }, { 128, 128 }, { 129, none } } },
    };
    for (const auto& c : cases) {
        const auto made = labeler(c.format);
        for (const auto& [wanted, accepted] : c.steps)
            EXPECT_EQ(made->reasonableStep(wanted), accepted)
                << stringified(c.format).toStdString() << " " << wanted;
    }
}

TEST(TimeIndexLabeler, WeekdayLabellerAsTheLocaleChooserMakesIt)
{
    const SingleDateTimeIndexLabeler weekday(F::weekday, QStringLiteral("EEE"), QStringLiteral("EEEEE"),
        std::nullopt, std::nullopt, {}, context(), Locale::posix());
    EXPECT_EQ(weekday.label({ 2020, 5, 6 }, false), QStringLiteral("Wed"));
    EXPECT_EQ(weekday.label({ 2020, 5, 6 }, true), QStringLiteral("W"));
    // Without a step function only the single step is accepted.
    EXPECT_EQ(weekday.reasonableStep(1), std::optional<std::int64_t>(1));
    EXPECT_EQ(weekday.reasonableStep(2), std::nullopt);
}

} // namespace
} // namespace vellumark
