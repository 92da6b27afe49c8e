#include "VellumarkCore/layout/LayoutFixture.h"

#include <VellumarkCore/document/ChangeRouter.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

namespace vellumark::test {
namespace {

using Mutation = TimelineDocument::Mutation;

// Sections A (with A1, A2) and B; several events per leaf, some sharing a
// stored track, and one event without section.
const QList<EventSpec> editedEvents {
    { "e1", "A1", 2, 2, 1 },
    { "e2", "A1", 3, 10, 1 },
    { "e3", "A1", 4, 6 },
    { "e4", "A2", 5, 5 },
    { "e5", "B", 8, 20, 2 },
    { "e6", "B", 9, 9, 2 },
    { "e7", "", 1, 1 },
};

struct EditCase {
    const char* name;
    std::function<void(Mutation&)> edit;
};

void retitle(Mutation& m, const char* id, const QString& title)
{
    m.updateEvent(EventID(QString::fromUtf8(id)), [&](Event& e) { e.title = RichText::fromString(title); });
}

// What the pass placed, event by event, in placing order.
struct Placed {
    PositionableEvent event;
    std::optional<SectionID> section;
    double trackTopY;
    Rect timeBounds;
    Rect intersectionBounds;
    double labelBaselineY;
    bool textWasTruncated;

    bool operator==(const Placed&) const = default;
};

QList<Placed> placedEvents(const Layout& layout)
{
    QList<Placed> placed;
    for (const PositionedEvent& event : layout.allPositionedEvents()) {
        placed.append({ event.positionableEvent, event.sectionID, event.trackTopY, event.timeBounds,
            event.intersectionBounds, event.labelBaselineY, event.textWasTruncated });
    }
    return placed;
}

class LayoutAfterEdit : public ::testing::TestWithParam<EditCase> { };

// A live layout follows the edit (its track map taking the new versions in
// place where no row changes) and passes again with its caches; the result
// must be that of a layout made afresh for the edited document.
TEST_P(LayoutAfterEdit, GivesWhatAPassFromScratchGives)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = std::make_shared<TimelineDocument>(nullptr, nullptr, router);
    document->replaceContents(*makeDocument(nestedSections, editedEvents), false);
    Layout live(document);
    live.performLayout();

    document->update(QStringLiteral("Edit"), GetParam().edit);
    live.performLayout();

