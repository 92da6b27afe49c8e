#include "VellumarkCore/dates/DatePrinting.h"

#include <VellumarkCore/dateformat/PlatformDateFormatter.h>
#include <VellumarkCore/dates/DayOfWeek.h>
#include <VellumarkCore/dates/DurationFormatter.h>
#include <VellumarkCore/time/TimeObjects.h>

#include <unicode/gregocal.h>
#include <unicode/locid.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using enum DayOfWeek;

TEST(DayOfWeek, StoredFormIsOneDigitFromOneToSeven)
{
    EXPECT_EQ(stringified(sunday), QStringLiteral("1"));
    EXPECT_EQ(stringified(saturday), QStringLiteral("7"));
    EXPECT_EQ(dayOfWeekFromStringified(QStringLiteral("1")), sunday);
    EXPECT_EQ(dayOfWeekFromStringified(QStringLiteral("7")), saturday);
    for (const char* text : { "0", "8", "", "01", "12", " 1", "1 ", "a", "٣" })
        EXPECT_EQ(dayOfWeekFromStringified(QString::fromUtf8(text)), std::nullopt) << text;
    for (const DayOfWeek day : week(sunday))
        EXPECT_EQ(dayOfWeekFromStringified(stringified(day)), day);
}

TEST(DayOfWeek, PlatformWeekdayNumbersRunFromSundayOne)
{
    EXPECT_EQ(foundationWeekday(sunday), 1);
    EXPECT_EQ(foundationWeekday(friday), 6);
    EXPECT_EQ(dayOfWeekFromFoundationWeekday(2), monday);
    EXPECT_EQ(dayOfWeekFromFoundationWeekday(0), std::nullopt);
    EXPECT_EQ(dayOfWeekFromFoundationWeekday(8), std::nullopt);
}

TEST(DayOfWeek, FirstWeekdayComesFromTheCalendar)
{
    std::unique_ptr<icu::Calendar> calendar(TimeObjects::gregorian().clone());
    calendar->setFirstDayOfWeek(UCAL_MONDAY);
    EXPECT_EQ(firstWeekdayOf(*calendar), monday);
    calendar->setFirstDayOfWeek(UCAL_SATURDAY);
    EXPECT_EQ(firstWeekdayOf(*calendar), saturday);
}

TEST(DayOfWeek, StepsWrapAroundTheWeek)
{
    EXPECT_EQ(next(saturday), sunday);
    EXPECT_EQ(previous(sunday), saturday);
    EXPECT_EQ(next(wednesday), thursday);
    EXPECT_EQ(daysFrom(friday, monday), 3);
    EXPECT_EQ(daysFrom(monday, friday), 4);
    EXPECT_EQ(daysFrom(thursday, thursday), 0);
    EXPECT_EQ(week(sunday), (std::array { sunday, monday, tuesday, wednesday, thursday, friday, saturday }));
    EXPECT_EQ(
        week(saturday), (std::array { saturday, sunday, monday, tuesday, wednesday, thursday, friday }));
    EXPECT_EQ(week(monday), (std::array { monday, tuesday, wednesday, thursday, friday, saturday, sunday }));
}

TEST(DayOfWeek, PickerOffersAllDaysSundayFirst)
{
    EXPECT_EQ(
        dayOfWeekPickableCases(), (QList { sunday, monday, tuesday, wednesday, thursday, friday, saturday }));
    EXPECT_EQ(dayOfWeekDefaultValue(), sunday);
}

TEST(DayOfWeek, TitlesAreTheFullNamesOfTheUsersPreferredLocale)
{
    // 2024-03-03 was a Sunday.
    PlatformDateFormatter fullName(Locale::qv_getUserPreferred());
    fullName.setDateFormat(QStringLiteral("EEEE"));
    for (const DayOfWeek day : dayOfWeekPickableCases()) {
        const auto date = platformDate(DateValue(2024, 3, 3 + int(day)));
        ASSERT_TRUE(date);
        EXPECT_EQ(title(day), fullName.string(*date));
    }
}

TEST(DayOfWeek, ShortTitlesComeFromTheGivenLocale)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(shortTitle(monday, english, false), QStringLiteral("Mon"));
    EXPECT_EQ(shortTitle(sunday, english, false), QStringLiteral("Sun"));
    EXPECT_EQ(shortTitle(saturday, english, true), QStringLiteral("S"));
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(shortTitle(tuesday, german, false), german.standaloneDayName(2, QLocale::ShortFormat));
}

TEST(DurationFormatter, HoldsTheWordsOfFourUnits)
{
    TimeContext context;
    context.today = DateValue(2020, 1, 1);
    const DurationFormatter formatter(context, QLocale(QLocale::English));
    EXPECT_EQ(formatter.symbols.size(), 4);
    EXPECT_EQ(formatter.symbols.value(TimeUnit::day), (QStringList { "d", "day", "days" }));
    EXPECT_EQ(formatter.symbols.value(TimeUnit::week), (QStringList { "w", "week", "weeks" }));
    EXPECT_EQ(formatter.symbols.value(TimeUnit::month), (QStringList { "m", "month", "months" }));
    EXPECT_EQ(formatter.symbols.value(TimeUnit::year), (QStringList { "y", "year", "years" }));
    EXPECT_FALSE(formatter.symbols.contains(TimeUnit::quarter));
    EXPECT_EQ(formatter.timeContext, context);
}

} // namespace
} // namespace vellumark

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(DayOfWeek, IsStoredAndPickedThroughTheSharedInterfaces)
{
    EXPECT_EQ(stringified<DayOfWeek>(DayOfWeek::saturday), QStringLiteral("7"));
    EXPECT_EQ(fromStringified<DayOfWeek>(QStringLiteral("0")), std::nullopt);
    EXPECT_EQ(fromViewTag<DayOfWeek>(101), DayOfWeek::monday);
}

} // namespace
} // namespace vellumark
