/*
 * Checks how a clipping of dragged events answers queries, moves its events along a time axis and
 * writes them into a document. The helpers build rows of events whose current and initial dates
 * start out equal; movement tests then set an anchor, call moveHorizontally and compare the
 * resulting days. A parameterized group checks that the remembered list of filled rows is right
 * again after the rows are written. The last group edits a clipping by hand and applies it with
 * moveEvents to a copy of a TimelineDocument, which commit then puts in the document's place.
 */
#include "VellumarkCore/document/DocumentTestSupport.h"
#include "VellumarkCore/layoutaxis/AxisTestSupport.h"
#include "support/LogProbe.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/layout/dragging/DragClipping.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using DraggingEvent = DragClipping::DraggingEvent;

// The dates go in twice, as the event's current dates and as the initial dates a move starts from.
// The identifier doubles as title and style source, so a test can tell from either which event a
// value came from. The same day for both dates gives a point.
DraggingEvent dragging(const QString& id, DateValue date, DateValue end, bool locked = false)
{
    PositionableEvent pe(eid(id), RichText::fromString(id), date, end, locked);
    pe.setEventStyleID(pe.id);
    return { pe, date, end };
}

DateValue mar(int day)
{
    return DateValue(2021, 3, day);
}

// 20 points per day, March 2021 in view.
TimeLayout clippingDayAxis()
{
    return updatedLayout(TimeIndexStyle::dayStyle(), 20, DateValue(2021, 2, 20), DateValue(2021, 4, 10));
}

// A test that moves the clipping must also set initialAnchorLocation, since the distance is
// measured from there. A radius of 0 turns snapping off.
DragClipping clippingOf(QList<QList<DraggingEvent>> rows, double snapRadius = 0)
{
    DragClipping clipping;
    clipping.eventsByTrack = std::move(rows);
    clipping.policy.snapRadius = snapRadius;
    return clipping;
}

TEST(DragClipping, QueriesGoRowAfterRow)
{
    // The empty middle row must add nothing, and one locked event among three is enough for
    // containsLockedEvents. The earliest date and the latest end both come from C, so these
    // queries have to look past the first row.
    const DragClipping clipping
        = clippingOf({ { dragging("B", mar(5), mar(10)), dragging("A", mar(5), mar(10), true) }, {},
            { dragging("C", mar(1), mar(12)) } });
    EXPECT_EQ(clipping.draggedEventIDs(), (QList<DragClipping::EventID> { eid("B"), eid("A"), eid("C") }));
    EXPECT_EQ(clipping.draggedEvents().size(), 3);
    EXPECT_EQ(clipping.draggedEventCount(), 3);
    EXPECT_FALSE(clipping.hasOneDraggedEvent());
    EXPECT_TRUE(clipping.containsLockedEvents());
    EXPECT_EQ(clipping.earliestDate(), mar(1));
    EXPECT_EQ(clipping.latestEnd(), mar(12));
    EXPECT_EQ(clipping.draggedDateRange(), DateRange::range(mar(1), mar(12)));
    // Only the first row leads, so C never does; on equal days the identifier decides.
    EXPECT_EQ(clipping.leadingEventID(), eid("A"));
}

TEST(DragClipping, EmptyClippingHasNoDatesAndNoLeader)
{
    const DragClipping none;
    EXPECT_EQ(none.draggedEventCount(), 0);
    EXPECT_FALSE(none.hasOneDraggedEvent());
    EXPECT_TRUE(clippingOf({ {}, { dragging("C", mar(1), mar(2)) }, {} }).hasOneDraggedEvent());
    EXPECT_FALSE(
        clippingOf({ { dragging("C", mar(1), mar(2)) }, {}, { dragging("D", mar(1), mar(2)) } }).hasOneDraggedEvent());
    EXPECT_FALSE(none.containsLockedEvents());
    EXPECT_FALSE(none.earliestDate());
    EXPECT_FALSE(none.draggedDateRange());
    EXPECT_FALSE(none.leadingEventID());
    // An empty first row leaves the clipping without a leader although C sits in the second, so a
    // missing leader does not mean that nothing is dragged.
    EXPECT_FALSE(clippingOf({ {}, { dragging("C", mar(1), mar(2)) } }).leadingEventID());
    EXPECT_EQ(
        DragPolicy(), (DragPolicy { EventInjectionTrackPolicy::createNewTrackToAvoidSpanOverlap, 0.0, {} }));
    EXPECT_FALSE(DragPolicy().isSnapping());
}

