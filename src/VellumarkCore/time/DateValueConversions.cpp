#include "VellumarkCore/time/DateValueConversions.h"

#include "VellumarkCore/time/CalendarRules.h"
#include "VellumarkCore/time/TimeObjects.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>

#include <algorithm>
#include <memory>

namespace vellumark {

namespace {

DateValue clampedDateValue(std::int64_t year, int month, int day)
{
    year = std::clamp<std::int64_t>(year, DateValue::minimumYear, DateValue::maximumYear);
    return DateValue(std::int32_t(year), std::clamp(month, 1, 12), std::clamp(day, 1, 31));
}

std::optional<DateValue> dateValueMade(
    icu::Calendar& calendar, UDate date, std::optional<std::int32_t> replacementYear)
{
    UErrorCode status = U_ZERO_ERROR;
    calendar.setTime(date, status);
    const int era = calendar.get(UCAL_ERA, status);
    std::int64_t year = calendar.get(UCAL_YEAR, status);
    const int month = calendar.get(UCAL_MONTH, status) + 1;
    const int day = calendar.get(UCAL_DATE, status);
    if (U_FAILURE(status))
        return std::nullopt;
    if (era == 0)
        year = 1 - year;
    if (!replacementYear)
        return clampedDateValue(year, month, day);

    const std::int32_t r = std::min(*replacementYear, DateValue::maximumYear);
    if (month == 2 && day == 29 && !isLeapYear(r))
        return DateValue(r, 3, 1);
    // The validating constructor moves 5...14 October 1582 ten days on.
    return DateValue(r, month, day);
}

} // namespace

DateValue dateValueFromComponents(
    UDate date, const icu::Calendar& calendar, std::optional<std::int32_t> replacementYear)
{
    std::unique_ptr<icu::Calendar> copy(calendar.clone());
    return dateValueMade(*copy, date, replacementYear).value_or(DateValue::placeholder);
}

DateValue dateValueFromComponentsUsing(
    UDate date, icu::Calendar& scratchCalendar, std::optional<std::int32_t> replacementYear)
{
    return dateValueMade(scratchCalendar, date, replacementYear).value_or(DateValue::placeholder);
}

DateValue dateValueFromFoundationDate(UDate date, std::optional<std::int32_t> replacementYear)
{
    const auto current = TimeObjects::currentCalendar();
    const auto calendar = TimeObjects::gregorianCalendar(*current, TimeObjects::currentLocale());
    return dateValueMade(*calendar, date, replacementYear).value_or(DateValue::placeholder);
}

std::optional<DateValue> dateValueFromCalendarDate(const std::optional<DateComponents>& components)
{
    if (!components)
        return std::nullopt;
    // Each component alone first: the calendar would roll a month of 13 or a
    // day of 30 February on into another date, and `month - 1` overflows for
    // the lowest int.
    if ((components->era && *components->era != 0 && *components->era != 1)
        || (components->month && (*components->month < 1 || *components->month > 12))
        || (components->day && (*components->day < 1 || *components->day > 31))
        || (components->year && (*components->year < DateValue::minimumYear || *components->year > DateValue::maximumYear))
        || (components->era && components->year && *components->year < 1))
        return std::nullopt;
    std::unique_ptr<icu::Calendar> calendar(TimeObjects::gregorian().clone());
    calendar->clear();
    if (components->era) {
        calendar->set(UCAL_ERA, *components->era);
        if (components->year)
            calendar->set(UCAL_YEAR, *components->year);
    } else if (components->year) {
        calendar->set(UCAL_EXTENDED_YEAR, *components->year);
    }
    if (components->month)
        calendar->set(UCAL_MONTH, *components->month - 1);
    if (components->day)
        calendar->set(UCAL_DATE, *components->day);
    UErrorCode status = U_ZERO_ERROR;
    const UDate date = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // The calendar is lenient and clamps at the edge of its range: the
    // components make a date only when it reads back as they are.
    calendar->setTime(date, status);
    const bool readsBack = (!components->year
                               || (components->era ? calendar->get(UCAL_YEAR, status) == *components->year
                                                   : calendar->get(UCAL_EXTENDED_YEAR, status) == *components->year))
        && (!components->era || calendar->get(UCAL_ERA, status) == *components->era)
        && (!components->month || calendar->get(UCAL_MONTH, status) == *components->month - 1)
        && (!components->day || calendar->get(UCAL_DATE, status) == *components->day);
    if (U_FAILURE(status) || !readsBack)
        return std::nullopt;
    return dateValueMade(*calendar, date, std::nullopt);
}

std::optional<UDate> startOfDay(DateValue date, icu::Calendar& calendar)
{
    calendar.setLenient(true);
    calendar.clear();
    calendar.set(UCAL_EXTENDED_YEAR, date.year());
    calendar.set(UCAL_MONTH, date.month() - 1);
    calendar.set(UCAL_DATE, date.day());
    UErrorCode status = U_ZERO_ERROR;
    const UDate result = calendar.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Beyond the platform's range of dates the calendar clamps instead of
    // failing: such a date names another year.
    calendar.setTime(result, status);
    if (U_FAILURE(status) || calendar.get(UCAL_EXTENDED_YEAR, status) != date.year() || U_FAILURE(status))
        return std::nullopt;
    return result;
}

std::optional<UDate> foundationDate(DateValue date)
{
    const auto current = TimeObjects::currentCalendar();
    const auto calendar = TimeObjects::gregorianCalendar(*current, TimeObjects::currentLocale());
    return startOfDay(date, *calendar);
}

DateComponents dateComponents(DateValue date)
{
    return { std::nullopt, date.year(), date.month(), date.day() };
}

} // namespace vellumark
