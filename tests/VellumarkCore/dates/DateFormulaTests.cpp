#include "VellumarkCore/dates/DatePrinting.h"
#include "VellumarkCore/dates/FormulaSamples.h"
#include "VellumarkCore/dates/InEachTimeZone.h"
#include "VellumarkCore/dates/MainStringsTable.h"

#include <VellumarkCore/dates/DateFormula.h>
#include <VellumarkCore/dates/DateFormulaError.h>
#include <VellumarkCore/time/TimeContext.h>

#include <gtest/gtest.h>

#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

DateFormula fixed(int y, int m, int d)
{
    return DateFormula::fromDateValue(DateValue(y, m, d));
}

DateFormulaError::Case errorOf(
    const DateFormula& formula, const TimeContext& context, std::optional<DateValue> s)
{
    try {
        formula.evaluate(context, s);
    } catch (const DateFormulaError& error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "no error thrown";
    return {};
}

TEST(DateFormula, SimplifiedDropsZeroLayersAndMergesTheOutermostRun)
{
    const DateFormula x = fixed(2020, 1, 1);
    const std::pair<DateFormula, DateFormula> cases[] = {
        { add(0, TimeUnit::day, add(0, TimeUnit::month, today)), today },
        { add(2, TimeUnit::week, add(-2, TimeUnit::week, start)), start },
        { add(1, TimeUnit::day, add(1, TimeUnit::month, start)),
            add(1, TimeUnit::day, add(1, TimeUnit::month, start)) },
        { add(3, TimeUnit::day, add(4, TimeUnit::day, add(5, TimeUnit::day, x))), add(12, TimeUnit::day, x) },
        // Deeper layers are not examined.
        { add(1, TimeUnit::month, add(0, TimeUnit::day, x)),
            add(1, TimeUnit::month, add(0, TimeUnit::day, x)) },
        { add(0, TimeUnit::day, add(2, TimeUnit::week, add(-2, TimeUnit::week, add(1, TimeUnit::day, x)))),
            add(1, TimeUnit::day, x) },
        { x, x },
    };
    for (const auto& [formula, expected] : cases)
        EXPECT_TRUE(formula.simplified() == expected);
}

TEST(DateFormula, SimplifiedKeepsLayersWhoseCountsDoNotAddUp)
{
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    const DateFormula overflowing = add(max, TimeUnit::day, add(1, TimeUnit::day, today));
    EXPECT_TRUE(overflowing.simplified() == overflowing);
    EXPECT_TRUE(add(max, TimeUnit::day, add(-1, TimeUnit::day, today)).simplified()
        == add(max - 1, TimeUnit::day, today));
}

TEST(DateFormula, EqualityIsStructural)
{
    EXPECT_TRUE(add(1, TimeUnit::day, today) == add(1, TimeUnit::day, today));
    EXPECT_FALSE(add(1, TimeUnit::day, today) == add(1, TimeUnit::month, today));
    EXPECT_FALSE(add(0, TimeUnit::day, today) == today);
    EXPECT_FALSE(today == start);
    EXPECT_FALSE(fixed(2020, 1, 1) == fixed(2020, 1, 2));
    EXPECT_TRUE(fixed(2020, 1, 1) == fixed(2020, 1, 1));
    EXPECT_FALSE(add(1, TimeUnit::day, fixed(2020, 1, 1)) == add(1, TimeUnit::day, fixed(2020, 1, 2)));
}

TEST(DateFormula, ContainsLooksThroughTheChainOfAdditions)
{
    EXPECT_FALSE(add(1, TimeUnit::week, start).contains(today));
    EXPECT_TRUE(add(1, TimeUnit::week, add(-1, TimeUnit::day, today)).contains(today));
    EXPECT_TRUE(
        add(1, TimeUnit::week, add(-1, TimeUnit::day, today)).contains(add(-1, TimeUnit::day, today)));
    EXPECT_FALSE(
        add(1, TimeUnit::week, add(-1, TimeUnit::day, today)).contains(add(1, TimeUnit::week, today)));
    EXPECT_TRUE(today.contains(today));
    EXPECT_FALSE(fixed(2020, 1, 1).contains(fixed(2020, 1, 2)));
}

TEST(DateFormula, KnowsWhetherItIsBasedOnTheEventStart)
{
    EXPECT_TRUE(start.isBasedOnEventStart());
    EXPECT_TRUE(add(1, TimeUnit::day, add(2, TimeUnit::month, start)).isBasedOnEventStart());
    EXPECT_FALSE(add(1, TimeUnit::day, today).isBasedOnEventStart());
    EXPECT_FALSE(fixed(2020, 1, 1).isBasedOnEventStart());
}

TEST(DateFormula, DateValueReadsOnlyFixedDaysAndWritingReplacesTheFormula)
{
    EXPECT_EQ(add(1, TimeUnit::day, fixed(2020, 1, 1)).dateValue(), std::nullopt);
    EXPECT_EQ(fixed(2020, 1, 1).dateValue(), DateValue(2020, 1, 1));
    EXPECT_TRUE(fixed(2020, 1, 1).isDateValue());
    EXPECT_FALSE(add(1, TimeUnit::day, fixed(2020, 1, 1)).isDateValue());

    DateFormula formula = today;
    formula.setDateValue(DateValue(2021, 5, 6));
    EXPECT_TRUE(formula == fixed(2021, 5, 6));
    formula.setDateValue(std::nullopt);
    EXPECT_TRUE(formula == fixed(2021, 5, 6));
}

TEST(DateFormula, AsAddingGivesTheOutermostLayer)
{
    const auto parts = add(3, TimeUnit::week, add(1, TimeUnit::day, start)).asAdding();
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->count, 3);
    EXPECT_EQ(parts->unit, TimeUnit::week);
    EXPECT_TRUE(parts->to == add(1, TimeUnit::day, start));
    EXPECT_EQ(today.asAdding(), std::nullopt);
    EXPECT_EQ(today.formulaCase(), DateFormula::Case::today);
}