    Layout fresh(document);
    fresh.performLayout();
    EXPECT_EQ(live.trackMap.debugDescription(), fresh.trackMap.debugDescription());
    EXPECT_EQ(live.trackMap.rootTrackGroup, fresh.trackMap.rootTrackGroup);
    EXPECT_EQ(placedEvents(live), placedEvents(fresh));
    EXPECT_EQ(live.positionedSectionCount(), fresh.positionedSectionCount());
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutAfterEdit,
    ::testing::Values(EditCase { "retitle_one_event", [](Mutation& m) { retitle(m, "e2", "Two"); } },
        EditCase { "retitle_to_a_long_title",
            [](Mutation& m) {
                retitle(
                    m, "e4", QStringLiteral("A title long enough to run past the end of its event and on"));
            } },
        EditCase { "retitle_events_sharing_a_track",
            [](Mutation& m) {
                retitle(m, "e5", "Five");
                retitle(m, "e6", "Six");
            } },
        EditCase { "retitle_the_event_without_section", [](Mutation& m) { retitle(m, "e7", "Seven"); } },
        EditCase { "lock_an_event",
            [](Mutation& m) { m.updateEvent(EventID("e3"), [](Event& e) { e.isLocked = true; }); } },
        EditCase { "describe_an_event",
            [](Mutation& m) {
                m.updateEvent(EventID("e1"),
                    [](Event& e) { e.description = RichText::fromString(QStringLiteral("Notes")); });
            } },
        EditCase { "move_an_event_a_day",
            [](Mutation& m) { m.updateEvent(EventID("e3"), [](Event& e) { e.setFixedStart(jan(5)); }); } },
        EditCase { "move_an_event_to_another_section",
            [](Mutation& m) {
                m.updateEvent(EventID("e4"), [](Event& e) { e.sectionID = SectionID("B"); });
            } },
        EditCase { "give_an_event_another_track",
            [](Mutation& m) { m.updateEvent(EventID("e3"), [](Event& e) { e.track = 1; }); } },
        EditCase { "retitle_one_and_delete_another",
            [](Mutation& m) {
                retitle(m, "e1", "One");
                m.deleteEvent(EventID("e6"));
            } },
        EditCase {
            "delete_an_event_with_a_track_of_its_own", [](Mutation& m) { m.deleteEvent(EventID("e3")); } },
        EditCase {
            "delete_one_of_two_events_sharing_a_track", [](Mutation& m) { m.deleteEvent(EventID("e5")); } },
        EditCase { "delete_every_event_of_a_section",
            [](Mutation& m) {
                m.deleteEvents({ EventID("e5"), EventID("e6") });
            } },
        EditCase { "delete_the_event_without_section", [](Mutation& m) { m.deleteEvent(EventID("e7")); } },
        EditCase { "delete_events_of_two_sections_and_retitle_a_third",
            [](Mutation& m) {
                m.deleteEvents({ EventID("e1"), EventID("e4") });
                retitle(m, "e6", "Six");
            } },
        EditCase { "delete_one_event_and_move_another",
            [](Mutation& m) {
                m.deleteEvent(EventID("e1"));
                m.updateEvent(EventID("e2"), [](Event& e) { e.setFixedStart(jan(5)); });
            } },
        EditCase { "delete_one_event_and_add_another",
            [](Mutation& m) {
                m.deleteEvent(EventID("e3"));
                m.addOrReplace(eventFrom({ "e8", "A2", 6, 7 }));
            } },
        EditCase { "add_an_event",
            [](Mutation& m) {
                m.addOrReplace(eventFrom({ "e8", "A2", 6, 7 }));
            } },
        EditCase { "retitle_a_section",
            [](Mutation& m) {
                m.updateSection(SectionID("A1"),
                    [](Section& s) { s.title = RichText::fromString(QStringLiteral("First")); });
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// A document of several hundred rows, so that a pass divides them into
// many runs: titles of all lengths, some running on into the rows below, events with a highlighted time
// range, and a collapsed section whose events are not placed.
const QList<SectionSpec> manySections { { "A" }, { "A1", "A" }, { "A2", "A" }, { "B" },
    { "C", "", Section::State::collapsed } };

std::shared_ptr<TimelineDocument> documentOfManyRows(
    const std::shared_ptr<ChangeRouter>& router, ToplevelSectionHeaderStyle headers)
{
    static const char* const leaves[] = { "A1", "A2", "B", "C" };
    QList<EventSpec> events;
    for (int i = 0; i < 400; ++i) {
        const int start = 1 + (i * 7) % 27;
        const int end = i % 3 == 0 ? start : std::min(31, start + 1 + i % 4);
        EventSpec spec { QStringLiteral("m%1").arg(i), QString::fromUtf8(leaves[i % 4]), start, end };
        // Half the events share numbered rows, three points a row two days
        // apart, where labels have too little room and go on below.
        if (i % 8 >= 4) {
            spec.track = i / 24;
            spec.startDay = spec.endDay = 1 + (i % 24) * 2 % 28;
        }
        events.append(spec);
    }
    const auto document = std::make_shared<TimelineDocument>(nullptr, nullptr, router);
    document->replaceContents(*makeDocument(manySections, events, headers), false);
    document->update(QStringLiteral("Titles"), [](Mutation& m) {
        // Dates under the titles, and rows one line high: labels of two
        // lines that go on into the rows below.
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.eventSpanHeight = 18.0;
            for (const EventDurationType type : { EventDurationType::point, EventDurationType::span })
                theme.modifyDefaultEventStyle(
                    type, [](EventStyle& style) { style.dateLabeling = EventDateLabeling::ymd; });
        });
        EventStyle highlighted = m.doc().theme().defaultEventStyle(EventDurationType::span);
        highlighted.timeRangeHighlightColor = ColorChoice::automatic();
        m.updateTheme([&](DocumentTheme& theme) {
            theme.setEventStyle(EventID("m10"), highlighted);
            theme.setEventStyle(EventID("m251"), highlighted);
        });
        for (int i = 0; i < 400; i += 9)
            retitle(m, qPrintable(QStringLiteral("m%1").arg(i)),
                QStringLiteral("Event %1 with a title that takes several lines beside its graphic").arg(i));
    });
    return document;
}

const QString longTitle = QStringLiteral(
    "A title long enough to run past the end of its event, on into the rows below and further still");

struct ManyRowsCase {
    const char* name;
    ToplevelSectionHeaderStyle headers;
    // Commits one or more edits before the pass.
    std::function<void(TimelineDocument&)> edit;
};

void editTitles(TimelineDocument& document, const QList<const char*>& ids, const QString& title)
{
    document.update(QStringLiteral("Edit"), [&](Mutation& m) {
        for (const char* id : ids)
            retitle(m, id, title);
    });
}

// Everything a pass hands out that the rows decide.
void expectSameLayout(const Layout& live, const Layout& fresh)
{
    EXPECT_EQ(placedEvents(live), placedEvents(fresh));
    QList<std::optional<TextFrame>> liveFrames;
    QList<std::optional<TextFrame>> freshFrames;
    for (const PositionedEvent& event : live.allPositionedEvents())
        liveFrames.append(event.textFrame);
    for (const PositionedEvent& event : fresh.allPositionedEvents())
        freshFrames.append(event.textFrame);
    EXPECT_EQ(liveFrames, freshFrames);
    EXPECT_EQ(live.contentRect(), fresh.contentRect());
    EXPECT_EQ(live.startDate(), fresh.startDate());
    EXPECT_EQ(live.endDate(), fresh.endDate());
    EXPECT_EQ(live.trackIndexRange(), fresh.trackIndexRange());
    EXPECT_EQ(live.positionedTrackDividers, fresh.positionedTrackDividers);
    ASSERT_EQ(live.positionedSectionCount(), fresh.positionedSectionCount());
    for (qsizetype i = 0; i < live.positionedSectionCount(); ++i) {
        const PositionedSection a = *live.positionedSection(i);
        const PositionedSection b = *fresh.positionedSection(i);
        EXPECT_EQ(a.section.id, b.section.id);
        EXPECT_EQ(std::tie(a.top, a.contentTop, a.bottom, a.contentBottom),
            std::tie(b.top, b.contentTop, b.bottom, b.contentBottom));
        EXPECT_EQ(a.headerPos, b.headerPos);
    }
    QList<EventID> liveHighlighted;
    QList<EventID> freshHighlighted;
    for (const auto& highlighted : live.highlights().highlightedEvents())
        liveHighlighted.append(highlighted.event.id);
    for (const auto& highlighted : fresh.highlights().highlightedEvents())
        freshHighlighted.append(highlighted.event.id);
    EXPECT_EQ(liveHighlighted, freshHighlighted);
}

class LayoutAfterEditOfManyRows : public ::testing::TestWithParam<ManyRowsCase> { };

// The pass after edits that leave every row in place lays out again only
// the rows near the edited events; all of it must still be what a layout
// made afresh gives.
TEST_P(LayoutAfterEditOfManyRows, GivesWhatAPassFromScratchGives)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, GetParam().headers);
    Layout live(document);
    live.performLayout();
    ASSERT_GT(live.trackIndexRange().upperBound, 3 * 64);

