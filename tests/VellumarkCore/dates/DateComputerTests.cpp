/*
 * Events carry formulas for their start and end beside the days last worked out from them, and
 * these checks cover bringing the days up to date. computeDates evaluates all events or just those
 * that may have changed, stores the days in the collection and, in the second mode, returns the
 * events before and after. evaluateCandidateDates works out the same kind of change from a
 * collection it does not alter. Today is 2020-05-10 throughout, and most events start with
 * outdated days so that an evaluation shows. When a formula fails, the collection must stay as it
 * was.
 */
#include "VellumarkCore/dates/DatePrinting.h"
#include "VellumarkCore/dates/FormulaSamples.h"

#include <VellumarkCore/dates/CandidateDates.h>
#include <VellumarkCore/dates/DateComputer.h>
#include <VellumarkCore/dates/DateFormulaError.h>
#include <VellumarkCore/time/TimeContext.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using Events = DocumentElementCollection<Event>;
using ID = DocumentElementID<Event>;

DateFormula fixed(DateValue d)
{
    return DateFormula::fromDateValue(d);
}

// An event with stale days: the days it holds are not its formulas' values.
Event event(const char* id, DateFormula startFormula, DateFormula endFormula)
{
    return Event { .id = ID(QString::fromUtf8(id)),
        .dateFormula = std::move(startFormula),
        .date = DateValue(1900, 1, 1),
        .endFormula = std::move(endFormula),
        .end = DateValue(1900, 1, 1) };
}

// The collection sorts what is inserted, so the order of the arguments does not show in the
// result.
Events collectionOf(std::initializer_list<Event> events)
{
    Events collection;
    for (const Event& e : events)
        collection.insertOrReplace(e);
    return collection;
}

class DateComputerTest : public ::testing::Test {
protected:
    // The two flags at the end of computeDates are, in this order, whether an end before its start
    // is repaired and whether all events are recomputed.
    DateComputer computer;
    TimeContext context = contextWithToday(DateValue(2020, 5, 10));
};

// All three events are stored on the same outdated day, so the new starts alone decide the order:
// 2019-05-10 for E2, 2020-01-01 for E3 and 2021-01-01 for E1.
TEST_F(DateComputerTest, AllEventsModeEvaluatesEverythingAndReordersByNewDays)
{
    Events events = collectionOf({
        event("E1", fixed(DateValue(2021, 1, 1)), add(1, TimeUnit::week, start)),
        event("E2", add(-1, TimeUnit::year, today), start),
        event("E3", fixed(DateValue(2020, 1, 1)), fixed(DateValue(2020, 3, 1))),
    });
    // In this mode the change is empty although every event gets new days, so an empty change does
    // not mean that nothing moved.
    const auto change = computer.computeDates(events, {}, context, true, true);
    EXPECT_TRUE(change.isEmpty());

    ASSERT_EQ(events.count(), 3);
    EXPECT_EQ(events.inOrder()[0].id, ID("E2"));
    EXPECT_EQ(events.inOrder()[1].id, ID("E3"));
    EXPECT_EQ(events.inOrder()[2].id, ID("E1"));
    EXPECT_EQ(events.lookup(ID("E1"))->date, DateValue(2021, 1, 1));
    // The end is counted from the start just computed, January 1 plus a week, and not from the
    // stored day in 1900.
    EXPECT_EQ(events.lookup(ID("E1"))->end, DateValue(2021, 1, 8));
    EXPECT_EQ(events.lookup(ID("E2"))->date, DateValue(2019, 5, 10));
    EXPECT_EQ(events.lookup(ID("E2"))->end, DateValue(2019, 5, 10));
    EXPECT_EQ(events.lookup(ID("E3"))->end, DateValue(2020, 3, 1));
}

