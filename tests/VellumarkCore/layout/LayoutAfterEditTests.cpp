#include "VellumarkCore/layout/LayoutFixture.h"

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>
#include <VellumarkCore/layout/dragging/TrackWriteBack.h>
#include <VellumarkCore/layout/hittest/EventHitTester.h>
#include <VellumarkCore/trackmap/TrackPlacements.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <tuple>
#include <vector>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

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

Placed placedOf(const PositionedEvent& event)
{
    return { event.positionableEvent, event.sectionID(), event.trackTopY, event.timeBounds,
        event.intersectionBounds(), event.labelBaselineY, event.textWasTruncated };
}

QList<Placed> placedEvents(const Layout& layout)
{
    QList<Placed> placed;
    for (const PositionedEvent& event : layout.allPositionedEvents())
        placed.append(placedOf(event));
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
    ASSERT_EQ(live.positionedSectionCount(), fresh.positionedSectionCount());
    for (qsizetype i = 0; i < live.positionedSectionCount(); ++i) {
        const PositionedSection a = *live.positionedSection(i);
        const PositionedSection b = *fresh.positionedSection(i);
        EXPECT_EQ(a.section, b.section) << i;
        EXPECT_EQ(std::tie(a.top, a.contentTop, a.bottom, a.contentBottom),
            std::tie(b.top, b.contentTop, b.bottom, b.contentBottom))
            << i;
        EXPECT_EQ(a.headerPos, b.headerPos) << i;
        EXPECT_EQ(a.nestingStatus, b.nestingStatus) << i;
    }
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
            } },
        // Fewer sections than the pass before: those of the last places go.
        EditCase { "hide_the_last_section",
            [](Mutation& m) {
                m.updateSection(SectionID("B"), [](Section& s) { s.state = Section::State::hidden; });
            } },
        // Sections after the collapsed one's subsections take their places.
        EditCase { "collapse_a_section_with_subsections",
            [](Mutation& m) {
                m.updateSection(SectionID("A"), [](Section& s) { s.state = Section::State::collapsed; });
            } },
        // One header column more: every leaf's header widens to it.
        EditCase { "add_a_subsection_one_level_deeper",
            [](Mutation& m) {
                m.addOrReplace(makeSection(QStringLiteral("A1x"), QStringLiteral("A1")));
                m.updateEvent(EventID("e3"), [](Event& e) { e.sectionID = SectionID("A1x"); });
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// A document of several hundred rows, so that a pass divides them into
// many runs: titles of all lengths, some running on into the rows below, events with a highlighted time
// range, a collapsed section whose events are not placed and an empty one.
const QList<SectionSpec> manySections { { "A" }, { "A1", "A" }, { "A2", "A" }, { "B" },
    { "C", "", Section::State::collapsed }, { "D" } };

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
    // The last edit is undone after the pass, and passed over again.
    bool undoAfterPass = false;
};

// Commits one change of events: each listed event changed by the step.
void editEvents(
    TimelineDocument& document, const QList<QString>& ids, const std::function<void(Event&)>& step)
{
    document.update(QStringLiteral("Move"), [&](Mutation& m) {
        for (const QString& id : ids)
            m.updateEvent(EventID(id), step);
    });
}

// Gives the event a style of its own: the default for spans, with the title
// placed as given and the time range highlighted.
void restyleEvent(TimelineDocument& document, const char* id, EventTitlePositioning titlePositioning)
{
    document.update(QStringLiteral("Restyle"), [&](Mutation& m) {
        EventStyle style = m.doc().theme().defaultEventStyle(EventDurationType::span);
        style.titlePositioning = titlePositioning;
        style.timeRangeHighlightColor = ColorChoice::automatic();
        m.updateTheme(
            [&](DocumentTheme& theme) { theme.setEventStyle(EventID(QString::fromUtf8(id)), style); });
    });
}

void editEvent(TimelineDocument& document, const char* id, const std::function<void(Event&)>& step)
{
    editEvents(document, { QString::fromUtf8(id) }, step);
}

// Every eighth event from the first, many of them in rows of their own.
QList<QString> everyEighthEvent(int from)
{
    QList<QString> ids;
    for (int i = from; i < 400; i += 8)
        ids.append(QStringLiteral("m%1").arg(i));
    return ids;
}

// 128 events: all of section B, m4, m12 and m20 (numbered row 0 of A1),
// and every fourth event of A1.
QList<QString> manyEventsToDelete()
{
    QList<QString> ids;
    for (int i = 0; i < 400; ++i) {
        if (i % 4 == 2 || i == 4 || i == 12 || i == 20 || (i % 4 == 0 && i % 16 == 8))
            ids.append(QStringLiteral("m%1").arg(i));
    }
    return ids;
}

void deleteEvents(TimelineDocument& document, const QList<QString>& ids)
{
    document.update(QStringLiteral("Delete"), [&](Mutation& m) {
        QList<EventID> eventIDs;
        for (const QString& id : ids)
            eventIDs.append(EventID(id));
        m.deleteEvents(eventIDs);
    });
}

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
        EXPECT_EQ(a.section, b.section);
        EXPECT_EQ(std::tie(a.top, a.contentTop, a.bottom, a.contentBottom),
            std::tie(b.top, b.contentTop, b.bottom, b.contentBottom));
        EXPECT_EQ(a.headerPos, b.headerPos);
        EXPECT_EQ(a.path.path(), b.path.path());
        EXPECT_EQ(a.nestingStatus, b.nestingStatus);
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

    std::optional<DocumentUndoRecord> lastRecord;
    ChangePort undoRegistration(QStringLiteral("undo"), router);
    undoRegistration.handle<DocumentChange>(
        [&](const DocumentChange& change) { lastRecord = change.makeUndoRecord(); });
    GetParam().edit(*document);
    live.performLayout();
    Layout fresh(document);
    fresh.performLayout();
    EXPECT_EQ(live.trackMap.rootTrackGroup, fresh.trackMap.rootTrackGroup);
    expectSameLayout(live, fresh);

    if (GetParam().undoAfterPass) {
        ASSERT_TRUE(lastRecord);
        document->applyUndo(lastRecord);
        live.performLayout();
        Layout freshAfterUndo(document);
        freshAfterUndo.performLayout();
        EXPECT_EQ(live.trackMap.rootTrackGroup, freshAfterUndo.trackMap.rootTrackGroup);
        expectSameLayout(live, freshAfterUndo);
    }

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
            } },
        // m4, m12 and m20 share numbered row 0 of A1; m200 has a row of its
        // own in A1, as has m201 in A2.
        ManyRowsCase { "move_an_event_within_its_row", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) { editEvent(d, "m20", [](Event& e) { e.setFixedStart(jan(2)); }); } },
        ManyRowsCase { "move_an_event_to_the_rows_of_earlier_days", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) {
                editEvent(d, "m200", [](Event& e) {
                    e.setFixedStart(jan(3));
                    e.setFixedEnd(jan(4));
                });
            } },
        ManyRowsCase { "move_an_event_to_a_later_section", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) {
                editEvent(d, "m200", [](Event& e) { e.sectionID = SectionID("B"); });
            } },
        ManyRowsCase { "move_an_event_to_an_earlier_section", ToplevelSectionHeaderStyle::headerOnLeft,
            [](TimelineDocument& d) {
                editEvent(d, "m378", [](Event& e) { e.sectionID = SectionID("A1"); });
            } },
        ManyRowsCase { "move_an_event_into_an_empty_section", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) {
                editEvent(d, "m201", [](Event& e) { e.sectionID = SectionID("D"); });
            } },
        ManyRowsCase { "move_events_out_of_and_into_a_collapsed_section",
            ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) {
                editEvent(d, "m203", [](Event& e) { e.sectionID = SectionID("A2"); });
                editEvent(d, "m202", [](Event& e) { e.sectionID = SectionID("C"); });
            } },
        ManyRowsCase { "join_a_numbered_row_freeing_its_own", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) { editEvent(d, "m200", [](Event& e) { e.track = 3; }); } },
        ManyRowsCase { "leave_a_numbered_row_for_a_new_one", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) { editEvent(d, "m12", [](Event& e) { e.track = 1000; }); } },
        ManyRowsCase { "leave_a_numbered_row_for_a_row_of_its_own", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) { editEvent(d, "m12", [](Event& e) { e.track = std::nullopt; }); } },
        ManyRowsCase { "empty_a_numbered_row", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) {
                editEvents(d, { "m4", "m12", "m20" }, [](Event& e) { e.track = 5; });
            } },
        ManyRowsCase { "move_many_events_a_day_later", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) {
                editEvents(d, everyEighthEvent(1) + everyEighthEvent(5), [](Event& e) {
                    const bool point = e.date == e.end;
                    const int start = std::min(30, e.date.day() + 1);
                    const int end = std::max(start + 1, std::min(31, e.end.day() + 1));
                    e.setFixedStart(jan(start));
                    if (!point)
                        e.setFixedEnd(jan(end));
                });
            } },
        ManyRowsCase { "move_many_events_across_sections", ToplevelSectionHeaderStyle::headerOnLeft,
            [](TimelineDocument& d) {
                editEvents(d, everyEighthEvent(2) + everyEighthEvent(7), [](Event& e) {
                    e.sectionID = e.sectionID == SectionID("A2") ? SectionID("B") : SectionID("A2");
                });
            } },
        ManyRowsCase { "move_events_and_delete_others", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) {
                d.update(QStringLiteral("Move"), [](Mutation& m) {
                    m.updateEvent(EventID("m200"), [](Event& e) { e.setFixedStart(jan(1)); });
                    m.updateEvent(EventID("m12"), [](Event& e) { e.sectionID = SectionID("D"); });
                    m.deleteEvents({ EventID("m208"), EventID("m20") });
                    m.addOrReplace(eventFrom({ "n1", "A1", 5, 9, 2 }));
                });
            } },
        ManyRowsCase { "move_events_then_undo", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) {
                editEvents(d, { "m200", "m12", "m201" }, [](Event& e) {
                    e.setFixedStart(jan(1));
                    e.sectionID = SectionID("B");
                });
            },
            true },
        ManyRowsCase { "delete_events_then_undo", ToplevelSectionHeaderStyle::headerOnLeft,
            [](TimelineDocument& d) {
                d.update(QStringLiteral("Delete"), [](Mutation& m) {
                    m.deleteEvents({ EventID("m200"), EventID("m12"), EventID("m9") });
                });
            },
            true },
        // More than a few dozen: whole numbered rows and rows of their own
        // emptied in every leaf, and a section left without events.
        ManyRowsCase { "delete_many_events_then_undo", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) { deleteEvents(d, manyEventsToDelete()); }, true },
        // The layout keeps each event's style from pass to pass: a style
        // given, changed or taken away must be the one the next pass reads.
        ManyRowsCase { "give_an_event_a_style_of_its_own", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) { restyleEvent(d, "m200", EventTitlePositioning::hidden); }, true },
        ManyRowsCase { "change_the_style_an_event_has", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& d) { restyleEvent(d, "m251", EventTitlePositioning::beforeGraphic); },
            true },
        ManyRowsCase { "take_away_the_style_of_a_highlighted_event", ToplevelSectionHeaderStyle::headerOnLeft,
            [](TimelineDocument& d) {
                d.update(QStringLiteral("Restyle"), [](Mutation& m) {
                    m.updateTheme([](DocumentTheme& theme) { theme.removeEventStyle(EventID("m10")); });
                });
            },
            true },
        ManyRowsCase { "retitle_many_events_and_delete_many_others", ToplevelSectionHeaderStyle::headerOnLeft,
            [](TimelineDocument& d) {
                d.update(QStringLiteral("Edit"), [](Mutation& m) {
                    for (const QString& id : everyEighthEvent(3))
                        retitle(m, qPrintable(id), QStringLiteral("Renamed"));
                    QList<EventID> ids;
                    for (const QString& id : manyEventsToDelete())
                        ids.append(EventID(id));
                    m.deleteEvents(ids);
                });
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// Deleting many events takes them out of the map the layout holds rather
// than building it again, and leaves the map a build gives.
TEST(LayoutAfterEditOfManyRows, DeletesManyEventsWithoutBuildingTheMap)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, ToplevelSectionHeaderStyle::headerAbove);
    Layout live(document);
    live.performLayout();
    const std::uint64_t builds = live.trackMap.buildCount();

    deleteEvents(*document, manyEventsToDelete());
    EXPECT_EQ(live.trackMap.buildCount(), builds);
    live.performLayout();
    Layout fresh(document);
    fresh.performLayout();
    EXPECT_EQ(live.trackMap.rootTrackGroup, fresh.trackMap.rootTrackGroup);
    expectSameLayout(live, fresh);
}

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

