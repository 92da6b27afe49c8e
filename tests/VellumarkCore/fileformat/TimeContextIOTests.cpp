/*
 * Checks that the settings of a time context reach the time-context element and come back from it.
 * The write cases build a context, send it through a fixture saver and compare the exact text. The
 * read cases parse attributes into a document whose context was set beforehand, then compare the
 * context left there and, where a value is refused, the error line that was logged. The round
 * trips feed the writer's text straight to the reader, so both sides must agree on which settings
 * may be left out.
 */
#include <VellumarkCore/fileformat/TimeContextIO.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/time/TimeContext.h>

#include "ElementFixtureHarness.h"
#include "support/CaseNames.h"
#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using Mode = TimeBounds::PrecisionMode;

QString written(const TimeContext& context)
{
    return test::writtenFixture([&](DocumentSaver& saver) { writeTimeContextElement(context, saver); });
}

// Reads the element into a document whose time context starts as given.
TimeContext readInto(const TimeContext& start, const QString& xml)
{
    TimelineDocument document;
    // The starting context must be in place before the read, since a setting missing from the
    // element keeps the value the document already holds.
    TimelineDocument::Mutation(document).setTimeContext(start);
    const std::optional<QString> problem = test::readFixture(
        xml, [&](const QString& ns, const QString& name) -> std::unique_ptr<DocumentElementReader> {
            return TimeContextReader::make(document, ns, name);
        });
    // A refused attribute value is only logged and gives no problem here. EXPECT is used because
    // gtest's ASSERT macros need a function that returns void.
    EXPECT_EQ(problem, std::nullopt);
    return document.timeContext();
}

// A context with a fixed first weekday, so that the written form is known.
TimeContext fixed(DayOfWeek day = DayOfWeek::sunday)
{
    TimeContext context;
    context.setFirstWeekday(day);
    return context;
}

TimeContext withBounds(YearRange years, Mode mode, DayOfWeek day = DayOfWeek::sunday)
{
    TimeContext context = fixed(day);
    context.bounds = TimeBounds(years, mode);
    return context;
}

// --- writing ---

struct TimeContextWriteCase {
    const char* name;
    std::function<TimeContext()> context;
    QString xml;
};

void PrintTo(const TimeContextWriteCase& c, std::ostream* out)
{
    *out << c.name;
}

class TimeContextWriting : public testing::TestWithParam<TimeContextWriteCase> { };

TEST_P(TimeContextWriting, WritesTheStoredSettings)
{
    // The fixture puts the element on a line of its own, indented by two spaces. Further
    // attributes line up under the first one, 16 columns in: those two spaces plus 14 characters
    // for the opening bracket, the name and a space.
    EXPECT_EQ(written(GetParam().context()), u"\n  "_s + GetParam().xml + u"\n"_s);
}

// The weekday is written in each case, from 1 for Sunday to 7 for Saturday, while years and
// precision appear only where they differ from the standard bounds. Attributes come in
// alphabetical order, which is why an end year stands before its start year.
INSTANTIATE_TEST_SUITE_P(Values, TimeContextWriting,
    testing::Values(TimeContextWriteCase { "standard_bounds", [] { return fixed(DayOfWeek::monday); },
                        u"<time-context first-weekday=\"2\"/>"_s },
        TimeContextWriteCase { "no_precise_zone",
            [] {
                return withBounds(
                    TimeBounds::widestYearRange, Mode::noDatePreciseZone(), DayOfWeek::saturday);
            },
            u"<time-context first-weekday=\"7\"\n                precise-dates=\"none\"/>"_s },
        TimeContextWriteCase { "own_years",
            [] {
                return withBounds({ -5000, 3000 }, Mode::maximumDatePreciseZone());
            },
            u"<time-context first-weekday=\"1\"\n                years-end=\"3000\"\n"
            "                years-start=\"-5000\"/>"_s },
        TimeContextWriteCase { "only_start_differs",
            [] {
                // The end year equals the standard one, yet it is written too: one differing year
                // brings in both.
                return withBounds({ -5000, 100001 }, Mode::maximumDatePreciseZone());
            },
            u"<time-context first-weekday=\"1\"\n                years-end=\"100001\"\n"
            "                years-start=\"-5000\"/>"_s },
        TimeContextWriteCase { "zone_of_its_own",
            [] {
                // A zone with its own years is stored as max plus the two years. The plain maximum
                // mode is the standard one and is written without precise-dates.
                return withBounds(TimeBounds::widestYearRange, Mode::specificDatePreciseZone({ 1500, 2100 }));
            },
            u"<time-context first-weekday=\"1\"\n                precise-dates=\"max\"\n"
            "                precise-years-end=\"2100\"\n                precise-years-start=\"1500\"/>"_s }),
    test::PrintedName {});

