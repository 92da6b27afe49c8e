/*
 * Converts between moments, calendar days and the date text that scripts exchange, and answers the
 * relative-date commands. Everything passes through the user's calendar: a day becomes its
 * starting moment and then text, and text becomes a moment and then a day. Unreadable text and
 * inexpressible days give nullopt, and performDateCommand() also reports a script error. Each
 * calendar is made afresh for one call, so changing its time zone or leniency affects no other
 * caller.
 */
#include "VellumarkApp/automation/scripting/ScriptDates.h"

#include "VellumarkApp/automation/scripting/ScriptCommand.h"

#include <VellumarkCore/time/DateValueConversions.h>
#include <VellumarkCore/time/TimeContext.h>
#include <VellumarkCore/time/TimeObjects.h>
#include <VellumarkCore/time/TimeUnit.h>

#include <QRegularExpression>

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <array>
#include <cmath>

namespace vellumark {

namespace {

std::unique_ptr<icu::GregorianCalendar> userCalendar()
{
    return TimeObjects::gregorianCalendar(*TimeObjects::currentCalendar(), TimeObjects::currentLocale());
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Years 1 to 9999 take four digits and no sign; others take a sign and at least six digits. So 44
// gives "0044", 0 gives "+000000", -43 gives "-000043" and 12026 gives "+012026".
QString yearText(std::int64_t year)
{
    if (year >= 1 && year <= 9999)
        return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    return (year < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        + QStringLiteral("%1").arg(std::abs(year), 6, 10, QLatin1Char('0'));
}

// The unit serves twice: today is moved back to the start of that unit, then offset counts whole
// units from there.
struct RelativeDate {
    const char16_t* code;
    TimeUnit unit;
    int offset;
};

constexpr std::array<RelativeDate, 9> relativeDates { {
    { u"DateToda", TimeUnit::day, 0 },
    { u"DateTomo", TimeUnit::day, 1 },
    { u"DateYest", TimeUnit::day, -1 },
    { u"DateThMo", TimeUnit::month, 0 },
    { u"DateNeMo", TimeUnit::month, 1 },
    { u"DateLaMo", TimeUnit::month, -1 },
    { u"DateThYr", TimeUnit::year, 0 },
    { u"DateNeYr", TimeUnit::year, 1 },
    { u"DateLaYr", TimeUnit::year, -1 },
} };

} // namespace

QString scriptDateText(UDate moment)
{
    const auto calendar = userCalendar();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(moment, status);
    const std::int64_t year = calendar->get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0, so January needs the added one; parseScriptDate() subtracts it
    // again.
    const int month = calendar->get(UCAL_MONTH, status) + 1;
    const int day = calendar->get(UCAL_DATE, status);
    const int hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    const int minute = calendar->get(UCAL_MINUTE, status);
    const int second = calendar->get(UCAL_SECOND, status);
    // ICU gives both offsets in milliseconds. Daylight saving is held apart from the zone's base
    // offset, so the two must be added: 3600000 + 3600000 makes 120 minutes, "+02:00".
    const int offsetMinutes
        = (calendar->get(UCAL_ZONE_OFFSET, status) + calendar->get(UCAL_DST_OFFSET, status)) / 60000;
    // The sign is written separately because division and remainder of a negative number would
    // both be negative: -330 becomes "-" with 05 and 30.
    const int absoluteOffset = std::abs(offsetMinutes);
    return yearText(year) + QLatin1Char('-') + twoDigits(month) + QLatin1Char('-') + twoDigits(day)
        + QLatin1Char('T') + twoDigits(hour) + QLatin1Char(':') + twoDigits(minute) + QLatin1Char(':')
        + twoDigits(second) + (offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + twoDigits(absoluteOffset / 60) + QLatin1Char(':') + twoDigits(absoluteOffset % 60);
}

std::optional<QString> scriptDateText(DateValue day)
{
    const std::optional<UDate> start = foundationDate(day);
    if (!start)
        return std::nullopt;
    return scriptDateText(*start);
}

std::optional<UDate> parseScriptDate(QStringView text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([+-]\d{4,}|\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2})(?:[.,]\d+)?)?)?(Z|([+-])(\d{2}):?(\d{2}))?$)"));
    // The time, its seconds and the offset are each optional. A fraction of a second is matched
    // but not captured, so it is dropped.
    const QRegularExpressionMatch match = pattern.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    bool yearOK = false;
    const qlonglong year = match.captured(1).toLongLong(&yearOK);
    // The range is tested while the year is still 64 bits wide, before the narrowing to int
    // further down. A run of digits too long for that type fails yearOK.
    if (!yearOK || year < DateValue::minimumYear || year > DateValue::maximumYear)
        return std::nullopt;
    const auto calendar = userCalendar();
    const bool hasOffset = match.hasCaptured(7);
    // Text with "Z" or an offset is first read as if it were GMT, and the offset is applied
    // afterwards. The calendar takes ownership of the zone, so it gets a clone of ICU's shared GMT
    // object.
    if (hasOffset)
        calendar->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    // Without this, ICU would roll 30 February over into March instead of failing in getTime().
    calendar->setLenient(false);
    // Removes the current time that a new calendar starts with, so its milliseconds do not end up
    // in the result.
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, int(year));
    calendar->set(UCAL_MONTH, match.captured(2).toInt() - 1);
    calendar->set(UCAL_DATE, match.captured(3).toInt());
    // Groups that did not match are empty and convert to 0, so a bare date means midnight.
    calendar->set(UCAL_HOUR_OF_DAY, match.captured(4).toInt());
    calendar->set(UCAL_MINUTE, match.captured(5).toInt());
    calendar->set(UCAL_SECOND, match.captured(6).toInt());
    UErrorCode status = U_ZERO_ERROR;
    UDate moment = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // "Z" fills group 7 but not the sign in group 8, so it needs no shift.
    if (match.hasCaptured(8)) {
        const int hours = match.captured(9).toInt();
        const int minutes = match.captured(10).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        const double offset = (hours * 60.0 + minutes) * 60000.0;
        // Local time ahead of GMT is earlier in GMT, so "+" subtracts: 2026-03-01T00:00:00+01:00
        // becomes 23:00 GMT on 28 February.
        moment += match.captured(8) == u"-" ? offset : -offset;
    }
    return moment;
}

std::optional<DateValue> scriptDateValue(QStringView text)
{
    const std::optional<UDate> moment = parseScriptDate(text);
    if (!moment)
        return std::nullopt;
    // The day can differ from the one written: midnight on 1 March at +01:00 is still 28 February
    // for a user five hours behind GMT.
    return dateValueFromFoundationDate(*moment);
}

std::optional<QString> performDateCommand(const QString& code, UDate now)
{
    for (const RelativeDate& row : relativeDates) {
        if (code != QStringView(row.code))
            continue;
        const auto calendar = userCalendar();
        const TimeContext context(*calendar, now);
        // Aligning before adding avoids days that the target month lacks. On 31 January,
        // "DateNeMo" goes to 1 January and then 1 February; on 14 May 2026, "DateLaYr" gives 1
        // January 2025.
        const DateValue day = context.add(row.offset, row.unit, context.align(context.today, row.unit, 1));
        const std::optional<QString> text = scriptDateText(day);
        if (!text)
            reportScriptError(ScriptErrorNumber::dateOutOfRange,
                QStringLiteral("The result date is out of range for an AppleScript date"));
        return text;
    }
    reportScriptError(ScriptErrorNumber::badTarget, QStringLiteral("Bad command ") + code);
    return std::nullopt;
}

} // namespace vellumark
