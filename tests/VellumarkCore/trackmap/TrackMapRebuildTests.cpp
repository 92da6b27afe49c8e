#include "TrackMapFixture.h"

#include <VellumarkCore/filter/TextSearchKeyCache.h>

#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using State = Section::State;

struct PlainBuildCase {
    std::string name;
    QList<SectionSpec> sections;
    QList<EventSpec> events;
    EventFilter filter = EventFilter::any();
    bool hideSectionsWithoutMatches = false;
    bool pack = false;
};

void PrintTo(const PlainBuildCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrackMapRebuildAgainstPlain : public ::testing::TestWithParam<PlainBuildCase> { };

// The map's rebuild sorts references and shares track lists; the plain build
// from sorted copies must give the same tree, the same depth and, through
// the same order, the same track numbering.
TEST_P(TrackMapRebuildAgainstPlain, EqualsThePlainBuildFromCopies)
{
    const PlainBuildCase& c = GetParam();
    const auto document = makeDocument(c.sections, c.events);
    const FilteringOptions options
        = c.hideSectionsWithoutMatches ? FilteringOptions::hideSectionsWithoutMatches : FilteringOptions();

    TrackMap map(*document);
    map.rebuildTrackMap(c.filter, options, c.pack);

    qsizetype depth = 0;
    const TrackGroupEntry plain = buildSectionGroupTree(document->sections(), std::nullopt, depth,
        c.hideSectionsWithoutMatches && !(c.filter == EventFilter::any()),
        sortedEventsBySection(document->events()), c.filter, c.pack);
    EXPECT_EQ(map.rootTrackGroup, plain) << map.debugDescription().toStdString();
    EXPECT_EQ(map.maximumGroupDepth, depth);
    EXPECT_TRUE(map.isAsBuilt());
}

// A rebuild on unchanged contents re-matches the rows of the build before;
// whatever filter, option or packing that build had, the tree is the one
// built from scratch.
TEST_P(TrackMapRebuildAgainstPlain, AfterABuildUnderAnotherFilterEqualsThePlainBuild)
{
    const PlainBuildCase& c = GetParam();
    const auto document = makeDocument(c.sections, c.events);
    const FilteringOptions options
        = c.hideSectionsWithoutMatches ? FilteringOptions::hideSectionsWithoutMatches : FilteringOptions();
    qsizetype depth = 0;
    const TrackGroupEntry plain = buildSectionGroupTree(document->sections(), std::nullopt, depth,
        c.hideSectionsWithoutMatches && !(c.filter == EventFilter::any()),
        sortedEventsBySection(document->events()), c.filter, c.pack);

    const struct {
        const char* name;
        EventFilter filter;
        bool pack;
    } before[] = {
        { "unfiltered", EventFilter::any(), c.pack },
        { "tag_x", EventFilter::hasTag(QStringLiteral("x")), c.pack },
        { "matching_none", EventFilter::none(), c.pack },
        { "other_packing", EventFilter::hasTag(QStringLiteral("x")), !c.pack },
    };
    for (const auto& earlier : before) {
        SCOPED_TRACE(earlier.name);
        TrackMap map(*document);
        map.rebuildTrackMap(earlier.filter, FilteringOptions::hideSectionsWithoutMatches, earlier.pack);
        map.rebuildTrackMap(c.filter, options, c.pack);
        EXPECT_EQ(map.rootTrackGroup, plain) << map.debugDescription().toStdString();
        EXPECT_EQ(map.maximumGroupDepth, depth);
        EXPECT_TRUE(map.isAsBuilt());
    }
}

TEST_P(TrackMapRebuildAgainstPlain, SortsReferencesAsThePlainSortCopies)
{
    const auto document = makeDocument(GetParam().sections, GetParam().events);
    const EventsBySection copies = sortedEventsBySection(document->events());
    const EventReferencesBySection references = sortedEventReferencesBySection(document->events());
    ASSERT_EQ(references.size(), copies.size());
    for (auto it = copies.cbegin(); it != copies.cend(); ++it) {
        QStringList expected;
        for (const Event& event : it.value())
            expected.append(event.id.rawValue());
        QStringList sorted;
        for (const Event* event : references.value(it.key()))
            sorted.append(event->id.rawValue());
        EXPECT_EQ(sorted, expected) << (it.key() ? it.key()->rawValue().toStdString() : "no section");
    }
}

// Numbered events whose numbers repeat apart from each other in collection
// order (by start day), with gaps between numbers; unnumbered ones that tie
// on days (E10 before E9: identifiers compare as text) and some overlapping.
const QList<EventSpec> plainBuildMixedEvents {
    { "E1", "", 1, 5, 4 },
    { "E2", "", 2, 3, 2 },
    { "E3", "", 3, 3, 4 },
    { "E4", "", 4, 6, 2 },
    { "E5", "", 6, 8, 9 },
    { "E9", "", 2, 4 },
    { "E10", "", 2, 4 },
    { "E11", "", 7, 7 },
    { "E12", "", 7, 7 },
    { "E13", "", 1, 9 },
    { "E14", "", 9, 12, 0 },
};

const QList<SectionSpec> plainBuildSections {
    { "A" },
    { "A1", "A" },
    { "A2", "A", State::collapsed },
    { "A2a", "A2" },
    { "A2b", "A2" },
    { "B" },
    { "C", "", State::hidden },
};

// Events in leaves, in a parent (placed nowhere) and in a missing section.
const QList<EventSpec> plainBuildEvents {
    { "E1", "A1", 1, 3, 2 },
    { "E2", "A1", 2, 4 },
    { "E3", "A1", 1, 3, 2, { "x" } },
    { "E4", "A1", 5, 5 },
    { "E5", "A2a", 1, 2, {}, { "x" } },
    { "E6", "A2a", 1, 2 },
    { "E7", "A2b", 3, 4, 1 },
    { "E8", "A", 1, 2 },
    { "E9", "B", 1, 1 },
    { "E10", "B", 1, 1, {}, { "x" } },
    { "E11", "C", 4, 8 },
    { "E12", "Gone", 1, 2 },
};

const EventFilter plainBuildTagX = EventFilter::hasTag(QStringLiteral("x"));

const std::vector<PlainBuildCase> plainBuildCases {
    { "no_sections_no_filter", {}, plainBuildMixedEvents },
    { "no_sections_packing", {}, plainBuildMixedEvents, EventFilter::any(), false, true },
    { "no_sections_text_filter", {}, plainBuildMixedEvents, EventFilter::textContains(QStringLiteral("E1")),
        true },
    { "no_sections_packing_filtered", {}, plainBuildMixedEvents,
        EventFilter::isType(EventDurationType::point), true, true },
    { "empty_document", {}, {} },
    { "sections_without_events", plainBuildSections, {}, plainBuildTagX, true },
    { "nested_no_filter", plainBuildSections, plainBuildEvents },
    { "nested_packing", plainBuildSections, plainBuildEvents, EventFilter::any(), false, true },
    // A track whose first event matches and a later one does not, and the
    // other way round (E1 and E3 share track 2 of A1).
    { "nested_tag_filter_hiding_empty", plainBuildSections, plainBuildEvents, plainBuildTagX, true },
    { "nested_tag_filter_keeping_empty", plainBuildSections, plainBuildEvents, plainBuildTagX, false },
    { "nested_negated_tag_filter", plainBuildSections, plainBuildEvents, EventFilter::not_(plainBuildTagX),
        true },
    { "nested_section_filter", plainBuildSections, plainBuildEvents,
        EventFilter::withinSectionMatching(QStringLiteral("A2")), true },
    { "nested_filter_matching_none", plainBuildSections, plainBuildEvents, EventFilter::none(), true, true },
    { "nested_any_filter_with_hide_option", plainBuildSections, plainBuildEvents, EventFilter::any(), true },
};

INSTANTIATE_TEST_SUITE_P(
    Cases, TrackMapRebuildAgainstPlain, ::testing::ValuesIn(plainBuildCases), PrintedName());

// Every event visible: each track's visible list is its assigned list.
// Partly visible: the visible ones in track order.
TEST(TrackMapRebuildAgainstPlain, VisibleEventsFollowTrackOrder)
{
    const auto document = makeDocument({},
        { { "E1", "", 1, 2, 0, { "x" } }, { "E2", "", 3, 4, 0 }, { "E3", "", 5, 6, 0, { "x" } },
            { "E4", "", 7, 8, 1 } });
    TrackMap map(*document);
    map.rebuildTrackMap(plainBuildTagX, FilteringOptions(), false);
    EXPECT_EQ(map.debugDescription(), QStringLiteral("- {[E1 E3]}"));
    const TrackList& tracks = *map.rootTrackGroup.contents.trackList();
    ASSERT_EQ(tracks.size(), 2);
    EXPECT_EQ(tracks[0].assignedEvents.size(), 3);
    EXPECT_TRUE(tracks[1].visibleEvents.isEmpty());

    map.rebuildTrackMap(EventFilter::any(), FilteringOptions(), false);
    EXPECT_EQ(map.debugDescription(), QStringLiteral("- {[E1 E2 E3] [E4]}"));
}

// An edit between two builds changes tracks, sections and matches: the
// second build reads the edited document, not the rows of the first.
TEST(TrackMapRebuildAgainstPlain, RebuildAfterAnEditReadsTheEditedDocument)
{
    const auto document = makeDocument(plainBuildSections, plainBuildEvents);
    TrackMap map(*document);
    map.rebuildTrackMap(plainBuildTagX, FilteringOptions::hideSectionsWithoutMatches, false);
    document->update(QStringLiteral("Edit"), [&](TimelineDocument::Mutation& m) {
        m.updateEvent(EventID(QStringLiteral("E2")), [](Event& e) { e.tags = { QStringLiteral("x") }; });
        m.updateEvent(
            EventID(QStringLiteral("E9")), [](Event& e) { e.sectionID = SectionID(QStringLiteral("A1")); });
        m.updateEvent(EventID(QStringLiteral("E6")), [](Event& e) { e.track = 7; });
        m.deleteEvent(EventID(QStringLiteral("E3")));
    });
    for (const EventFilter& filter : { EventFilter::any(), plainBuildTagX }) {
        map.rebuildTrackMap(filter, FilteringOptions::hideSectionsWithoutMatches, false);
        TrackMap fresh(*document);
        fresh.rebuildTrackMap(filter, FilteringOptions::hideSectionsWithoutMatches, false);
        EXPECT_EQ(map.rootTrackGroup, fresh.rootTrackGroup) << map.debugDescription().toStdString();
    }
}

// Text filters applied to the rows of an earlier build: the words are found
// whatever their case and accents, in any line of a rich title, in notes and
// in tags, and in texts outside the Latin letters.
struct TextRefilterCase {
    std::string name;
    QString word;
    QStringList visible;
};

void PrintTo(const TextRefilterCase& c, std::ostream* os)
{
    *os << c.name;
}

std::unique_ptr<TimelineDocument> textFilterDocument()
{
    const QList<SectionSpec> sections { { "A" }, { "P" }, { "B", "P" }, { "C", "P" } };
    const QList<EventSpec> events { { "E1", "A", 1, 2 }, { "E2", "A", 1, 3 }, { "E3", "B", 2, 2 },
        { "E4", "B", 2, 5 }, { "E5", "C", 1, 1, std::nullopt, { "harbour-master", "kind3" } },
        { "E6", "C", 3, 4 }, { "E7", "C", 3, 4, 2 } };
    return TimelineDocument::build([&](TimelineDocument::Mutation& m) {
        addSpecs(m, sections, events);
        const auto titled = [&](const char* id, const RichText& title) {
            m.updateEvent(EventID(QString::fromLatin1(id)), [&](Event& e) { e.title = title; });
        };
        titled("E1", RichText::fromMultilineString(QStringLiteral("Caf\u00E9 opening")));
        titled("E2", RichText::fromMultilineString(QStringLiteral("CAFETERIA")));
        RichText twoLines = RichText::fromMultilineString(QStringLiteral("Row 12 from the export"));
        twoLines.appendParagraphBreak();
        twoLines.appendInParagraph(QStringLiteral("owner "), { RichText::InlineAttribute::bold() });
        twoLines.appendInParagraph(QStringLiteral("team 4"), { RichText::InlineAttribute::italic() });
        titled("E3", twoLines);
        titled("E4", RichText::fromMultilineString(QStringLiteral("Harbour")));
        titled("E5", RichText::fromMultilineString(QStringLiteral("Row 5")));
        titled("E6", RichText::fromMultilineString(QStringLiteral("\u041C\u043E\u0441\u043A\u0432\u0430")));
        titled("E7", RichText::fromMultilineString(QStringLiteral("plain")));
        m.updateEvent(EventID(QStringLiteral("E7")), [](Event& e) {
            e.description = RichText::fromMultilineString(QStringLiteral("notes on the caf\u00E9"));
        });
    });
}

QStringList visibleEventIDs(const TrackGroupEntry& group)
{
    QStringList ids;
    if (const TrackGroupList* subgroups = group.contents.subgroupList()) {
        for (const TrackGroupEntry& subgroup : *subgroups)
            ids += visibleEventIDs(subgroup);
    } else {
        for (const TrackEntry& track : *group.contents.trackList()) {
            for (const PositionableEvent& event : track.visibleEvents)
                ids.append(event.id.rawValue());
        }
    }
    ids.sort();
    return ids;
}

class TrackMapTextRefilter : public ::testing::TestWithParam<TextRefilterCase> { };

TEST_P(TrackMapTextRefilter, FindsTheWordInTheRowsOfTheBuild)
{
    const TextRefilterCase& c = GetParam();
    const auto document = textFilterDocument();
    TrackMap map = builtMap(*document);
    // As a filter field readies it when it appears.
    map.prepareRefilters();
    const EventFilter filter = EventFilter::textContains(c.word);
    map.rebuildTrackMap(filter, FilteringOptions(), false);
    EXPECT_EQ(visibleEventIDs(map.rootTrackGroup), c.visible);
    // Another word, then this one again: the answers go to the same rows.
    map.rebuildTrackMap(EventFilter::textContains(QStringLiteral("row")), FilteringOptions(), false);
    map.rebuildTrackMap(filter, FilteringOptions(), false);
    EXPECT_EQ(visibleEventIDs(map.rootTrackGroup), c.visible);
    // No filter shows every event again.
    map.rebuildTrackMap(EventFilter::any(), FilteringOptions(), false);
    EXPECT_EQ(map.rootTrackGroup, builtMap(*document).rootTrackGroup);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrackMapTextRefilter,
    ::testing::Values(TextRefilterCase { "accent_left_out", QStringLiteral("cafe"), { "E1", "E2", "E7" } },
        TextRefilterCase { "capitals_and_accent", QStringLiteral("CAF\u00C9"), { "E1", "E2", "E7" } },
        TextRefilterCase { "second_line_of_a_rich_title", QStringLiteral("owner team"), { "E3" } },
        TextRefilterCase { "title_and_tag", QStringLiteral("harbour"), { "E4", "E5" } },
        TextRefilterCase { "end_of_a_tag", QStringLiteral("MASTER"), { "E5" } },
        TextRefilterCase { "cyrillic", QStringLiteral("\u043C\u043E\u0441\u043A"), { "E6" } },
        TextRefilterCase { "digit_in_titles", QStringLiteral("5"), { "E5" } },
        TextRefilterCase { "nowhere", QStringLiteral("zzz"), {} }),
    PrintedName());

// Readying refilters makes the keys of the texts that need collating, so
// that the keystroke after it makes none; after an edit only the edited
// event's text needs a new one.
TEST(TrackMapTextRefilter, ReadyingMakesTheKeysTheKeystrokeWouldMake)
{
    TextSearchKeyCache& cache = TextSearchKeyCache::forThisThread();
    const auto document = textFilterDocument();
    TrackMap map = builtMap(*document);
    const qsizetype before = cache.keyCount();
    map.prepareRefilters();
    const qsizetype prepared = cache.keyCount();
    EXPECT_GT(prepared, before);
    map.rebuildTrackMap(
        EventFilter::textContains(QStringLiteral("\u043C\u043E\u0441\u043A")), FilteringOptions(), false);
    EXPECT_EQ(visibleEventIDs(map.rootTrackGroup), QStringList { QStringLiteral("E6") });
    EXPECT_EQ(cache.keyCount(), prepared);

    document->update(QStringLiteral("Retitle"), [](TimelineDocument::Mutation& m) {
        m.updateEvent(EventID(QStringLiteral("E6")), [](Event& e) {
            e.title = RichText::fromMultilineString(QStringLiteral("\u0422\u0432\u0435\u0440\u044C"));
        });
    });
    TrackMap edited = builtMap(*document);
    edited.prepareRefilters();
    EXPECT_EQ(cache.keyCount(), prepared + 1);
}

// The texts' signatures are made in the locale of the time: a refilter in
// another locale answers as without them. Swedish weighs "\u00FC" as a "y",
// German as an accented "u": only German finds "u" in "T\u00FCr".
TEST(TrackMapTextRefilter, SignaturesOfAnotherLocaleAreNotUsed)
{
    const QLocale before;
    const auto document = textFilterDocument();
    document->update(QStringLiteral("Retitle"), [](TimelineDocument::Mutation& m) {
        m.updateEvent(EventID(QStringLiteral("E6")),
            [](Event& e) { e.title = RichText::fromMultilineString(QStringLiteral("T\u00FCr")); });
    });
    const EventFilter filter = EventFilter::textContains(QStringLiteral("u"));
    const auto refiltered = [&](bool prepareInSwedish) {
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        TrackMap map = builtMap(*document);
        if (prepareInSwedish) {
            map.prepareRefilters();
            map.rebuildTrackMap(filter, FilteringOptions(), false);
            EXPECT_FALSE(visibleEventIDs(map.rootTrackGroup).contains(QStringLiteral("E6")));
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        map.rebuildTrackMap(filter, FilteringOptions(), false);
        return visibleEventIDs(map.rootTrackGroup);
    };
    const QStringList unprepared = refiltered(false);
    const QStringList prepared = refiltered(true);
    QLocale::setDefault(before);
    EXPECT_TRUE(unprepared.contains(QStringLiteral("E6")));
    EXPECT_EQ(prepared, unprepared);
}

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark
