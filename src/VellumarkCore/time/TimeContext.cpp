#include "VellumarkCore/time/TimeContext.h"

#include "VellumarkCore/time/CalendarRules.h"
#include "VellumarkCore/time/DateValueConversions.h"
#include "VellumarkCore/time/TimeObjects.h"

#include <ReZerere/logging/Log.h>
#include <ReZerere/numbers/IntegerOperations.h>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vellumark {

namespace {

constexpr DateValue firstRepresentableDay { DateValue::minimumYear, 1, 1 };

bool isRepresentableYear(std::int64_t year)
{
    return year >= DateValue::minimumYear && year <= DateValue::maximumYear;
}

// The day of the month within the target month after a month or year step:
// clamped to the month's last day, then moved out of 5...14 October 1582 in
// the direction of the step.
DateValue clampedIntoMonth(std::int64_t year, int month, int day, std::int64_t count)
{
    day = std::min(day, lastDayOfMonth(year, month));
    if (year == 1582 && month == 10 && day >= 5 && day <= 14) {
        if (count > 0) {
            day += 10;
        } else if (day >= 11) {
            day -= 10;
        } else {
            month = 9;
            day += 20;
        }
    }
    return DateValue(std::int32_t(year), month, day);
}

// The day's index within its month: days after the 1582 gap count ten less.
int indexInMonth(DateValue date)
{
    if (date.year() == 1582 && date.month() == 10 && date.day() > 14)
        return date.day() - 10;
    return date.day();
}

std::optional<DateValue> addDays(std::int64_t count, DateValue date)
{
    // A step that stays within an ordinary month (the rounding of a drag
    // takes many) needs no day numbers. 1582 has the gap in October.
    const int month = date.month();
    const int day = date.day();
    if (count > -31 && count < 31 && date.year() != 1582 && date.year() <= DateValue::maximumYear && month >= 1
        && month <= 12 && day >= 1) {
        const int length = daysInMonth(date.year(), month);
        const int target = day + int(count);
        if (day <= length && target >= 1 && target <= length)
            return DateValue(date.year(), month, target);
    }
    // Going back, a month is left only while the day is below 1. From a day
    // past its month's end (30 February) a step that stays at 1 or above
    // stays in the month (29 February); day numbers would count that day as
    // one of the next month.
    const int index = indexInMonth(date);
    if (count < 0 && count > -index && index > daysInMonth(date.year(), date.month()))
        return DateValue(date.year(), date.month(), index + int(count));
    std::int64_t number = 0;
    if (__builtin_add_overflow(dayNumber(date), count, &number))
        return std::nullopt;
    return dateForDayNumber(number);
}

std::optional<DateValue> addMonths(std::int64_t count, DateValue date)
{
    std::int64_t months = 0;
    if (__builtin_add_overflow(std::int64_t(date.month()) - 1, count, &months))
        return std::nullopt;
    const auto [years, monthIndex] = floorOfQuotientAndModulo<std::int64_t>(months, 12);
    std::int64_t year = 0;
    if (__builtin_add_overflow(std::int64_t(date.year()), years, &year) || !isRepresentableYear(year))
        return std::nullopt;
    return clampedIntoMonth(year, int(monthIndex) + 1, date.day(), count);
}

std::optional<DateValue> addYears(std::int64_t count, DateValue date)
{
    std::int64_t year = 0;
    if (__builtin_add_overflow(std::int64_t(date.year()), count, &year) || !isRepresentableYear(year))
        return std::nullopt;
    return clampedIntoMonth(year, std::clamp(date.month(), 1, 12), date.day(), count);
}

DateValue januaryFirst(std::int64_t year)
{
    return DateValue(
        std::int32_t(std::clamp<std::int64_t>(year, DateValue::minimumYear, DateValue::maximumYear)));
}

} // namespace

TimeContext::TimeContext()
    : TimeContext(TimeObjects::gregorian(), std::nullopt)
{
}

TimeContext::TimeContext(const icu::Calendar& calendar, std::optional<UDate> today)
{
    const DateValue day = dateValueFromComponents(today.value_or(icu::Calendar::getNow()), calendar);
    readWeekSettings(calendar, day);
}

TimeContext TimeContext::standard()
{
    return TimeContext();
}

