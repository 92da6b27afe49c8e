/*
 * Checks the date line of an event label: when it is shown, how it reads, and how long the labeler
 * keeps its formatter. A fake document supplies the locale choice and time bounds, a fake system
 * locale the preferred language, and dateText() is the call that brings the formatter into being.
 * Expected strings come from a separately built DateValueFormatter, so the tests do not spell out
 * localised text. A change of system language takes two steps: first the getter is told, then the
 * labeler.
 */
#include "VellumarkCore/layouttext/TextTestSupport.h"

#include <ReZerere/localization/QvLocaleGetter.h>
#include <VellumarkCore/layout/labels/EventDateLabeler.h>
#include <VellumarkCore/styles/StyleOptions.h>

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Mode = TimeBounds::PrecisionMode;

struct FakeDocument : EventDateLabeler::Document {
    LocaleChoice locale = LocaleChoice::use(QStringLiteral("en_US"));
    // Public and changeable, so that a test can alter the bounds under a labeler that already
    // exists.
    TimeContext context;

    LocaleChoice documentLocale() const override { return locale; }
    const TimeContext& timeContext() const override { return context; }
};

// Stands for the system settings: the first preferred language.
struct SystemLocale {
    QString language = QStringLiteral("en-US");
    // The callback captures this and reads language when it is called. A SystemLocale therefore
    // has to stay where it was built; the getter of a copy would still read the first object's
    // language.
    QvLocaleGetter getter { [this] { return QStringList { language }; },
        [] { return Locale::withIdentifier(QStringLiteral("en_US")); } };

    void change(const QString& to)
    {
        // Set before the getter is notified, so that a callback made during the notification
        // already sees the new language.
        language = to;
        getter.localeChanged();
    }
};

EventStyle styleWith(EventDateLabeling labeling, double fontSize = 15)
{
    EventStyle style;
    style.dateLabeling = labeling;
    style.baseFont = test::dejaVu(fontSize);
    return style;
}

DateValueFormatSpec specFor(const QString& locale, EventDateLabeling labeling)
{
    // Dereferences the components unchecked, so the labeling must be one that has components. The
    // tests pass ym and ymd.
    return DateValueFormatSpec(
        Locale::withIdentifier(locale), *components(labeling), false, false, false, false);
}

struct ZoneCase {
    const char* name;
    EventDateLabeling labeling;
    DateValue date;
    DateValue end;
    // Whether dateText() returns a text at all; the wording is left to the other tests.
    bool shown;
};

class DateLineZones : public testing::TestWithParam<ZoneCase> { };

TEST_P(DateLineZones, ShowOnlyWhatTheDatesAreKnownTo)
{
    const ZoneCase& c = GetParam();
    auto doc = std::make_shared<FakeDocument>();
    // Days from 1900; years 1000 to 2999.
    doc->context.bounds = TimeBounds({ 1000, 3000 }, Mode::specificDatePreciseZone({ 1900, 3000 }));
    EventDateLabeler labeler(doc);
    EXPECT_EQ(labeler.dateText(styleWith(c.labeling), c.date, c.end).has_value(), c.shown);
}