// A move changes only the rows the event leaves and enters (and the rows
// between, in one section): the pass keeps the runs far from them, here
// the rows of section B below the edited rows of A1.
TEST(LayoutAfterEditOfManyRows, KeepsTheRowsFarFromAMove)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, ToplevelSectionHeaderStyle::headerAbove);
    Layout live(document);
    live.performLayout();
    live.positionedEvents.find(EventID("m6"))->labelSpacingL = -1.0;
    live.positionedEvents.find(EventID("m398"))->labelSpacingL = -1.0;

    editEvent(*document, "m200", [](Event& e) { e.setFixedStart(jan(22)); });
    live.performLayout();
    EXPECT_EQ(live.positionedEvent(EventID("m6"))->labelSpacingL, -1.0);
    EXPECT_EQ(live.positionedEvent(EventID("m398"))->labelSpacingL, -1.0);
    EXPECT_EQ(live.positionedEvent(EventID("m200"))->timeBounds, [&] {
        Layout fresh(document);
        fresh.performLayout();
        return fresh.positionedEvent(EventID("m200"))->timeBounds;
    }());
}

// A drag of the events begun at the middle of the first one's box.
struct StartedDrag {
    EventDragging dragging;
    DragClipping clipping;
    Point press;
};

StartedDrag startDrag(Layout& live, const QList<EventID>& ids,
    EventInjectionTrackPolicy policy = EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap)
{
    const Rect anchor = live.positionedEvent(ids.first())->timeBounds;
    const Point press(anchor.midX(), anchor.midY());
    EventDragging dragging = LayoutEditing::eventDragging(live);
    DragClipping clipping = dragging.beginDraggingEvents(ids, policy, std::nullopt, press.x, press.y, 0.0);
    return { std::move(dragging), std::move(clipping), press };
}

// The pass after each live step of a drag keeps the runs whose rows the
// step left as they were; it must give what a pass from scratch over the
// same map gives. The drop commits, and the layout then is that of the
// edited document.
TEST(LayoutAfterEditOfManyRows, DragStepsGiveWhatAPassFromScratchGives)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, ToplevelSectionHeaderStyle::headerOnLeft);
    Layout live(document);
    live.performLayout();
    auto [dragging, clipping, press] = startDrag(live, { EventID("m200"), EventID("m12"), EventID("m201") });
    live.performLayout();
    for (const Point offset : { Point(30, 0), Point(60, 45), Point(-20, 400), Point(0, -300) }) {
        SCOPED_TRACE(testing::Message() << "step by " << offset.x << ", " << offset.y);
        clipping = dragging.dragEvents(
            clipping, false, std::nullopt, Point(press.x + offset.x, press.y + offset.y));
        live.performLayout();
        const QList<Placed> stepped = placedEvents(live);
        const Rect content = live.contentRect();
        const QList<PositionedTrackDivider> dividers = live.positionedTrackDividers;
        live.relayoutFromScratch();
        EXPECT_EQ(stepped, placedEvents(live));
        EXPECT_EQ(content, live.contentRect());
        EXPECT_EQ(dividers, live.positionedTrackDividers);
    }
    dragging.dragEvents(clipping, false, QStringLiteral("Move Events"), Point(press.x + 40, press.y + 20));
    live.performLayout();
    Layout fresh(document);
    fresh.performLayout();
    EXPECT_EQ(live.trackMap.rootTrackGroup, fresh.trackMap.rootTrackGroup);
    expectSameLayout(live, fresh);
}

// Drags the events from the middle of the first one's box by each offset
// from the press in turn; after each step, the live layout must be what a
// pass from scratch over the same map gives.
void expectEachDragStepAsFromScratch(const std::shared_ptr<TimelineDocument>& document, Layout& live,
    const QList<EventID>& ids, EventInjectionTrackPolicy policy, const QList<Point>& steps)
{
    auto [dragging, clipping, press] = startDrag(live, ids, policy);
    live.performLayout();
    for (const Point offset : steps) {
        SCOPED_TRACE(testing::Message() << "step by " << offset.x << ", " << offset.y);
        clipping = dragging.dragEvents(
            clipping, false, std::nullopt, Point(press.x + offset.x, press.y + offset.y));
        live.performLayout();
        Layout fresh(document);
        fresh.trackMap.rootTrackGroup = live.trackMap.rootTrackGroup;
        fresh.invalidateLayout(Layout::LayoutInvalidations::everything);
        fresh.performLayout();
        expectSameLayout(live, fresh);
    }
}

// A layout from scratch over the live layout's map.
std::unique_ptr<Layout> passFromScratchOver(const std::shared_ptr<TimelineDocument>& document, const Layout& live)
{
    auto fresh = std::make_unique<Layout>(document);
    fresh->trackMap.rootTrackGroup = live.trackMap.rootTrackGroup;
    fresh->invalidateLayout(Layout::LayoutInvalidations::everything);
    fresh->performLayout();
    return fresh;
}

// Right after a step laid out around the band: every event of the rows
// meeting it stands where a full pass puts it, and no event placed stands
// anywhere else (the rows left pending place none). Read without finishing.
void expectBandAsFromScratch(const Layout& live, const Layout& fresh, HalfOpenRange<double> band)
{
    const double rowHeight = live.document().theme().documentStyle.eventSpanHeight;
    for (const PositionedEvent& event : fresh.positionedEvents.values()) {
        if (event.trackTopY >= band.upperBound || event.trackTopY + rowHeight <= band.lowerBound)
            continue;
        const PositionedEvent* laidOut = live.laidOutPositionedEvent(event.positionableEvent.id);
        ASSERT_NE(laidOut, nullptr) << qPrintable(event.positionableEvent.id.rawValue());
        EXPECT_EQ(placedOf(*laidOut), placedOf(event)) << qPrintable(event.positionableEvent.id.rawValue());
    }
    for (const PositionedEvent& event : live.positionedEvents.values()) {
        const PositionedEvent* full = fresh.positionedEvents.find(event.positionableEvent.id);
        ASSERT_NE(full, nullptr) << qPrintable(event.positionableEvent.id.rawValue());
        EXPECT_EQ(placedOf(event), placedOf(*full)) << qPrintable(event.positionableEvent.id.rawValue());
    }
    // What the walk gives is exact for every row.
    EXPECT_EQ(live.positionedTrackDividers, fresh.positionedTrackDividers);
    EXPECT_EQ(live.contentHeight(), fresh.contentHeight());
    EXPECT_EQ(live.startDate(), fresh.startDate());
    EXPECT_EQ(live.endDate(), fresh.endDate());
    EXPECT_EQ(live.trackIndexRange(), fresh.trackIndexRange());
    EXPECT_EQ(live.positionedSectionCount(), fresh.positionedSectionCount());
}

// The same drag, each step laid out as the window does, around a band
// (given from the press's y): the band's rows as from scratch after each
// step, the others pending from step to step; then the drag rests, and a
// plain pass gives what a pass from scratch gives.
void expectDragStepsAroundABandAsFromScratch(const std::shared_ptr<TimelineDocument>& document, Layout& live,
    const QList<EventID>& ids, EventInjectionTrackPolicy policy, const QList<Point>& steps,
    HalfOpenRange<double> fromPress)
{
    auto [dragging, clipping, press] = startDrag(live, ids, policy);
    const HalfOpenRange<double> band { press.y + fromPress.lowerBound, press.y + fromPress.upperBound };
    live.performLayoutAround(band);
    bool leftPending = false;
    for (const Point offset : steps) {
        SCOPED_TRACE(testing::Message() << "step by " << offset.x << ", " << offset.y);
        clipping = dragging.dragEvents(
            clipping, false, std::nullopt, Point(press.x + offset.x, press.y + offset.y));
        live.performLayoutAround(band);
        leftPending = leftPending || live.hasPendingRows();
        expectBandAsFromScratch(live, *passFromScratchOver(document, live), band);
    }
    EXPECT_TRUE(leftPending);
    live.performLayout();
    EXPECT_FALSE(live.hasPendingRows());
    expectSameLayout(live, *passFromScratchOver(document, live));
}

// A row that the dragged events left stays, empty: a run that adds no
// dates to the pass, whether laid out or kept by the next step; it must not
// bring in a day of its own. Events wholly before or wholly after the turn
// of the century show it at either end.
struct DatelessRunCase {
    const char* name;
    int year;
};

class LayoutAfterDragStepsBesideAnEmptyRow : public ::testing::TestWithParam<DatelessRunCase> { };

