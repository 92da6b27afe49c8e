/*
 * Checks how nudging moves events along the time axis and between rows, and how it moves images by
 * their offset. The date tables call nudgedDates directly, while the other event tests build an
 * EditingContext, set its selection, run NudgeActions with a host, and read the outcome back from
 * the document, the UndoLog, the host or the track map. The selection has to be set before the
 * action runs, because the nudge calls themselves name no events or images. A test that commits
 * two event nudges lays out again between them. One parameterized test also performs the nudge by
 * hand through a DragClipping and compares both documents and both maps.
 */
#include "VellumarkCore/editingactions/ActionTestSupport.h"

#include <VellumarkCore/editing/actions/NudgeActions.h>
#include <VellumarkCore/filter/EventFilter.h>
#include <VellumarkCore/filter/FilteringOptions.h>
#include <VellumarkCore/layout/axis/TimeLayout.h>
#include <VellumarkCore/layout/dragging/LayoutEditing.h>
#include <VellumarkCore/trackmap/TrackMap.h>
#include <VellumarkCore/time/TimeContext.h>

#include <support/QStringPrinting.h>

#include <gtest/gtest.h>

#include <tuple>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;
using namespace Qt::StringLiterals;
using Element = TimelineDocumentBuilderElement;
using MoveWhat = NudgeActions::MoveWhat;

// Years 1000 to 2999; precise to the day from 1800.
TimeContext zonedContext()
{
    TimeContext context = TimeContext::standard();
    // Both year ranges leave out their upper year, so 2999-12-31 is the last day inside. The
    // second range starts later than the first, which leaves 1000 to 1799 as a zone where dates
    // are held to the year only.
    context.bounds = TimeBounds(YearRange { 1000, 3000 },
        TimeBounds::PrecisionMode::specificDatePreciseZone(YearRange { 1800, 3000 }));
    return context;
}

// One row of input and result for nudgedDates. A refused move has no marker of its own: such a row
// simply expects the dates it started with.
struct StepCase {
    const char* name;
    DateValue start;
    DateValue end;
    // Signed count of units: a negative step moves earlier. In the year-precise zone the rows
    // still pass day as the unit and expect whole years.
    std::int64_t step;
    TimeUnit unit;
    // Which end moves. A zero-length span moves whole even when only its end is asked for, as the
    // last row of the table shows.
    MoveWhat what;
    DateValue expectedStart;
    DateValue expectedEnd;
};

class NudgedDates : public ::testing::TestWithParam<StepCase> { };

// No document or layout takes part here, so a failure points at the date arithmetic or the bounds
// and not at the commit.
TEST_P(NudgedDates, StepWithinTheBounds)
{
    const StepCase& c = GetParam();
    const auto [start, end]
        = NudgeActions::nudgedDates(c.start, c.end, c.step, c.unit, c.what, zonedContext());
    EXPECT_EQ(start, c.expectedStart);
    EXPECT_EQ(end, c.expectedEnd);
}