TEST(DragClipping, TinyAndVerticalMovesChangeNoDate)
{
    const TimeLayout layout = clippingDayAxis();
    DragClipping clipping = clippingOf({ { dragging("A", mar(10), mar(20)) } });
    clipping.initialAnchorLocation = { 100, 0 };
    // Set as if an earlier step had snapped: a step too small to change a date still has to clear
    // the flag, or the old snap would be reported again.
    clipping.lastMoveDidSnap = true;
    EXPECT_FALSE(clipping.moveHorizontally(layout, 100.125));
    EXPECT_FALSE(clipping.lastMoveDidSnap);
    EXPECT_EQ(clipping.draggedEvents().first().date, mar(10));

    // The 300 points from the anchor would be 15 days on this axis, but under a vertical
    // constraint the dates stay and the step reports no change.
    clipping.policy.dragDirectionConstraint = HorizontalOrVertical::vertical;
    EXPECT_FALSE(clipping.moveHorizontally(layout, 400));
    EXPECT_EQ(clipping.draggedEvents().first().date, mar(10));
}

TEST(DragClipping, WithoutSnappingSpansKeepTheirDaysFromTheInitialDates)
{
    const TimeLayout layout = clippingDayAxis();
    // A is a span and P a point, and both move by the same whole number of days: 68 points at 20 a
    // day are 3.4 days, which become 3. P stays a point because both of its edges go from March 11
    // to 14.
    DragClipping clipping
        = clippingOf({ { dragging("A", mar(10), mar(20)), dragging("P", mar(11), mar(11)) } });
    clipping.initialAnchorLocation = { 100, 0 };
    // 3.4 days to the right.
    EXPECT_TRUE(clipping.moveHorizontally(layout, 168));
    EXPECT_FALSE(clipping.lastMoveDidSnap);
    const QList<PositionableEvent> moved = clipping.draggedEvents();
    EXPECT_EQ(moved[0].date, mar(13));
    EXPECT_EQ(moved[0].end, mar(23));
    EXPECT_EQ(moved[1].date, mar(14));
    EXPECT_EQ(moved[1].end, mar(14));
    // The initial date must survive the step because the next one counts from it again: 120 is 20
    // points or one day from the anchor, which gives March 11 and not March 14.
    EXPECT_EQ(clipping.eventsByTrack[0][0].initialDate, mar(10));
    // Steps start from the initial dates: a second step does not add up.
    EXPECT_TRUE(clipping.moveHorizontally(layout, 120));
    EXPECT_EQ(clipping.draggedEvents()[0].date, mar(11));
    // 20.2 points still come to one day, the dates already shown. The result therefore tells
    // whether this step changed a date, not whether the event is away from its initial dates.
    EXPECT_FALSE(clipping.moveHorizontally(layout, 120.2));
}

TEST(DragClipping, JanuaryFirstSpansKeepTheirYears)
{
    const TimeLayout layout
        = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(2010), DateValue(2020));
    // The anchor sits on the start, so the start moves by exactly two years. 2011 to 2014 spans
    // 1096 days because of February 2012, but 2013 to 2016 only 1095, which is why the end has to
    // move by years.
    DragClipping clipping = clippingOf({ { dragging("A", DateValue(2011), DateValue(2014)) } });
    clipping.initialAnchorLocation = { layout.xForDate(DateValue(2011)), 0 };
    // By days the end would be January 2 (one leap day fewer on the way).
    EXPECT_TRUE(clipping.moveHorizontally(layout, layout.xForDate(DateValue(2013))));
    EXPECT_EQ(clipping.draggedEvents()[0].date, DateValue(2013));
    EXPECT_EQ(clipping.draggedEvents()[0].end, DateValue(2016));
}