TEST_P(LayoutAfterDragStepsBesideAnEmptyRow, KeepTheDatesOfTheEvents)
{
    const int year = GetParam().year;
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = std::make_shared<TimelineDocument>(nullptr, nullptr, router);
    document->replaceContents(*TimelineDocument::build([&](Mutation& m) {
        for (const char* id : { "A", "B" })
            m.addOrReplace(makeSection(QString::fromUtf8(id)));
        m.addOrReplace(fixedEvent(QStringLiteral("a"), DateValue(year, 3, 1), DateValue(year, 3, 9), sid("A")));
        m.addOrReplace(fixedEvent(QStringLiteral("b"), DateValue(year, 5, 1), DateValue(year, 5, 9), sid("B")));
        m.addOrReplace(fixedEvent(QStringLiteral("c"), DateValue(year, 7, 1), DateValue(year, 7, 9), sid("B")));
    }),
        false);
    Layout live(document);
    live.performLayout();
    expectEachDragStepAsFromScratch(document, live, { EventID("a") },
        EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
        { Point(0, 200), Point(10, 200), Point(20, 200) });
    // A pass from scratch has such a run too: the dates are the events' own.
    std::optional<DateValue> earliest;
    std::optional<DateValue> latest;
    for (const PositionedEvent& event : live.allPositionedEvents()) {
        earliest = std::min(earliest.value_or(event.positionableEvent.date), event.positionableEvent.date);
        latest = std::max(latest.value_or(event.positionableEvent.end), event.positionableEvent.end);
    }
    EXPECT_EQ(std::optional(live.startDate()), earliest);
    EXPECT_EQ(std::optional(live.endDate()), latest);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutAfterDragStepsBesideAnEmptyRow,
    ::testing::Values(DatelessRunCase { "events_after_the_turn_of_the_century", 2020 },
        DatelessRunCase { "events_before_the_turn_of_the_century", 1950 }),
    [](const auto& info) { return std::string(info.param.name); });

struct DragStepsCase {
    const char* name;
    ToplevelSectionHeaderStyle headers;
    EventInjectionTrackPolicy policy;
    QList<QString> ids;
    // Pointer offsets from the press, one per step.
    QList<Point> steps;
};

class LayoutAfterDragSteps : public ::testing::TestWithParam<DragStepsCase> { };

// A step that opens or closes rows moves the rows below it; the pass moves
// their runs along instead of laying them out again. Each step's layout
// must be what a pass from scratch over the same map gives.
TEST_P(LayoutAfterDragSteps, GiveWhatAPassFromScratchGives)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, GetParam().headers);
    Layout live(document);
    live.performLayout();
    QList<EventID> ids;
    for (const QString& id : GetParam().ids)
        ids.append(EventID(id));
    expectEachDragStepAsFromScratch(document, live, ids, GetParam().policy, GetParam().steps);
}

TEST_P(LayoutAfterDragSteps, AroundABandGiveWhatAPassFromScratchGivesOnceRested)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, GetParam().headers);
    Layout live(document);
    live.performLayout();
    QList<EventID> ids;
    for (const QString& id : GetParam().ids)
        ids.append(EventID(id));
    // About the press's row alone: the rows the events go to lie outside.
    expectDragStepsAroundABandAsFromScratch(
        document, live, ids, GetParam().policy, GetParam().steps, { -20.0, 20.0 });
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutAfterDragSteps,
    ::testing::Values(DragStepsCase { "one_event_down_into_new_rows", ToplevelSectionHeaderStyle::headerAbove,
                          EventInjectionTrackPolicy::createNewTrackAlways, { "m200" },
                          { Point(0, 25), Point(10, 50), Point(0, 100), Point(0, 0) } },
        DragStepsCase { "one_event_up_emptying_its_row", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, { "m201" },
            { Point(0, -60), Point(40, -200), Point(5, -20) } },
        DragStepsCase { "events_of_several_sections", ToplevelSectionHeaderStyle::headerOnLeft,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, { "m12", "m200", "m201", "m330" },
            { Point(30, 0), Point(60, 45), Point(-20, 400), Point(0, -300) } },
        DragStepsCase { "many_events_into_new_rows", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackAlways,
            { "m9", "m41", "m120", "m201", "m250", "m333", "m390" },
            { Point(0, 30), Point(80, 10), Point(40, 30), Point(80, 10) } },
        DragStepsCase { "events_with_long_labels", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::pushDownOneRowToAvoidSpanOverlap, { "m9", "m18", "m27", "m36" },
            { Point(0, 20), Point(-30, 60), Point(15, 5) } },
        // A block of rows opened at once: the rows below move on by more
        // than a few rows between one kept run and the next.
        DragStepsCase { "a_block_of_events_into_new_rows", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackAlways,
            { "m0", "m4", "m8", "m12", "m16", "m20", "m24", "m28", "m32", "m36", "m40", "m44", "m48", "m52" },
            { Point(0, 200), Point(10, 420), Point(0, -150), Point(5, 0) } },
        // Back and forth along their rows, passing the events beside them.
        DragStepsCase { "events_swinging_past_their_neighbours", ToplevelSectionHeaderStyle::headerOnLeft,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            { "m5", "m44", "m85", "m126", "m205", "m246", "m287", "m366" },
            { Point(80, 30), Point(40, 10), Point(-60, 30), Point(80, 10), Point(40, 30) } }),
    [](const auto& info) { return std::string(info.param.name); });

// A drag of events of several sections one step on (down a few rows),
// laid out around a band of the first one's row: the others' rows are
// left pending.
struct PendingDrag {
    std::shared_ptr<TimelineDocument> document;
    std::unique_ptr<Layout> live;
    std::optional<StartedDrag> drag;
    HalfOpenRange<double> band;
    // Where the pending event stood before the step.
    Rect pendingWasAt;
};

const EventID pendingEvent("m334");

PendingDrag dragLeavingRowsPending()
{
    PendingDrag d;
    d.document = documentOfManyRows(std::make_shared<ChangeRouter>(), ToplevelSectionHeaderStyle::headerOnLeft);
    d.live = std::make_unique<Layout>(d.document);
    d.live->performLayout();
    d.pendingWasAt = d.live->positionedEvent(pendingEvent)->timeBounds;
    d.drag = startDrag(*d.live, { EventID("m12"), EventID("m200"), EventID("m201"), pendingEvent });
    d.band = { d.drag->press.y - 90, d.drag->press.y + 90 };
    d.live->performLayoutAround(d.band);
    d.drag->clipping = d.drag->dragging.dragEvents(
        d.drag->clipping, false, std::nullopt, Point(d.drag->press.x + 80, d.drag->press.y + 60));
    d.live->performLayoutAround(d.band);
    return d;
}

// The readers that take the placed events as they stand (drawing, hit
// tests) find no event of a pending row at its old place.
TEST(PendingRows, LeaveNoPlacedEventAtItsOldPlace)
{
    PendingDrag d = dragLeavingRowsPending();
    ASSERT_TRUE(d.live->hasPendingRows());
    EXPECT_EQ(d.live->laidOutPositionedEvent(pendingEvent), nullptr);
    for (const qsizetype i : d.live->positionedEvents.indexesIntersecting(d.pendingWasAt))
        EXPECT_NE(d.live->positionedEvents.values().at(i).positionableEvent.id, pendingEvent);
    const EventHitTester tester { HitTestMetrics {}, d.live->positionedEvents };
    EXPECT_NE(tester.hitEventID(Point(d.pendingWasAt.midX(), d.pendingWasAt.midY()), Selection(), false),
        std::optional(pendingEvent));
    // Nothing was finished on the way.
    EXPECT_TRUE(d.live->hasPendingRows());
}

struct WholeDocumentQueryCase {
    const char* name;
    std::function<QList<Placed>(const Layout&)> query;
};

class PendingRowsUnderAWholeDocumentQuery : public ::testing::TestWithParam<WholeDocumentQueryCase> { };

