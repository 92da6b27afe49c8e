/*
 * Checks how TimeContext and the date conversions take their values from ICU calendars, platform
 * dates and the system clock. Instants come from utcNoon and calendars with a chosen locale and
 * zone from calendarIn; contexts built from the two must show the calendar's week settings and the
 * day in its zone. Conversions are tried in both directions, including BC years and the gap of
 * 1582. Checks of the current day compare with the C library's clock and allow for midnight
 * passing in between.
 */
#include "VellumarkCore/dates/DatePrinting.h"
#include "VellumarkCore/dates/InEachTimeZone.h"

#include <VellumarkCore/time/DateValueConversions.h>
#include <VellumarkCore/time/TimeContext.h>
#include <VellumarkCore/time/TimeObjects.h>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using enum DayOfWeek;

// Noon UTC of a Gregorian day, as milliseconds since 1970.
UDate utcNoon(int year, int month, int day)
{
    // The shared calendar is cloned because setting fields on it would change it for all its
    // users.
    std::unique_ptr<icu::Calendar> calendar(TimeObjects::gregorian().clone());
    // The set call below gives no seconds or milliseconds, so without this the clone's old values
    // would remain in the result.
    calendar->clear();
    // ICU counts months from 0, so May is passed as 4.
    calendar->set(year, month - 1, day, 12, 0);
    UErrorCode status = U_ZERO_ERROR;
    return calendar->getTime(status);
}

std::unique_ptr<icu::GregorianCalendar> calendarIn(const char* locale, const char* zone)
{
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone pointer. The zone name must be one that ICU knows:
    // for an unknown ID createTimeZone returns a zone that behaves like GMT and reports no error,
    // so status would not show it.
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)), icu::Locale(locale), status);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one.
    EXPECT_TRUE(U_SUCCESS(status));
    return calendar;
}

// The C library's own answer for the zone of the process, independent of ICU. tm_year counts from
// 1900 and tm_mon from 0, hence the two corrections.
DateValue localDayNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts {};
    localtime_r(&now, &parts);
    return DateValue(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
}

DateValue utcDayNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts {};
    gmtime_r(&now, &parts);
    return DateValue(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
}

TEST(TimeObjects, SharedCalendarIsGregorianInUtcWithThePosixLocale)
{
    const icu::GregorianCalendar& gregorian = TimeObjects::gregorian();
    icu::UnicodeString zoneID;
    EXPECT_EQ(gregorian.getTimeZone().getID(zoneID), icu::UnicodeString(u"UTC"));
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_STREQ(gregorian.getLocale(ULOC_VALID_LOCALE, status).getName(), "en_US_POSIX");
    EXPECT_EQ(TimeObjects::posixLocale(), icu::Locale("en_US_POSIX"));
    // That is 141427 days before 1970. ICU reads earlier instants by Julian rules, so 1500 has a
    // 29 February.
    EXPECT_DOUBLE_EQ(gregorian.getGregorianChange(), -12219292800000.0); // 1582-10-15T00:00Z
    // Midnight starting Julian day 0 (JD -0.5) lies 2440588 days before 1970-01-01T00:00Z (JD 2440587.5).
    EXPECT_DOUBLE_EQ(TimeObjects::julianDayZeroDate(), -2440588.0 * 86400000.0);
}

// The copy draws on two sources: the week conventions and the zone come from the calendar, the
// language from the locale argument.
TEST(TimeObjects, GregorianCalendarCopiesWeekConventionsAndTimeZone)
{
    auto source = calendarIn("en_US", "Asia/Tokyo");
    source->setFirstDayOfWeek(UCAL_MONDAY);
    source->setMinimalDaysInFirstWeek(4);
    const auto copy = TimeObjects::gregorianCalendar(*source, icu::Locale("fr_FR"));
    EXPECT_EQ(copy->getFirstDayOfWeek(), UCAL_MONDAY);
    EXPECT_EQ(copy->getMinimalDaysInFirstWeek(), 4);
    icu::UnicodeString zoneID;
    EXPECT_EQ(copy->getTimeZone().getID(zoneID), icu::UnicodeString(u"Asia/Tokyo"));
    UErrorCode status = U_ZERO_ERROR;
    EXPECT_STREQ(copy->getLocale(ULOC_VALID_LOCALE, status).getName(), "fr_FR");
}