TEST_F(DateComputerTest, AllEventsModeKeepsAnOrderThatStillHolds)
{
    // Only ends move: the order stays, and the collection is what inserting
    // the evaluated events one by one makes.
    Event first = event("E1", fixed(DateValue(2020, 1, 1)), add(1, TimeUnit::week, start));
    // The stored starts are set to what their formulas give, which leaves just the ends outdated.
    first.date = DateValue(2020, 1, 1);
    Event second = event("E2", fixed(DateValue(2020, 1, 1)), add(2, TimeUnit::day, today));
    second.date = DateValue(2020, 1, 1);
    // E1 and E2 start on the same day, where the identifier would put E1 first. The track puts E2
    // first instead, so an order rebuilt without regard to tracks would be noticed.
    second.track = 3;
    Event third = event("E3", fixed(DateValue(2021, 6, 1)), start);
    third.date = DateValue(2021, 6, 1);
    Events events = collectionOf({ third, second, first });

    computer.computeDates(events, {}, context, true, true);

    first.end = DateValue(2020, 1, 8);
    second.end = DateValue(2020, 5, 12);
    third.end = DateValue(2021, 6, 1);
    // Comparing with a collection built from scratch also covers the order, which the mode may
    // keep here without sorting again.
    EXPECT_EQ(events, collectionOf({ first, second, third }));
    ASSERT_EQ(events.count(), 3);
    EXPECT_EQ(events.inOrder()[0].id, ID("E2")); // its track comes before none
    EXPECT_EQ(events.inOrder()[2].id, ID("E3"));
}

TEST_F(DateComputerTest, IncrementalModeEvaluatesOnlyEventsThatMayHaveChanged)
{
    const Event fixedSpan = event("E1", fixed(DateValue(2020, 1, 1)), fixed(DateValue(2020, 2, 1)));
    const Event weekAfterStart = event("E2", fixed(DateValue(2020, 1, 1)), add(1, TimeUnit::week, start));
    const Event endsAfterToday = event("E3", fixed(DateValue(2020, 1, 1)), add(1, TimeUnit::day, today));
    const Event startsToday = event("E4", today, start);
    Events events = collectionOf({ fixedSpan, weekAfterStart, endsAfterToday, startsToday });

    // No event is named as changed, so just the two that depend on today are evaluated: E3 through
    // its end and E4 through its start.
    const auto change = computer.computeDates(events, {}, context, true, false);

    // Fixed starts with fixed or start-based ends keep their (stale) days.
    EXPECT_EQ(events.lookup(ID("E1")), fixedSpan);
    // A week after its start would be 2020-01-08, yet the end stays in 1900. This mode takes days
    // that do not depend on today as current, so an event whose formulas were edited has to be
    // named in the set of changed identifiers.
    EXPECT_EQ(events.lookup(ID("E2")), weekAfterStart);
    EXPECT_EQ(events.lookup(ID("E3"))->end, DateValue(2020, 5, 11));
    EXPECT_EQ(events.lookup(ID("E4"))->date, DateValue(2020, 5, 10));

    // Sizes and membership are checked separately, which leaves the order within the two lists
    // open.
    EXPECT_EQ(change.old.size(), 2);
    EXPECT_EQ(change.new_.size(), 2);
    EXPECT_TRUE(change.old.contains(endsAfterToday));
    EXPECT_TRUE(change.old.contains(startsToday));
    EXPECT_TRUE(change.new_.contains(*events.lookup(ID("E3"))));
    EXPECT_TRUE(change.new_.contains(*events.lookup(ID("E4"))));
}

TEST_F(DateComputerTest, IncrementalModeEvaluatesChangedEventsAndReportsOnlyChangedDays)
{
    Event upToDate = event("E1", fixed(DateValue(2020, 1, 1)), add(1, TimeUnit::week, start));
    upToDate.date = DateValue(2020, 1, 1);
    upToDate.end = DateValue(2020, 1, 8);
    const Event stale = event("E2", fixed(DateValue(2020, 1, 1)), add(1, TimeUnit::week, start));
    Events events = collectionOf({ upToDate, stale });

    // E1 is evaluated but comes out with the days it already has, so it is not reported. E9 is not
    // in the collection and is passed over without an error.
    const auto change = computer.computeDates(events, { ID("E1"), ID("E2"), ID("E9") }, context, true, false);

    EXPECT_EQ(change.old, QList<Event> { stale });
    ASSERT_EQ(change.new_.size(), 1);
    EXPECT_EQ(change.new_[0].id, ID("E2"));
    EXPECT_EQ(change.new_[0].end, DateValue(2020, 1, 8));
    EXPECT_EQ(events.lookup(ID("E1")), upToDate);
    // The event moved from 1900 to 2020, after E1, which sorts first on the
    // same day by its identifier.
    EXPECT_EQ(events.inOrder()[1].id, ID("E2"));
}

