/*
 * Tests the operations that transform a whole collection of document elements and write matching
 * styles into the theme. For events and sections, each transformed element also leaves a style
 * whose base font is read from its title, so the helpers give titles a distinctive font to look
 * for. The failure tests separate two outcomes: a transform that throws leaves the elements alone
 * but keeps styles already written, while a changed identifier leaves both as they were. The
 * remaining tests cover end formulas, loaded images and gridlines.
 */
#include <VellumarkCore/elements/DocumentElementCollectionOperations.h>
#include <VellumarkCore/styles/TimeIndexStyle.h>
#include <VellumarkCore/theme/DocumentTheme.h>
#include <VellumarkCore/time/TimeContext.h>

#include <ReZerereImages/PlaceholderImage.h>

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;
using Events = DocumentElementCollection<Event>;
using Sections = DocumentElementCollection<Section>;
using EventID = DocumentElementID<Event>;
using SectionID = DocumentElementID<Section>;

// An unusual size, so that finding this font in a style shows it was taken from the title and
// isn't a default.
Font titleFont()
{
    return Font::named(u"Times"_s, 31);
}

// The identifier doubles as the title. Without a section name the event belongs to no section.
Event eventIn(const char* id, int day, const char* section = nullptr)
{
    const DateValue date(2020, 3, day);
    return Event { .id = EventID(QString::fromUtf8(id)),
        .dateFormula = DateFormula::fromDateValue(date),
        .date = date,
        .end = date,
        .sectionID = section ? std::optional<SectionID>(SectionID(QString::fromUtf8(section))) : std::nullopt,
        .title = RichText::fromString(QString::fromUtf8(id), titleFont()) };
}

// A null parent makes a top-level section.
Section section(const char* id, const char* parent = nullptr, Section::State state = Section::State::normal)
{
    return Section { .id = SectionID(QString::fromUtf8(id)),
        .parentID = parent ? std::optional<SectionID>(SectionID(QString::fromUtf8(parent))) : std::nullopt,
        .title = RichText::fromString(QString::fromUtf8(id), titleFont()),
        .state = state };
}

// One day apart, so the collection's order is E1, E2, E3 until a date changes.
Events threeEvents()
{
    return Events({ eventIn("E1", 1), eventIn("E2", 2), eventIn("E3", 3) });
}

QStringList idsInOrder(const Events& events)
{
    QStringList ids;
    for (const Event& event : events)
        ids.append(event.id.rawValue());
    return ids;
}

TEST(CollectionOperations, EmptyCollectionCallsNothing)
{
    Events events;
    DocumentTheme theme;
    // The transform throws if it is called at all, so the test passes only when an empty
    // collection never reaches it.
    modifyAllEvents(events, theme, [](Event) -> Event { throw std::logic_error("called"); });
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(theme.eventStyles.isEmpty());
}

TEST(CollectionOperations, UnchangedEventsStillGetTheirStyles)
{
    Events events = threeEvents();
    const Events before = events;
    DocumentTheme theme;
    // Returning the event unchanged must not skip the theme: all three still get a style.
    modifyAllEvents(events, theme, [](Event event) { return event; });
    EXPECT_TRUE(events == before);
    ASSERT_EQ(theme.eventStyles.size(), 3);
    EXPECT_EQ(theme.eventStyles.value(EventID("E2")).baseFont, titleFont());
}

TEST(CollectionOperations, AnEarlierDateMovesAnEventFirst)
{
    Events events = threeEvents();
    DocumentTheme theme;
    modifyEventsWhere(
        events, theme, [](const Event& event) { return event.id == EventID("E3"); },
        [](Event event) {
            // E3 moves from March 2020 to January 2019, ahead of the other two. The collection has
            // to put it in its new place instead of keeping the old position.
            event.setFixedStart(DateValue(2019, 1, 1));
            return event;
        });
    EXPECT_EQ(idsInOrder(events), (QStringList { "E3", "E1", "E2" }));
    // Events that the condition leaves out get no style, so E3 has the only one.
    EXPECT_EQ(theme.eventStyles.size(), 1);
    EXPECT_TRUE(theme.eventStyles.contains(EventID("E3")));

    const DocumentTheme unchanged = theme;
    const Events same = events;
    // A condition that matches nothing must leave the events and the theme exactly as they were.
    modifyEventsWhere(
        events, theme, [](const Event&) { return false; }, [](Event event) { return event; });
    EXPECT_TRUE(events == same);
    EXPECT_TRUE(theme == unchanged);
}