TEST(TimeContextConstruction, StandardContextHasTheTableValues)
{
    const TimeContext context;
    EXPECT_EQ(context.bounds, TimeBounds());
    EXPECT_EQ(context.firstWeekday, sunday);
    EXPECT_EQ(context.weekendDays, (QList { sunday, saturday }));
    EXPECT_EQ(context.minimumDaysInFirstWeek, 1);
    EXPECT_TRUE(context.autoFirstWeekday);
    EXPECT_TRUE(context.autoWeekendDays);
    EXPECT_EQ(context.startOfCommonEra, DateValue(1, 1, 1));
    EXPECT_EQ(context.firstGregorianDay, DateValue(1582, 10, 15));
    EXPECT_EQ(context.julianDayZero, DateValue(-4712, 1, 1));
}

TEST(TimeContextConstruction, WeekSettingsComeFromTheCalendar)
{
    auto calendar = calendarIn("de_DE", "Europe/Berlin");
    // Set by hand so that the check for 4 does not hang on the locale data, as the checks for
    // weekday and weekend do.
    calendar->setMinimalDaysInFirstWeek(4);
    const TimeContext german(*calendar, utcNoon(2021, 5, 19));
    EXPECT_EQ(german.firstWeekday, monday);
    EXPECT_EQ(german.minimumDaysInFirstWeek, 4);
    EXPECT_EQ(german.weekendDays, (QList { sunday, saturday }));
    EXPECT_EQ(german.today, DateValue(2021, 5, 19));

    // The calendar is a temporary that is gone after this statement, so the checks below rely on
    // values the context holds itself.
    const TimeContext egyptian(*calendarIn("ar_EG", "Africa/Cairo"), utcNoon(2021, 5, 19));
    EXPECT_EQ(egyptian.weekendDays, (QList { friday, saturday }));
    EXPECT_EQ(egyptian.firstWeekday, saturday);

    // With the automatic flags off the context keeps its own settings.
    TimeContext fixed = egyptian;
    fixed.setFirstWeekday(wednesday);
    // The list is given out of order on purpose: the context sorts it by weekday, beginning with
    // Sunday.
    fixed.setWeekendDays(QList { saturday, friday, sunday });
    EXPECT_EQ(fixed.weekendDays, (QList { sunday, friday, saturday }));
    // The German calendar would bring Monday and a weekend of Saturday and Sunday, but both
    // settings were made by hand and stay. The minimum number of days and today have no such flag
    // and are taken over in any case.
    fixed.readWeekSettings(*calendar, DateValue(2022, 2, 2));
    EXPECT_EQ(fixed.firstWeekday, wednesday);
    EXPECT_FALSE(fixed.autoFirstWeekday);
    EXPECT_EQ(fixed.weekendDays, (QList { sunday, friday, saturday }));
    EXPECT_EQ(fixed.minimumDaysInFirstWeek, 4);
    EXPECT_EQ(fixed.today, DateValue(2022, 2, 2));
}

TEST(TimeContextConstruction, WeekdayHelpers)
{
    TimeContext context;
    context.today = DateValue(2020, 1, 1);
    EXPECT_EQ(context.withFirstWeekday(tuesday).orderedWeekdays(),
        (std::array { tuesday, wednesday, thursday, friday, saturday, sunday, monday }));
    EXPECT_FALSE(context.withFirstWeekday(tuesday).autoFirstWeekday);
    // 15 October 1582 was a Friday. Choosing the weekday through a date counts as a setting by
    // hand, so the automatic flag goes off; passing nullopt further down turns it on again.
    EXPECT_EQ(context.setFirstWeekdayToWeekdayOf(DateValue(1582, 10, 15)), friday);
    EXPECT_EQ(context.firstWeekday, friday);
    EXPECT_FALSE(context.autoFirstWeekday);
    context.setFirstWeekday(std::nullopt);
    EXPECT_TRUE(context.autoFirstWeekday);
}

TEST(TimeContextConstruction, TodayIsTheDayOfTheCalendarsOwnTimeZone)
{
    test::inEachTimeZone([] {
        // 2021-05-19 12:00 UTC is already 20 May in Auckland and still 19 May in Los Angeles.
        const UDate noon = utcNoon(2021, 5, 19);
        // Auckland is 12 hours ahead in May, so this instant is exactly 00:00 on 20 May there; in
        // Los Angeles, 7 hours behind, it is 05:00 on the 19th.
        EXPECT_EQ(TimeContext(*calendarIn("en_NZ", "Pacific/Auckland"), noon).today, DateValue(2021, 5, 20));
        EXPECT_EQ(
            TimeContext(*calendarIn("en_US", "America/Los_Angeles"), noon).today, DateValue(2021, 5, 19));
        EXPECT_EQ(TimeContext(TimeObjects::gregorian(), noon).today, DateValue(2021, 5, 19));

        // The process's own zone decides the current context's today.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const DateValue before = localDayNow();
            const DateValue today = TimeContext::current().today;
            // Midnight may pass between the readings, and then either day would be right. Only
            // when the day is the same before and after does the check count; otherwise the second
            // attempt runs just after midnight.
            if (before == localDayNow()) {
                EXPECT_EQ(today, before);
                break;
            }
        }
        // The standard context takes its day from UTC, so it is compared with gmtime_r, whatever
        // the zone of the process.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const DateValue before = utcDayNow();
            const DateValue today = TimeContext::standard().today;
            if (before == utcDayNow()) {
                EXPECT_EQ(today, before);
                break;
            }
        }
    });
}

