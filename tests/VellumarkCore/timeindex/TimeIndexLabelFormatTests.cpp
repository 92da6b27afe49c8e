#include <VellumarkCore/timeindex/TimeIndexLabelFormat.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using F = TimeIndexLabelFormat;

TEST(TimeIndexLabelFormat, NamesTitlesAndUnitsInOrder)
{
    const struct {
        F format;
        const char* name;
        const char* title;
        TimeUnit unit;
    } cases[] = {
        { F::year, "year", "Year", TimeUnit::year },
        { F::yearAndEra, "yearAndEra", "Year With AD/BC", TimeUnit::year },
        { F::yearWithoutEra, "yearWithoutEra", "Year Number Only", TimeUnit::year },
        { F::quarter, "quarter", "Quarter", TimeUnit::quarter },
        { F::monthAndYear, "monthAndYear", "Month and Year", TimeUnit::month },
        { F::month, "month", "Month Name", TimeUnit::month },
        { F::monthNumber, "monthNumber", "Month Number", TimeUnit::month },
        { F::rangeOfWeek, "rangeOfWeek", "Date Range of Week", TimeUnit::week },
        { F::firstDayOfWeek, "firstDayOfWeek", "First Day of Week", TimeUnit::week },
        { F::weekNumberOfYear, "weekNumberOfYear", "Week of Year", TimeUnit::week },
        { F::dayOfMonth, "dayOfMonth", "Day of Month", TimeUnit::day },
        { F::dayAndMonth, "dayAndMonth", "Month and Day", TimeUnit::day },
        { F::weekday, "weekday", "Weekday", TimeUnit::day },
        { F::fullDate, "fullDate", "Full Date", TimeUnit::day },
    };
    const QList<F>& choices = UserPickable<F>::allChoices();
    ASSERT_EQ(choices.size(), qsizetype(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choices[qsizetype(i)], c.format);
        EXPECT_EQ(stringified(c.format), QString::fromUtf8(c.name));
        EXPECT_EQ(fromStringified<F>(QString::fromUtf8(c.name)), c.format);
        EXPECT_EQ(title(c.format), QString::fromUtf8(c.title));
        EXPECT_EQ(unit(c.format), c.unit);
        EXPECT_TRUE(isFormat(c.format, c.unit));
        EXPECT_EQ(qHash(c.format, 7), qHash(QString::fromUtf8(c.name), 7));
    }
    EXPECT_EQ(defaultChoice<F>(), F::year);
    EXPECT_FALSE(isFormat(F::weekday, TimeUnit::week));
}

TEST(TimeIndexLabelFormat, OnlyExactNamesRead)
{
    for (const char* text : { "Year", "FULLDATE", "weekNumberofYear", " year", "", "week" })
        EXPECT_EQ(fromStringified<F>(QString::fromUtf8(text)), std::nullopt) << text;
}

} // namespace
} // namespace vellumark