// The events are given by their identifiers. The changed ones need not be among the candidates,
// and those outside must have no effect.
struct CandidatesCase {
    const char* name;
    QList<const char*> candidates;
    QList<const char*> changed;
};

class EvaluatingCandidates : public ::testing::TestWithParam<CandidatesCase> { };

// Evaluating candidates in place must give the change the incremental mode
// gives on a collection of those candidates alone.
TEST_P(EvaluatingCandidates, GivesTheChangeOfTheCandidatesAlone)
{
    const TimeContext context = contextWithToday(DateValue(2020, 5, 10));
    Event upToDate = event("E1", fixed(DateValue(2020, 1, 1)), add(1, TimeUnit::week, start));
    upToDate.date = DateValue(2020, 1, 1);
    upToDate.end = DateValue(2020, 1, 8);
    // The end formula gives May 7, before the start on May 10, so it is repaired to the start. The
    // stored days already match the repaired event, which means that the formula is all that
    // changes. E6 has the same formulas but outdated days.
    Event repairedInPlace = event("E5", fixed(DateValue(2020, 5, 10)), add(-3, TimeUnit::day, start));
    repairedInPlace.date = DateValue(2020, 5, 10);
    repairedInPlace.end = DateValue(2020, 5, 10);
    // E7 has the formulas of E4 and differs by its track, so two events that move to the same day
    // still have a definite order.
    Event onTrack = event("E7", today, start);
    onTrack.track = 2;
    const Events events = collectionOf({ upToDate,
        event("E2", fixed(DateValue(2020, 1, 1)), add(1, TimeUnit::week, start)),
        event("E3", fixed(DateValue(2020, 1, 1)), add(1, TimeUnit::day, today)), event("E4", today, start),
        repairedInPlace, event("E6", fixed(DateValue(2020, 5, 10)), add(-3, TimeUnit::day, start)), onTrack,
        event("E8", fixed(DateValue(2019, 1, 1)), fixed(DateValue(2019, 2, 1))) });
    const auto idsOf = [](const QList<const char*>& names) {
        QSet<ID> ids;
        for (const char* name : names)
            ids.insert(ID(QString::fromUtf8(name)));
        return ids;
    };
    const QSet<ID> candidates = idsOf(GetParam().candidates);
    const QSet<ID> changed = idsOf(GetParam().changed);

    // The reference collection holds just the candidates that exist; an identifier such as E9
    // finds nothing and is left out.
    QHash<ID, Event> alone;
    for (const ID& id : candidates) {
        if (const std::optional<Event> stored = events.lookup(id))
            alone.insert(id, *stored);
    }
    Events subset(alone);
    const auto expected = DateComputer().computeDates(subset, changed, context, true, false);

    // The events are const here, so the change has to be worked out without storing the new days
    // first.
    EXPECT_EQ(evaluateCandidateDates(events, candidates, changed, context, true), expected);
}

// In the third case E2 and E8 do not depend on today and are evaluated because they are named as
// changed. In the last one E2 is named too but is no candidate, so E3 alone may appear in the
// change.
INSTANTIATE_TEST_SUITE_P(Cases, EvaluatingCandidates,
    ::testing::Values(
        CandidatesCase { "every_event_none_changed", { "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8" }, {} },
        CandidatesCase { "every_event_all_changed", { "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8" },
            { "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8" } },
        CandidatesCase { "fixed_days_only_when_changed", { "E1", "E2", "E8" }, { "E2", "E8" } },
        CandidatesCase { "absent_identifiers_skipped", { "E9", "E4", "E6" }, { "E9", "E6" } },
        CandidatesCase { "changed_outside_the_candidates", { "E3" }, { "E2", "E3" } }),
    [](const ::testing::TestParamInfo<CandidatesCase>& info) { return std::string(info.param.name); });