    GetParam().edit(*document);
    live.performLayout();
    Layout fresh(document);
    fresh.performLayout();
    expectSameLayout(live, fresh);

    // And again after a second round of edits on the kept rows.
    editTitles(*document, { "m100", "m333" }, QStringLiteral("Later"));
    live.performLayout();
    Layout freshAgain(document);
    freshAgain.performLayout();
    expectSameLayout(live, freshAgain);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutAfterEditOfManyRows,
    ::testing::Values(
        ManyRowsCase { "retitle_an_event_in_the_middle", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) { editTitles(d, { "m200" }, QStringLiteral("Two hundred")); } },
        ManyRowsCase { "give_an_event_in_the_middle_a_long_title", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) { editTitles(d, { "m201" }, longTitle); } },
        ManyRowsCase { "shorten_long_titles", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) {
                editTitles(d, { "m9", "m180", "m369" }, QStringLiteral("x"));
            } },
        ManyRowsCase { "clear_a_title", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) { editTitles(d, { "m150" }, QString()); } },
        ManyRowsCase { "retitle_the_first_event", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) { editTitles(d, { "m0" }, longTitle); } },
        // The events with the latest start in the last section: their labels
        // go on below the last row.
        ManyRowsCase { "give_the_last_rows_long_titles", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) {
                editTitles(d, { "m50", "m158", "m266", "m374" }, longTitle);
            } },
        ManyRowsCase { "retitle_an_event_of_a_collapsed_section", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) { editTitles(d, { "m3" }, longTitle); } },
        ManyRowsCase { "retitle_a_highlighted_event", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) { editTitles(d, { "m251" }, longTitle); } },
        ManyRowsCase { "two_commits_before_the_pass", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) {
                editTitles(d, { "m40" }, longTitle);
                editTitles(d, { "m300" }, QStringLiteral("Three hundred"));
            } },
        ManyRowsCase { "retitle_then_move_an_event", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) {
                editTitles(d, { "m40" }, longTitle);
                d.update(QStringLiteral("Move"), [](Mutation& m) {
                    m.updateEvent(EventID("m41"), [](Event& e) { e.setFixedStart(jan(2)); });
                });
            } },
        ManyRowsCase { "delete_events_in_the_middle", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) {
                d.update(QStringLiteral("Delete"), [](Mutation& m) {
                    m.deleteEvents({ EventID("m200"), EventID("m204"), EventID("m201"), EventID("m9") });
                });
            } },
        ManyRowsCase { "retitle_with_headers_on_the_left", ToplevelSectionHeaderStyle::headerOnLeft,
            [](TimelineDocument& d) {
                editTitles(d, { "m201", "m50" }, longTitle);
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// The pass after a title edit must not lay out the rows far from it again
// (what makes an edit cost what it changes): a mark left on a far event's
// record stays, while the edited event is laid out anew.
TEST(LayoutAfterEditOfManyRows, KeepsTheRowsFarFromTheEdit)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, ToplevelSectionHeaderStyle::headerAbove);
    Layout live(document);
    live.performLayout();
    live.positionedEvents.find(EventID("m5"))->labelSpacingL = -1.0;
    live.positionedEvents.find(EventID("m200"))->labelSpacingL = -1.0;

    editTitles(*document, { "m200" }, QStringLiteral("Two hundred"));
    live.performLayout();
    EXPECT_EQ(live.positionedEvent(EventID("m5"))->labelSpacingL, -1.0);
    EXPECT_NE(live.positionedEvent(EventID("m200"))->labelSpacingL, -1.0);
    ASSERT_TRUE(live.positionedEvent(EventID("m200"))->textFrame);
    EXPECT_FALSE(live.positionedEvent(EventID("m200"))->textFrame->lines.empty());

    // Anything else (here a new filter that still keeps every event) lays
    // out every row.
    live.setEventFilter(EventFilter::not_(EventFilter::none()), FilteringOptions::hideSectionsWithoutMatches);
    live.performLayout();
    EXPECT_NE(live.positionedEvent(EventID("m5"))->labelSpacingL, -1.0);
}