// A query of the whole document lays out the pending rows first: it
// answers what it answers after a pass from scratch.
TEST_P(PendingRowsUnderAWholeDocumentQuery, GivesTheFullAnswer)
{
    PendingDrag d = dragLeavingRowsPending();
    ASSERT_TRUE(d.live->hasPendingRows());
    const std::unique_ptr<Layout> fresh = passFromScratchOver(d.document, *d.live);
    const QList<Placed> expected = GetParam().query(*fresh);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(GetParam().query(*d.live), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PendingRowsUnderAWholeDocumentQuery,
    ::testing::Values(WholeDocumentQueryCase { "every_placed_event", placedEvents },
        WholeDocumentQueryCase { "the_event_of_a_pending_row",
            [](const Layout& layout) {
                const std::optional<PositionedEvent> event = layout.positionedEvent(pendingEvent);
                return event ? QList<Placed> { placedOf(*event) } : QList<Placed>();
            } },
        WholeDocumentQueryCase { "events_meeting_the_whole_content",
            [](const Layout& layout) {
                QList<Placed> placed;
                for (const PositionedEvent& event : layout.positionedEventsIntersecting(layout.contentRect()))
                    placed.append(placedOf(event));
                return placed;
            } },
        WholeDocumentQueryCase { "a_copy_of_the_layout",
            [](const Layout& layout) {
                const Layout copy(Layout::Copying {}, layout);
                QList<Placed> placed;
                for (const PositionedEvent& event : copy.positionedEvents.values())
                    placed.append(placedOf(event));
                return placed;
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// The rows left pending laid out in budgeted turns, as the window does when
// the drag rests: after every turn each placed event stands where a full
// pass puts it (none stale), and the last gives what a full pass gives.
struct PendingTurnsCase {
    const char* name;
    std::chrono::nanoseconds budget;
    // Whether the budget must leave rows for another turn.
    bool severalTurns;
};

class PendingRowsInBudgetedTurns : public ::testing::TestWithParam<PendingTurnsCase> { };

TEST_P(PendingRowsInBudgetedTurns, GiveWhatAPassFromScratchGives)
{
    PendingDrag d = dragLeavingRowsPending();
    ASSERT_TRUE(d.live->hasPendingRows());
    int turns = 0;
    bool pending = true;
    while (pending && turns < 1000) {
        SCOPED_TRACE(testing::Message() << "turn " << turns);
        pending = d.live->finishPendingRowsSlice(GetParam().budget);
        ++turns;
        EXPECT_EQ(pending, d.live->hasPendingRows());
        expectBandAsFromScratch(*d.live, *passFromScratchOver(d.document, *d.live), d.band);
    }
    EXPECT_FALSE(d.live->hasPendingRows());
    if (GetParam().severalTurns) {
        EXPECT_GT(turns, 1);
    }
    expectSameLayout(*d.live, *passFromScratchOver(d.document, *d.live));
}

INSTANTIATE_TEST_SUITE_P(Cases, PendingRowsInBudgetedTurns,
    ::testing::Values(PendingTurnsCase { "no_time_a_few_runs_a_turn", std::chrono::nanoseconds(0), true },
        PendingTurnsCase { "a_frames_budget", std::chrono::milliseconds(6), false }),
    [](const auto& info) { return std::string(info.param.name); });

// A turn with nothing pending, or with an edit not yet laid out, lays out nothing.
TEST(PendingRows, AreNotFinishedInATurnBeforeAnEditIsLaidOut)
{
    PendingDrag d = dragLeavingRowsPending();
    ASSERT_TRUE(d.live->hasPendingRows());
    d.drag->clipping = d.drag->dragging.dragEvents(
        d.drag->clipping, false, std::nullopt, Point(d.drag->press.x + 40, d.drag->press.y + 10));
    EXPECT_TRUE(d.live->finishPendingRowsSlice(std::chrono::milliseconds(6)));
    d.live->performLayoutAround(d.band);
    while (d.live->finishPendingRowsSlice(std::chrono::nanoseconds(0))) { }
    expectSameLayout(*d.live, *passFromScratchOver(d.document, *d.live));
    EXPECT_FALSE(d.live->finishPendingRowsSlice(std::chrono::nanoseconds(0)));
}

// Between budgeted turns a whole-document query still gives the full answer.
TEST_P(PendingRowsUnderAWholeDocumentQuery, GivesTheFullAnswerBetweenBudgetedTurns)
{
    PendingDrag d = dragLeavingRowsPending();
    ASSERT_TRUE(d.live->finishPendingRowsSlice(std::chrono::nanoseconds(0)));
    const std::unique_ptr<Layout> fresh = passFromScratchOver(d.document, *d.live);
    const QList<Placed> expected = GetParam().query(*fresh);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(GetParam().query(*d.live), expected);
}

// A band moved over pending rows (a drag scrolling the view) lays them out
// in the step's pass: the row the pending event left, which the step after
// does not change, and the row it goes to.
TEST(PendingRows, AreLaidOutByTheStepWhoseBandMovesOverThem)
{
    PendingDrag d = dragLeavingRowsPending();
    ASSERT_TRUE(d.live->hasPendingRows());
    ASSERT_EQ(d.live->laidOutPositionedEvent(pendingEvent), nullptr);
    const HalfOpenRange<double> moved { d.pendingWasAt.minY() - 20, d.pendingWasAt.minY() + 160 };
    ASSERT_GE(moved.lowerBound, d.band.upperBound);
    d.drag->clipping = d.drag->dragging.dragEvents(
        d.drag->clipping, false, std::nullopt, Point(d.drag->press.x + 40, d.drag->press.y + 100));
    d.live->performLayoutAround(moved);
    ASSERT_NE(d.live->laidOutPositionedEvent(pendingEvent), nullptr);
    expectBandAsFromScratch(*d.live, *passFromScratchOver(d.document, *d.live), moved);
}

// A band moved over pending rows with no edit since (a view scrolled during
// a drag, its visible range perhaps moved along the axis too): the pass lays
// out the pending rows it meets as a full pass would, the others stay
// pending.
struct ScrolledBandCase {
    const char* name;
    std::function<void(Layout&)> meanwhile;
};

void PrintTo(const ScrolledBandCase& c, std::ostream* os)
{
    *os << c.name;
}

class PendingRowsUnderAScrolledBand : public ::testing::TestWithParam<ScrolledBandCase> { };

TEST_P(PendingRowsUnderAScrolledBand, AreLaidOutWhereItMeetsThemOnly)
{
    PendingDrag d = dragLeavingRowsPending();
    ASSERT_TRUE(d.live->hasPendingRows());
    ASSERT_EQ(d.live->laidOutPositionedEvent(pendingEvent), nullptr);
    const qsizetype pendingBefore = d.live->positionedEvents.size();
    GetParam().meanwhile(*d.live);
    const HalfOpenRange<double> moved { d.pendingWasAt.minY() - 20, d.pendingWasAt.minY() + 160 };
    ASSERT_GE(moved.lowerBound, d.band.upperBound);
    d.live->performLayoutAround(moved);
    EXPECT_EQ(d.live->layoutInvalidations().rawValue, 0);
    ASSERT_NE(d.live->laidOutPositionedEvent(pendingEvent), nullptr);
    EXPECT_TRUE(d.live->rowsAreCurrent(moved.lowerBound, moved.upperBound));
    expectBandAsFromScratch(*d.live, *passFromScratchOver(d.document, *d.live), moved);
    // The rows of the other dragged events, far from both bands, wait.
    EXPECT_TRUE(d.live->hasPendingRows());
    EXPECT_LT(d.live->positionedEvents.size(), passFromScratchOver(d.document, *d.live)->positionedEvents.size());
    EXPECT_GT(d.live->positionedEvents.size(), pendingBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, PendingRowsUnderAScrolledBand,
    ::testing::Values(ScrolledBandCase { "nothing_changed_since", [](Layout&) {} },
        ScrolledBandCase { "visible_range_moved_along_the_axis",
            [](Layout& layout) {
                layout.modifyTime([](TimeLayout& time) {
                    const HalfOpenRange<double> range = time.timeIndexRange();
                    time.setTimeIndexRange(range.lowerBound + 50, range.upperBound + 50);
                });
                ASSERT_EQ(layout.layoutInvalidations().rawValue, Layout::LayoutInvalidations::timeLayout);
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// The events in the top or bottom row of the laid-out rows of a section,
// or of all rows.
enum class RowEdge { top, bottom };
QList<EventID> eventsInEdgeRow(const Layout& layout, RowEdge edge, const std::optional<SectionID>& section)
{
    std::optional<double> rowTop;
    for (const PositionedEvent& event : layout.allPositionedEvents()) {
        if (section && event.sectionID() != section)
            continue;
        if (!rowTop || (edge == RowEdge::top ? event.trackTopY < *rowTop : event.trackTopY > *rowTop))
            rowTop = event.trackTopY;
    }
    QList<EventID> ids;
    for (const PositionedEvent& event : layout.allPositionedEvents()) {
        if ((!section || event.sectionID() == section) && event.trackTopY == rowTop)
            ids.append(event.positionableEvent.id);
    }
    return ids;
}

struct DragStepsAtEdgeCase {
    const char* name;
    ToplevelSectionHeaderStyle headers;
    EventInjectionTrackPolicy policy;
    // The dragged events, as the first pass placed them.
    std::function<QList<EventID>(const Layout&)> pick;
    QList<Point> steps;
};

class LayoutAfterDragStepsAtEdges : public ::testing::TestWithParam<DragStepsAtEdgeCase> { };

// The rows between changed ones are taken up a stretch at a time; a stretch
// ends at a changed row, at a group's top or bottom, or at the last row.
// Each step's layout must be what a pass from scratch over the same map gives.
TEST_P(LayoutAfterDragStepsAtEdges, GiveWhatAPassFromScratchGives)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, GetParam().headers);
    Layout live(document);
    live.performLayout();
    const QList<EventID> ids = GetParam().pick(live);
    ASSERT_FALSE(ids.isEmpty());
    expectEachDragStepAsFromScratch(document, live, ids, GetParam().policy, GetParam().steps);
}

TEST_P(LayoutAfterDragStepsAtEdges, AroundABandGiveWhatAPassFromScratchGivesOnceRested)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, GetParam().headers);
    Layout live(document);
    live.performLayout();
    const QList<EventID> ids = GetParam().pick(live);
    ASSERT_FALSE(ids.isEmpty());
    // Rows above the press only: the rows at the edge are left pending.
    expectDragStepsAroundABandAsFromScratch(
        document, live, ids, GetParam().policy, GetParam().steps, { -300.0, -30.0 });
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutAfterDragStepsAtEdges,
    ::testing::Values(
        DragStepsAtEdgeCase { "top_row_of_a_group", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackAlways,
            [](const Layout& layout) { return eventsInEdgeRow(layout, RowEdge::top, SectionID("A2")); },
            { Point(30, 0), Point(60, 20), Point(0, 0), Point(45, -10) } },
        DragStepsAtEdgeCase { "bottom_row_of_a_group", ToplevelSectionHeaderStyle::headerOnLeft,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            [](const Layout& layout) { return eventsInEdgeRow(layout, RowEdge::bottom, SectionID("A1")); },
            { Point(30, 0), Point(60, -20), Point(0, 0), Point(45, 10) } },
        DragStepsAtEdgeCase { "rows_on_both_sides_of_a_group_bottom", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            [](const Layout& layout) {
                return eventsInEdgeRow(layout, RowEdge::bottom, SectionID("A1"))
                    + eventsInEdgeRow(layout, RowEdge::top, SectionID("A2"));
            },
            { Point(40, 0), Point(80, 20), Point(40, 0), Point(80, 20) } },
        DragStepsAtEdgeCase { "last_row", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackAlways,
            [](const Layout& layout) { return eventsInEdgeRow(layout, RowEdge::bottom, std::nullopt); },
            { Point(30, 0), Point(60, 20), Point(0, -40), Point(10, 0) } },
        // The kept rows between go past the bottoms of A1 and A, the top and
        // bottom of A2 and the top of B: their dividers give way to section
        // dividers, their headers stand on the left.
        DragStepsAtEdgeCase { "stretch_across_nested_section_ends", ToplevelSectionHeaderStyle::headerOnLeft,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            [](const Layout& layout) {
                return eventsInEdgeRow(layout, RowEdge::top, SectionID("A1"))
                    + eventsInEdgeRow(layout, RowEdge::top, SectionID("B"));
            },
            { Point(40, 0), Point(80, 20), Point(40, 60), Point(80, 0) } },
        // The same with headers across the top, a step opening a row in A1:
        // every kept row after it moves down.
        DragStepsAtEdgeCase { "moved_stretch_across_headers_above", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackAlways,
            [](const Layout& layout) { return eventsInEdgeRow(layout, RowEdge::bottom, SectionID("A1")); },
            { Point(0, 25), Point(30, 50), Point(0, 0), Point(10, 25) } },
        // The first and the last row changed: one stretch of every row between.
        DragStepsAtEdgeCase { "first_and_last_rows", ToplevelSectionHeaderStyle::headerOnLeft,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            [](const Layout& layout) {
                return eventsInEdgeRow(layout, RowEdge::top, std::nullopt)
                    + eventsInEdgeRow(layout, RowEdge::bottom, std::nullopt);
            },
            { Point(30, 0), Point(60, 0), Point(30, 0) } }),
    [](const auto& info) { return std::string(info.param.name); });

// The rows below a step that opens a row keep what the last pass gave
// them, moved down with the new row (a mark left on a record far below
// stays), and stand where a pass from scratch puts them.
// What the layout keeps per event across passes (extents, set label lines,
// styles) after a drag, then a change that some of it depends on.
struct AfterADragCase {
    const char* name;
    // Commits an edit (none: the document stays).
    std::function<void(TimelineDocument&)> edit;
    // Then the time scale is multiplied by this.
    double zoom = 1.0;
};

void zoomBy(Layout& layout, double factor)
{
    const double scale = layout.time().timeScalePoints() * factor;
    layout.modifyTime([scale](TimeLayout& time) { time.setTimeScalePoints(scale); });
}

class LayoutAfterADrag : public ::testing::TestWithParam<AfterADragCase> { };

// Drag steps and the commit leave the dragged events' and their neighbours'
// entries measured at new places and rooms; the change after must still give
// what a layout made afresh gives, zoomed alike (an extent kept across a
// zoom may differ from one measured at the new scale by rounding).
TEST_P(LayoutAfterADrag, GivesWhatAPassFromScratchGives)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, ToplevelSectionHeaderStyle::headerAbove);
    Layout live(document);
    live.performLayout();
    auto [dragging, clipping, press] = startDrag(live, { EventID("m200"), EventID("m12"), EventID("m201"), EventID("m9") });
    live.performLayout();
    for (const Point offset : { Point(30, 0), Point(60, 20), Point(45, 20) }) {
        clipping = dragging.dragEvents(
            clipping, false, std::nullopt, Point(press.x + offset.x, press.y + offset.y));
        live.performLayout();
    }
    dragging.dragEvents(clipping, false, QStringLiteral("Move Events"), Point(press.x + 45, press.y + 20));
    live.performLayout();

    if (GetParam().edit)
        GetParam().edit(*document);
    zoomBy(live, GetParam().zoom);
    live.performLayout();
    Layout fresh(document);
    fresh.performLayout();
    zoomBy(fresh, GetParam().zoom);
    fresh.performLayout();
    expectSameLayout(live, fresh);
}

// A style of its own for the event, with its base font changed by `grow` points.
void restyleWithFont(TimelineDocument& document, const char* id, double grow)
{
    document.update(QStringLiteral("Restyle"), [&](Mutation& m) {
        EventStyle style = m.doc().theme().defaultEventStyle(EventDurationType::span);
        style.baseFont.pointSize += grow;
        m.updateTheme(
            [&](DocumentTheme& theme) { theme.setEventStyle(EventID(QString::fromUtf8(id)), style); });
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutAfterADrag,
    ::testing::Values(
        AfterADragCase { "retitle_a_dragged_event",
            [](TimelineDocument& d) { editTitles(d, { "m200" }, longTitle); } },
        AfterADragCase { "retitle_a_neighbour_of_a_dragged_event",
            [](TimelineDocument& d) { editTitles(d, { "m204", "m13" }, QStringLiteral("N")); } },
        AfterADragCase { "enlarge_the_font_of_a_dragged_event",
            [](TimelineDocument& d) { restyleWithFont(d, "m201", 5); } },
        AfterADragCase { "shrink_the_font_of_a_dragged_event",
            [](TimelineDocument& d) { restyleWithFont(d, "m12", -3); } },
        AfterADragCase { "drop_the_date_lines",
            [](TimelineDocument& d) {
                d.update(QStringLiteral("Dates"), [](Mutation& m) {
                    m.updateTheme([](DocumentTheme& theme) {
                        for (const EventDurationType type : { EventDurationType::point, EventDurationType::span })
                            theme.modifyDefaultEventStyle(
                                type, [](EventStyle& style) { style.dateLabeling = EventDateLabeling::none; });
                    });
                });
            } },
        AfterADragCase { "zoom_in", nullptr, 1.25 }, AfterADragCase { "zoom_out", nullptr, 0.5 },
        AfterADragCase { "retitle_a_dragged_event_and_zoom_in",
            [](TimelineDocument& d) { editTitles(d, { "m201" }, QStringLiteral("Short")); }, 1.6 },
        AfterADragCase { "move_a_dragged_event_back",
            [](TimelineDocument& d) { editEvent(d, "m200", [](Event& e) { e.setFixedStart(jan(1)); }); } }),
    [](const auto& info) { return std::string(info.param.name); });

// A drag step's pass finds the map's rows by mending the walk of the step
// before at the leaves the step wrote; the layout must be what a pass from
// scratch over the same map gives. A write of the map the map does not
// report (here, an event taken out of a row of B behind its back) makes the
// pass walk the map instead.
struct MendedWalkCase {
    const char* name;
    ToplevelSectionHeaderStyle headers;
    EventInjectionTrackPolicy policy;
    std::function<QList<EventID>(const Layout&)> pick;
    QList<Point> steps;
    // Before the drag begins (after the first pass); before the last step.
    std::function<void(Layout&)> before = nullptr;
    std::function<void(Layout&)> beforeLastStep = nullptr;
    // Whether the pass of the last step mended the walk.
    bool mendsLastStep = true;
};

void PrintTo(const MendedWalkCase& c, std::ostream* os)
{
    *os << c.name;
}

} // namespace
} // namespace vellumark::test

namespace vellumark {
void PrintTo(const Layout::WalkedRow& row, std::ostream* os)
{
    *os << "row at " << row.top << ", track " << row.index << (row.isPlaceholder ? ", placeholder" : "");
}
} // namespace vellumark

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

QList<EventID> eventIDs(std::initializer_list<const char*> ids)
{
    QList<EventID> list;
    for (const char* id : ids)
        list.append(EventID(QString::fromUtf8(id)));
    return list;
}

class LayoutAfterDragStepsMendingTheWalk : public ::testing::TestWithParam<MendedWalkCase> { };

TEST_P(LayoutAfterDragStepsMendingTheWalk, GiveWhatAPassFromScratchGives)
{
    const MendedWalkCase& c = GetParam();
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, c.headers);
    Layout live(document);
    live.performLayout();
    if (c.before) {
        c.before(live);
        live.performLayout();
    }
    const QList<EventID> ids = c.pick(live);
    ASSERT_FALSE(ids.isEmpty());
    auto [dragging, clipping, press] = startDrag(live, ids, c.policy);
    live.performLayout();
    for (qsizetype i = 0; i < c.steps.size(); ++i) {
        const Point offset = c.steps[i];
        SCOPED_TRACE(testing::Message() << "step by " << offset.x << ", " << offset.y);
        if (i + 1 == c.steps.size() && c.beforeLastStep)
            c.beforeLastStep(live);
        clipping = dragging.dragEvents(
            clipping, false, std::nullopt, Point(press.x + offset.x, press.y + offset.y));
        live.performLayout();
        // On a thread of its own: the writes of its map count on that
        // thread, not as writes the live layout has to walk the map for.
        std::thread([&] {
            Layout fresh(document);
            fresh.trackMap.rootTrackGroup = live.trackMap.rootTrackGroup;
            fresh.invalidateLayout(Layout::LayoutInvalidations::everything);
            fresh.performLayout();
            expectSameLayout(live, fresh);
            // The next step mends these rows in turn.
            EXPECT_EQ(live.walkedRows(), fresh.walkedRows());
        }).join();
    }
    EXPECT_EQ(live.lastPassMendedItsWalk(), c.mendsLastStep);
}

// Takes B's first row's last event out of the map, as no map edit does.
void dropAnEventOfBBehindTheMapsBack(Layout& layout)
{
    for (TrackGroupEntry& group : *layout.trackMap.rootTrackGroup.contents.subgroupList()) {
        if (group.section && group.section->id == SectionID("B")) {
            TrackEntry& track = group.contents.trackList()->first();
            track.assignedEvents.removeLast();
            track.visibleEvents.removeLast();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutAfterDragStepsMendingTheWalk,
    ::testing::Values(
        MendedWalkCase { "within_a_section", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            [](const Layout&) { return eventIDs({ "m0", "m8" }); },
            { Point(30, 0), Point(60, 10), Point(30, 0), Point(60, 10) } },
        MendedWalkCase { "across_sections", ToplevelSectionHeaderStyle::headerOnLeft,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            [](const Layout&) { return eventIDs({ "m1", "m2", "m13" }); },
            { Point(0, 120), Point(20, 260), Point(0, 120), Point(20, 260) } },
        MendedWalkCase { "into_a_collapsed_section", ToplevelSectionHeaderStyle::headerOnLeft,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            [](const Layout& layout) { return eventsInEdgeRow(layout, RowEdge::bottom, SectionID("B")); },
            { Point(0, 30), Point(10, 60), Point(0, 30), Point(10, 60) } },
        MendedWalkCase { "to_the_top", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            [](const Layout& layout) { return eventsInEdgeRow(layout, RowEdge::bottom, SectionID("A1")); },
            { Point(0, -3000), Point(10, -3000), Point(0, -3000), Point(10, -3000) } },
        MendedWalkCase { "to_the_bottom", ToplevelSectionHeaderStyle::headerOnLeft,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            [](const Layout& layout) { return eventsInEdgeRow(layout, RowEdge::top, SectionID("A2")); },
            { Point(0, 6000), Point(10, 6000), Point(0, 6000), Point(10, 6000) } },
        MendedWalkCase { "after_a_filter", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            [](const Layout&) { return eventIDs({ "m0", "m9", "m210" }); },
            { Point(30, 10), Point(60, 30), Point(30, 10), Point(60, 30) },
            [](Layout& layout) {
                layout.setEventFilter(EventFilter::textContains(QStringLiteral("1")), {});
                layout.performLayout();
                layout.setEventFilter(EventFilter::any(), {});
            } },
        // Each step opens a row for the events near where they were or
        // further down, closing the one the step before opened: the rows
        // between move up or down.
        MendedWalkCase { "with_rows_opened_above", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackAlways,
            [](const Layout&) { return eventIDs({ "m4", "m201" }); },
            { Point(0, 25), Point(10, 400), Point(0, 25), Point(10, 400) } },
        // Steps that leave every row in its place (the rows are mended
        // where they stand) between steps that open or close a row: each
        // mends the rows the step before left.
        MendedWalkCase { "rows_staying_between_rows_opened", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackAlways,
            [](const Layout&) { return eventIDs({ "m4", "m201" }); },
            { Point(30, 0), Point(0, 25), Point(30, 25), Point(10, 400), Point(40, 400), Point(40, 0) } },
        // The events of B's top row leave it (the row goes) for a row of
        // their own further down, and come back.
        MendedWalkCase { "a_track_emptied_and_one_added", ToplevelSectionHeaderStyle::headerOnLeft,
            EventInjectionTrackPolicy::createNewTrackAlways,
            [](const Layout& layout) { return eventsInEdgeRow(layout, RowEdge::top, SectionID("B")); },
            { Point(0, 60), Point(5, 0), Point(0, 60), Point(5, 0) } },
        // The first step after the press mends the walk of the pass before
        // the drag, whichever pass that was.
        MendedWalkCase { "first_step_after_the_first_pass", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            [](const Layout&) { return eventIDs({ "m0", "m8" }); }, { Point(30, 0) } },
        MendedWalkCase { "first_step_across_sections", ToplevelSectionHeaderStyle::headerOnLeft,
            EventInjectionTrackPolicy::createNewTrackAlways,
            [](const Layout&) { return eventIDs({ "m1", "m2", "m13" }); }, { Point(0, 120) } },
        MendedWalkCase { "first_step_after_a_filter", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            [](const Layout&) { return eventIDs({ "m0", "m9", "m210" }); }, { Point(30, 10) },
            [](Layout& layout) {
                layout.setEventFilter(EventFilter::textContains(QStringLiteral("1")), {});
                layout.performLayout();
                layout.setEventFilter(EventFilter::any(), {});
            } },
        // Laid out in view first and the rest in slices, which walk the
        // rows for the next visible-rows pass too.
        MendedWalkCase { "first_step_after_a_filter_settled_in_slices", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            [](const Layout&) { return eventIDs({ "m0", "m9", "m210" }); }, { Point(30, 10) },
            [](Layout& layout) {
                for (const EventFilter& filter : { EventFilter::textContains(QStringLiteral("1")), EventFilter::any() }) {
                    layout.setEventFilter(filter, {});
                    ASSERT_TRUE(layout.laysOutVisibleRowsFirst());
                    layout.performLayoutVisibleFirst({ 0, 300 });
                    while (layout.finishDeferredRowsSlice(std::chrono::nanoseconds(0))) { }
                }
            } },
        // Under a filter a leaf holds tracks it does not show: a step that
        // hides one row and opens another in the same leaf keeps its number
        // of rows, while the rows between stand for other tracks.
        MendedWalkCase { "tracks_hidden_by_a_filter", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackAlways,
            [](const Layout&) { return eventIDs({ "m1", "m13", "m21" }); },
            { Point(0, 25), Point(10, 100), Point(0, 25), Point(10, 100), Point(20, 160) },
            [](Layout& layout) { layout.setEventFilter(EventFilter::textContains(QStringLiteral("1")), {}); } },
        MendedWalkCase { "a_map_write_bypassing_the_report", ToplevelSectionHeaderStyle::headerAbove,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            [](const Layout&) { return eventIDs({ "m0", "m8" }); },
            { Point(30, 0), Point(60, 10), Point(30, 0) }, nullptr, dropAnEventOfBBehindTheMapsBack, false }),
    [](const auto& info) { return std::string(info.param.name); });

// A row per event, each its own run: the row opened for the dragged event
// moves the hundreds of runs below it down a row, kept in one stretch.
TEST(LayoutAfterDragSteps, MoveALongStretchOfKeptRunsAlike)
{
    QList<EventSpec> events;
    for (int i = 0; i < 700; ++i)
        events.append({ QStringLiteral("r%1").arg(i), QStringLiteral("A"), 1 + i % 4, 20 + i % 4 });
    const auto document
        = std::make_shared<TimelineDocument>(nullptr, nullptr, std::make_shared<ChangeRouter>());
    document->replaceContents(*makeDocument({ { "A" } }, events), false);
    Layout live(document);
    live.performLayout();
    expectEachDragStepAsFromScratch(document, live, { EventID("r1") },
        EventInjectionTrackPolicy::createNewTrackAlways,
        { Point(0, -40), Point(10, -45), Point(0, 0), Point(20, -40) });
}

TEST(LayoutAfterDragSteps, MoveTheRowsBelowANewRowWithoutLayingThemOut)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, ToplevelSectionHeaderStyle::headerAbove);
    Layout live(document);
    live.performLayout();
    const PositionedEvent before = *live.positionedEvent(EventID("m398"));
    const Rect anchor = live.positionedEvent(EventID("m200"))->timeBounds;
    EventDragging dragging = LayoutEditing::eventDragging(live);
    DragClipping clipping = dragging.beginDraggingEvents({ EventID("m200") },
        EventInjectionTrackPolicy::createNewTrackAlways, std::nullopt, anchor.midX(), anchor.midY(), 0.0);
    live.performLayout();
    live.positionedEvents.find(EventID("m398"))->labelSpacingL = -1.0;

    dragging.dragEvents(clipping, false, std::nullopt, Point(anchor.midX(), anchor.minY() - 30));
    live.performLayout();
    const PositionedEvent after = *live.positionedEvent(EventID("m398"));
    EXPECT_EQ(after.labelSpacingL, -1.0);
    EXPECT_GT(after.trackTopY, before.trackTopY);
    Layout fresh(document);
    fresh.trackMap.rootTrackGroup = live.trackMap.rootTrackGroup;
    fresh.invalidateLayout(Layout::LayoutInvalidations::everything);
    fresh.performLayout();
    const PositionedEvent expected = *fresh.positionedEvent(EventID("m398"));
    EXPECT_EQ(after.trackTopY, expected.trackTopY);
    EXPECT_EQ(after.timeBounds, expected.timeBounds);
    EXPECT_EQ(after.textFrame, expected.textFrame);
}

// A step whose pass mends the walk lays out again only rows of the leaves
// the step wrote: a row of another section keeps what the pass before gave
// it (here a mark no pass would give).
TEST(LayoutAfterDragSteps, MendingTheWalkLeavesRowsOfLeavesNotWrittenAsTheyWere)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, ToplevelSectionHeaderStyle::headerAbove);
    Layout live(document);
    live.performLayout();
    auto [dragging, clipping, press] = startDrag(live, eventIDs({ "m0", "m8" }));
    live.performLayout();
    for (const Point offset : { Point(30, 0), Point(60, 10), Point(30, 0) }) {
        clipping = dragging.dragEvents(
            clipping, false, std::nullopt, Point(press.x + offset.x, press.y + offset.y));
        live.performLayout();
    }
    PositionedEvent* far = live.positionedEvents.find(EventID("m398"));
    ASSERT_NE(far, nullptr);
    far->labelSpacingL = -1.0;
    clipping = dragging.dragEvents(clipping, false, std::nullopt, Point(press.x + 60, press.y + 10));
    live.performLayout();
    ASSERT_TRUE(live.lastPassMendedItsWalk());
    EXPECT_EQ(live.positionedEvent(EventID("m398"))->labelSpacingL, -1.0);
}

// How many rows of the map still hold the very event list they held in
// another map: a build makes every list anew.
qsizetype rowsSharedWith(const TrackGroupEntry& earlier, const TrackGroupEntry& later)
{
    QSet<const PositionableEvent*> lists;
    const auto collect
        = [&](const TrackGroupEntry& root, const std::function<void(const TrackEntry&)>& each) {
              std::vector<const TrackGroupEntry*> pending { &root };
              while (!pending.empty()) {
                  const TrackGroupEntry* group = pending.back();
                  pending.pop_back();
                  if (const TrackGroupList* subgroups = group->contents.subgroupList()) {
                      for (const TrackGroupEntry& subgroup : *subgroups)
                          pending.push_back(&subgroup);
                  } else {
                      for (const TrackEntry& track : *group->contents.trackList())
                          each(track);
                  }
              }
          };
    collect(earlier, [&](const TrackEntry& track) { lists.insert(track.assignedEvents.constData()); });
    qsizetype shared = 0;
    collect(
        later, [&](const TrackEntry& track) { shared += lists.contains(track.assignedEvents.constData()); });
    return shared;
}

QList<EventID> eventIDs(const QList<QString>& ids)
{
    QList<EventID> result;
    for (const QString& id : ids)
        result.append(EventID(id));
    return result;
}

DateValue dayLater(const DateValue& date)
{
    return date.day() < 31 ? jan(date.day() + 1) : date;
}

// Points of a numbered row stand two days apart: moved by two days, those
// whose neighbour stays take a new row.
DateValue twoDaysLater(const DateValue& date)
{
    return dayLater(dayLater(date));
}

// Every third event: consecutive rows of every leaf, numbered and not.
QList<QString> everyThirdEvent()
{
    QList<QString> ids;
    for (int i = 0; i < 400; i += 3)
        ids.append(QStringLiteral("m%1").arg(i));
    return ids;
}

// A copy of the events pasted at the top of m200's row, into a working copy
// of the document.
void pasteCopies(Layout& live, TimelineDocument& copy, const QList<QString>& ids)
{
    EventDragging dragging = LayoutEditing::eventDragging(live);
    DragClipping clipping = dragging.dragClipping(
        eventIDs(ids), EventInjectionTrackPolicy::pushDownOneRowToAvoidSpanOverlap, std::nullopt, 0, 0, 0);
    clipping.cloneEvents(copy);
    const Rect row = live.positionedEvent(EventID("m200"))->timeBounds;
    dragging.placeClipping(clipping, Point(clipping.initialAnchorLocation.x, row.minY()), copy);
}

// Nudges the events through the layout's map, each to the day `to` gives.
void nudgeTo(Layout& live, const QList<QString>& ids, const std::function<DateValue(const DateValue&)>& to)
{
    EventDragging dragging = LayoutEditing::eventDragging(live);
    DragClipping clipping = dragging.dragClipping(
        eventIDs(ids), EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, std::nullopt, 0, 0, 0);
    clipping.modifyDraggingEvents([&](DragClipping::DraggingEvent& event) {
        event.pe.date = to(event.pe.date);
        event.pe.end = to(event.pe.end);
    });
    dragging.nudgeEvents(clipping, QStringLiteral("Move Events"));
}

struct CommitCase {
    const char* name;
    ToplevelSectionHeaderStyle headers;
    // Edits the layout's map and commits, or means to commit, what it writes.
    std::function<void(Layout&, TimelineDocument&)> edit;
    // Whether the layout takes the map as it is (else it builds the map or
    // edits the last build in place).
    bool keepsTheMap = true;
};

class LayoutAfterCommittedRows : public ::testing::TestWithParam<CommitCase> { };

// A commit of the numbers the layout's own map wrote (a drop, a nudge, a
// paste) leaves that map in place, rows the edit did not touch included,
// instead of building it; the map and the layout must still be those of a
// build of the committed document. Where the committed document is not what
// the map wrote, the map is built.
TEST_P(LayoutAfterCommittedRows, GiveTheMapABuildGives)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, GetParam().headers);
    Layout live(document);
    live.performLayout();
    const TrackGroupEntry before = live.trackMap.rootTrackGroup;

    const std::uint64_t builds = live.trackMap.buildCount();
    GetParam().edit(live, *document);
    // Taken as built: counted as a build, yet holding rows of the old map.
    const bool kept
        = live.trackMap.buildCount() > builds && rowsSharedWith(before, live.trackMap.rootTrackGroup) > 0;
    EXPECT_EQ(kept, GetParam().keepsTheMap);
    live.performLayout();
    Layout fresh(document);
    fresh.performLayout();
    EXPECT_EQ(live.trackMap.rootTrackGroup, fresh.trackMap.rootTrackGroup);
    EXPECT_EQ(
        live.trackMap.toplevelSectionsHaveHeadersOnTop, fresh.trackMap.toplevelSectionsHaveHeadersOnTop);
    EXPECT_EQ(live.trackMap.maximumGroupDepth, fresh.trackMap.maximumGroupDepth);
    expectSameLayout(live, fresh);

    // The map taken as built serves the next edit in place.
    editEvent(*document, "m333", [](Event& e) { e.setFixedStart(jan(2)); });
    live.performLayout();
    Layout freshAgain(document);
    freshAgain.performLayout();
    EXPECT_EQ(live.trackMap.rootTrackGroup, freshAgain.trackMap.rootTrackGroup);
    expectSameLayout(live, freshAgain);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutAfterCommittedRows,
    ::testing::Values(
        CommitCase { "nudge_events_of_several_sections", ToplevelSectionHeaderStyle::headerAbove,
            [](Layout& live, TimelineDocument&) {
                EventDragging dragging = LayoutEditing::eventDragging(live);
                DragClipping clipping
                    = dragging.dragClipping(eventIDs({ "m9", "m41", "m200", "m201", "m330" }),
                        EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, std::nullopt, 0, 0, 0);
                clipping.modifyDraggingEvents([](DragClipping::DraggingEvent& event) {
                    event.pe.date = dayLater(event.pe.date);
                    event.pe.end = dayLater(event.pe.end);
                });
                dragging.nudgeEvents(clipping, QStringLiteral("Move Events Later"));
            } },
        // m4 (day 9) lands on m20's day in row 0 of A1: it takes a new row
        // above, and every later row and section moves down a number.
        CommitCase { "nudge_an_event_onto_its_row_neighbour", ToplevelSectionHeaderStyle::headerAbove,
            [](Layout& live, TimelineDocument&) {
                nudgeTo(live, { "m4" }, [](const DateValue&) { return jan(13); });
            } },
        // The second nudge starts from the map the first one left.
        CommitCase { "nudge_twice", ToplevelSectionHeaderStyle::headerOnLeft,
            [](Layout& live, TimelineDocument&) {
                nudgeTo(live, { "m9", "m41", "m200", "m330" }, dayLater);
                live.performLayout();
                nudgeTo(live, { "m9", "m41", "m200", "m330", "m12" }, dayLater);
            } },
        // Most rows of every leaf rewritten, some events taking new rows
        // among them, then the rows of the adopted map rewritten again.
        CommitCase { "nudge_many_rows_twice", ToplevelSectionHeaderStyle::headerAbove,
            [](Layout& live, TimelineDocument&) {
                nudgeTo(live, everyThirdEvent(), twoDaysLater);
                live.performLayout();
                nudgeTo(live, everyThirdEvent(), dayLater);
            } },
        // Row neighbours locked by an edit applied in place: the rewritten
        // row keeps their versions, which must be those of the document.
        CommitCase { "nudge_beside_locked_events", ToplevelSectionHeaderStyle::headerAbove,
            [](Layout& live, TimelineDocument& document) {
                document.update(QStringLiteral("Lock"), [](Mutation& m) {
                    for (const char* id : { "m12", "m20" })
                        m.updateEvent(EventID(QString::fromLatin1(id)), [](Event& e) { e.isLocked = true; });
                });
                live.performLayout();
                nudgeTo(live, { "m4" }, dayLater);
            } },
        CommitCase { "drop_events_into_new_rows", ToplevelSectionHeaderStyle::headerOnLeft,
            [](Layout& live, TimelineDocument&) {
                EventDragging dragging = LayoutEditing::eventDragging(live);
                const Rect anchor = live.positionedEvent(EventID("m12"))->timeBounds;
                const DragClipping clipping = dragging.beginDraggingEvents(
                    eventIDs({ "m12", "m200", "m330" }), EventInjectionTrackPolicy::createNewTrackAlways,
                    std::nullopt, anchor.midX(), anchor.midY(), 0.0);
                dragging.dragEvents(clipping, false, QStringLiteral("Move Events"),
                    Point(anchor.midX() + 40, anchor.midY() + 45));
            } },
        CommitCase { "resize_events", ToplevelSectionHeaderStyle::headerAbove,
            [](Layout& live, TimelineDocument&) {
                EventDragging dragging = LayoutEditing::eventDragging(live);
                const DragClipping clipping = dragging.dragClipping(eventIDs({ "m1", "m201" }),
                    EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, std::nullopt, 0, 0, 0);
                dragging.resizeDraggedEvents(
                    LayoutEdge::end, clipping, QStringLiteral("Resize"), live.time().xForDate(jan(29)));
            } },
        CommitCase { "move_events_a_row_down", ToplevelSectionHeaderStyle::headerAbove,
            [](Layout& live, TimelineDocument&) {
                LayoutEditing::eventDragging(live).moveEventsVertically({ EventID("m200"), EventID("m12") },
                    UpOrDown::down, EventInjectionTrackPolicy::useExistingTrack, QStringLiteral("Move Down"));
            } },
        CommitCase { "paste_copies_of_events_of_several_sections", ToplevelSectionHeaderStyle::headerAbove,
            [](Layout& live, TimelineDocument& document) {
                TimelineDocument copy(document, false);
                pasteCopies(live, copy, { "m9", "m41", "m120", "m251" });
                document.atomicallyBecome(copy, QStringLiteral("Paste"));
            } },
        // The copy is changed after the numbers were written: a far event
        // of a row the paste did not touch gets a new title.
        CommitCase { "paste_then_retitle_a_far_event", ToplevelSectionHeaderStyle::headerAbove,
            [](Layout& live, TimelineDocument& document) {
                TimelineDocument copy(document, false);
                pasteCopies(live, copy, { "m9", "m41" });
                Mutation mutation(copy);
                retitle(mutation, "m398", longTitle);
                document.atomicallyBecome(copy, QStringLiteral("Paste"));
            } },
        // Here the far event moves within its numbered row (m4 before m20
        // and m12 in row 0 of A1) to its end: the row is put in order.
        CommitCase { "paste_then_move_an_event_within_its_row", ToplevelSectionHeaderStyle::headerAbove,
            [](Layout& live, TimelineDocument& document) {
                TimelineDocument copy(document, false);
                pasteCopies(live, copy, { "m9", "m41" });
                TimelineDocument::Mutation(copy).updateEvent(
                    EventID("m4"), [](Event& e) { e.setFixedStart(jan(30)); });
                document.atomicallyBecome(copy, QStringLiteral("Paste"));
            } },
        // And here it leaves its section (B) for A1: not what was written.
        CommitCase { "paste_then_move_a_far_event_to_another_section",
            ToplevelSectionHeaderStyle::headerAbove,
            [](Layout& live, TimelineDocument& document) {
                TimelineDocument copy(document, false);
                pasteCopies(live, copy, { "m9", "m41" });
                TimelineDocument::Mutation(copy).updateEvent(
                    EventID("m398"), [](Event& e) { e.sectionID = SectionID("A1"); });
                document.atomicallyBecome(copy, QStringLiteral("Paste"));
            },
            false },
        // A paste never committed: the next change is another edit.
        CommitCase { "paste_dropped_then_another_edit", ToplevelSectionHeaderStyle::headerAbove,
            [](Layout& live, TimelineDocument& document) {
                TimelineDocument copy(document, false);
                pasteCopies(live, copy, { "m9", "m41" });
                editTitles(document, { "m5" }, QStringLiteral("Five"));
            },
            false },
        // The copy gains an event after the numbers were written.
        CommitCase { "paste_then_add_an_event", ToplevelSectionHeaderStyle::headerAbove,
            [](Layout& live, TimelineDocument& document) {
                TimelineDocument copy(document, false);
                pasteCopies(live, copy, { "m9", "m41" });
                TimelineDocument::Mutation(copy).addOrReplace(eventFrom({ "n1", "B", 3, 5 }));
                document.atomicallyBecome(copy, QStringLiteral("Paste"));
            },
            false }),
    [](const auto& info) { return std::string(info.param.name); });