TEST(CollectionOperations, AThrowingTransformLeavesTheEventsButKeepsEarlierStyles)
{
    Events events = threeEvents();
    const Events before = events;
    DocumentTheme theme;
    int calls = 0;
    EXPECT_THROW(modifyAllEvents(events, theme,
                     [&](Event event) {
                         // The third call throws after two events have been transformed. Their
                         // styles are already in the theme, hence the count of 2 below, but the
                         // locked copies must not show up in the collection.
                         if (++calls == 3)
                             throw std::runtime_error("third");
                         event.isLocked = true;
                         return event;
                     }),
        std::runtime_error);
    EXPECT_TRUE(events == before);
    EXPECT_EQ(theme.eventStyles.size(), 2);
}

TEST(CollectionOperations, ChangingAnIdentifierIsRefusedLeavingEverythingAsItWas)
{
    Events events = threeEvents();
    const Events eventsBefore = events;
    DocumentTheme theme;
    // An existing style, so that the comparison afterwards would also notice if the theme had been
    // emptied instead of left alone.
    theme.eventStyles.insert(EventID("E9"), EventStyle::standardPoint());
    const DocumentTheme themeBefore = theme;
    EXPECT_THROW(modifyAllEvents(events, theme,
                     [](Event event) {
                         // E3 comes last, so E1 and E2 have been transformed by the time the
                         // identifier turns out wrong. Unlike after a throwing transform, the
                         // theme must not keep their styles.
                         if (event.id == EventID("E3"))
                             event.id = EventID("E30");
                         return event;
                     }),
        ChangedIdentifierError);
    EXPECT_TRUE(events == eventsBefore);
    EXPECT_TRUE(theme == themeBefore);

    Sections sections({ section("S1"), section("S2") });
    const Sections sectionsBefore = sections;
    EXPECT_THROW(modifyAllSections(sections, theme, [](Section s) { return s.withID(SectionID("S7")); }),
        ChangedIdentifierError);
    EXPECT_TRUE(sections == sectionsBefore);
    EXPECT_TRUE(theme == themeBefore);

    // E1 is already locked when E2 changes its identifier, so that earlier modification has to be
    // taken back as well.
    EXPECT_THROW(events.modifyEachInPlace([](Event event) {
        event.isLocked = true;
        if (event.id == EventID("E2"))
            event.id = EventID("E20");
        return event;
    }),
        ChangedIdentifierError);
    EXPECT_TRUE(events == eventsBefore);
}

TEST(CollectionOperations, EventsInASectionTree)
{
    // B is a child of A and C stands apart. The tree under A thus holds E1 directly and E2 through
    // B, but not E3 in C or E4 without a section.
    const Sections sections({ section("A"), section("B", "A"), section("C") });
    Events events({ eventIn("E1", 1, "A"), eventIn("E2", 2, "B"), eventIn("E3", 3, "C"), eventIn("E4", 4) });
    DocumentTheme theme;
    modifyEventsInSectionTree(events, theme, SectionID("A"), sections, [](Event event) {
        event.isBookmarked = true;
        return event;
    });
    QStringList bookmarked;
    for (const Event& event : events) {
        if (event.isBookmarked)
            bookmarked.append(event.id.rawValue());
    }
    EXPECT_EQ(bookmarked, (QStringList { "E1", "E2" }));
    // Just the two events in the tree are restyled.
    EXPECT_EQ(theme.eventStyles.size(), 2);
}

struct StateCase {
    const char* name;
    void (*operation)(Sections&, DocumentTheme&);
    QList<Section::State> after; // of normal, collapsed, hidden
};

class SectionStateOperations : public testing::TestWithParam<StateCase> { };

// Each operation runs on one section of each state. All three sections get a style even if their
// state stays the same, so S3 is checked for the title font in every case.
TEST_P(SectionStateOperations, ChangeOnlyTheirStateAndRestyleEverySection)
{
    using S = Section::State;
    Sections sections({ section("S1", nullptr, S::normal), section("S2", nullptr, S::collapsed),
        section("S3", nullptr, S::hidden) });
    DocumentTheme theme;
    GetParam().operation(sections, theme);
    QList<S> states;
    for (const Section& s : sections)
        states.append(s.state);
    EXPECT_EQ(states, GetParam().after);
    ASSERT_EQ(theme.sectionStyles.size(), 3);
    EXPECT_EQ(theme.sectionStyles.value(SectionID("S3")).baseFont, titleFont());
}