TEST(DragClipping, SnapsByTheStartOrElseByTheEnd)
{
    const TimeLayout layout
        = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(2021), DateValue(2022));
    const double april = layout.xForDate(DateValue(2021, 4, 1));

    // The start would land 2 points past April 1, inside the radius of 5, and is pulled onto the
    // gridline. The end keeps the ten days of length and becomes April 11.
    DragClipping byStart = clippingOf({ { dragging("A", mar(10), mar(20)) } }, 5);
    byStart.initialAnchorLocation = { layout.xForDate(mar(10)), 0 };
    EXPECT_TRUE(byStart.moveHorizontally(layout, april + 2));
    EXPECT_TRUE(byStart.lastMoveDidSnap);
    EXPECT_EQ(byStart.draggedEvents()[0].date, DateValue(2021, 4, 1));
    EXPECT_EQ(byStart.draggedEvents()[0].end, DateValue(2021, 4, 11));

    // Here the end comes within 3 points of April 1. The start lies ten days or roughly 16 points
    // further left at 50 points a month, out of reach of a gridline, so the end decides and the
    // start follows to March 22.
    DragClipping byEnd = clippingOf({ { dragging("A", mar(10), mar(20)) } }, 5);
    byEnd.initialAnchorLocation = { layout.xForDate(mar(20)), 0 };
    EXPECT_TRUE(byEnd.moveHorizontally(layout, april - 3));
    EXPECT_TRUE(byEnd.lastMoveDidSnap);
    EXPECT_EQ(byEnd.draggedEvents()[0].date, mar(22));
    EXPECT_EQ(byEnd.draggedEvents()[0].end, DateValue(2021, 4, 1));
}

// A step works out the dates once for events that began on the same dates;
// each event must still land where moving it alone puts it, whatever else
// it shares with the others.
TEST(DragClipping, EventsSharingInitialDatesLandAsEachAloneWould)
{
    const TimeLayout layout
        = updatedLayout(TimeIndexStyle::monthStyle(), 50, DateValue(2021), DateValue(2022));
    // A point and a span on one initial day, one changed into a point since
    // (a span alone snaps by its end), spans that share only a start or only
    // an end, and repeats of each.
    DraggingEvent resized = dragging("R", mar(10), mar(20));
    // Only the current end changes, so R is a point now while its initial dates are still those of
    // the span A. Sharing a result by initial dates alone would move R as if it were a span.
    resized.pe.end = resized.pe.date;
    QList<QList<DraggingEvent>> rows = { { dragging("A", mar(10), mar(20)), dragging("P", mar(10), mar(10)) },
        {}, { resized, dragging("B", mar(10), mar(25)), dragging("C", mar(5), mar(20)) },
        { dragging("A2", mar(10), mar(20)), dragging("P2", mar(10), mar(10)),
            dragging("C2", mar(5), mar(20)) } };
    // More different initial dates than a step keeps, twice over.
    QList<DraggingEvent> many;
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 700; ++k) {
            // Counting 28 days a month and 12 months a year makes the 700 starts all different (k
            // = 336 is January 1, 2022) and keeps each date valid in February.
            const DateValue start(2021 + k / 336, 1 + (k / 28) % 12, 1 + k % 28);
            // The end is three days later but wraps after day 28: k = 25 starts on the 26th and
            // would end on the 1st. Taking the later of the two dates turns such events into
            // points instead of reversed ranges.
            const DateValue end(start.year(), start.month(), 1 + (k + 3) % 28);
            many.append(dragging(QStringLiteral("M%1").arg(k), start, std::max(start, end)));
        }
    }
    rows.append(many);
    const double from = layout.xForDate(mar(10));
    const double april = layout.xForDate(DateValue(2021, 4, 1));
    // Plain moves; the starts on March 10 near April; the ends on March 20
    // near April (their starts near nothing).
    const QList<double> moves
        = { 3.0, 17.0, -40.0, 330.0, april - from + 2, april - layout.xForDate(mar(20)) - 3 };
    for (const double snapRadius : { 0.0, 5.0 }) {
        for (const double dx : moves) {
            SCOPED_TRACE(testing::Message() << "radius " << snapRadius << ", dx " << dx);
            DragClipping clipping = clippingOf(rows, snapRadius);
            clipping.initialAnchorLocation = { from, 0 };
            const bool changed = clipping.moveHorizontally(layout, from + dx);
            bool anyChanged = false;
            bool anySnapped = false;
            for (qsizetype r = 0; r < rows.size(); ++r) {
                for (qsizetype k = 0; k < rows[r].size(); ++k) {
                    // The reference works out one untouched event by itself, with no other event
                    // to share a result with. It takes the distance, while moveHorizontally takes
                    // a position and measures from the anchor.
                    const auto [alone, snapped] = clipping.movedEvent(rows[r][k], layout, dx);
                    EXPECT_EQ(clipping.eventsByTrack[r][k], alone)
                        << rows[r][k].pe.id.rawValue().toStdString();
                    anyChanged = anyChanged || alone.pe.date != rows[r][k].pe.date
                        || alone.pe.end != rows[r][k].pe.end;
                    anySnapped = anySnapped || snapped;
                }
            }
            EXPECT_EQ(changed, anyChanged);
            // A snap that leaves all dates as they were is not reported, so both conditions have
            // to hold.
            EXPECT_EQ(clipping.lastMoveDidSnap, anyChanged && anySnapped);
        }
    }
}

