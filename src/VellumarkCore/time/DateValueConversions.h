#pragma once

#include "VellumarkCore/dates/DateValue.h"

#include <unicode/utypes.h>

#include <cstdint>
#include <optional>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace vellumark {

// Calendar fields of a platform date, each possibly absent. A year without an
// era is astronomical (year 0 is 1 BC).
struct DateComponents {
    std::optional<int> era = std::nullopt;
    std::optional<std::int32_t> year = std::nullopt;
    std::optional<int> month = std::nullopt;
    std::optional<int> day = std::nullopt;

    bool operator==(const DateComponents&) const = default;
};

// The day of a platform date in the given calendar. The era before the common
// era counts its year y as 1 - y. With a replacement year r the date's month
// and day are moved into r: 29 February becomes 1 March when r is no leap
// year, and 5...14 October 1582 move ten days on. Callers pass dates within
// the years of a DateValue.
DateValue dateValueFromComponents(
    UDate date, const icu::Calendar& calendar, std::optional<std::int32_t> replacementYear = std::nullopt);
// The same with a calendar of the caller's own that it may change (no copy is
// made): for callers that convert many dates in one calendar.
DateValue dateValueFromComponentsUsing(
    UDate date, icu::Calendar& scratchCalendar, std::optional<std::int32_t> replacementYear = std::nullopt);
// The same in the user's calendar (Gregorian, the machine's time zone).
DateValue dateValueFromFoundationDate(UDate date, std::optional<std::int32_t> replacementYear = std::nullopt);
// The day that the shared UTC Gregorian calendar makes of the components;
// nothing when they are absent or make no date.
std::optional<DateValue> dateValueFromCalendarDate(const std::optional<DateComponents>& components);

// The start of the day in the given calendar (made lenient, and cleared);
// nothing when the calendar cannot represent the day.
std::optional<UDate> startOfDay(DateValue date, icu::Calendar& calendar);
// The start of the day in the user's calendar; nothing when the platform
// cannot represent the day.
std::optional<UDate> foundationDate(DateValue date);
// Year, month and day only.
DateComponents dateComponents(DateValue date);

} // namespace vellumark