// Under a filter the map is not taken as written: it is built, as a layout
// made afresh with that filter builds it.
TEST(LayoutAfterCommittedRows, AFilteredMapIsBuiltAfterANudge)
{
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, ToplevelSectionHeaderStyle::headerAbove);
    const EventFilter filter = EventFilter::isType(EventDurationType::point);
    Layout live(document);
    live.setEventFilter(filter, FilteringOptions::hideSectionsWithoutMatches);
    live.performLayout();

    nudgeTo(live, { "m4", "m12", "m200" }, dayLater);
    live.performLayout();
    Layout fresh(document);
    fresh.setEventFilter(filter, FilteringOptions::hideSectionsWithoutMatches);
    fresh.performLayout();
    EXPECT_EQ(live.trackMap.rootTrackGroup, fresh.trackMap.rootTrackGroup);
    expectSameLayout(live, fresh);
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

struct SecondPasteCase {
    const char* name;
    // Edits the working copy before the paste writes its numbers into it.
    std::function<void(TimelineDocument&)> editCopy = [](TimelineDocument&) {};
    // The first paste is undone before the second.
    bool undoFirst = false;
    // A far event is retitled before the second paste (a change the map
    // takes in place).
    bool retitleBetween = false;
    // A far event moves a day later before the second paste (a change the
    // map takes in place, moving the event to another row).
    bool moveBetween = false;
};