// A write of the rows after the filled rows were kept, and the rows that
// hold events afterwards.
struct RowWriteCase {
    const char* name;
    std::function<void(DragClipping&)> write;
    std::vector<qsizetype> filled;
};

class DragClippingKeptFilledRows : public testing::TestWithParam<RowWriteCase> { };

TEST_P(DragClippingKeptFilledRows, AreFoundAgainAfterAWrite)
{
    DragClipping clipping
        = clippingOf({ { dragging("A", mar(1), mar(2)) }, {}, { dragging("C", mar(3), mar(4)) } });
    // This first call makes the clipping remember rows 0 and 2. Without it the write would have no
    // outdated answer to leave behind and the case would prove nothing.
    ASSERT_EQ(clipping.keptFilledRows(), (std::vector<qsizetype> { 0, 2 }));
    GetParam().write(clipping);
    EXPECT_EQ(clipping.keptFilledRows(), GetParam().filled);
    EXPECT_EQ(clipping.filledRows(), GetParam().filled);
}

INSTANTIATE_TEST_SUITE_P(DragClipping, DragClippingKeptFilledRows,
    testing::Values(
        RowWriteCase { "EmptyRowFilled",
            [](DragClipping& c) { c.eventsByTrack[1].append(dragging("B", mar(1), mar(2))); }, { 0, 1, 2 } },
        RowWriteCase { "RowEmptied", [](DragClipping& c) { c.eventsByTrack[0].clear(); }, { 2 } },
        RowWriteCase { "FirstRowRemoved", [](DragClipping& c) { c.eventsByTrack.removeFirst(); }, { 1 } },
        RowWriteCase { "RowsReplaced",
            [](DragClipping& c) { c.eventsByTrack = { {}, { dragging("B", mar(1), mar(2)) } }; }, { 1 } },
        RowWriteCase { "RowFilledInACopyTakenBack",
            [](DragClipping& c) {
                // The copy is made after c has remembered its filled rows. Taking the written copy
                // back must not leave c with the old answer 0 and 2.
                DragClipping copy = c;
                copy.eventsByTrack[1].append(dragging("B", mar(1), mar(2)));
                c = copy;
            },
            { 0, 1, 2 } },
        RowWriteCase { "CopyWrittenOriginalKept",
            [](DragClipping& c) {
                DragClipping copy = c;
                copy.eventsByTrack[1].append(dragging("B", mar(1), mar(2)));
                ASSERT_EQ(copy.keptFilledRows(), (std::vector<qsizetype> { 0, 1, 2 }));
            },
            { 0, 2 } },
        RowWriteCase { "DatesModified",
            [](DragClipping& c) { c.modifyDraggingEvents([](DraggingEvent& e) { e.initialDate = mar(9); }); },
            { 0, 2 } }),
    [](const testing::TestParamInfo<RowWriteCase>& info) { return std::string(info.param.name); });