TimeContext TimeContext::current()
{
    const auto calendar
        = TimeObjects::gregorianCalendar(*TimeObjects::currentCalendar(), TimeObjects::currentLocale());
    return TimeContext(*calendar, std::nullopt);
}

void TimeContext::readWeekSettings(const icu::Calendar& calendar, DateValue newToday)
{
    if (autoFirstWeekday) {
        if (const auto day = dayOfWeekFromFoundationWeekday(int(calendar.getFirstDayOfWeek())))
            firstWeekday = *day;
    }
    if (autoWeekendDays) {
        // Probe the first days of 2000 (2 January is a Sunday) at the start
        // of the day in the calendar's own time zone.
        std::unique_ptr<icu::Calendar> probe(calendar.clone());
        QList<DayOfWeek> days;
        for (const DayOfWeek day : week(DayOfWeek::sunday)) {
            UErrorCode status = U_ZERO_ERROR;
            probe->clear();
            probe->set(2000, UCAL_JANUARY, 2 + int(day));
            const UDate date = probe->getTime(status);
            if (U_SUCCESS(status) && calendar.isWeekend(date, status) && U_SUCCESS(status))
                days.append(day);
        }
        weekendDays = days;
    }
    minimumDaysInFirstWeek = int(calendar.getMinimalDaysInFirstWeek());
    today = newToday;
}

void TimeContext::setFirstWeekday(std::optional<DayOfWeek> day)
{
    if (day) {
        firstWeekday = *day;
        autoFirstWeekday = false;
        return;
    }
    autoFirstWeekday = true;
    const auto calendar
        = TimeObjects::gregorianCalendar(*TimeObjects::currentCalendar(), TimeObjects::currentLocale());
    readWeekSettings(*calendar, dateValueFromComponents(icu::Calendar::getNow(), *calendar));
}

void TimeContext::setWeekendDays(std::optional<QList<DayOfWeek>> days)
{
    if (days) {
        std::sort(days->begin(), days->end());
        weekendDays = *days;
        autoWeekendDays = false;
        return;
    }
    autoWeekendDays = true;
    const auto calendar
        = TimeObjects::gregorianCalendar(*TimeObjects::currentCalendar(), TimeObjects::currentLocale());
    readWeekSettings(*calendar, dateValueFromComponents(icu::Calendar::getNow(), *calendar));
}

TimeContext TimeContext::withFirstWeekday(DayOfWeek day) const
{
    TimeContext copy = *this;
    copy.firstWeekday = day;
    copy.autoFirstWeekday = false;
    return copy;
}

DayOfWeek TimeContext::setFirstWeekdayToWeekdayOf(DateValue date)
{
    firstWeekday = dayOfWeek(date);
    autoFirstWeekday = false;
    return firstWeekday;
}

std::array<DayOfWeek, 7> TimeContext::orderedWeekdays() const
{
    return week(firstWeekday);
}

DateValue TimeContext::advanceToday()
{
    today = add(1, TimeUnit::day, today);
    return today;
}

std::optional<DateValue> TimeContext::checkedAdd(std::int64_t count, TimeUnit unit, DateValue date) const
{
    if (count == 0)
        return date;
    std::int64_t scaled = 0;
    switch (unit) {
    case TimeUnit::day:
        return addDays(count, date);
    case TimeUnit::week:
        if (__builtin_mul_overflow(count, 7, &scaled))
            return std::nullopt;
        return addDays(scaled, date);
    case TimeUnit::month:
        return addMonths(count, date);
    case TimeUnit::quarter:
        if (__builtin_mul_overflow(count, 3, &scaled))
            return std::nullopt;
        return addMonths(scaled, date);
    case TimeUnit::year:
        return addYears(count, date);
    }
    return std::nullopt;
}

DateValue TimeContext::add(std::int64_t count, TimeUnit unit, DateValue date) const
{
    if (const auto result = checkedAdd(count, unit, date))
        return *result;
    logSNO(QStringLiteral("date arithmetic left the range of dates: ") + QString::number(count)
        + QLatin1Char(' ') + stringified(unit) + QStringLiteral(" from ") + date.debugDescription());
    return count > 0 ? DateValue::maximum : firstRepresentableDay;
}