class WriteBackAfterCommittedPaste : public ::testing::TestWithParam<SecondPasteCase> { };

// After a committed paste the map knows the rows whose numbers the
// document stores, and the next write-back passes over those that keep
// their place. What it leaves in the copy must be what the full write-back
// leaves: writing every row again changes nothing.
TEST_P(WriteBackAfterCommittedPaste, LeavesWhatTheFullWriteLeaves)
{
    const SecondPasteCase& c = GetParam();
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, ToplevelSectionHeaderStyle::headerAbove);
    Layout live(document);
    live.performLayout();
    std::optional<DocumentUndoRecord> lastRecord;
    ChangePort undoRegistration(QStringLiteral("undo"), router);
    undoRegistration.handle<DocumentChange>(
        [&](const DocumentChange& change) { lastRecord = change.makeUndoRecord(); });

    TimelineDocument first(*document, false);
    pasteCopies(live, first, { "m9", "m41" });
    document->atomicallyBecome(first, QStringLiteral("Paste"));
    EXPECT_TRUE(live.trackMap.storedRows());
    if (c.undoFirst) {
        ASSERT_TRUE(lastRecord);
        document->applyUndo(lastRecord);
    }
    if (c.retitleBetween) {
        editTitles(*document, { "m398" }, QStringLiteral("Far"));
        EXPECT_TRUE(live.trackMap.storedRows());
    }
    if (c.moveBetween) {
        document->update(QStringLiteral("Move"), [](Mutation& m) {
            m.updateEvent(EventID("m398"), [](Event& e) {
                e.date = dayLater(e.date);
                e.end = dayLater(e.end);
            });
        });
        EXPECT_TRUE(live.trackMap.storedRows());
    }
    live.performLayout();

    TimelineDocument copy(*document, false);
    c.editCopy(copy);
    pasteCopies(live, copy, { "m120", "m251" });
    TimelineDocument rewritten(copy, false);
    storeTrackPlacements(live.trackMap.rootTrackGroup, Mutation(rewritten));
    ASSERT_EQ(rewritten.events().count(), copy.events().count());
    for (const Event& event : copy.events()) {
        const std::optional<Event> again = rewritten.events().lookup(event.id);
        ASSERT_TRUE(again) << event.id.rawValue().toStdString();
        EXPECT_EQ(again->track, event.track) << event.id.rawValue().toStdString();
        EXPECT_EQ(again->sectionID, event.sectionID) << event.id.rawValue().toStdString();
    }
}