TEST(DragClipping, AStepKeepsTheFilledRowsAndWritesItsRowsInPlace)
{
    const TimeLayout layout = clippingDayAxis();
    DragClipping clipping
        = clippingOf({ { dragging("A", mar(10), mar(20)) }, {}, { dragging("C", mar(11), mar(11)) } });
    clipping.initialAnchorLocation = { 100, 0 };
    // Found before the step and handed to it. The list has to hold afterwards too, because moving
    // dates neither fills nor empties a row.
    const std::vector<qsizetype> filled = clipping.keptFilledRows();
    {
        // The kept rows are no part of the clipping's value. (The copy goes
        // before the step: while it shares the rows, a write copies them.)
        const DragClipping unkept = clippingOf(clipping.eventsByTrack);
        // The anchor is part of the value and has to match before the two can be equal. What still
        // differs is that keptFilledRows was never called on this clipping.
        DragClipping anchored = unkept;
        anchored.initialAnchorLocation = clipping.initialAnchorLocation;
        EXPECT_EQ(clipping, anchored);
    }

    // The address of the row storage shows whether the step wrote in place: a QList that shares
    // its data allocates a new block on a write.
    const auto* rows = clipping.eventsByTrack.constData();
    // 3.4 days to the right.
    EXPECT_TRUE(clipping.moveHorizontally(layout, 168, filled));
    EXPECT_EQ(clipping.eventsByTrack.constData(), rows);
    EXPECT_EQ(clipping.eventsByTrack[0][0].pe.date, mar(13));
    EXPECT_EQ(clipping.eventsByTrack[2][0].pe.date, mar(14));
    EXPECT_EQ(clipping.keptFilledRows(), filled);

    clipping.eventsByTrack[1].append(dragging("B", mar(1), mar(2)));
    EXPECT_EQ(clipping.keptFilledRows(), (std::vector<qsizetype> { 0, 1, 2 }));
}

TEST(DragClipping, MapKeepsEventsTheTransformRenames)
{
    DragClipping clipping = clippingOf({ { dragging("A", mar(1), mar(2)), dragging("B", mar(1), mar(2)) } });
    // A transform may not change an identifier. For A the whole result is dropped, new title
    // included, while B takes the new title.
    clipping.mapPositionableEvents([](PositionableEvent pe) {
        if (pe.id == eid("A"))
            pe.id = eid("Z");
        pe.title = RichText::fromString(QStringLiteral("moved"));
        return pe;
    });
    EXPECT_EQ(clipping.draggedEvents()[0].title, RichText::fromString(QStringLiteral("A")));
    EXPECT_EQ(clipping.draggedEvents()[1].title, RichText::fromString(QStringLiteral("moved")));

    clipping.modifyDraggingEvents([](DraggingEvent& event) { event.initialDate = mar(9); });
    EXPECT_EQ(clipping.eventsByTrack[0][1].initialDate, mar(9));
}

TEST(DragClipping, CloneGivesFreshIdentifiersAndKeepsTheStyleSource)
{
    const auto document = TimelineDocument::build(
        [](TimelineDocument::Mutation& m) { m.addOrReplace(fixedEvent("E1", mar(1), mar(2))); });
    // With nothing to copy, no identifier is used up, as the unchanged counter shows, yet the
    // clipping is still marked as holding clones.
    DragClipping empty;
    const std::int64_t counter = document->allocatedIdCounter();
    empty.cloneEvents(*document);
    EXPECT_TRUE(empty.containsClonedEvents);
    EXPECT_EQ(document->allocatedIdCounter(), counter);

    DragClipping clipping = clippingOf({ { dragging("E1", mar(1), mar(2)) } });
    clipping.cloneEvents(*document);
    const PositionableEvent copy = clipping.draggedEvents().first();
    EXPECT_NE(copy.id, eid("E1"));
    EXPECT_TRUE(copy.id.rawValue().startsWith(QLatin1Char('E')));
    EXPECT_EQ(copy.eventStyleID(), eid("E1"));
}