// A pass over a map edited after its build (a section moved), then the map
// built again behind the layout's back, as a drag does: the rows the pass
// walked are not those of the map any more, and an edit in place must not
// keep them.
TEST(LayoutAfterEditOfManyRows, KeepsNoRowsOfATreeBuiltAgainSince)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, ToplevelSectionHeaderStyle::headerAbove);
    Layout live(document);
    live.performLayout();
    live.trackMap.moveSection(SectionID("B"), TreeIndexPath({ 0 }));
    live.invalidateLayout(Layout::LayoutInvalidations::everything);
    live.performLayout();
    live.trackMap.rebuildTrackMap(EventFilter::any(), FilteringOptions(), false);

    editTitles(*document, { "m200" }, QStringLiteral("Two hundred"));
    live.performLayout();
    Layout fresh(document);
    fresh.performLayout();
    expectSameLayout(live, fresh);
}

// After the map was edited (a section moved there), an edit of a title
// must not write into the edited map as if it were built.
TEST(LayoutAfterEdit, AnEditedMapIsBuiltAgainAfterAnEdit)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = std::make_shared<TimelineDocument>(nullptr, nullptr, router);
    document->replaceContents(*makeDocument(nestedSections, editedEvents), false);
    Layout live(document);
    live.performLayout();
    live.trackMap.moveSection(SectionID("B"), TreeIndexPath({ 0 }));
    ASSERT_NE(live.trackMap.debugDescription(), Layout(document).trackMap.debugDescription());

    document->update(QStringLiteral("Edit"), [](Mutation& m) { retitle(m, "e2", "Two"); });
    live.performLayout();
    Layout fresh(document);
    fresh.performLayout();
    EXPECT_EQ(live.trackMap.rootTrackGroup, fresh.trackMap.rootTrackGroup);
}

} // namespace
} // namespace vellumark::test