// m4 (numbered row 0 of A1) and m8 (a row of its own) stand above the rows
// the paste puts in at m200's row, so their rows keep their numbers.
INSTANTIATE_TEST_SUITE_P(Cases, WriteBackAfterCommittedPaste,
    ::testing::Values(SecondPasteCase { "paste_again" },
        SecondPasteCase { "paste_after_undoing_the_first", [](TimelineDocument&) {}, true },
        SecondPasteCase { "paste_after_a_far_retitle", [](TimelineDocument&) {}, false, true },
        SecondPasteCase { "paste_after_a_far_move", [](TimelineDocument&) {}, false, false, true },
        SecondPasteCase { "copy_renumbers_an_event_of_a_kept_row",
            [](TimelineDocument& copy) {
                Mutation(copy).updateEvent(EventID("m4"), [](Event& e) { e.track = 999; });
            } },
        SecondPasteCase { "copy_moves_an_event_of_a_kept_row_to_another_section",
            [](TimelineDocument& copy) {
                Mutation(copy).updateEvent(EventID("m8"), [](Event& e) { e.sectionID = SectionID("B"); });
            } },
        SecondPasteCase { "copy_deletes_an_event_of_a_kept_row",
            [](TimelineDocument& copy) { Mutation(copy).deleteEvent(EventID("m8")); } },
        SecondPasteCase { "copy_renumbers_every_event_after_an_undo",
            [](TimelineDocument& copy) {
                Mutation(copy).transformEvents([](Event e) {
                    e.track = std::nullopt;
                    return e;
                });
            },
            true }),
    [](const auto& info) { return std::string(info.param.name); });