class DragClippingMoveEvents : public testing::Test {
protected:
    // E1 has fixed dates and a style of its own. E2 ends by a formula four days after its start,
    // so March 3 gives an end of March 7.
    std::unique_ptr<TimelineDocument> document = TimelineDocument::build([](TimelineDocument::Mutation& m) {
        m.addOrReplace(fixedEvent("E1", mar(1), mar(5)));
        Event offset = pointEvent("E2", mar(3));
        offset.endFormula = DateFormula::adding(4, TimeUnit::day, DateFormula::eventStartDate());
        m.addOrReplace(offset);
        m.updateEventStyle(eid("E1"), [](EventStyle& style) { style.pointShapeKeepColor = true; });
    });

    // The document takes over the changed copy as a whole, under one action name. A failing
    // ASSERT_TRUE ends only this method; the calling test goes on.
    void commit(const DragClipping& clipping)
    {
        TimelineDocument copy(*document, false);
        clipping.moveEvents(copy);
        ASSERT_TRUE(document->atomicallyBecome(copy, QStringLiteral("Move Event")));
    }
    Event event(const QString& id) const { return *document->events().lookup(eid(id)); }
};

TEST_F(DragClippingMoveEvents, WritesPlainDatesForDraggedEdges)
{
    DragClipping clipping = clippingOf({ { dragging("E1", mar(1), mar(5)) } });
    clipping.modifyDraggingEvents([](DraggingEvent& e) {
        e.pe.date = mar(10);
        e.pe.end = mar(14);
    });
    commit(clipping);
    EXPECT_EQ(event("E1").dateFormula, DateFormula::fromDateValue(mar(10)));
    EXPECT_EQ(event("E1").endFormula, DateFormula::fromDateValue(mar(14)));
    EXPECT_EQ(event("E1").end, mar(14));
}

TEST_F(DragClippingMoveEvents, AnEndFormulaFollowsADraggedStart)
{
    // Only the start edge is dragged: the end formula stays and the commit
    // computes the end from the new start.
    DragClipping clipping = clippingOf({ { dragging("E2", mar(3), mar(7)) } });
    // The end in the clipping still equals the document's March 7, so it does not count as
    // dragged. Written as a fixed date it would stretch the event to six days; the formula gives
    // March 1 plus 4.
    clipping.modifyDraggingEvents([](DraggingEvent& e) { e.pe.date = mar(1); });
    commit(clipping);
    EXPECT_EQ(event("E2").endFormula, DateFormula::adding(4, TimeUnit::day, DateFormula::eventStartDate()));
    EXPECT_EQ(event("E2").date, mar(1));
    EXPECT_EQ(event("E2").end, mar(5));
}

TEST_F(DragClippingMoveEvents, AnIllFormedRangeIsLoggedAndBecomesAPoint)
{
    DragClipping clipping = clippingOf({ { dragging("E1", mar(1), mar(5)) } });
    // February 1 lies before the start on March 1. The event is still written, with its end tied
    // to the start, so the commit goes through.
    clipping.modifyDraggingEvents([](DraggingEvent& e) { e.pe.end = DateValue(2021, 2, 1); });
    const QString line = QStringLiteral("|SNO] dragged event somehow got an ill-formed date range");
    const int logged = timesLogged(line);
    commit(clipping);
    EXPECT_EQ(timesLogged(line), logged + 1);
    EXPECT_EQ(event("E1").endFormula, DateFormula::eventStartDate());
    EXPECT_EQ(event("E1").end, mar(1));
}