TEST_F(DateComputerTest, EvaluatingCandidatesReportsAFormulaThatCannotBeEvaluated)
{
    const Events events
        = collectionOf({ event("E1", today, start), event("E2", add(1, TimeUnit::day, start), start) });
    // The start of E2 refers to the start itself and so has no value to build on. Repairing is
    // switched on and does not help, since it deals with ends.
    EXPECT_THROW(evaluateCandidateDates(events, { ID("E1"), ID("E2") }, {}, context, true), DateFormulaError);
    const Event backwards = event("E3", fixed(DateValue(2020, 5, 10)), add(-3, TimeUnit::day, start));
    // Here repairing is off, so the end on May 7 before the start on May 10 is an error. E3 must
    // be named as changed, because neither of its formulas depends on today and it would not be
    // evaluated otherwise.
    EXPECT_THROW(
        evaluateCandidateDates(collectionOf({ backwards }), { ID("E3") }, { ID("E3") }, context, false),
        DateFormulaError);
}

struct FirstFailureCase {
    const char* name;
    // The stored start days of the two failing events: the earlier one is
    // first in the collection's order.
    DateValue selfReferencingDay;
    DateValue outOfRangeDay;
    DateFormulaError::Case expected;

    // GoogleTest finds this function by the type of its argument and prints the name of the case
    // instead of its raw bytes.
    friend void PrintTo(const FirstFailureCase& c, std::ostream* out) { *out << c.name; }
};

class EvaluatingCandidatesFailure : public ::testing::TestWithParam<FirstFailureCase> { };

// Among many candidates, two fail in different ways: the error reported is
// the one of the first failing event in the collection's order, whatever
// order the candidates come in.
TEST_P(EvaluatingCandidatesFailure, ReportsTheFirstFailingEventInOrder)
{
    const TimeContext context = contextWithToday(DateValue(2020, 5, 10));
    Events events;
    QSet<ID> candidates;
    // The good events surround the failing ones in the candidate set, whose own order is
    // arbitrary, so going by the order of the set would be unlikely to pass. Their days run over
    // January 1 to 28 in 1950, after both failing events.
    for (int i = 0; i < 40; ++i) {
        // The bytes from toUtf8 live until the end of this statement, which is enough because the
        // helper makes its own string from them.
        Event good = event(QStringLiteral("G%1").arg(i).toUtf8().constData(), today, start);
        good.date = good.end = DateValue(1950, 1, 1 + i % 28);
        events.insertOrReplace(good);
        candidates.insert(good.id);
    }
    // S fails because its start is based on itself, R because its day is far out of range. The two
    // error cases differ, so the one caught tells which event was reported.
    Event selfReferencing = event("S", add(1, TimeUnit::day, start), start);
    selfReferencing.date = selfReferencing.end = GetParam().selfReferencingDay;
    Event outOfRange = event("R", add(999999999999999, TimeUnit::day, today), start);
    outOfRange.date = outOfRange.end = GetParam().outOfRangeDay;
    for (const Event& failing : { selfReferencing, outOfRange }) {
        events.insertOrReplace(failing);
        candidates.insert(failing.id);
    }
    try {
        evaluateCandidateDates(events, candidates, {}, context, true);
        ADD_FAILURE() << "no error thrown";
    } catch (const DateFormulaError& error) {
        EXPECT_EQ(error.errorCase(), GetParam().expected);
    }
}

// The two cases swap the stored days. By identifier R would come first in both, so passing both
// takes the order by day.
INSTANTIATE_TEST_SUITE_P(Cases, EvaluatingCandidatesFailure,
    ::testing::Values(FirstFailureCase { "start_reference_first", DateValue(1901, 1, 1),
                          DateValue(1902, 1, 1), DateFormulaError::Case::invalidEventStartDateReference },
        FirstFailureCase { "out_of_range_first", DateValue(1902, 1, 1), DateValue(1901, 1, 1),
            DateFormulaError::Case::evaluationYieldsDateOutOfRange }),
    [](const ::testing::TestParamInfo<FirstFailureCase>& info) { return std::string(info.param.name); });