DateValue TimeContext::addTwice(
    std::int64_t count1, TimeUnit unit1, std::int64_t count2, TimeUnit unit2, DateValue date) const
{
    return add(count2, unit2, add(count1, unit1, date));
}

std::int64_t TimeContext::unitsBetween(TimeUnit unit, DateValue from, DateValue to) const
{
    switch (unit) {
    case TimeUnit::day:
        return dayNumber(to) - dayNumber(from);
    case TimeUnit::week:
        return floorOfDivisionBy<std::int64_t>(dayNumber(to) - dayNumber(from), 7);
    case TimeUnit::month:
        return 12 * (std::int64_t(to.year()) - from.year()) + (to.month() - from.month());
    case TimeUnit::quarter:
        return floorOfDivisionBy<std::int64_t>(unitsBetween(TimeUnit::month, from, to), 3);
    case TimeUnit::year:
        return std::int64_t(to.year()) - from.year();
    }
    return 0;
}

double TimeContext::fractionalUnitsBetween(TimeUnit unit, DateValue from, DateValue to) const
{
    if (unit == TimeUnit::year)
        return double(std::int64_t(to.year()) - from.year()) + double(dayOfYear(to)) / daysInYear(to.year());

    int offset = 0;
    switch (unit) {
    case TimeUnit::day:
    case TimeUnit::year:
        break;
    case TimeUnit::week:
        offset = modulo(int(dayOfWeek(to)) - int(firstWeekday), 7);
        break;
    case TimeUnit::month:
        offset = indexInMonth(to) - 1;
        break;
    case TimeUnit::quarter: {
        const int first = 3 * floorOfDivisionBy(to.month() - 1, 3) + 1;
        for (int month = first; month < to.month(); ++month)
            offset += daysInMonth(to.year(), month);
        offset += indexInMonth(to) - 1;
        break;
    }
    }
    return double(unitsBetween(unit, from, to)) + double(offset) / daysInUnit(unit, to);
}

DateValue TimeContext::addFractional(TimeUnit unit, DateValue date, double amount) const
{
    const double whole = std::floor(amount);
    // Far beyond any year a DateValue holds; also keeps NaN and infinities out
    // of the integer conversion.
    if (!(std::fabs(whole) < 9.0e15))
        return logSNOAndReturn([date] { return date; }, QStringLiteral("Fixing up unexpected value!"));
    const DateValue start = add(std::int64_t(whole), unit, date);
    const auto days = std::int64_t((amount - whole) * daysInUnit(unit, start) + 0.00002);
    return add(days, TimeUnit::day, start);
}

DateValue TimeContext::shiftByDifference(DateValue date, DateValue from, DateValue to) const
{
    if (from.month() == 1 && from.day() == 1 && to.month() == 1 && to.day() == 1)
        return add(std::int64_t(to.year()) - from.year(), TimeUnit::year, date);
    return add(unitsBetween(TimeUnit::day, from, to), TimeUnit::day, date);
}

DayOfWeek TimeContext::dayOfWeek(DateValue date) const
{
    // Zeller's congruence; January and February count as months 13 and 14
    // of the year before.
    std::int64_t m = date.month();
    std::int64_t y = date.year();
    if (m < 3) {
        m += 12;
        y -= 1;
    }
    const std::int64_t q = date.day();
    std::int64_t h
        = q + floorOfDivisionBy<std::int64_t>(13 * (m + 1), 5) + y + floorOfDivisionBy<std::int64_t>(y, 4);
    if (date < firstGregorianDay)
        h += 5;
    else
        h += -floorOfDivisionBy<std::int64_t>(y, 100) + floorOfDivisionBy<std::int64_t>(y, 400);
    // h = 0 is Saturday, 1 Sunday, ... 6 Friday.
    return DayOfWeek(modulo<std::int64_t>(h + 6, 7));
}

DateValue TimeContext::nextDate(DayOfWeek weekday, DateValue onOrAfter) const
{
    const int w = int(weekday);
    const int d = int(dayOfWeek(onOrAfter));
    return add(w - d + (w < d ? 7 : 0), TimeUnit::day, onOrAfter);
}