// Copies share their additions until one changes: taking a formula apart,
// simplifying it or adding to a copy leaves the formula and its copies as
// they were.
TEST(DateFormula, CopiesKeepTheirAdditionsWhenAnotherChanges)
{
    const DateFormula original = add(2, TimeUnit::day, add(3, TimeUnit::day, add(1, TimeUnit::week, start)));
    const DateFormula copy = original;
    EXPECT_TRUE(original.simplified() == add(5, TimeUnit::day, add(1, TimeUnit::week, start)));
    EXPECT_TRUE(original.asAdding()->to == add(3, TimeUnit::day, add(1, TimeUnit::week, start)));
    const DateFormula longer = DateFormula::adding(4, TimeUnit::month, copy);
    for (const DateFormula* formula : { &original, &copy }) {
        ASSERT_EQ(formula->nestingDepth(), 3);
        EXPECT_EQ(formula->additions().back().count, 2);
        EXPECT_EQ(formula->additions().front().unit, TimeUnit::week);
    }
    EXPECT_EQ(longer.nestingDepth(), 4);
    EXPECT_EQ(longer.additions().back().unit, TimeUnit::month);
}

TEST(DateFormula, EvaluatesWithTheContextsTodayAndTheEventStart)
{
    test::inEachTimeZone([] {
        const TimeContext context = contextWithToday(DateValue(2020, 1, 31));
        EXPECT_EQ(today.evaluate(context, std::nullopt), DateValue(2020, 1, 31));
        EXPECT_EQ(add(1, TimeUnit::month, today).evaluate(context, std::nullopt), DateValue(2020, 2, 29));
        EXPECT_EQ(add(1, TimeUnit::day, add(1, TimeUnit::month, today)).evaluate(context, std::nullopt),
            DateValue(2020, 3, 1));
        EXPECT_EQ(start.evaluate(context, DateValue(1582, 10, 4)), DateValue(1582, 10, 4));
        EXPECT_EQ(
            add(1, TimeUnit::day, start).evaluate(context, DateValue(1582, 10, 4)), DateValue(1582, 10, 15));
        EXPECT_EQ(fixed(-44, 3, 15).evaluate(context, std::nullopt), DateValue(-44, 3, 15));
        EXPECT_EQ(
            errorOf(start, context, std::nullopt), DateFormulaError::Case::invalidEventStartDateReference);
    });
}

TEST(DateFormula, AHugeCountIsAnErrorNotAHang)
{
    const TimeContext context = contextWithToday(DateValue(2020, 1, 1));
    for (const TimeUnit unit :
        { TimeUnit::day, TimeUnit::week, TimeUnit::month, TimeUnit::quarter, TimeUnit::year }) {
        SCOPED_TRACE(stringified(unit).toStdString());
        EXPECT_EQ(errorOf(add(999999999999999, unit, today), context, std::nullopt),
            DateFormulaError::Case::evaluationYieldsDateOutOfRange);
        EXPECT_EQ(errorOf(add(-999999999999999, unit, today), context, std::nullopt),
            DateFormulaError::Case::evaluationYieldsDateOutOfRange);
        EXPECT_EQ(errorOf(add(std::numeric_limits<std::int64_t>::min(), unit, today), context, std::nullopt),
            DateFormulaError::Case::evaluationYieldsDateOutOfRange);
    }
    // A large count that stays within the years of a date is fine.
    const DateValue far = add(5000000000, TimeUnit::day, fixed(0, 1, 1)).evaluate(context, std::nullopt);
    EXPECT_EQ(context.unitsBetween(TimeUnit::day, DateValue(0, 1, 1), far), 5000000000);
}

