/*
 * Checks DocumentTheme as a plain value that is copied, edited and compared, and whose sections,
 * images and events find their style by ID with a default behind it. A typical test starts from
 * DocumentTheme::standard(), edits it through a setter, a modify function or a public table, and
 * then reads back the explicit entry, the resolved style or both. Three parameterized suites cover
 * the event fall-back, the style an event is assigned and the text form of saved style keys; their
 * named rows run as separate tests. The remaining tests cover the ordered time-index designs, the
 * bottom border rule and the making of event titles.
 */
#include <VellumarkCore/theme/DocumentTheme.h>

#include <VellumarkCore/elements/Event.h>

#include <ReZerere/richtext/RichText.h>

#include "support/LogProbe.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using SectionID = DocumentTheme::SectionID;
using EventID = DocumentTheme::EventID;
using ThemeImageID = DocumentTheme::ImageID;
using Key = DocumentTheme::SavedEventStyleKey;

const Color themeRed = Color::sRGB(1, 0, 0);
const Color green = Color::sRGB(0, 1, 0);

// Differs from the built-in span style in the timebox colour alone, so a failed comparison points
// at which stored style was picked. It is stored for point events too: a stored style comes back
// as it is, whatever the event's type.
EventStyle styleColored(const Color& color)
{
    EventStyle style = EventStyle::standardSpan();
    style.timeboxColor = ColorChoice::color(color);
    return style;
}

// Reads the designs through inOrder(), so comparing the list checks their order as well as which
// ones are there.
QStringList designIDs(const DocumentTheme& theme)
{
    QStringList ids;
    for (const TimeIndexStyle& design : theme.timeIndexStyles.inOrder())
        ids.append(design.id.rawValue());
    return ids;
}

TEST(DocumentTheme, StandardThemeHoldsTheBuiltInDefaultsAndDesigns)
{
    const DocumentTheme theme = DocumentTheme::standard();
    EXPECT_EQ(theme.documentStyle, DocumentStyle::standard());
    EXPECT_EQ(theme.defaultSectionStyle, SectionStyle::standard());
    EXPECT_EQ(theme.defaultImageStyle, EmbeddedImageStyle {});
    EXPECT_TRUE(theme.sectionStyles.isEmpty());
    EXPECT_TRUE(theme.imageStyles.isEmpty());
    EXPECT_TRUE(theme.eventStyles.isEmpty());
    // The two entries are the unnamed defaults for point and span checked below, so a standard
    // theme has no named saved style.
    EXPECT_EQ(theme.savedEventStyles.size(), 2);
    EXPECT_EQ(
        theme.savedEventStyles.value(Key::defaultFor(EventDurationType::point)), EventStyle::standardPoint());
    EXPECT_EQ(
        theme.savedEventStyles.value(Key::defaultFor(EventDurationType::span)), EventStyle::standardSpan());
    EXPECT_EQ(designIDs(theme),
        (QStringList { QStringLiteral("#year"), QStringLiteral("#quarter"), QStringLiteral("#month"),
            QStringLiteral("#week"), QStringLiteral("#day") }));
    EXPECT_EQ(theme.documentIconSet.id, u"<document-private>");
    EXPECT_EQ(theme.documentIconSet.title, u"Stored in This Document");
    EXPECT_FALSE(theme.documentIconSet.userCanEditIcons);
    EXPECT_FALSE(theme.documentIconSet.isInstallableIconPack);
    EXPECT_EQ(theme.documentIconSet.iconPackMeta, IconSet::IconPackMeta {});
    EXPECT_TRUE(theme.documentIconSet.entries.isEmpty());
}