// In span_month_keeps_days, January 31 plus a month is cut to February 29, and the end falls ten
// days later on March 10, the length it had before. In year_precise_end_keeps_a_year the start
// goes to 1501 and the end to 1502, since a span in that zone stays at least a year long. The
// guard rows would bring start and end together (March 10 plus a day meets the end on March 11),
// so neither date changes. A result outside the bounds leaves both dates alone too.
INSTANTIATE_TEST_SUITE_P(Table, NudgedDates,
    ::testing::Values(StepCase { "point_day_later", DateValue(2020, 3, 10), DateValue(2020, 3, 10), 1,
                          TimeUnit::day, MoveWhat::both, DateValue(2020, 3, 11), DateValue(2020, 3, 11) },
        StepCase { "point_month_later", DateValue(2020, 3, 10), DateValue(2020, 3, 10), 1, TimeUnit::month,
            MoveWhat::both, DateValue(2020, 4, 10), DateValue(2020, 4, 10) },
        StepCase { "span_day_earlier", DateValue(2020, 3, 10), DateValue(2020, 3, 20), -1, TimeUnit::day,
            MoveWhat::both, DateValue(2020, 3, 9), DateValue(2020, 3, 19) },
        StepCase { "span_month_keeps_days", DateValue(2020, 1, 31), DateValue(2020, 2, 10), 1,
            TimeUnit::month, MoveWhat::both, DateValue(2020, 2, 29), DateValue(2020, 3, 10) },
        StepCase { "year_precise_span_by_years", DateValue(1500, 1, 1), DateValue(1505, 1, 1), 1,
            TimeUnit::day, MoveWhat::both, DateValue(1501, 1, 1), DateValue(1506, 1, 1) },
        StepCase { "year_precise_end_keeps_a_year", DateValue(1500, 1, 1), DateValue(1500, 6, 1), 1,
            TimeUnit::day, MoveWhat::both, DateValue(1501, 1, 1), DateValue(1502, 1, 1) },
        StepCase { "into_year_zone_lands_on_january_first", DateValue(1800, 1, 1), DateValue(1800, 1, 1), -1,
            TimeUnit::day, MoveWhat::both, DateValue(1799, 1, 1), DateValue(1799, 1, 1) },
        StepCase { "outside_year_range_stays", DateValue(900, 1, 1), DateValue(900, 1, 1), 1, TimeUnit::day,
            MoveWhat::both, DateValue(900, 1, 1), DateValue(900, 1, 1) },
        StepCase { "out_of_bounds_result_stays", DateValue(2999, 12, 31), DateValue(2999, 12, 31), 1,
            TimeUnit::day, MoveWhat::both, DateValue(2999, 12, 31), DateValue(2999, 12, 31) },
        StepCase { "start_guard", DateValue(2020, 3, 10), DateValue(2020, 3, 11), 1, TimeUnit::day,
            MoveWhat::start, DateValue(2020, 3, 10), DateValue(2020, 3, 11) },
        StepCase { "start_moves", DateValue(2020, 3, 10), DateValue(2020, 3, 20), 1, TimeUnit::day,
            MoveWhat::start, DateValue(2020, 3, 11), DateValue(2020, 3, 20) },
        StepCase { "end_guard", DateValue(2020, 3, 10), DateValue(2020, 3, 11), -1, TimeUnit::day,
            MoveWhat::end, DateValue(2020, 3, 10), DateValue(2020, 3, 11) },
        StepCase { "end_moves", DateValue(2020, 3, 10), DateValue(2020, 3, 20), -1, TimeUnit::day,
            MoveWhat::end, DateValue(2020, 3, 10), DateValue(2020, 3, 19) },
        StepCase { "zero_length_span_moves_whole_with_end", DateValue(2020, 3, 10), DateValue(2020, 3, 10), 1,
            TimeUnit::day, MoveWhat::end, DateValue(2020, 3, 11), DateValue(2020, 3, 11) }),
    ByName {});

// P (point 2020-03-10) and S (2020-03-10 to 03-20) on their own tracks; L locked.
std::shared_ptr<EditingContext> nudgeSample()
{
    Event point = Event::make(eventID("P"), std::nullopt, DateValue(2020, 3, 10), DateValue(2020, 3, 10));
    // Equal dates are joined here by a formula that ties the end to the start. That is what the
    // tests rely on when they expect P to be a point still after a nudge.
    point.endFormula = DateFormula::eventStartDate();
    point.track = 0;
    Event span = spanEvent("S", DateValue(2020, 3, 10), DateValue(2020, 3, 20));
    span.track = 1;
    Event locked = spanEvent("L", DateValue(2020, 5, 1), DateValue(2020, 5, 2));
    locked.track = 2;
    // One locked event in a selection is enough to stop the move of all of them, so tests that
    // expect a move leave L unselected.
    locked.isLocked = true;
    // Two images belong to S and one to P, so an image test can select across events and still
    // expect a single commit.
    return contextWith({ Element { point }, Element { span }, Element { locked },
        Element { imageOn("I1", "S") }, Element { imageOn("I2", "S") }, Element { imageOn("I3", "P") } });
}

// Reads the document anew on each call, so it sees the latest commit or undo. The id must be
// present, since the lookup's result is dereferenced directly.
DateValue startOf(const EditingContext& ec, const char* id)
{
    return ec.doc().events().lookup(eventID(id))->date;
}
DateValue endOf(const EditingContext& ec, const char* id)
{
    return ec.doc().events().lookup(eventID(id))->end;
}