TEST_F(DateComputerTest, AStartBasedOnItselfFailsInEveryModeAndChangesNothing)
{
    const Event good = event("E1", today, start);
    const Event selfReferencing = event("E2", add(1, TimeUnit::day, start), start);
    // Neither flag may matter: a start without a value can be neither repaired nor skipped in any
    // of the four combinations.
    for (const bool recomputesAll : { true, false }) {
        for (const bool repairs : { true, false }) {
            Events events = collectionOf({ good, selfReferencing });
            const Events before = events;
            try {
                computer.computeDates(events, { ID("E1"), ID("E2") }, context, repairs, recomputesAll);
                ADD_FAILURE() << "no error thrown";
            } catch (const DateFormulaError& error) {
                EXPECT_EQ(error.errorCase(), DateFormulaError::Case::invalidEventStartDateReference);
            }
            // E1 could be evaluated and would move to 2020-05-10. That it stays put shows that no
            // day is stored until all the evaluations have succeeded.
            EXPECT_EQ(events, before);
        }
    }
}

TEST_F(DateComputerTest, AnEndBeforeItsStartIsRepairedOrReported)
{
    const Event backwards = event("E1", fixed(DateValue(2020, 5, 10)), add(-3, TimeUnit::day, start));

    Events repaired = collectionOf({ backwards });
    // With repair the end formula itself is replaced by the start, not just the day it gives, so
    // the event becomes a point on May 10.
    const auto change = computer.computeDates(repaired, { ID("E1") }, context, true, false);
    const Event result = *repaired.lookup(ID("E1"));
    EXPECT_TRUE(result.endFormula == start);
    EXPECT_EQ(result.date, DateValue(2020, 5, 10));
    EXPECT_EQ(result.end, DateValue(2020, 5, 10));
    EXPECT_EQ(change.new_, QList<Event> { result });

    Events reported = collectionOf({ backwards });
    try {
        // The same event with repair off: three days before May 10 is May 7, and that is reported
        // instead of stored.
        computer.computeDates(reported, { ID("E1") }, context, false, false);
        ADD_FAILURE() << "no error thrown";
    } catch (const DateFormulaError& error) {
        EXPECT_EQ(error.errorCase(), DateFormulaError::Case::evaluationYieldsEndBeforeStart);
    }
    EXPECT_EQ(reported, collectionOf({ backwards }));
}

TEST_F(DateComputerTest, ARepairedEndIsStoredEvenWhenTheDaysStayTheSame)
{
    // The days already read as a point on the start, so only the end formula
    // changes when the backwards end is repaired.
    Event backwards = event("E1", fixed(DateValue(2020, 5, 10)), add(-3, TimeUnit::day, start));
    backwards.date = DateValue(2020, 5, 10);
    backwards.end = DateValue(2020, 5, 10);
    Events events = collectionOf({ backwards });

    const auto change = computer.computeDates(events, { ID("E1") }, context, true, false);

    EXPECT_TRUE(events.lookup(ID("E1"))->endFormula == start);
    // Both lists hold whole events, the old one with its backwards formula and the new one with
    // the repaired one. A comparison of the days alone would find no change here and lose the
    // repair.
    EXPECT_EQ(change.old, QList<Event> { backwards });
    EXPECT_EQ(change.new_, QList<Event> { *events.lookup(ID("E1")) });
}

TEST_F(DateComputerTest, AnAbsurdCountFromAFileIsAnErrorThatLeavesTheDaysAlone)
{
    // The count is far beyond the range of days, so the addition must end in an error and not wrap
    // round to some day that looks valid.
    Events events = collectionOf({ event("E1", add(999999999999999, TimeUnit::day, today), start) });
    const Events before = events;
    try {
        computer.computeDates(events, {}, context, true, true);
        ADD_FAILURE() << "no error thrown";
    } catch (const DateFormulaError& error) {
        EXPECT_EQ(error.errorCase(), DateFormulaError::Case::evaluationYieldsDateOutOfRange);
    }
    EXPECT_EQ(events, before);
}

} // namespace
} // namespace vellumark