TEST(DocumentTheme, CopiesAreIndependentValues)
{
    DocumentTheme original = DocumentTheme::standard();
    original.setEventStyle(EventID(QStringLiteral("E1")), styleColored(themeRed));
    DocumentTheme copy = original;
    EXPECT_EQ(copy, original);

    // Writes to the same key as the entry made before the copy, so storage still shared between
    // the two themes would show up as a changed colour in the first one.
    copy.setEventStyle(EventID(QStringLiteral("E1")), styleColored(green));
    EXPECT_NE(copy, original);
    EXPECT_EQ(original.explicitEventStyle(EventID(QStringLiteral("E1"))), styleColored(themeRed));
    // An edit to a theme obtained from standard() must not show in what a later call returns.
    EXPECT_EQ(DocumentTheme::standard().eventStyles.size(), 0);
}

TEST(DocumentTheme, EqualityLooksAtEveryField)
{
    const DocumentTheme standard = DocumentTheme::standard();
    // Each row changes one field of the theme, and its name is printed when equality misses that
    // change. A field added to DocumentTheme needs a row here to be covered.
    const QList<std::pair<const char*, std::function<void(DocumentTheme&)>>> changes {
        { "document style", [](DocumentTheme& t) { t.documentStyle.hideAllDates = true; } },
        { "section table",
            [](DocumentTheme& t) {
                // Stores the very style the section would resolve to without an entry. The themes
                // must still differ, because equality compares the tables and not the resolved
                // styles.
                t.setSectionStyle(SectionID(QStringLiteral("S1")), SectionStyle::standard());
            } },
        { "default section", [](DocumentTheme& t) { t.defaultSectionStyle.preferCommonEventColors = true; } },
        { "image table", [](DocumentTheme& t) { t.setImageStyle(ThemeImageID(QStringLiteral("O1")), {}); } },
        { "default image",
            [](DocumentTheme& t) { t.defaultImageStyle.lineColor = ColorChoice::color(themeRed); } },
        { "event table",
            [](DocumentTheme& t) {
                t.setEventStyle(EventID(QStringLiteral("E1")), EventStyle::standardSpan());
            } },
        { "saved styles",
            [](DocumentTheme& t) {
                // The name makes this a third saved entry instead of a replacement of the span
                // default.
                t.setSavedEventStyle(
                    EventDurationType::span, QStringLiteral("x"), EventStyle::standardSpan());
            } },
        { "designs",
            [](DocumentTheme& t) {
                t.modifyTimeIndexStyle(
                    TimeIndexStyle::dayID(), [](TimeIndexStyle& d) { d.title = QStringLiteral("D"); });
            } },
        { "icon set", [](DocumentTheme& t) { t.documentIconSet.title = QStringLiteral("Other"); } },
    };
    for (const auto& [name, change] : changes) {
        // Every row gets a fresh copy, so an earlier change cannot hide one that equality
        // overlooks.
        DocumentTheme changed = standard;
        change(changed);
        EXPECT_NE(changed, standard) << name;
    }
}

TEST(DocumentTheme, SectionStylesFallBackToTheDefaultAndModifyingStoresAnEntry)
{
    DocumentTheme theme = DocumentTheme::standard();
    const SectionID s1(QStringLiteral("S1"));
    EXPECT_EQ(theme.sectionStyle(s1), theme.defaultSectionStyle);
    EXPECT_EQ(theme.explicitSectionStyle(s1), std::nullopt);

    // The function changes nothing, yet an entry is stored: modifying starts from the resolved
    // style, here the default, and saves whatever the function leaves. That is why
    // explicitSectionStyle goes from nullopt to a value.
    const SectionStyle stored = theme.modifySectionStyle(s1, [](SectionStyle&) {});
    EXPECT_EQ(stored, theme.defaultSectionStyle);
    EXPECT_EQ(theme.explicitSectionStyle(s1), theme.defaultSectionStyle);
    // An entry that equals the default is not a distinct style.
    EXPECT_EQ(theme.distinctSectionStyle(s1), std::nullopt);

    // This time the start is the stored entry. Once it differs from the default,
    // distinctSectionStyle reports it.
    theme.modifySectionStyle(s1, [](SectionStyle& s) { s.preferCommonEventColors = true; });
    ASSERT_TRUE(theme.distinctSectionStyle(s1));
    EXPECT_TRUE(theme.distinctSectionStyle(s1)->preferCommonEventColors);

    theme.removeSectionStyle(s1);
    // The second removal finds no entry and must pass without effect.
    theme.removeSectionStyle(s1);
    EXPECT_EQ(theme.explicitSectionStyle(s1), std::nullopt);
}

