/*
 * Checks how scripting turns days into text and back, how it answers codes for relative dates, and
 * where its errors end up. Most date tests fix the time zone with ScopedTimeZone, and the table of
 * relative dates also passes in the current moment, so those results depend neither on the machine
 * nor on the day. Errors are caught by creating a ScriptCommand, which is the current command for
 * as long as it lives. The last test asks for a date and provokes an error over D-Bus.
 */
#include "VellumarkApp/scripting/ScriptingBusSupport.h"

#include "VellumarkCore/dates/InEachTimeZone.h"

#include <VellumarkApp/automation/scripting/ScriptCommand.h>
#include <VellumarkApp/automation/scripting/ScriptDates.h>

#include <VellumarkCore/time/TimeContext.h>

#include <unicode/ucal.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// now carries the offset that applies in zone at that moment, so its clock time can be read as
// local time there.
struct DateCommandCase {
    const char* name;
    const char* zone;
    const char* now;
    const char* code;
    const char* expected;
};

class DateCommandTest : public ::testing::TestWithParam<DateCommandCase> { };

TEST_P(DateCommandTest, AnswersTheStartOfTheDayInTheUsersZone)
{
    const DateCommandCase& c = GetParam();
    ScopedTimeZone zone(c.zone);
    const std::optional<UDate> now = parseScriptDate(QString::fromLatin1(c.now));
    ASSERT_TRUE(now);
    // Errors are reported to the current command, so one has to exist for failed() to show that
    // there were none.
    ScriptCommand command(QStringLiteral("Date"));
    EXPECT_EQ(performDateCommand(QString::fromLatin1(c.code), *now), QString::fromLatin1(c.expected));
    EXPECT_FALSE(command.failed()) << command.errorMessage().toStdString();
}