// --- reading ---

struct TimeContextReadCase {
    const char* name;
    QString attributes;
    std::function<TimeContext()> expected; // read into the standard context
    QString logged; // a line the read logs, if any
};

void PrintTo(const TimeContextReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class TimeContextReading : public testing::TestWithParam<TimeContextReadCase> { };

TEST_P(TimeContextReading, ReadsOrLogsEachSetting)
{
    const QString logged = u"|ERR] "_s + GetParam().logged;
    // The log may hold the same line from an earlier test, so the count before the read is the
    // base and exactly one more line is expected. With an empty text the log is not consulted.
    const int before = GetParam().logged.isEmpty() ? 0 : test::timesLogged(logged);
    const TimeContext read = readInto(TimeContext(), u"<time-context "_s + GetParam().attributes + u"/>"_s);
    const TimeContext expected = GetParam().expected();
    // The settings are compared one at a time first, so a failure shows which one is wrong;
    // comparing whole contexts then covers whatever else equality looks at.
    EXPECT_EQ(read.firstWeekday, expected.firstWeekday);
    EXPECT_EQ(read.autoFirstWeekday, expected.autoFirstWeekday);
    EXPECT_EQ(read.bounds.yearRange, expected.bounds.yearRange);
    EXPECT_EQ(read.bounds.precisionMode, expected.bounds.precisionMode);
    EXPECT_EQ(read, expected);
    if (!GetParam().logged.isEmpty()) {
        EXPECT_EQ(test::timesLogged(logged), before + 1);
    }
}

TimeContext standardWith(std::function<void(TimeContext&)> change)
{
    TimeContext context;
    change(context);
    return context;
}

TimeContext standardYears(YearRange years)
{
    // The captured reference stays valid because standardWith calls the change before it returns.
    return standardWith([&](TimeContext& c) { c.bounds.yearRange = years; });
}

TimeContext standardMode(Mode mode)
{
    return standardWith([&](TimeContext& c) { c.bounds.precisionMode = mode; });
}

// A refused value leaves its setting at the starting value, and the log line quotes the text as it
// stood: for " 5" two spaces follow the colon, one from the message and one from the value.
// Weekdays outside 1 to 7 are refused.
INSTANTIATE_TEST_SUITE_P(Values, TimeContextReading,
    testing::Values(TimeContextReadCase { "nothing", u""_s, [] { return TimeContext(); }, {} },
        TimeContextReadCase { "monday", u"first-weekday=\"2\""_s,
            [] { return standardWith([](TimeContext& c) { c.setFirstWeekday(DayOfWeek::monday); }); }, {} },
        TimeContextReadCase { "weekday_0", u"first-weekday=\"0\""_s, [] { return TimeContext(); },
            u"illegal value for first-weekday: 0"_s },
        TimeContextReadCase { "weekday_8", u"first-weekday=\"8\""_s, [] { return TimeContext(); },
            u"illegal value for first-weekday: 8"_s },
        TimeContextReadCase { "weekday_two_digits", u"first-weekday=\"12\""_s, [] { return TimeContext(); },
            u"illegal value for first-weekday: 12"_s },
        TimeContextReadCase { "years", u"years-start=\"-5000\" years-end=\"3000\""_s,
            [] {
                return standardYears({ -5000, 3000 });
            },
            {} },
        TimeContextReadCase { "plus_sign", u"years-start=\"+5\""_s,
            [] {
                return standardYears({ 5, 100001 });
            },
            {} },
        TimeContextReadCase { "start_with_space", u"years-start=\" 5\""_s, [] { return TimeContext(); },
            u"illegal value for years-start:  5"_s },
        TimeContextReadCase { "start_beyond_last", u"years-start=\"100001\""_s, [] { return TimeContext(); },
            u"illegal value for years-start: 100001"_s },
        TimeContextReadCase { "end_before_first", u"years-end=\"-1000000\""_s, [] { return TimeContext(); },
            u"illegal value for years-end: -1000000"_s },
        TimeContextReadCase { "end_not_a_number", u"years-start=\"10\" years-end=\"2e3\""_s,
            [] {
                // The bad end is dropped while the start of 10 still applies. Two readable years
                // in the wrong order are dropped together, as with 500 up to 100, but the
                // precise-dates next to them still takes effect.
                return standardYears({ 10, 100001 });
            },
            u"illegal value for years-end: 2e3"_s },
        TimeContextReadCase { "reversed_years",
            u"years-start=\"500\" years-end=\"100\" precise-dates=\"none\""_s,
            [] { return standardMode(Mode::noDatePreciseZone()); }, u"illegal years: 500 up to 100"_s },
        TimeContextReadCase { "precise_none", u"precise-dates=\"none\""_s,
            [] { return standardMode(Mode::noDatePreciseZone()); }, {} },
        TimeContextReadCase { "precise_other_text", u"precise-dates=\"day\""_s,
            [] { return standardMode(Mode::maximumDatePreciseZone()); }, {} },
        TimeContextReadCase { "zone_of_its_own",
            u"precise-dates=\"max\" precise-years-start=\"1500\" precise-years-end=\"2100\""_s,
            [] {
                // The zone needs two readable years in the right order. With x as the start, or
                // with 2100 up to 1500, the mode becomes the maximum one, which is also what the
                // text "day" gives.
                return standardMode(Mode::specificDatePreciseZone({ 1500, 2100 }));
            },
            {} },
        TimeContextReadCase { "zone_with_bad_year",
            u"precise-dates=\"max\" precise-years-start=\"x\" precise-years-end=\"2100\""_s,
            [] { return standardMode(Mode::maximumDatePreciseZone()); },
            u"illegal value for precise-years-start: x"_s },
        TimeContextReadCase { "zone_years_reversed",
            u"precise-dates=\"max\" precise-years-start=\"2100\" precise-years-end=\"1500\""_s,
            [] { return standardMode(Mode::maximumDatePreciseZone()); },
            u"illegal precise years: 2100 up to 1500"_s }),
    test::PrintedName {});

TEST(TimeContextReading, AbsentSettingsKeepTheDocumentsValues)
{
    const TimeContext start = withBounds({ -100, 100 }, Mode::noDatePreciseZone(), DayOfWeek::wednesday);
    EXPECT_EQ(readInto(start, u"<time-context/>"_s), start);
    // Only the end is given, so -100 comes from the document. The outer parentheses keep the comma
    // inside the braces from splitting the macro's arguments.
    EXPECT_EQ(
        readInto(start, u"<time-context years-end=\"200\"/>"_s).bounds.yearRange, (YearRange { -100, 200 }));
}

TEST(TimeContextReading, NoChildrenAndNoText)
{
    TimelineDocument document;
    const auto factory
        = [&](const QString& ns, const QString& name) -> std::unique_ptr<DocumentElementReader> {
        return TimeContextReader::make(document, ns, name);
    };
    // Unlike a bad attribute value, a child element or text makes the read return a problem.
    EXPECT_EQ(
        test::readFixture(u"<time-context><x/></time-context>"_s, factory), u"unrecognized element x"_s);
    EXPECT_EQ(test::readFixture(u"<time-context>x</time-context>"_s, factory),
        u"text not allowed in this element"_s);
}

// --- round trips ---

TEST(TimeContextRoundTrip, ReadsBackWhatWasWritten)
{
    for (const TimeContext& context :
        { fixed(DayOfWeek::friday), withBounds({ -5000, 3000 }, Mode::noDatePreciseZone(), DayOfWeek::monday),
            withBounds({ -5000, 100001 }, Mode::maximumDatePreciseZone()),
            withBounds(
                { -999999, 2000 }, Mode::specificDatePreciseZone({ -4000, 1800 }), DayOfWeek::saturday) }) {
        const QString xml = written(context);
        // Reading starts from a standard context, so a setting the writer left out has to come
        // back through the default.
        EXPECT_EQ(readInto(TimeContext(), xml), context) << xml.toStdString();
    }
}

TEST(TimeContextRoundTrip, AutomaticWeekdayIsStoredAsTheDayItself)
{
    TimeContext automatic;
    automatic.setFirstWeekday(std::nullopt);
    ASSERT_TRUE(automatic.autoFirstWeekday);
    const TimeContext read = readInto(TimeContext(), written(automatic));
    // The element holds only the number of the day. The day in force at writing comes back, but as
    // a fixed choice, so the automatic flag is false after reading.
    EXPECT_EQ(read.firstWeekday, automatic.firstWeekday);
    EXPECT_FALSE(read.autoFirstWeekday);
}

} // namespace
} // namespace vellumark