DateValue dayEarlier(const DateValue& date)
{
    return date.day() > 1 ? jan(date.day() - 1) : date;
}

struct NudgeWriteBackCase {
    const char* name;
    ToplevelSectionHeaderStyle headers = ToplevelSectionHeaderStyle::headerAbove;
    // Readies the document before the layout is made.
    std::function<void(TimelineDocument&)> prepare = [](TimelineDocument&) {};
    // The presses, one after another, each committed and laid out.
    int presses = 1;
    // Each press after the first undoes the one before it first.
    bool undoBetween = false;
    QList<QString> ids = { "m9", "m41", "m200", "m201", "m330" };
    // Edits the working copy before the press writes its numbers into it.
    std::function<void(TimelineDocument&)> editCopy = [](TimelineDocument&) {};
    std::function<DateValue(const DateValue&)> to = dayLater;
};

class WriteBackOfANudge : public ::testing::TestWithParam<NudgeWriteBackCase> { };

// A nudge writes back only the rows it rewrote, or that changed number,
// passing over those the document stores as they are: after a build (whose
// rows the stored numbers only order), after an undo and after a committed
// press. What it leaves in the copy must be what the full write-back leaves,
// and the committed map must be the one a build gives.
TEST_P(WriteBackOfANudge, LeavesWhatTheFullWriteLeaves)
{
    const NudgeWriteBackCase& c = GetParam();
    const auto router = std::make_shared<ChangeRouter>();
    const auto document = documentOfManyRows(router, c.headers);
    c.prepare(*document);
    Layout live(document);
    live.performLayout();
    std::optional<DocumentUndoRecord> lastRecord;
    ChangePort undoRegistration(QStringLiteral("undo"), router);
    undoRegistration.handle<DocumentChange>(
        [&](const DocumentChange& change) { lastRecord = change.makeUndoRecord(); });

    for (int press = 0; press < c.presses; ++press) {
        SCOPED_TRACE(press);
        if (press > 0 && c.undoBetween) {
            ASSERT_TRUE(lastRecord);
            document->applyUndo(lastRecord);
            live.performLayout();
        }
        ASSERT_TRUE(live.trackMap.storedRows());
        EventDragging dragging = LayoutEditing::eventDragging(live);
        DraggedRows rows;
        DragClipping clipping = dragging.nudgeClipping(
            eventIDs(c.ids), EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, rows);
        const auto to = press % 2 == 1 && !c.undoBetween ? dayEarlier : c.to;
        clipping.modifyDraggingEvents([&](DragClipping::DraggingEvent& event) {
            event.pe.date = to(event.pe.date);
            event.pe.end = to(event.pe.end);
        });
        dragging.nudgeEvents(clipping, std::nullopt, &rows);

        TimelineDocument copy(*document, false);
        c.editCopy(copy);
        clipping.moveEvents(copy);
        live.trackMap.tidyGroups();
        writeTrackNumbers(live.trackMap, copy);
        TimelineDocument rewritten(copy, false);
        storeTrackPlacements(live.trackMap.rootTrackGroup, Mutation(rewritten));
        // The content summary is left out: a working copy brings it up to
        // date when it is copied or committed, not at each edit, so a copy
        // of a copy whose edits moved the extent of the dates differs there
        // whatever the write-back does.
        DocumentState full = DocumentState::of(rewritten);
        DocumentState written = DocumentState::of(copy);
        full.summary = written.summary = {};
        EXPECT_EQ(full, written);

        document->atomicallyBecome(copy, QStringLiteral("Nudge"));
        live.performLayout();
        Layout fresh(document);
        fresh.performLayout();
        EXPECT_EQ(live.trackMap.rootTrackGroup, fresh.trackMap.rootTrackGroup);
        expectSameLayout(live, fresh);
    }
}

void numberEveryEvent(TimelineDocument& document)
{
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    document.checkAndFixup(problems);
}

void setSectionState(TimelineDocument& document, const char* id, Section::State state)
{
    document.update(QStringLiteral("State"), [&](Mutation& m) {
        m.updateSection(SectionID(QString::fromUtf8(id)), [&](Section& s) { s.state = state; });
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteBackOfANudge,
    ::testing::Values(NudgeWriteBackCase { "after_a_build" },
        NudgeWriteBackCase { "after_a_build_of_a_numbered_document", ToplevelSectionHeaderStyle::headerOnLeft,
            numberEveryEvent },
        NudgeWriteBackCase {
            "presses_in_turn", ToplevelSectionHeaderStyle::headerAbove, numberEveryEvent, 3 },
        NudgeWriteBackCase { "presses_each_after_an_undo", ToplevelSectionHeaderStyle::headerAbove,
            numberEveryEvent, 3, true },
        NudgeWriteBackCase { "presses_after_undos_of_an_unnumbered_document",
            ToplevelSectionHeaderStyle::headerOnLeft, [](TimelineDocument&) {}, 2, true },
        // m4 lands on m20's day in row 0 of A1: a new row above, and every
        // later row and section moves down a number.
        NudgeWriteBackCase { "onto_a_row_neighbour", ToplevelSectionHeaderStyle::headerAbove,
            numberEveryEvent, 2, false, { "m4" }, [](TimelineDocument&) {},
            [](const DateValue&) { return jan(13); } },
        NudgeWriteBackCase { "with_hidden_and_collapsed_sections", ToplevelSectionHeaderStyle::headerAbove,
            [](TimelineDocument& document) {
                numberEveryEvent(document);
                setSectionState(document, "A2", Section::State::hidden);
                setSectionState(document, "B", Section::State::collapsed);
            },
            2, true, { "m9", "m41", "m200", "m201", "m330", "m6" } },
        // Runs of rewritten rows in every leaf, beside rows kept.
        NudgeWriteBackCase { "many_rows_in_turn", ToplevelSectionHeaderStyle::headerAbove, numberEveryEvent,
            3, false, everyThirdEvent() },
        // And new rows among them, after an undo.
        NudgeWriteBackCase { "many_rows_onto_row_neighbours_after_undos",
            ToplevelSectionHeaderStyle::headerOnLeft, numberEveryEvent, 2, true, everyThirdEvent(),
            [](TimelineDocument&) {}, twoDaysLater },
        NudgeWriteBackCase { "copy_renumbers_an_event_of_a_kept_row", ToplevelSectionHeaderStyle::headerAbove,
            numberEveryEvent, 2, false, { "m200", "m201" },
            [](TimelineDocument& copy) {
                Mutation(copy).updateEvent(EventID("m4"), [](Event& e) { e.track = 999; });
            } },
        NudgeWriteBackCase { "copy_moves_an_event_of_a_kept_row_to_another_section",
            ToplevelSectionHeaderStyle::headerAbove, numberEveryEvent, 2, true, { "m200", "m201" },
            [](TimelineDocument& copy) {
                Mutation(copy).updateEvent(EventID("m8"), [](Event& e) { e.sectionID = SectionID("B"); });
            } }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark::test