// Both dates have to be known to the precision the labeling prints. For 1500 the year and month
// may be shown but month and day may not, since days are known from 1900. One unsuitable date is
// enough to hide the line: 1899 to 1901 fails by its first date, 2021 to 3001 by its second.
INSTANTIATE_TEST_SUITE_P(Cases, DateLineZones,
    testing::Values(
        ZoneCase { "md_day_precise", EventDateLabeling::md, { 2021, 3, 15 }, { 2021, 3, 15 }, true },
        ZoneCase { "md_year_precise", EventDateLabeling::md, { 1500, 1, 1 }, { 1500, 1, 1 }, false },
        ZoneCase { "ym_year_precise", EventDateLabeling::ym, { 1500, 1, 1 }, { 1500, 1, 1 }, true },
        ZoneCase { "y_year_precise", EventDateLabeling::y, { 1500, 1, 1 }, { 1600, 1, 1 }, true },
        ZoneCase { "md_end_year_precise", EventDateLabeling::md, { 1899, 1, 1 }, { 1901, 1, 1 }, false },
        ZoneCase { "ymd_out_of_bounds", EventDateLabeling::ymd, { 500, 1, 1 }, { 500, 1, 1 }, false },
        ZoneCase { "y_end_out_of_bounds", EventDateLabeling::y, { 2021, 1, 1 }, { 3001, 1, 1 }, false },
        ZoneCase { "none_labeling", EventDateLabeling::none, { 2021, 3, 15 }, { 2021, 3, 15 }, false }),
    [](const testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

TEST(EventDateLabeler, PrintsTheDateOrRangeInFourFifthsOfTheBaseFont)
{
    auto doc = std::make_shared<FakeDocument>();
    EventDateLabeler labeler(doc);
    const DateValueFormatter formatter(
        specFor(QStringLiteral("en_US"), EventDateLabeling::ymd), doc->context);
    const DateValue day(2021, 3, 15);

    const auto point = labeler.dateText(styleWith(EventDateLabeling::ymd), day, day);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->string(), formatter.string(day, DateValueRole::pointInTime));
    // Four fifths of the base size 15 is 12.
    EXPECT_EQ(point->initialNonEmojiFont(), test::dejaVu(12));

    // The end date is exclusive: from the 15th to the 16th is a single day, so the text equals
    // that of the point. An end on the 18th gives a real range.
    const auto oneDay = labeler.dateText(styleWith(EventDateLabeling::ymd), day, DateValue(2021, 3, 16));
    EXPECT_EQ(oneDay->string(), point->string());

    const auto span = labeler.dateText(styleWith(EventDateLabeling::ymd), day, DateValue(2021, 3, 18));
    EXPECT_EQ(span->string(), formatter.rangeString(DateRange::range(day, DateValue(2021, 3, 18))));
    EXPECT_NE(span->string(), point->string());
}

TEST(EventDateLabeler, FixedLocaleKeepsItsFormatter)
{
    auto doc = std::make_shared<FakeDocument>();
    doc->locale = LocaleChoice::use(QStringLiteral("de_DE"));
    SystemLocale system;
    EventDateLabeler labeler(doc, system.getter);
    const auto text = labeler.dateText(styleWith(EventDateLabeling::ym), { 2021, 3, 15 }, { 2021, 3, 15 });
    const DateValueFormatter german(specFor(QStringLiteral("de_DE"), EventDateLabeling::ym), doc->context);
    EXPECT_EQ(text->string(), german.string({ 2021, 3, 15 }, DateValueRole::pointInTime));

    system.change(QStringLiteral("fr-FR"));
    // With a locale fixed by the document this call must not drop the formatter; dvf() is read
    // without another dateText() in between.
    labeler.localeChanged();
    ASSERT_TRUE(labeler.dvf());
    EXPECT_EQ(labeler.dvf()->spec(), specFor(QStringLiteral("de_DE"), EventDateLabeling::ym));
}

TEST(EventDateLabeler, SystemLocaleIsFollowed)
{
    auto doc = std::make_shared<FakeDocument>();
    doc->locale = LocaleChoice::useSystemSettings();
    SystemLocale system;
    EventDateLabeler labeler(doc, system.getter);
    const DateValue day(2021, 3, 15);
    // The text is not needed here; the call is made because it creates the formatter that dvf()
    // returns.
    labeler.dateText(styleWith(EventDateLabeling::ymd), day, day);
    ASSERT_TRUE(labeler.dvf());
    EXPECT_EQ(labeler.dvf()->spec().locale, Locale::withIdentifier(QStringLiteral("en_US")));

    system.change(QStringLiteral("de-DE"));
    labeler.localeChanged();
    // A document that follows the system loses its formatter at the change, and the next
    // dateText() builds one for the new language.
    EXPECT_FALSE(labeler.dvf());
    const auto text = labeler.dateText(styleWith(EventDateLabeling::ymd), day, day);
    const DateValueFormatter german(specFor(QStringLiteral("de_DE"), EventDateLabeling::ymd), doc->context);
    EXPECT_EQ(text->string(), german.string(day, DateValueRole::pointInTime));
}

TEST(EventDateLabeler, CopyKeepsTheFormatterAndTheDocument)
{
    auto doc = std::make_shared<FakeDocument>();
    EventDateLabeler labeler(doc);
    // Gives the labeler a formatter first, so that there is something for the copy to keep.
    labeler.dateText(styleWith(EventDateLabeling::y), { 2021, 3, 15 }, { 2021, 3, 15 });
    const EventDateLabeler copy = labeler;
    EXPECT_EQ(copy.doc(), labeler.doc());
    ASSERT_TRUE(copy.dvf());
    EXPECT_EQ(copy.dvf()->spec(), labeler.dvf()->spec());
}

TEST(EventDateLabeler, NewTimeBoundsGiveANewFormatter)
{
    auto doc = std::make_shared<FakeDocument>();
    EventDateLabeler labeler(doc);
    const DateValue day(2021, 3, 15);
    const auto full = labeler.dateText(styleWith(EventDateLabeling::ymd), day, day);
    // The labeler is not told of this change. It has to notice by itself, at the next dateText(),
    // that its formatter was made for other bounds.
    doc->context.bounds = TimeBounds({ 1000, 3000 }, Mode::noDatePreciseZone());
    const auto yearOnly = labeler.dateText(styleWith(EventDateLabeling::ymd), day, day);
    // Built after the change, so it formats with the new bounds; a stale formatter in the labeler
    // would give a different text.
    const DateValueFormatter years(specFor(QStringLiteral("en_US"), EventDateLabeling::ymd), doc->context);
    EXPECT_EQ(yearOnly->string(), years.string(day, DateValueRole::pointInTime));
    EXPECT_NE(yearOnly->string(), full->string());
}

} // namespace
} // namespace vellumark