// The offset in the answer belongs to the day answered, not to now: Berlin is at +02:00 on 31
// March, but 1 March lies before the change to summer time and gets +01:00. Likewise, June in Los
// Angeles has -07:00 and the 1 January it leads to has -08:00. In the Auckland case now is still
// 14 June in UTC, so counting there would answer the 13th instead of the 14th.
INSTANTIATE_TEST_SUITE_P(Scripting, DateCommandTest,
    ::testing::Values(DateCommandCase { "thisMonthOn31March", "Europe/Berlin", "2026-03-31T15:00:00+02:00",
                          "DateThMo", "2026-03-01T00:00:00+01:00" },
        DateCommandCase { "lastMonthInJanuary", "Europe/Berlin", "2026-01-10T09:00:00+01:00", "DateLaMo",
            "2025-12-01T00:00:00+01:00" },
        DateCommandCase { "nextMonthAtYearEnd", "Europe/Berlin", "2026-12-31T09:00:00+01:00", "DateNeMo",
            "2027-01-01T00:00:00+01:00" },
        // Already 16 June in UTC: still the 15th here.
        DateCommandCase { "todayLateWestOfUTC", "America/Los_Angeles", "2026-06-15T23:30:00-07:00",
            "DateToda", "2026-06-15T00:00:00-07:00" },
        DateCommandCase { "tomorrowLateWestOfUTC", "America/Los_Angeles", "2026-06-15T23:30:00-07:00",
            "DateTomo", "2026-06-16T00:00:00-07:00" },
        DateCommandCase { "yesterdayEarlyEastOfUTC", "Pacific/Auckland", "2026-06-15T00:30:00+12:00",
            "DateYest", "2026-06-14T00:00:00+12:00" },
        DateCommandCase { "thisYear", "America/Los_Angeles", "2026-06-15T12:00:00-07:00", "DateThYr",
            "2026-01-01T00:00:00-08:00" },
        DateCommandCase { "nextYear", "America/Los_Angeles", "2026-06-15T12:00:00-07:00", "DateNeYr",
            "2027-01-01T00:00:00-08:00" },
        DateCommandCase { "lastYear", "America/Los_Angeles", "2026-06-15T12:00:00-07:00", "DateLaYr",
            "2025-01-01T00:00:00-08:00" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptDates, ACodeNotInTheTableIsABadCommand)
{
    ScriptCommand command(QStringLiteral("Date"));
    // The escape ends before the m, which is no hex digit, so the code has eight characters like
    // the valid ones. The error message has to repeat it with the control character unchanged.
    EXPECT_EQ(performDateCommand(QStringLiteral("DateT\x01mo"), ucal_getNow()), std::nullopt);
    EXPECT_EQ(command.errorMessage(), QStringLiteral("-1728: Bad command DateT\x01mo"));
}

struct DateTextCase {
    const char* name;
    DateValue day;
    const char* text;
};

class DateTextTest : public ::testing::TestWithParam<DateTextCase> { };

TEST_P(DateTextTest, WritesAndReadsTheDay)
{
    // UTC keeps the offset at +00:00 even for ancient years, for which other zones may have local
    // mean time with odd minutes and seconds.
    ScopedTimeZone zone("UTC");
    const DateTextCase& c = GetParam();
    EXPECT_EQ(scriptDateText(c.day), QString::fromLatin1(c.text));
    EXPECT_EQ(scriptDateValue(QString::fromLatin1(c.text)), c.day);
}

// Years 1 and 2026 are written with four digits; 0, -43 and 12345 need a sign and six digits. Each
// text has to lead back to the same day.
INSTANTIATE_TEST_SUITE_P(Scripting, DateTextTest,
    ::testing::Values(DateTextCase { "commonEra", DateValue(2026, 3, 1), "2026-03-01T00:00:00+00:00" },
        DateTextCase { "firstYear", DateValue(1, 1, 1), "0001-01-01T00:00:00+00:00" },
        DateTextCase { "yearZero", DateValue(0, 6, 1), "+000000-06-01T00:00:00+00:00" },
        DateTextCase { "beforeTheCommonEra", DateValue(-43, 3, 15), "-000043-03-15T00:00:00+00:00" },
        DateTextCase { "beyond9999", DateValue(12345, 7, 4), "+012345-07-04T00:00:00+00:00" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptDates, ATextIsReadOnTheDayItFallsOnHere)
{
    ScopedTimeZone zone("America/Los_Angeles");
    // 05:00 UTC on the 2nd is still the evening of the 1st here.
    EXPECT_EQ(scriptDateValue(u"2026-03-02T05:00:00Z"), DateValue(2026, 3, 1));
    // A text without a time names the day itself. Taken as midnight UTC, it would fall on 1 March
    // here.
    EXPECT_EQ(scriptDateValue(u"2026-03-02"), DateValue(2026, 3, 2));
    // A day that does not exist is refused, not carried over into March.
    EXPECT_EQ(scriptDateValue(u"2026-02-30T00:00:00Z"), std::nullopt);
    EXPECT_EQ(scriptDateValue(u"next tuesday"), std::nullopt);
}

TEST(ScriptErrors, AReportWithoutACommandOnlyLogs)
{
    // No command exists yet, so the report has no object to store its error in and must still
    // return normally.
    reportScriptError(-2700, QStringLiteral("nobody listens"));
    EXPECT_EQ(ScriptCommand::current(), nullptr);
    ScriptCommand outer(QStringLiteral("Outer"));
    {
        ScriptCommand inner(QStringLiteral("Set"));
        EXPECT_EQ(scriptCommandUndoName(), QStringLiteral("Script Command (Set)"));
        // Only the innermost command takes the error: outer stays without one and is current again
        // once inner is destroyed. A report without a text reads as "not specified".
        reportScriptError(-10006);
        EXPECT_EQ(inner.errorMessage(), QStringLiteral("-10006: not specified"));
    }
    EXPECT_FALSE(outer.failed());
    EXPECT_EQ(scriptCommandUndoName(), QStringLiteral("Script Command (Outer)"));
}

using ScriptDateBusTest = ScriptingBusTest;

TEST_F(ScriptDateBusTest, TheApplicationAnswersDatesAndErrors)
{
    const QString application = ScriptingObjects::applicationPath;
    const QDBusMessage today
        = call(application, applicationInterface, QStringLiteral("Date"), { QStringLiteral("DateToda") });
    ASSERT_EQ(today.type(), QDBusMessage::ReplyMessage) << today.errorMessage().toStdString();
    // The reply is read back into a day before it is compared, so the check does not depend on the
    // offset of the machine's own zone.
    EXPECT_EQ(scriptDateValue(today.arguments().value(0).toString()), TimeContext::current().today);
    EXPECT_EQ(scriptError(call(
                  application, applicationInterface, QStringLiteral("Date"), { QStringLiteral("Nope") })),
        QStringLiteral("-1728: Bad command Nope"));
    EXPECT_FALSE(
        value(application, applicationInterface, QStringLiteral("fullVersionString")).toString().isEmpty());
}

} // namespace