TEST(DocumentTheme, ImageStylesFallBackToTheDefault)
{
    DocumentTheme theme = DocumentTheme::standard();
    const ThemeImageID o1(QStringLiteral("O1"));
    // Changing the default first shows where modifyImageStyle starts: the solid border in the
    // stored result can only come from the theme's own default, since the function sets nothing
    // but the line colour.
    theme.defaultImageStyle.borderLineStyle = GridlineStyle::solid(1);
    EXPECT_EQ(theme.imageStyle(o1), theme.defaultImageStyle);
    const EmbeddedImageStyle stored = theme.modifyImageStyle(
        o1, [](EmbeddedImageStyle& s) { s.lineColor = ColorChoice::color(themeRed); });
    EXPECT_EQ(stored.borderLineStyle, GridlineStyle::solid(1));
    EXPECT_EQ(theme.imageStyles.value(o1), stored);
}

// The event fall-back: own entry, then the saved default of the type, then
// the built-in style. Named saved styles never take part.
struct EventFallbackCase {
    const char* name;
    // Edits a standard theme before the lookup; the last row replaces the whole theme.
    std::function<void(DocumentTheme&)> setUp;
    // The duration type passed to the lookup, which decides the fall-back when the event has no
    // entry of its own.
    EventDurationType type;
    EventStyle expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of the struct's raw bytes.
void PrintTo(const EventFallbackCase& c, std::ostream* out)
{
    *out << c.name;
}

class EventStyleFallback : public ::testing::TestWithParam<EventFallbackCase> { };

TEST_P(EventStyleFallback, ResolvesTheStyle)
{
    DocumentTheme theme = DocumentTheme::standard();
    GetParam().setUp(theme);
    // The lookup is for E1 in every row, so an entry made for E2 has to be ignored.
    EXPECT_EQ(theme.eventStyle(EventID(QStringLiteral("E1")), GetParam().type), GetParam().expected);
}

// The last argument turns each row's name into the test's name. GoogleTest accepts only ASCII
// letters, digits and underscores there and needs the names to be unique, so new rows must keep to
// that.
INSTANTIATE_TEST_SUITE_P(DocumentTheme, EventStyleFallback,
    ::testing::Values(
        EventFallbackCase { "own_entry",
            [](DocumentTheme& t) { t.setEventStyle(EventID(QStringLiteral("E1")), styleColored(themeRed)); },
            EventDurationType::point, styleColored(themeRed) },
        EventFallbackCase { "saved_span_default",
            [](DocumentTheme& t) {
                // An empty name addresses the same entry as Key::defaultFor(span), so this
                // replaces the saved span default.
                t.setSavedEventStyle(EventDurationType::span, QString(), styleColored(green));
            },
            EventDurationType::span, styleColored(green) },
        EventFallbackCase { "another_events_entry_is_not_used",
            [](DocumentTheme& t) { t.setEventStyle(EventID(QStringLiteral("E2")), styleColored(themeRed)); },
            EventDurationType::point, EventStyle::standardPoint() },
        EventFallbackCase { "span_default_removed_gives_built_in_span",
            [](DocumentTheme& t) { t.savedEventStyles.remove(Key::defaultFor(EventDurationType::span)); },
            EventDurationType::span, EventStyle::standardSpan() },
        EventFallbackCase { "named_point_style_is_never_a_fallback",
            [](DocumentTheme& t) {
                // With the saved point default gone, the named style is the only point style left.
                // The lookup must still pass it by and end at standardPoint().
                t.savedEventStyles.remove(Key::defaultFor(EventDurationType::point));
                t.setSavedEventStyle(
                    EventDurationType::point, QStringLiteral("Milestone"), styleColored(themeRed));
            },
            EventDurationType::point, EventStyle::standardPoint() },
        EventFallbackCase { "blank_theme_gives_built_in_point",
            [](DocumentTheme& t) { t = DocumentTheme {}; }, EventDurationType::point,
            EventStyle::standardPoint() }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentTheme, DefaultEventStyleIgnoresNamedStyles)
{
    DocumentTheme theme;
    theme.setSavedEventStyle(EventDurationType::point, QStringLiteral("Milestone"), styleColored(themeRed));
    // The bool overload takes true for a point event; the other overload takes the duration type
    // itself.
    EXPECT_EQ(theme.defaultEventStyle(true), EventStyle::standardPoint());
    EXPECT_EQ(theme.defaultEventStyle(EventDurationType::span), EventStyle::standardSpan());
}

TEST(DocumentTheme, DefaultStylesDropTheTimeRangeHighlightExceptWhereStoredAsGiven)
{
    EventStyle highlighted = styleColored(themeRed);
    highlighted.timeRangeHighlightColor = ColorChoice::color(green);
    EventStyle plain = highlighted;
    plain.timeRangeHighlightColor = std::nullopt;

    DocumentTheme theme = DocumentTheme::standard();
    // setDefaultEventStyle clears the highlight before storing, so the style reads back as plain
    // and not as it was passed in.
    theme.setDefaultEventStyle(EventDurationType::point, highlighted);
    EXPECT_EQ(theme.defaultEventStyle(EventDurationType::point), plain);

    // Writing the same entry through setSavedEventStyle with an empty name stores the style
    // unchanged, highlight included.
    theme.setSavedEventStyle(EventDurationType::point, QString(), highlighted);
    EXPECT_EQ(theme.defaultEventStyle(EventDurationType::point), highlighted);

    // Modifying a single default also keeps the highlight the function sets. This leaves both
    // defaults highlighted for the step below.
    theme.modifyDefaultEventStyle(EventDurationType::span,
        [&](EventStyle& s) { s.timeRangeHighlightColor = ColorChoice::color(green); });
    EXPECT_EQ(
        theme.defaultEventStyle(EventDurationType::span).timeRangeHighlightColor, ColorChoice::color(green));

    QList<EventStyle> seen;
    // Visits the point default and then the span default. The function still sees the highlight,
    // as seen[0] shows, and it is cleared only afterwards: the point style goes in with a green
    // highlight and is stored with none and a height of 9.
    theme.modifyDefaultEventStyles([&](EventStyle& s) {
        seen.append(s);
        s.pointShapeHeight = 9;
    });
    // An ASSERT, because the next line indexes the list and must not run if it is empty.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], highlighted); // point first
    for (const EventDurationType type : { EventDurationType::point, EventDurationType::span }) {
        EXPECT_EQ(theme.defaultEventStyle(type).timeRangeHighlightColor, std::nullopt);
        EXPECT_EQ(theme.defaultEventStyle(type).pointShapeHeight, 9);
    }
}

TEST(DocumentTheme, ModifyEventStyleStoresOnlyWhenTheFunctionSucceeds)
{
    DocumentTheme theme = DocumentTheme::standard();
    const EventID e1(QStringLiteral("E1"));
    const DocumentTheme before = theme;
    // The function changes its argument before it throws. Handing it a reference into the table
    // would leave a height of 40 behind; working on a copy that is stored on success leaves the
    // theme equal to before.
    EXPECT_THROW(theme.modifyEventStyle(e1, EventDurationType::span,
                     [](EventStyle& s) {
                         s.pointShapeHeight = 40;
                         throw std::runtime_error("refused");
                     }),
        std::runtime_error);
    EXPECT_EQ(theme, before);

    const EventStyle stored
        = theme.modifyEventStyle(e1, EventDurationType::span, [](EventStyle& s) { s.pointShapeHeight = 40; });
    // Without an entry for E1, the type argument chooses the starting style, so fields the
    // function leaves alone keep the built-in span's values.
    EXPECT_EQ(stored.timeboxColor, EventStyle::standardSpan().timeboxColor);
    EXPECT_EQ(theme.explicitEventStyle(e1), stored);

    theme.removeEventStyle(e1);
    EXPECT_EQ(theme.explicitEventStyle(e1), std::nullopt);
}

TEST(DocumentTheme, MapEventStylesKeepsTheKeys)
{
    DocumentTheme theme;
    theme.setEventStyle(EventID(QStringLiteral("E1")), styleColored(themeRed));
    theme.setEventStyle(EventID(QStringLiteral("E2")), styleColored(green));
    // The function returns a new style for each entry and never sees the key.
    theme.mapEventStyles([](const EventStyle& s) {
        EventStyle mapped = s;
        mapped.pointShapeHeight = 7;
        return mapped;
    });
    ASSERT_EQ(theme.eventStyles.size(), 2);
    // E1 is checked for a field the mapping keeps and E2 for the one it sets, so the result must
    // hold mapped values that are still paired with their own keys.
    EXPECT_EQ(
        theme.eventStyles.value(EventID(QStringLiteral("E1"))).timeboxColor, ColorChoice::color(themeRed));
    EXPECT_EQ(theme.eventStyles.value(EventID(QStringLiteral("E2"))).pointShapeHeight, 7);
}

// Assigning an event's style: its duration type picks the fall-back, and
// the title's first non-emoji font becomes the base font unless the title's
// styling is indeterminate.
struct AssignCase {
    const char* name;
    DateFormula start;
    DateFormula end;
    // A function and not a ready title, so that it is built while the test runs.
    // indeterminateTitle makes EXPECT checks, which belong inside a running test.
    std::function<RichText()> title;
    // The duration type the two formulas should give; it selects the saved default the expected
    // style is built from.
    EventDurationType expectedType;
    // Whether titleFont should replace the base font of that default.
    bool takesTitleFont;
};

void PrintTo(const AssignCase& c, std::ostream* out)
{
    *out << c.name;
}

const Font titleFont = Font::named(QStringLiteral("Georgia-Bold"), 19);
const DateFormula day1 = DateFormula::fromDateValue(DateValue(2020, 1, 1));
// The day after day1, which is already enough to make an event a span.
const DateFormula day2 = DateFormula::fromDateValue(DateValue(2020, 1, 2));

// A title typed or read with a font choice.
RichText styledTitle(const QString& text, const Font& font)
{
    // Passing the font makes it a style choice, so assignEventStyle may take it over as the base
    // font.
    return RichText::fromString(text, font);
}

// A title whose font (the system font) is no style choice of the user's.
RichText indeterminateTitle(const QString& text)
{
    const RichText title = RichText::fromString(text);
    EXPECT_TRUE(title.indeterminateStyling());
    // The title does have a non-emoji font, so only the indeterminate flag can be what keeps it
    // out of the event's base font.
    EXPECT_NE(title.initialNonEmojiFont(), std::nullopt);
    return title;
}

class AssignEventStyle : public ::testing::TestWithParam<AssignCase> { };

TEST_P(AssignEventStyle, StoresTheEffectiveStyle)
{
    const AssignCase& c = GetParam();
    DocumentTheme theme = DocumentTheme::standard();
    // The two defaults get different colours, so an event taken for the wrong duration type ends
    // up red where green is expected, or the other way round.
    theme.setSavedEventStyle(EventDurationType::point, QString(), styleColored(themeRed));
    theme.setSavedEventStyle(EventDurationType::span, QString(), styleColored(green));
    Event event;
    event.id = EventID(QStringLiteral("E7"));
    event.dateFormula = c.start;
    event.endFormula = c.end;
    event.title = c.title();

    const EventStyle assigned = theme.assignEventStyle(event);
    // Built from the default of the expected type with at most the font changed, so any other
    // field that assigning touches makes the comparison fail.
    EventStyle expected = theme.defaultEventStyle(c.expectedType);
    if (c.takesTitleFont)
        expected.baseFont = titleFont;
    EXPECT_EQ(assigned, expected);
    // The returned style and the entry stored under the event's ID must be the same.
    EXPECT_EQ(theme.explicitEventStyle(event.id), expected);
}

// The first two rows reach a point event by different routes: an end formula of start plus zero
// days, and the same fixed day given twice. The duration type thus follows the days the formulas
// give and not their form. The last three rows are spans whose titles offer no usable font: no
// text, indeterminate styling, or nothing but an emoji.
INSTANTIATE_TEST_SUITE_P(DocumentTheme, AssignEventStyle,
    ::testing::Values(
        AssignCase { "end_is_start_plus_zero_days", day1,
            DateFormula::adding(0, TimeUnit::day, DateFormula::eventStartDate()),
            [] { return styledTitle(QStringLiteral("Launch"), titleFont); }, EventDurationType::point, true },
        AssignCase { "same_fixed_day_twice", day1, day1,
            [] { return styledTitle(QStringLiteral("Launch"), titleFont); }, EventDurationType::point, true },
        AssignCase { "two_days_is_a_span", day1, day2,
            [] { return styledTitle(QStringLiteral("Trip"), titleFont); }, EventDurationType::span, true },
        AssignCase { "empty_title_keeps_the_base_font", day1, day2, [] { return RichText(); },
            EventDurationType::span, false },
        AssignCase { "indeterminate_styling_keeps_the_base_font", day1, day2,
            [] { return indeterminateTitle(QStringLiteral("Plain")); }, EventDurationType::span, false },
        AssignCase { "emoji_only_title_keeps_the_base_font", day1, day2,
            [] {
                // A font is chosen here, but it applies to an emoji alone, so the title has no
                // first non-emoji font and the base font stays.
                return styledTitle(
                    QStringLiteral("🎉"), Font::withFamily(QStringLiteral("Apple Color Emoji"), 19));
            },
            EventDurationType::span, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentTheme, AssignEventStyleStartsFromTheEventsOwnEntry)
{
    DocumentTheme theme = DocumentTheme::standard();
    Event event = Event::make(
        EventID(QStringLiteral("E1")), std::nullopt, DateValue(2020, 1, 1), DateValue(2020, 1, 5));
    event.title = styledTitle(QStringLiteral("Trip"), titleFont);
    // The entry made here outranks the saved span default as the starting style. Assigning then
    // replaces its base font with the title's and keeps its red colour.
    theme.setEventStyle(event.id, styleColored(themeRed));
    EXPECT_EQ(theme.assignEventStyle(event).timeboxColor, ColorChoice::color(themeRed));
    EXPECT_EQ(theme.explicitEventStyle(event.id)->baseFont, titleFont);
}

TEST(DocumentTheme, ModifyTimeIndexStyleKeepsTheOrderAndIgnoresUnknownDesigns)
{
    DocumentTheme theme = DocumentTheme::standard();
    // A user design made from the built-in day design under its own ID, so inserting it adds a
    // sixth design at the end and does not replace #day.
    TimeIndexStyle user = TimeIndexStyle::dayStyle().withID(TimeIndexStyle::ID(QStringLiteral("I1")));
    user.title = QStringLiteral("Mine");
    theme.timeIndexStyles.insertOrReplace(user);

    // The new title would come last in an order by title, yet the design must stay third.
    theme.modifyTimeIndexStyle(
        TimeIndexStyle::monthID(), [](TimeIndexStyle& d) { d.title = QStringLiteral("Zzz"); });
    EXPECT_EQ(theme.timeIndexStyle(TimeIndexStyle::monthID())->title, u"Zzz");
    EXPECT_EQ(designIDs(theme),
        (QStringList { QStringLiteral("#year"), QStringLiteral("#quarter"), QStringLiteral("#month"),
            QStringLiteral("#week"), QStringLiteral("#day"), QStringLiteral("I1") }));

    bool called = false;
    const DocumentTheme before = theme;
    // An unknown ID neither calls the function nor adds a design, so the theme stays equal to its
    // earlier copy.
    theme.modifyTimeIndexStyle(
        TimeIndexStyle::ID(QStringLiteral("I9")), [&](TimeIndexStyle&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(theme, before);
    EXPECT_EQ(theme.timeIndexStyle(TimeIndexStyle::ID(QStringLiteral("I9"))), std::nullopt);
}

TEST(DocumentTheme, ModifyTimeIndexStyleNeverLeavesASecondCopy)
{
    DocumentTheme theme = DocumentTheme::standard();
    // The function changes the ID as well as the title. The title is kept, but the design stays
    // under #week.
    theme.modifyTimeIndexStyle(TimeIndexStyle::weekID(), [](TimeIndexStyle& d) {
        d.id = TimeIndexStyle::ID(QStringLiteral("I5"));
        d.title = QStringLiteral("Weeks");
    });
    // A result stored under the new ID beside the old design would make six.
    EXPECT_EQ(theme.timeIndexStyles.count(), 5);
    EXPECT_EQ(theme.timeIndexStyle(TimeIndexStyle::weekID())->title, u"Weeks");
    EXPECT_EQ(
        test::timesLogged(QStringLiteral("|SNO] time-index style modification changed the ID of #week")), 1);
}

TEST(DocumentTheme, FallbackTimeIndexStyleIsMonthElseYearWithAnErrorLine)
{
    const QString line = QStringLiteral("|ERR] Fixing up unexpected value!");
    // Counted before the calls so that the checks below depend only on the lines this test adds.
    const int before = test::timesLogged(line);
    DocumentTheme theme = DocumentTheme::standard();
    EXPECT_EQ(theme.fallbackTimeIndexStyle(), TimeIndexStyle::monthStyle());
    EXPECT_EQ(test::timesLogged(line), before);

    theme.timeIndexStyles = {};
    // Refills the emptied table with every built-in design except month, which leaves year as the
    // next choice.
    for (const TimeIndexStyle& design : TimeIndexStyle::builtIns())
        if (!(design.id == TimeIndexStyle::monthID()))
            theme.timeIndexStyles.insertOrReplace(design);
    EXPECT_EQ(theme.fallbackTimeIndexStyle().id.rawValue(), u"#year");
    // Called a second time because each fall-back to year logs its own line, which makes two more
    // in all.
    EXPECT_EQ(theme.fallbackTimeIndexStyle().id.rawValue(), u"#year");
    EXPECT_EQ(test::timesLogged(line), before + 2);
}

TEST(DocumentTheme, LacksTimeIndexBottomBorderWhenDatesAreHiddenOrTheBorderIsOff)
{
    struct Case {
        bool hideAllDates;
        bool bottom;
        bool lacks;
    };
    for (const Case c :
        { Case { false, true, false }, Case { true, true, true }, Case { false, false, true } }) {
        DocumentTheme theme = DocumentTheme::standard();
        theme.documentStyle.hideAllDates = c.hideAllDates;
        // Must be a reference: the edits below have to reach the theme, and plain auto would
        // change a copy.
        auto& borders = theme.documentStyle.timelineHeader.horizontalBorders;
        // The top line is present in every case. In the last one it is the only line asked for,
        // and the theme still has to report that the bottom border is missing.
        borders.insert(TimeIndexHorizontalLineStyle::top);
        if (c.bottom)
            borders.insert(TimeIndexHorizontalLineStyle::bottom);
        else
            borders.remove(TimeIndexHorizontalLineStyle::bottom);
        // Hidden dates are enough by themselves: the second case has the bottom line switched on
        // and still lacks the border.
        EXPECT_EQ(theme.lacksTimeIndexBottomBorder(), c.lacks) << c.hideAllDates << c.bottom;
    }
}

TEST(DocumentTheme, MakeEventTitleUsesTheDefaultStylesFontOnOneLine)
{
    DocumentTheme theme = DocumentTheme::standard();
    EventStyle point = theme.defaultEventStyle(true);
    point.baseFont = titleFont;
    theme.setDefaultEventStyle(true, point);

    // The text mixes both kinds of line break. The pair \r\n becomes one space and not two, so the
    // result is "a b c".
    const RichText title = theme.makeEventTitle(QStringLiteral("a\r\nb\nc"), true);
    EXPECT_EQ(title.string(), u"a b c");
    EXPECT_EQ(title.initialNonEmojiFont(), titleFont);
    // False asks for a span title, which takes the span default's font and not the one just set
    // for points.
    EXPECT_EQ(theme.makeEventTitle(QStringLiteral("x"), false).initialNonEmojiFont(),
        EventStyle::standardSpan().baseFont);
}

// The text form of saved style keys.
struct KeyTextCase {
    const char* name;
    QString text;
    // Holds nullopt where the text must be refused.
    std::optional<Key> key;
};

void PrintTo(const KeyTextCase& c, std::ostream* out)
{
    *out << c.name;
}

class SavedEventStyleKeyText : public ::testing::TestWithParam<KeyTextCase> { };

TEST_P(SavedEventStyleKeyText, Reads)
{
    EXPECT_EQ(fromStringified<Key>(GetParam().text), GetParam().key);
    if (GetParam().key) {
        // Only keys that were read can be written back, and they must give exactly the same text.
        EXPECT_EQ(stringified(*GetParam().key), GetParam().text);
    }
}

// The text is split at the first colon, so "span:a:b:" has the type span and the name "a:b:".
// Nothing after the colon means the unnamed default. The colon is required even then, and the type
// word must match in full and in case, which rules out "point", "points:x" and "Span:x".
INSTANTIATE_TEST_SUITE_P(DocumentTheme, SavedEventStyleKeyText,
    ::testing::Values(
        KeyTextCase { "default_span", QStringLiteral("span:"), Key::defaultFor(EventDurationType::span) },
        KeyTextCase { "default_point", QStringLiteral("point:"), Key::defaultFor(EventDurationType::point) },
        KeyTextCase { "named", QStringLiteral("point:Milestone"),
            Key { EventDurationType::point, QStringLiteral("Milestone") } },
        KeyTextCase { "name_with_colons", QStringLiteral("span:a:b:"),
            Key { EventDurationType::span, QStringLiteral("a:b:") } },
        KeyTextCase { "type_word_in_other_case", QStringLiteral("Span:x"), std::nullopt },
        KeyTextCase { "no_colon", QStringLiteral("point"), std::nullopt },
        KeyTextCase { "longer_type_word", QStringLiteral("points:x"), std::nullopt },
        KeyTextCase { "empty", QString(), std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentTheme, SavedEventStyleKeysHashTheTypeWordThenTheName)
{
    const Key key { EventDurationType::span, QStringLiteral("x") };
    // Pins the hash to the seed, the type's word and the name in that order, so the word used in
    // the text form also feeds the hash.
    EXPECT_EQ(qHash(key, 7), qHashMulti(7, QStringLiteral("span"), QStringLiteral("x")));
    // The same name under another duration type is a different key, so a point style and a span
    // style can share a name.
    EXPECT_NE(key, (Key { EventDurationType::point, QStringLiteral("x") }));
}

} // namespace
} // namespace vellumark
