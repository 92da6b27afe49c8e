#pragma once

#include <VellumarkCore/dates/DateValue.h>

#include <QString>
#include <QStringView>

#include <unicode/utypes.h>

#include <optional>

namespace vellumark {

// Dates as scripts exchange them on the bus: ISO 8601 text with the offset
// of the user's time zone ("2026-03-01T00:00:00+01:00"); years outside
// 1 ... 9999 in the expanded signed form ("-000043-03-15T00:00:00+00:53").
// A day is given as the start (00:00) of that day in the user's calendar;
// the empty text is the missing value.

// The text of a moment in the user's time zone.
QString scriptDateText(UDate moment);
// The start of the day; none when the user's calendar cannot express it.
std::optional<QString> scriptDateText(DateValue day);
// The moment the text names: a date, optionally a time, optionally "Z" or
// an offset (without one, the user's time zone); none when it is not such a text.
std::optional<UDate> parseScriptDate(QStringView text);
// The day on which the text's moment falls in the user's calendar.
std::optional<DateValue> scriptDateValue(QStringView text);

// The nine relative-date commands ("DateToda" … "DateLaYr"): the start of
// the day, month or year relative to today in the user's calendar and time
// zone. A code not in the table reports -1728 "Bad command <code>"; a day
// the calendar cannot express reports -1700; both answer none.
std::optional<QString> performDateCommand(const QString& code, UDate now);

} // namespace vellumark