TEST_F(DragClippingMoveEvents, CopiesTakeTheStyleOfTheirSource)
{
    // The same event listed twice gives two clones with separate identifiers, a span and a point.
    // The identifiers are new, so the point is picked out below by its date.
    DragClipping clipping
        = clippingOf({ { dragging("E1", mar(1), mar(5)), dragging("E1", mar(8), mar(8)) } });
    clipping.cloneEvents(*document);
    // The second copy names a source without a style of its own.
    clipping.modifyDraggingEvents([](DraggingEvent& e) {
        if (e.pe.date == mar(8))
            e.pe.setEventStyleID(eid("gone"));
    });
    const QList<DragClipping::EventID> ids = clipping.draggedEventIDs();
    commit(clipping);

    const Event spanCopy = event(ids[0].rawValue());
    EXPECT_EQ(spanCopy.title.string(), QStringLiteral("E1"));
    EXPECT_EQ(spanCopy.date, mar(1));
    EXPECT_EQ(spanCopy.end, mar(5));
    EXPECT_FALSE(spanCopy.sectionID);
    EXPECT_FALSE(spanCopy.track);
    EXPECT_TRUE(document->theme().explicitEventStyle(ids[0])->pointShapeKeepColor);

    const Event pointCopy = event(ids[1].rawValue());
    EXPECT_EQ(pointCopy.endFormula, DateFormula::eventStartDate());
    EXPECT_EQ(document->theme().explicitEventStyle(ids[1]),
        document->theme().defaultEventStyle(EventDurationType::point));
}

TEST_F(DragClippingMoveEvents, EveryRowIsWrittenAndTheLastRowOfAnEventWins)
{
    // E1 is in the first and the last row; an empty row lies between.
    DragClipping clipping = clippingOf({ { dragging("E1", mar(1), mar(5)) }, {},
        { dragging("E2", mar(3), mar(7)), dragging("E1", mar(1), mar(5)) } });
    // The first row makes E1 March 2 to 5 and the last one March 2 to 9, and the later write
    // stands. E2 starts one day later, and its formula takes the end along from March 7 to 8.
    clipping.eventsByTrack[0][0].pe.date = mar(2);
    clipping.eventsByTrack[2][0].pe.date = mar(4);
    clipping.eventsByTrack[2][1].pe.date = mar(2);
    clipping.eventsByTrack[2][1].pe.end = mar(9);
    commit(clipping);
    EXPECT_EQ(event("E1").date, mar(2));
    EXPECT_EQ(event("E1").end, mar(9));
    EXPECT_EQ(event("E2").date, mar(4));
    EXPECT_EQ(event("E2").end, mar(8));
}

TEST_F(DragClippingMoveEvents, TheDocumentKeepsItsEventsWhileACopyIsMoved)
{
    // E1 is dragged twice: the second write changes the first one's event
    // where it stands, which must be the copy's own and not the document's.
    const Event before = event("E1");
    DragClipping clipping
        = clippingOf({ { dragging("E1", mar(1), mar(5)) }, { dragging("E1", mar(1), mar(5)) } });
    // The second row still starts on March 1, and that replaces the March 2 written by the first
    // row. The copy therefore ends up at March 1 to 9, not March 2 to 9.
    clipping.eventsByTrack[0][0].pe.date = mar(2);
    clipping.eventsByTrack[1][0].pe.end = mar(9);
    TimelineDocument copy(*document, false);
    clipping.moveEvents(copy);
    EXPECT_EQ(event("E1"), before);
    EXPECT_EQ(copy.events().lookup(eid("E1"))->date, mar(1));
    EXPECT_EQ(copy.events().lookup(eid("E1"))->end, mar(9));
}

TEST_F(DragClippingMoveEvents, PlaceholderIdentifiersGetFreshOnes)
{
    // A placeholder is replaced when the event is stored: the count goes from 2 to 3, and nothing
    // may be found under the old name.
    commit(clippingOf({ { dragging("*new", mar(2), mar(4)) } }));
    EXPECT_EQ(document->events().count(), 3);
    EXPECT_FALSE(document->events().contains(DragClipping::EventID(QStringLiteral("*new"))));
}

} // namespace
} // namespace vellumark
