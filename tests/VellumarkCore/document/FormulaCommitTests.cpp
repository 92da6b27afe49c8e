/*
 * Checks that events keep the days their formulas give when a document recomputes only some of
 * them. The expected days come from running DateComputer over a copy of the events. One group
 * commits an edit and undoes it, another stores several events at once and then moves today, and
 * the last test puts in events with wrong days and commits an unrelated edit. The first two groups
 * set today to 2030-06-15 themselves, so their results do not depend on the day of the run.
 */
#include "DocumentTestSupport.h"

#include <VellumarkCore/dates/DateComputer.h>

#include <gtest/gtest.h>

#include <functional>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using Mutation = TimelineDocument::Mutation;

// Events whose days come from formulas of every kind: today, two weeks
// before today, months after a named day, an end counted from the start.
void addFormulaEvents(Mutation& m)
{
    m.addOrReplace(todayEvent("T1"));
    // The day given here gives way to the formula once that is computed: with today at 2030-06-15,
    // T2 falls on 2030-06-01.
    Event before = pointEvent("T2", DateValue(2000, 1, 1));
    before.dateFormula = DateFormula::adding(-14, TimeUnit::day, DateFormula::today());
    m.addOrReplace(before);
    Event months = pointEvent("M1", DateValue(2000, 1, 1));
    months.dateFormula
        = DateFormula::adding(3, TimeUnit::month, DateFormula::fromDateValue(DateValue(2010, 5, 6)));
    m.addOrReplace(months);
    // Start and end are the same day at first; the formula then puts the end on 2011-01-11.
    Event relative = fixedEvent("R1", DateValue(2011, 1, 1), DateValue(2011, 1, 1));
    relative.endFormula = DateFormula::adding(10, TimeUnit::day, DateFormula::eventStartDate());
    m.addOrReplace(relative);
    m.addOrReplace(fixedEvent("F1", DateValue(2012, 1, 1), DateValue(2012, 2, 1)));
}

struct FormulaEditCase {
    const char* name;
    std::function<void(Mutation&)> edit;
};

class FormulaCommit : public ::testing::TestWithParam<FormulaEditCase> { };

// A commit evaluates only the formulas its edit can have changed; the days
// must still be those a computation of every formula gives, after the
// commit and after its undo.
TEST_P(FormulaCommit, GivesTheDaysOfAFullComputation)
{
    LiveDocument live;
    live.doc.update(QStringLiteral("setup"), [](Mutation& m) {
        m.updateTimeContext([](TimeContext& c) { c.today = DateValue(2030, 6, 15); });
        addFormulaEvents(m);
    });
    // The live events and time context are read anew at each call, so the result follows an edit
    // that moves today. The computation works on a copy, so a wrong day in the live document is
    // not put right but shows as a difference.
    const auto fullyComputed = [&] {
        DocumentElementCollection<Event> events = live.doc.events();
        DateComputer().computeDates(events, {}, live.doc.timeContext(), true, true);
        return listOf(events);
    };
    ASSERT_EQ(listOf(live.doc.events()), fullyComputed());
    live.forget();

    live.doc.update(QStringLiteral("Edit"), GetParam().edit);
    EXPECT_EQ(listOf(live.doc.events()), fullyComputed());
    // The call to last() below needs a non-empty list, so a commit that recorded no change ends
    // the test here.
    ASSERT_FALSE(live.changes.isEmpty());

    // The record is made from the recorded change and applied directly, without the undo manager;
    // the days must then fit the restored formulas.
    live.doc.applyUndo(live.changes.last().makeUndoRecord());
    EXPECT_EQ(listOf(live.doc.events()), fullyComputed());
}

INSTANTIATE_TEST_SUITE_P(Cases, FormulaCommit,
    ::testing::Values(FormulaEditCase { "retitle_an_event_on_today",
                          [](Mutation& m) {
                              m.updateEvent(eid("T1"),
                                  [](Event& e) { e.title = RichText::fromString(QStringLiteral("Now")); });
                          } },
        FormulaEditCase { "change_the_day_a_formula_names",
            [](Mutation& m) {
                m.updateEvent(eid("M1"), [](Event& e) {
                    // Three months after January 31 falls in April, which has no 31st, so this
                    // also covers a day the target month lacks.
                    e.dateFormula = DateFormula::adding(
                        3, TimeUnit::month, DateFormula::fromDateValue(DateValue(2015, 1, 31)));
                });
            } },
        FormulaEditCase { "move_the_start_an_end_counts_from",
            [](Mutation& m) {
                // Only the start is edited, yet the end must follow: ten days after 2020-02-20 is
                // 2020-03-01, as that February has 29 days.
                m.updateEvent(eid("R1"), [](Event& e) { e.setFixedStart(DateValue(2020, 2, 20)); });
            } },
        FormulaEditCase { "turn_a_fixed_event_into_one_on_today",
            [](Mutation& m) {
                m.updateEvent(eid("F1"), [](Event& e) { e.dateFormula = DateFormula::today(); });
            } },
        FormulaEditCase { "move_today",
            [](Mutation& m) {
                // No event is edited, but T1 must go to 2031-01-02 and T2 to 2030-12-19, 14 days
                // earlier.
                m.updateTimeContext([](TimeContext& c) { c.today = DateValue(2031, 1, 2); });
            } },
        FormulaEditCase { "add_an_event_on_today", [](Mutation& m) { m.addOrReplace(todayEvent("T9")); } },
        FormulaEditCase { "set_a_day_against_its_formula",
            [](Mutation& m) {
                // Only the stored days are written; the formulas stay, and the full computation
                // decides which days stand.
                m.updateEvent(eid("F1"), [](Event& e) { e.date = DateValue(1999, 1, 1); });
                m.updateEvent(eid("T2"), [](Event& e) { e.end = DateValue(1999, 1, 1); });
            } },
        FormulaEditCase { "store_a_track_on_every_event",
            [](Mutation& m) {
                QList<Event> events = listOf(m.doc().events());
                for (Event& event : events)
                    event.track = 3;
                m.addOrReplace(events);
            } },
        FormulaEditCase { "shift_every_event",
            [](Mutation& m) {
                m.transformEvents([](Event e) {
                    // The old formula is wrapped, not replaced: T2 becomes today less 14 days plus
                    // 1, so 2030-06-02, and the end of R1 counts from a start one day later.
                    e.dateFormula = DateFormula::adding(1, TimeUnit::day, e.dateFormula);
                    return e;
                });
            } }),
    [](const auto& info) { return std::string(info.param.name); });