TEST(DateFormula, AVeryDeepChainIsHandledWithoutRecursion)
{
    // Far deeper than any stack would take one frame per layer.
    constexpr int depth = 1000000;
    DateFormula formula = today;
    for (int i = 0; i < depth; ++i)
        formula = DateFormula::adding(
            i % 2 == 0 ? 1 : -1, i % 3 == 0 ? TimeUnit::day : TimeUnit::week, std::move(formula));
    EXPECT_EQ(formula.nestingDepth(), depth);
    DateFormula other = today;
    for (int i = 0; i < depth; ++i)
        other = DateFormula::adding(
            i % 2 == 0 ? 1 : -1, i % 3 == 0 ? TimeUnit::day : TimeUnit::week, std::move(other));
    EXPECT_TRUE(other == formula);
    EXPECT_TRUE(formula.contains(today));
    EXPECT_FALSE(formula.isBasedOnEventStart());
    const TimeContext context = contextWithToday(DateValue(2020, 1, 1));
    EXPECT_NO_THROW(formula.evaluate(context, std::nullopt));
    EXPECT_EQ(formula.simplified().nestingDepth(), depth);
}

TEST(DateFormula, DayAfterAndDayBeforeMoveFixedDaysWithinTheirPrecisionZone)
{
    test::inEachTimeZone([] {
        TimeContext context = contextWithToday(DateValue(2020, 1, 1));
        EXPECT_TRUE(fixed(2020, 5, 31).dayAfter(context) == fixed(2020, 6, 1));
        EXPECT_TRUE(fixed(2020, 6, 1).dayBefore(context) == fixed(2020, 5, 31));
        EXPECT_TRUE(fixed(1582, 10, 4).dayAfter(context) == fixed(1582, 10, 15));
        EXPECT_TRUE(add(-1, TimeUnit::day, today).dayAfter(context) == today);
        EXPECT_TRUE(start.dayBefore(context) == add(-1, TimeUnit::day, start));
        EXPECT_TRUE(fixed(2020, 6, 1).dayBefore(context, DateValueRole::startOfSpan) == fixed(2020, 6, 1));
        EXPECT_TRUE(fixed(2020, 6, 1).dayAfter(context, DateValueRole::pointInTime) == fixed(2020, 6, 1));
        EXPECT_TRUE(fixed(2020, 6, 1).dayBefore(context, DateValueRole::endOfSpan) == fixed(2020, 5, 31));

        // Outside the day-precise zone a day stands for its year.
        context.bounds
            = TimeBounds(TimeBounds::widestYearRange, TimeBounds::PrecisionMode::noDatePreciseZone());
        EXPECT_TRUE(fixed(1800, 5, 17).dayAfter(context) == fixed(1801, 1, 1));
        EXPECT_TRUE(fixed(1801, 1, 1).dayBefore(context) == fixed(1800, 1, 1));
    });
}

TEST(DateFormulaError, DescribesItselfInEnglish)
{
    EXPECT_EQ(DateFormulaError(DateFormulaError::Case::invalidEventStartDateReference).localizedDescription(),
        QStringLiteral(
            "This document contains an event whose start date formula references itself; its dates "
            "cannot be calculated"));
    EXPECT_EQ(DateFormulaError(DateFormulaError::Case::evaluationYieldsEndBeforeStart).localizedDescription(),
        QStringLiteral(
            "An event contains start and end date formulas which result in an end date before its own "
            "start date"));
    EXPECT_STREQ(DateFormulaError(DateFormulaError::Case::evaluationYieldsEndBeforeStart).what(),
        "An event contains start and end date formulas which result in an end date before its own start "
        "date");
}

TEST(DateFormulaError, DescriptionComesFromTheApplicationsDefaultTable)
{
    // The fixture table has an entry under the English message of this case only.
    const DateFormulaError error(DateFormulaError::Case::evaluationYieldsDateOutOfRange);
    EXPECT_EQ(
        error.localizedDescription(), QStringLiteral("Ein Datum liegt außerhalb des berechenbaren Bereichs"));
}

} // namespace
} // namespace vellumark