TEST(DateValueConversions, ComponentsOfPlatformDates)
{
    test::inEachTimeZone([] {
        std::unique_ptr<icu::Calendar> calendar(TimeObjects::gregorian().clone());
        calendar->clear();
        calendar->set(UCAL_ERA, icu::GregorianCalendar::BC);
        calendar->set(UCAL_YEAR, 44);
        calendar->set(UCAL_MONTH, UCAL_MARCH);
        calendar->set(UCAL_DATE, 15);
        UErrorCode status = U_ZERO_ERROR;
        const UDate idesOfMarch = calendar->getTime(status);
        // With a year 0 in the count, a BC year y becomes 1 - y, so 44 BC is 1 - 44 = -43.
        EXPECT_EQ(dateValueFromComponents(idesOfMarch, TimeObjects::gregorian()), DateValue(-43, 3, 15));

        const UDate leapDay = utcNoon(2024, 2, 29);
        // A given year replaces that of the instant. Where it has no 29 February the day runs over
        // to 1 March, unlike adding a year in TimeContext, which clamps to 28 February. In the
        // same way 7 October put into 1582 falls in the gap and moves on ten days to the 17th.
        EXPECT_EQ(dateValueFromComponents(leapDay, TimeObjects::gregorian(), 2023), DateValue(2023, 3, 1));
        EXPECT_EQ(dateValueFromComponents(leapDay, TimeObjects::gregorian(), 1500), DateValue(1500, 2, 29));
        EXPECT_EQ(dateValueFromComponents(leapDay, TimeObjects::gregorian(), 1700), DateValue(1700, 3, 1));
        EXPECT_EQ(dateValueFromComponents(utcNoon(2020, 10, 7), TimeObjects::gregorian(), 1582),
            DateValue(1582, 10, 17));
        EXPECT_EQ(
            dateValueFromComponents(utcNoon(1582, 10, 4), TimeObjects::gregorian()), DateValue(1582, 10, 4));
        EXPECT_EQ(dateValueFromComponents(utcNoon(1582, 10, 15), TimeObjects::gregorian()),
            DateValue(1582, 10, 15));
    });
}

TEST(DateValueConversions, DaysSurviveTheRoundTripThroughPlatformDates)
{
    test::inEachTimeZone([] {
        // The last three dates are changes of daylight saving time, in Europe on 28 March and 31
        // October and in New Zealand on 4 April, when a local day has 23 or 25 hours.
        const DateValue days[] = { DateValue(2024, 2, 29), DateValue(1582, 10, 4), DateValue(1582, 10, 15),
            DateValue(0, 1, 1), DateValue(-1, 12, 31), DateValue(-4712, 1, 1), DateValue(100000, 12, 31),
            DateValue(1970, 1, 1), DateValue(2021, 3, 28), DateValue(2021, 10, 31), DateValue(2021, 4, 4) };
        for (const DateValue day : days) {
            SCOPED_TRACE(day.debugDescription().toStdString());
            const auto local = foundationDate(day);
            // Must stop the run here, because reading an empty optional below would be undefined.
            ASSERT_TRUE(local);
            EXPECT_EQ(dateValueFromFoundationDate(*local), day);
            EXPECT_EQ(dateValueFromCalendarDate(dateComponents(day)), day);
        }
        // Platform dates do not reach as far as DateValue: year 100000 above converts, the maximum
        // gives nullopt.
        EXPECT_EQ(foundationDate(DateValue::maximum), std::nullopt);
        EXPECT_EQ(dateValueFromCalendarDate(std::nullopt), std::nullopt);
        EXPECT_EQ(dateValueFromCalendarDate(DateComponents { .era = 0, .year = 44, .month = 3, .day = 15 }),
            DateValue(-43, 3, 15));
    });
}

} // namespace
} // namespace vellumark