struct BulkStoreCase {
    const char* name;
    std::function<QList<Event>()> events;

    // Without this, gtest would print the parameter as raw bytes.
    friend void PrintTo(const BulkStoreCase& c, std::ostream* out) { *out << c.name; }
};

class BulkFormulaStore : public ::testing::TestWithParam<BulkStoreCase> { };

// Events stored together on a document edited in place: which of them follow
// today is settled by the version the document keeps of each, so that a new
// today moves exactly those.
TEST_P(BulkFormulaStore, ANewTodayMovesTheEventsThatFollowIt)
{
    TimelineDocument doc;
    Mutation m(doc);
    m.updateTimeContext([](TimeContext& c) { c.today = DateValue(2030, 6, 15); });
    m.addOrReplace(todayEvent("T1"));
    // Enough fixed events that only the events following today are evaluated.
    for (int i = 1; i <= 12; ++i)
        m.addOrReplace(
            fixedEvent(QStringLiteral("F%1").arg(i), DateValue(2012, i, 1), DateValue(2012, i, 2)));
    m.addOrReplace(GetParam().events());

    TimeContext later = doc.timeContext();
    later.today = DateValue(2031, 1, 2);
    doc.refreshAfterDateChange(later);

    // The copy is taken after the refresh, so an event the refresh passed over still has its old
    // day here; the computation then moves it and the comparison fails.
    DocumentElementCollection<Event> expected = doc.events();
    DateComputer().computeDates(expected, {}, later, true, true);
    EXPECT_EQ(listOf(doc.events()), listOf(expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, BulkFormulaStore,
    ::testing::Values(BulkStoreCase { "fixed_then_on_today",
                          [] {
                              // F1 is in the document already, and the list names it twice, first
                              // fixed and then on today.
                              return QList<Event> { fixedEvent(QStringLiteral("F1"), DateValue(2013, 1, 1),
                                                        DateValue(2013, 1, 2)),
                                  todayEvent(QStringLiteral("F1")) };
                          } },
        BulkStoreCase { "leaves_today_and_comes_back",
            [] {
                return QList<Event> { pointEvent(QStringLiteral("T1"), DateValue(2001, 1, 1)),
                    todayEvent(QStringLiteral("T1")) };
            } },
        BulkStoreCase { "placeholder_on_today",
            [] {
                return QList<Event> { todayEvent(QStringLiteral("*new")), todayEvent(QString()),
                    fixedEvent(QStringLiteral("F2"), DateValue(2014, 1, 1), DateValue(2014, 1, 2)) };
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// Events whose stored days do not follow their formulas (put in whole, not
// committed): the next commit brings every one of them up to date, whatever
// it edits.
TEST(FormulaCommit, EventsSetWholeAreAllComputedByTheNextCommit)
{
    LiveDocument live;
    live.doc.update(QStringLiteral("setup"), [](Mutation& m) { addFormulaEvents(m); });
    QHash<EventID, Event> stale;
    for (const Event& event : live.doc.events().inOrder()) {
        Event moved = event;
        moved.date = DateValue(1900, 1, 1);
        moved.end = DateValue(1900, 1, 1);
        stale.insert(moved.id, moved);
    }
    live.doc.setEvents(stale);
    live.doc.update(QStringLiteral("Edit"), [](Mutation& m) {
        // The title touches no date, so T1 and M1 can only be right if the commit also computes
        // events it did not edit.
        m.updateEvent(eid("F1"), [](Event& e) { e.title = RichText::fromString(QStringLiteral("F")); });
    });
    // This test sets no today of its own, so T1 is compared with the document's. M1 is three
    // months after 2010-05-06.
    EXPECT_EQ(live.doc.events().lookup(eid("T1"))->date, live.doc.timeContext().today);
    EXPECT_EQ(live.doc.events().lookup(eid("M1"))->date, DateValue(2010, 8, 6));
}

} // namespace
} // namespace vellumark