// Expanding and collapsing skip hidden sections, and showing hidden ones gives them the normal
// state without expanding collapsed ones.
INSTANTIATE_TEST_SUITE_P(CollectionOperations, SectionStateOperations,
    testing::Values(StateCase { "expand", &expandAllSections,
                        { Section::State::normal, Section::State::normal, Section::State::hidden } },
        StateCase { "collapse", &collapseAllSections,
            { Section::State::collapsed, Section::State::collapsed, Section::State::hidden } },
        StateCase { "show_hidden", &showAllHiddenSections,
            { Section::State::normal, Section::State::collapsed, Section::State::normal } }),
    [](const testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST(CollectionOperations, IndeterminateSectionTitlesKeepTheBaseFont)
{
    Section plain = section("S1");
    // An empty title offers no font to take over, so the section's style must equal the theme's
    // default.
    plain.title = RichText::empty();
    Sections sections({ plain });
    DocumentTheme theme;
    modifyAllSections(sections, theme, [](Section s) { return s; });
    EXPECT_EQ(theme.sectionStyles.value(SectionID("S1")), theme.defaultSectionStyle);
}

TEST(CollectionOperations, FlattenOnlyOneDayAfterAFixedDay)
{
    // 2020 is a leap year, so one day after 28 February is the 29th, not 1 March.
    const DateValue day(2020, 2, 28);
    const auto withEnd = [&](const char* id, DateFormula end) {
        Event event = eventIn(id, 1);
        event.endFormula = std::move(end);
        return event;
    };
    // Only E1 qualifies: exactly one day added to a fixed date. E2 adds two days, E3 adds a week,
    // and E4 counts from the event's start instead of a fixed day, so flattening it would cut that
    // link.
    Events events({ withEnd("E1", DateFormula::adding(1, TimeUnit::day, DateFormula::fromDateValue(day))),
        withEnd("E2", DateFormula::adding(2, TimeUnit::day, DateFormula::fromDateValue(day))),
        withEnd("E3", DateFormula::adding(1, TimeUnit::week, DateFormula::fromDateValue(day))),
        withEnd("E4", DateFormula::adding(1, TimeUnit::day, DateFormula::eventStartDate())) });
    const Events before = events;
    flattenNextDayEndFormulas(events, TimeContext());
    EXPECT_EQ(events.lookup(EventID("E1"))->endFormula, DateFormula::fromDateValue(DateValue(2020, 2, 29)));
    // Just the formula is rewritten. The stored end date stays as it was.
    EXPECT_EQ(events.lookup(EventID("E1"))->end, before.lookup(EventID("E1"))->end);
    for (const char* id : { "E2", "E3", "E4" })
        EXPECT_EQ(events.lookup(EventID(id)), before.lookup(EventID(id))) << id;
}

TEST(CollectionOperations, AdoptingLoadedImages)
{
    const ImageID picture(u"picture.png"_s, false);
    const auto stored = std::make_shared<PlaceholderImage>(picture);
    // The same identifier as the stored image but another object, so the checks can tell which of
    // the two an element holds.
    const auto loaded = std::make_shared<PlaceholderImage>(picture, u"loaded"_s);
    DocumentElementCollection<EmbeddedObject> objects(
        { EmbeddedObject { .id = DocumentElementID<EmbeddedObject>(u"O1"_s), .image = stored } });
    // Neither an empty map nor one for another picture may replace the stored image. Only an entry
    // with the same identifier does.
    adoptLoadedImages(objects, {});
    EXPECT_EQ(objects[0].image, stored);
    adoptLoadedImages(objects, { { ImageID(u"other.png"_s, false), loaded } });
    EXPECT_EQ(objects[0].image, stored);
    adoptLoadedImages(objects, { { picture, loaded } });
    EXPECT_EQ(objects[0].image, loaded);
    // Looking the object up by key must give the new image too, not an outdated copy.
    EXPECT_EQ(objects.byKey().find(DocumentElementID<EmbeddedObject>(u"O1"_s))->image, loaded);
}

TEST(CollectionOperations, GridRepairMarksTheFinestRows)
{
    DocumentElementCollection<TimeIndexStyle> styles(TimeIndexStyle::builtIns());
    // A design without rows, to show that the repair copes with one and doesn't invent any.
    styles.insertOrReplace(
        TimeIndexStyle { .id = TimeIndexStyle::ID(u"I1"_s), .title = u"Empty"_s, .rows = {} });
    const GridlineStyle grid = GridlineStyle::dotted(3);
    repairGrid(styles, grid);
    for (const TimeIndexStyle& style : styles) {
        const TimeUnit finest = style.finestUnit();
        // Rows in the finest unit get the given gridline and all others get none, whatever they
        // had before.
        for (const TimeIndexStyle::Row& row : style.rows)
            EXPECT_EQ(row.gridStyle, row.unit == finest ? grid : GridlineStyle::none())
                << style.id.rawValue().toStdString();
    }
    EXPECT_TRUE(styles.lookup(TimeIndexStyle::ID(u"I1"_s))->rows.isEmpty());
}

} // namespace
} // namespace vellumark