bool TimeContext::isGregorian(DateValue date) const
{
    return date >= firstGregorianDay;
}

TimeContext::PrecisionZone TimeContext::precisionZone(DateValue date) const
{
    if (bounds.preciseDateRange().contains(date))
        return PrecisionZone::dayPrecise;
    if (januaryFirst(bounds.yearRange.lower) <= date && date < januaryFirst(bounds.yearRange.upper))
        return PrecisionZone::yearPrecise;
    return PrecisionZone::outOfBounds;
}

DateValue TimeContext::truncatedToPrecision(DateValue date) const
{
    if (precisionZone(date) != PrecisionZone::yearPrecise)
        return date;
    return DateValue(date.year());
}

DateValue TimeContext::roundedUpToPrecision(DateValue date) const
{
    if (precisionZone(date) != PrecisionZone::yearPrecise || (date.month() == 1 && date.day() == 1))
        return date;
    return januaryFirst(std::int64_t(date.year()) + 1);
}

DateValue TimeContext::roundedToPrecision(Direction direction, DateValue date) const
{
    const int s = direction == Direction::later ? 1 : -1;
    const YearRange years = bounds.yearRange;
    const DateValue rangeStart = januaryFirst(years.lower);
    const DateValue rangeEnd = januaryFirst(years.upper);
    const bool insideYearRange = rangeStart <= date && date < rangeEnd;

    if (precisionZone(date) == PrecisionZone::dayPrecise) {
        const DateValue d = add(s, TimeUnit::day, date);
        if (precisionZone(d) == PrecisionZone::dayPrecise)
            return d;
        if (d.month() == 1 && d.day() == 1 && years.contains(d.year()))
            return d;
    }
    if (insideYearRange && years.contains(std::int64_t(date.year()) + s))
        return januaryFirst(std::int64_t(date.year()) + s);

    DateValue clamped;
    if (direction == Direction::later)
        clamped = date < rangeStart ? rangeStart : januaryFirst(years.upper - 1);
    else
        clamped = date < rangeEnd ? rangeStart : januaryFirst(years.upper - 1);
    // At the end of the year range there is no later date to step to; the
    // clamp would step back, so the date stays where it is.
    if (direction == Direction::later && insideYearRange && clamped < date)
        return date;
    return clamped;
}

DateValue TimeContext::inclusiveDate(DateValue date, DateValueRole role) const
{
    if (role != DateValueRole::endOfSpan)
        return date;
    return truncatedToPrecision(add(-1, TimeUnit::day, date));
}

DateValue TimeContext::exclusiveDate(DateValue date, DateValueRole role, TimeUnit unit) const
{
    if (role != DateValueRole::endOfSpan)
        return date;
    return roundedUpToPrecision(add(1, unit, date));
}

DateValue TimeContext::align(DateValue date, TimeUnit unit, std::int64_t step) const
{
    if (step < 1)
        step = logSNOAndReturn([] { return std::int64_t(1); }, QStringLiteral("Fixing up unexpected value!"));

    if (step == 1) {
        switch (unit) {
        case TimeUnit::day:
            return date;
        case TimeUnit::month:
            return DateValue(date.year(), std::clamp(date.month(), 1, 12), 1);
        case TimeUnit::quarter:
            return DateValue(
                date.year(), 3 * floorOfDivisionBy(std::clamp(date.month(), 1, 12) - 1, 3) + 1, 1);
        case TimeUnit::year:
            return DateValue(date.year());
        case TimeUnit::week:
            break;
        }
    }
    if (unit == TimeUnit::year) {
        const std::int64_t y = date.year();
        if (y >= 0)
            return januaryFirst(floorOfDivisionBy(y, step) * step);
        // Negative years align on the years whose era number is a multiple of
        // the step: with step 10, -9 (10 BC), -19 (20 BC), ...
        const std::int64_t q = y / step;
        return januaryFirst((q - 1) * step + 1);
    }

    const DateValue millennium { 2000, 1, 1 };
    const DateValue anchor = unit == TimeUnit::week ? nextDate(firstWeekday, millennium) : millennium;
    const std::int64_t q = floorOfDivisionBy(unitsBetween(unit, anchor, date), step);
    return add(q * step, unit, anchor);
}

} // namespace vellumark