TEST(NudgeEvents, HorizontalMoveCommitsOnceAndScrolls)
{
    auto ec = nudgeSample();
    auto host = std::make_shared<DataDrivenEditingHost>();
    // Created before the first nudge, because the list compared at the end has to hold both
    // commits in order.
    UndoLog undo(ec->doc());
    ec->setSel(selectionOf({ ev("P") }));
    NudgeActions(ec, host).nudgeEventsHorizontally(HorizontalEventNudge::oneDayForward, MoveWhat::both,
        EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
    EXPECT_EQ(startOf(*ec, "P"), DateValue(2020, 3, 11));
    EXPECT_EQ(endOf(*ec, "P"), DateValue(2020, 3, 11));
    EXPECT_TRUE(ec->doc().events().lookup(eventID("P"))->isPoint());
    // The host keeps only its last request, so this is compared before the second nudge can
    // replace it.
    EXPECT_EQ(host->lastScrollRequest,
        (ScrollRequest {
            ScrollRequest::SelectionToVisible { selectionOf({ ev("P") }) }, std::nullopt, true, false }));

    // The first commit moved P, so the layout is redone before the next nudge works from it.
    layoutOf(*ec).performLayout();
    ec->setSel(selectionOf({ ev("P"), ev("S") }));
    NudgeActions(ec, host).nudgeEventsHorizontally(HorizontalEventNudge::oneDayBack, MoveWhat::both,
        EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
    // The second nudge starts from the committed dates: S goes from March 10 to 9, while P,
    // already on March 11, goes back to 10.
    EXPECT_EQ(startOf(*ec, "S"), DateValue(2020, 3, 9));
    EXPECT_EQ(endOf(*ec, "S"), DateValue(2020, 3, 19));
    EXPECT_EQ(startOf(*ec, "P"), DateValue(2020, 3, 10));
    // Two events moved together give one entry, and the wording follows both the direction and the
    // number of events moved.
    EXPECT_EQ(undo.intents, QStringList({ u"Move Event Later"_s, u"Move Events Earlier"_s }));
    // Takes back the second nudge only, which returns S to March 10.
    undo.undoLast();
    EXPECT_EQ(startOf(*ec, "S"), DateValue(2020, 3, 10));
}

// One event given by formulas and by dates, with what a nudge of one day later must write. The
// start formula needs no expectation of its own, because the test derives it from expectedDate.
struct FormulaCase {
    const char* name;
    DateFormula dateFormula;
    DateFormula endFormula;
    // The dates must be what the formulas work out to, since the test sets the two separately. For
    // the computed start, February 10 plus one month gives the March 10 entered here.
    DateValue date;
    DateValue end;
    DateValue expectedDate;
    DateValue expectedEnd;
    DateFormula expectedEndFormula;
    // Whether the new formulas alone show that the event has no length. Equal dates are not enough
    // for this; the end formula has to refer to the start or match it.
    bool pointAfter;
};

class NudgedFormulas : public ::testing::TestWithParam<FormulaCase> { };

// A day later: both dates are written as plain dates; an end that lands on
// the start is written as the start itself, which makes a zero-length span
// with a computed start a point, and an end counted from the start a fixed
// end.
TEST_P(NudgedFormulas, MovedDatesAreWrittenAsPlainDates)
{
    const FormulaCase& c = GetParam();
    // The helper sets up a span with these dates, and the case's own formulas then replace the
    // ones it came with.
    Event event = spanEvent("X", c.date, c.end);
    event.dateFormula = c.dateFormula;
    event.endFormula = c.endFormula;
    event.track = 0;
    auto ec = contextWith({ Element { event } });
    layoutOf(*ec).performLayout();
    ec->setSel(selectionOf({ ev("X") }));
    NudgeActions(ec, std::make_shared<DataDrivenEditingHost>())
        .nudgeEventsHorizontally(HorizontalEventNudge::oneDayForward, MoveWhat::both,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);

    const Event nudged = *ec->doc().events().lookup(eventID("X"));
    EXPECT_EQ(nudged.date, c.expectedDate);
    EXPECT_EQ(nudged.end, c.expectedEnd);
    // Holds for all rows: even a start computed as a month after another date is written as the
    // fixed date it reached.
    EXPECT_TRUE(nudged.dateFormula == DateFormula::fromDateValue(c.expectedDate));
    EXPECT_TRUE(nudged.endFormula == c.expectedEndFormula);
    EXPECT_EQ(TimelineDocument::isFormulaPairKnownToBeZeroDuration(nudged.dateFormula, nudged.endFormula),
        c.pointAfter);
}

// In end_counted_from_start_becomes_fixed the end is the start plus five days, March 15. After the
// nudge it is the plain date March 16, so the length is still five days but no longer follows the
// start. In plain_zero_length_span_stays_a_point both dates were plain, and the end comes back as
// a reference to the start.
INSTANTIATE_TEST_SUITE_P(Table, NudgedFormulas,
    ::testing::Values(
        FormulaCase { "point_end_follows_start", DateFormula::fromDateValue(DateValue(2020, 3, 10)),
            DateFormula::eventStartDate(), DateValue(2020, 3, 10), DateValue(2020, 3, 10), DateValue(2020, 3, 11),
            DateValue(2020, 3, 11), DateFormula::eventStartDate(), true },
        FormulaCase { "plain_span_keeps_its_length", DateFormula::fromDateValue(DateValue(2020, 3, 10)),
            DateFormula::fromDateValue(DateValue(2020, 3, 20)), DateValue(2020, 3, 10), DateValue(2020, 3, 20),
            DateValue(2020, 3, 11), DateValue(2020, 3, 21), DateFormula::fromDateValue(DateValue(2020, 3, 21)),
            false },
        FormulaCase { "plain_zero_length_span_stays_a_point", DateFormula::fromDateValue(DateValue(2020, 3, 10)),
            DateFormula::fromDateValue(DateValue(2020, 3, 10)), DateValue(2020, 3, 10), DateValue(2020, 3, 10),
            DateValue(2020, 3, 11), DateValue(2020, 3, 11), DateFormula::eventStartDate(), true },
        FormulaCase { "zero_length_span_with_computed_start_becomes_point",
            DateFormula::adding(1, TimeUnit::month, DateFormula::fromDateValue(DateValue(2020, 2, 10))),
            DateFormula::fromDateValue(DateValue(2020, 3, 10)), DateValue(2020, 3, 10), DateValue(2020, 3, 10),
            DateValue(2020, 3, 11), DateValue(2020, 3, 11), DateFormula::eventStartDate(), true },
        FormulaCase { "end_counted_from_start_becomes_fixed", DateFormula::fromDateValue(DateValue(2020, 3, 10)),
            DateFormula::adding(5, TimeUnit::day, DateFormula::eventStartDate()), DateValue(2020, 3, 10),
            DateValue(2020, 3, 15), DateValue(2020, 3, 11), DateValue(2020, 3, 16),
            DateFormula::fromDateValue(DateValue(2020, 3, 16)), false }),
    ByName {});

// Rows [A B] [C] [D], A and C nudged a day later: A runs into B and takes
// a row of its own above, C stays in its row. The commit leaves the map a
// build of the committed document makes: no row kept empty, no mark left.
TEST(NudgeEvents, HorizontalMoveLeavesTheTrackMapABuildMakes)
{
    // A ends on the day B starts, which does not count as an overlap, so they share row 0. A day
    // later A runs to March 13 and crosses B's start on March 12.
    Event a = spanEvent("A", DateValue(2020, 3, 1), DateValue(2020, 3, 12));
    a.track = 0;
    Event b = spanEvent("B", DateValue(2020, 3, 12), DateValue(2020, 3, 20));
    b.track = 0;
    Event c = spanEvent("C", DateValue(2020, 3, 1), DateValue(2020, 3, 5));
    c.track = 1;
    Event d = spanEvent("D", DateValue(2020, 4, 1), DateValue(2020, 4, 5));
    d.track = 2;
    auto ec = contextWith({ Element { a }, Element { b }, Element { c }, Element { d } });
    layoutOf(*ec).performLayout();
    ec->setSel(selectionOf({ ev("A"), ev("C") }));
    NudgeActions(ec, std::make_shared<DataDrivenEditingHost>())
        .nudgeEventsHorizontally(HorizontalEventNudge::oneDayForward, MoveWhat::both,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);

    // This is a reference to the live map, so its description is copied into a string before the
    // rebuild further down changes it.
    TrackMap& map = layoutOf(*ec).trackMap;
    const QString nudged = map.debugDescription();
    EXPECT_EQ(nudged, u"- {[A] [B] [C] [D]}"_s);
    const QList<std::optional<std::int64_t>> tracks { ec->doc().events().lookup(eventID("A"))->track,
        ec->doc().events().lookup(eventID("B"))->track, ec->doc().events().lookup(eventID("C"))->track,
        ec->doc().events().lookup(eventID("D"))->track };
    // The row inserted for A shifts the stored numbers of events that were not selected as well: B
    // goes from 0 to 1 and D from 2 to 3. C keeps its row, but its number goes from 1 to 2.
    EXPECT_EQ(tracks, (QList<std::optional<std::int64_t>> { 0, 1, 2, 3 }));
    // Builds the map again from the committed document with no filter, so a row or mark that lived
    // only in the edited map would show up as a difference.
    map.rebuildTrackMap(EventFilter::any(), FilteringOptions {}, false);
    EXPECT_EQ(map.debugDescription(), nudged);
}

// Sections S (top), N with N1 and the collapsed N2, and events sharing rows
// (stored numbers put several on one), some that run into their row
// neighbours when moved, a locked one and a point.
QList<Element> variedNudgeDocument()
{
    // A collapsed section nested in N holds M, so one case can move an event whose section is
    // folded.
    Section collapsed = section("N2", std::nullopt, sectionID("N"));
    collapsed.state = Section::State::collapsed;
    QList<Element> elements { Element { section("S") }, Element { section("N") },
        Element { section("N1", std::nullopt, sectionID("N")) }, Element { collapsed } };
    struct Spec {
        const char* id;
        const char* section;
        int startDay;
        int endDay;
        std::int64_t track;
    };
    // Days are in March 2020 and track numbers start again at 0 in each section. B starts on the
    // day A ends, E when D ends and H when G ends, so moving the earlier one later or the later
    // one earlier by a day makes them overlap. C starts a day after B ends and leaves a gap.
    for (const Spec& spec : { Spec { "A", "S", 1, 10, 0 }, Spec { "B", "S", 10, 20, 0 },
             Spec { "C", "S", 21, 22, 0 }, Spec { "D", "S", 1, 5, 1 }, Spec { "E", "S", 5, 9, 1 },
             Spec { "F", "S", 2, 3, 2 }, Spec { "G", "N1", 1, 4, 0 }, Spec { "H", "N1", 4, 8, 0 },
             Spec { "K", "N1", 3, 3, 1 }, Spec { "L", "N1", 6, 12, 2 }, Spec { "M", "N2", 1, 3, 0 } }) {
        Event event = spanEvent(spec.id, DateValue(2020, 3, spec.startDay), DateValue(2020, 3, spec.endDay),
            sectionID(spec.section));
        // Only K has equal days. Its end formula refers to the start, which makes it a point and
        // not a span of no length.
        if (spec.startDay == spec.endDay)
            event.endFormula = DateFormula::eventStartDate();
        event.track = spec.track;
        // The id is a plain char pointer, so it is wrapped in a QByteArray to compare the text and
        // not the address.
        event.isLocked = QByteArray(spec.id) == "F";
        // What the filter of the filtered cases lets through: rows of S and
        // N1 are partly shown.
        if (QByteArray(spec.id) != "E" && QByteArray(spec.id) != "H")
            event.tags = { u"shown"_s };
        elements.append(Element { event });
    }
    return elements;
}

// One selection, direction and row policy to run through both ways of nudging.
struct VariedNudgeCase {
    const char* name;
    QList<const char*> ids;
    HorizontalEventNudge nudge;
    EventInjectionTrackPolicy policy;
    // Has a default so that cases without a filter can leave it out.
    bool filtered = false;
};

class NudgeEventsOracle : public ::testing::TestWithParam<VariedNudgeCase> { };

// The nudge puts the events back into the rows they came from only; the
// plain way searches every row. Both commit the same document and leave the
// same map, which is also the one a build of the committed document makes.
TEST_P(NudgeEventsOracle, MatchesThePlainNudgeAndABuild)
{
    const VariedNudgeCase& c = GetParam();
    Selection selection;
    for (const char* id : c.ids)
        selection.selectedItems.insert(Selection::SelectedItem::event(eventID(id)));
    // The plain way takes its events from the same Selection the action gets, so both work on the
    // same set.
    const QList<Selection::EventID> ids = selection.selectedEventIDs();

    // Builds a fresh document for each call, so the commit of one way cannot reach the other. The
    // filter is set before the layout is performed, so that the rows are laid out with it.
    const auto laidOut = [&c] {
        auto ec = contextWith(variedNudgeDocument());
        if (c.filtered)
            layoutOf(*ec).setEventFilter(EventFilter::hasTag(u"shown"_s), FilteringOptions {});
        layoutOf(*ec).performLayout();
        return ec;
    };
    auto fast = laidOut();
    fast->setSel(selection);
    NudgeActions(fast, std::make_shared<DataDrivenEditingHost>())
        .nudgeEventsHorizontally(c.nudge, MoveWhat::both, c.policy);

    auto plain = laidOut();
    Layout& layout = layoutOf(*plain);
    // Collects the selected events into a clipping with no shift in position; only their dates are
    // changed below before they are put back.
    DragClipping clipping = layout.makeDragClipping(ids, c.policy, std::nullopt, 0, 0, 0);
    // Mirrors the rule that one locked event stops the whole nudge: the document is then left as
    // it was built.
    if (!clipping.containsLockedEvents()) {
        const TimeContext& context = plain->doc().timeContext();
        const std::int64_t step = NudgeActions::step(c.nudge);
        // Uses the same date arithmetic as the action, so this test compares where events land and
        // what is committed. The dates themselves are covered by the StepCase table.
        clipping.modifyDraggingEvents([&](DragClipping::DraggingEvent& event) {
            const auto [date, end]
                = NudgeActions::nudgedDates(event.pe.date, event.pe.end, step, TimeUnit::day, MoveWhat::both, context);
            event.pe.date = date;
            event.pe.end = end;
        });
        // The commit gets an intent of its own, which does no harm because undo texts are not
        // compared here.
        LayoutEditing::eventDragging(layout).nudgeEvents(clipping, u"Nudge"_s);
    } else {
        // Nothing is committed on this path, yet the maps are still compared below, so the rows
        // holding the selected events are kept on the map directly.
        layout.trackMap.keepTracksHoldingEvents(ids);
    }

    for (const Event& event : plain->doc().events()) {
        const std::optional<Event> nudged = fast->doc().events().lookup(event.id);
        // Stops the test when an event is missing, since the next statement dereferences the
        // result.
        ASSERT_TRUE(nudged.has_value()) << event.id.rawValue().toStdString();
        // Ties the four fields into tuples so that one check covers them all; the event's id is
        // added to the message to tell which one differs.
        EXPECT_EQ(std::tie(nudged->date, nudged->end, nudged->track, nudged->sectionID),
            std::tie(event.date, event.end, event.track, event.sectionID))
            << event.id.rawValue().toStdString();
    }
    TrackMap& map = layoutOf(*fast).trackMap;
    EXPECT_EQ(map.debugDescription(), layout.trackMap.debugDescription());
    // Compares the group structure itself, beyond what the text description shows.
    EXPECT_TRUE(map.rootTrackGroup == layout.trackMap.rootTrackGroup);
    // The rebuild lets all events through, so its rows can match only a map that was not filtered.
    // The locked case is left out because it has no commit to check.
    if (!clipping.containsLockedEvents() && !c.filtered) {
        const QString nudged = map.debugDescription();
        map.rebuildTrackMap(EventFilter::any(), FilteringOptions {}, false);
        EXPECT_EQ(map.debugDescription(), nudged);
    }
}

// In collide_earlier, B moves to March 9 and runs into A, E to March 4 into D, and H to March 3
// into G, while L is alone in its row. The case filtered_rows_later also selects E, which lacks
// the tag the filter asks for, so a hidden event is part of the nudge.
INSTANTIATE_TEST_SUITE_P(Cases, NudgeEventsOracle,
    ::testing::Values(
        VariedNudgeCase { "shared_rows_later", { "A", "D", "G" }, HorizontalEventNudge::oneDayForward,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap },
        VariedNudgeCase { "collide_earlier", { "B", "E", "H", "L" }, HorizontalEventNudge::oneDayBack,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap },
        VariedNudgeCase { "every_row_pushed_down", { "A", "B", "C", "E", "H", "K" },
            HorizontalEventNudge::oneDayForward, EventInjectionTrackPolicy::pushDownOneRowToAvoidSpanOverlap },
        VariedNudgeCase { "new_row_always", { "A", "H" }, HorizontalEventNudge::oneDayBack,
            EventInjectionTrackPolicy::createNewTrackAlways },
        VariedNudgeCase { "existing_row", { "A", "D", "K" }, HorizontalEventNudge::oneDayBack,
            EventInjectionTrackPolicy::useExistingTrack },
        VariedNudgeCase { "collapsed_section_event", { "M", "C" }, HorizontalEventNudge::oneDayForward,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap },
        VariedNudgeCase { "locked_among_them", { "A", "F" }, HorizontalEventNudge::oneDayForward,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap },
        VariedNudgeCase { "filtered_rows_later", { "A", "B", "D", "G", "L", "E" },
            HorizontalEventNudge::oneDayForward, EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap,
            true },
        VariedNudgeCase { "filtered_rows_earlier", { "B", "C", "K", "L" }, HorizontalEventNudge::oneDayBack,
            EventInjectionTrackPolicy::pushDownOneRowToAvoidSpanOverlap, true }),
    ByName {});

TEST(NudgeEvents, DisplayUnitComesFromTheShownTimeIndex)
{
    auto ec = nudgeSample();
    // The unit of a display nudge is read from the layout's time index, so the month style has to
    // be in place before the action runs. One unit forward then takes March 10 to April 10.
    layoutOf(*ec).modifyTime(
        [](TimeLayout& time) { time.setIndexConfig(TimeIndexStyle::monthStyle(), false); });
    layoutOf(*ec).performLayout();
    ec->setSel(selectionOf({ ev("P") }));
    NudgeActions(ec, std::make_shared<DataDrivenEditingHost>())
        .nudgeEventsHorizontally(HorizontalEventNudge::oneDisplayUnitForward, MoveWhat::both,
            EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
    EXPECT_EQ(startOf(*ec, "P"), DateValue(2020, 4, 10));
}

TEST(NudgeEvents, LockedEventStopsHorizontalAndVerticalMovesButVerticalStillScrolls)
{
    auto ec = nudgeSample();
    auto host = std::make_shared<DataDrivenEditingHost>();
    UndoLog undo(ec->doc());
    ec->setSel(selectionOf({ ev("P"), ev("L"), ev("S") }));
    NudgeActions(ec, host).nudgeEventsHorizontally(HorizontalEventNudge::oneDayForward, MoveWhat::both,
        EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
    // Must be checked between the two calls, because the vertical nudge on the same host does ask
    // for a scroll even though it moves nothing.
    EXPECT_FALSE(host->lastScrollRequest);
    NudgeActions(ec, host).nudgeEventsVertically(
        UpOrDown::down, EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
    EXPECT_TRUE(host->lastScrollRequest);
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_EQ(startOf(*ec, "P"), DateValue(2020, 3, 10));
    // P is not locked itself but keeps both its date and its row, which shows that the move is
    // refused as a whole.
    EXPECT_EQ(ec->doc().events().lookup(eventID("P"))->track, 0);
}

TEST(NudgeEvents, VerticalIntentsAreSingularAndPlural)
{
    auto ec = nudgeSample();
    auto host = std::make_shared<DataDrivenEditingHost>();
    UndoLog undo(ec->doc());
    ec->setSel(selectionOf({ ev("P"), ev("S") }));
    NudgeActions(ec, host).nudgeEventsVertically(
        UpOrDown::down, EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
    // The first move changed rows, so the layout is redone before S alone is moved up.
    layoutOf(*ec).performLayout();
    ec->setSel(selectionOf({ ev("S") }));
    NudgeActions(ec, host).nudgeEventsVertically(
        UpOrDown::up, EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
    EXPECT_EQ(undo.intents, QStringList({ u"Move Events Down"_s, u"Move Event Up"_s }));
}

TEST(NudgeEvents, ImagesOnlyMoveNoEvents)
{
    auto ec = nudgeSample();
    auto host = std::make_shared<DataDrivenEditingHost>();
    UndoLog undo(ec->doc());
    ec->setSel(selectionOf({ img("I1") }));
    NudgeActions(ec, host).nudgeEventsHorizontally(HorizontalEventNudge::oneDayForward, MoveWhat::both,
        EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
    NudgeActions(ec, host).nudgeEventsVertically(
        UpOrDown::down, EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap);
    // Selecting an image does not select the event it belongs to: S stays put, and neither
    // direction asks for a scroll.
    EXPECT_TRUE(undo.intents.isEmpty());
    EXPECT_FALSE(host->lastScrollRequest);
}

// --- Images

TEST(NudgeImages, EachStepIsOneUndoEntryOfTenPoints)
{
    auto ec = nudgeSample();
    auto host = std::make_shared<DataDrivenEditingHost>();
    // Looks the image up on each call, so it gives the offset after the latest commit. The values
    // from before the nudges therefore have to be saved first.
    const auto offset = [&](const char* id) {
        return ec->doc()
            .embeddedObjects()
            .lookup(DocumentElementID<EmbeddedObject>(QString::fromUtf8(id)))
            ->offsetFromAnchor;
    };
    const Point before1 = offset("I1");
    const Point before3 = offset("I3");
    UndoLog undo(ec->doc());
    ec->setSel(selectionOf({ img("I1") }));
    NudgeActions(ec, host).nudgeSelectedImages(StepDirection::left);
    NudgeActions(ec, host).nudgeSelectedImages(StepDirection::left);
    // Two steps of ten points add up to 20, but they stay two undo entries and are not merged.
    EXPECT_EQ(offset("I1"), (Point { before1.x - 20, before1.y }));

    // I1 keeps its earlier shift of 20 to the left and gains 10 downwards, where y grows. All
    // three images move in one entry, although they belong to two events.
    ec->setSel(selectionOf({ img("I1"), img("I2"), img("I3") }));
    NudgeActions(ec, host).nudgeSelectedImages(StepDirection::down);
    EXPECT_EQ(offset("I3"), (Point { before3.x, before3.y + 10 }));
    EXPECT_EQ(offset("I1"), (Point { before1.x - 20, before1.y + 10 }));
    EXPECT_EQ(
        undo.intents, QStringList({ u"Move Image Left"_s, u"Move Image Left"_s, u"Move Images Down"_s }));
}

// Only a count of exactly one gives the singular; zero takes the plural as four does.
TEST(NudgeImages, IntentTexts)
{
    EXPECT_EQ(NudgeActions::imageNudgeIntent(StepDirection::up, 1), u"Move Image Up"_s);
    EXPECT_EQ(NudgeActions::imageNudgeIntent(StepDirection::right, 1), u"Move Image Right"_s);
    EXPECT_EQ(NudgeActions::imageNudgeIntent(StepDirection::up, 0), u"Move Images Up"_s);
    EXPECT_EQ(NudgeActions::imageNudgeIntent(StepDirection::right, 4), u"Move Images Right"_s);
}

TEST(NudgeImages, MissingImagesAreSkippedAndNoImagesDoNothing)
{
    auto ec = nudgeSample();
    auto host = std::make_shared<DataDrivenEditingHost>();
    UndoLog undo(ec->doc());
    ec->setSel(selectionOf({ ev("P") }));
    NudgeActions(ec, host).nudgeSelectedImages(StepDirection::up);
    EXPECT_TRUE(undo.intents.isEmpty());
    // An id the document does not hold can still be selected, so the action gets a selected image
    // but finds nothing to move.
    ec->setSel(selectionOf({ img("gone") }));
    NudgeActions(ec, host).nudgeSelectedImages(StepDirection::up);
    EXPECT_TRUE(undo.intents.isEmpty()); // an unchanged copy posts nothing
}

} // namespace
} // namespace vellumark
