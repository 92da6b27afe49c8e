#include "VellumarkCore/dates/DatePrinting.h"
#include "VellumarkCore/dates/MainStringsTable.h"

#include <VellumarkCore/time/TimeUnit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using enum TimeUnit;

TEST(TimeUnit, StoredNamesReadBackExactly)
{
    for (const TimeUnit unit : { day, month, week, quarter, year })
        EXPECT_EQ(timeUnitFromStringified(stringified(unit)), unit);
    EXPECT_EQ(stringified(quarter), QStringLiteral("quarter"));
    for (const char* text : { "Week", "weeks", "", " day", "DAY" })
        EXPECT_EQ(timeUnitFromStringified(QString::fromUtf8(text)), std::nullopt) << text;
}

TEST(TimeUnit, CoarserUnitsAreLess)
{
    std::vector<TimeUnit> units { day, year, week, month, quarter };
    std::sort(units.begin(), units.end());
    EXPECT_EQ(units, (std::vector<TimeUnit> { year, quarter, month, week, day }));
    EXPECT_TRUE(year < day);
    EXPECT_FALSE(day < day);
    EXPECT_TRUE(day <= day);
    EXPECT_TRUE(week > month);
    EXPECT_TRUE(quarter >= year);
}

TEST(TimeUnit, UnitTables)
{
    EXPECT_EQ(minimumCount(month, quarter), 3);
    EXPECT_EQ(minimumCount(day, quarter), 89);
    EXPECT_EQ(minimumCount(year, month), 0);
    EXPECT_EQ(minimumCount(week, year), 52);
    EXPECT_EQ(minimumCount(day, month), 28);
    EXPECT_EQ(minimumCount(week, week), 1);
    EXPECT_EQ(enclosingUnit(week), month);
    EXPECT_EQ(enclosingUnit(quarter), year);
    EXPECT_EQ(enclosingUnit(year), std::nullopt);
    EXPECT_EQ(subunit(quarter), month);
    EXPECT_EQ(subunit(week), day);
    EXPECT_EQ(subunit(day), std::nullopt);
}

TEST(TimeUnit, PickerChoices)
{
    EXPECT_EQ(timeUnitPickableCases(), (QList { day, week, month, quarter, year }));
    EXPECT_EQ(timeUnitDefaultValue(), month);
    EXPECT_EQ(title(quarter), QStringLiteral("Quarters"));
    EXPECT_EQ(title(day), QStringLiteral("Days"));
    // The fixture table of the application's strings translates this one title.
    EXPECT_EQ(title(week), QStringLiteral("Wochen"));
}

} // namespace
} // namespace vellumark

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

TEST(TimeUnit, IsStoredAndPickedThroughTheSharedInterfaces)
{
    EXPECT_EQ(fromStringified<TimeUnit>(QStringLiteral("quarter")), TimeUnit::quarter);
    EXPECT_EQ(fromStringified<TimeUnit>(QStringLiteral("Quarter")), std::nullopt);
    EXPECT_EQ(viewTag(TimeUnit::week), 101);
    EXPECT_EQ(fromViewTag<TimeUnit>(104), TimeUnit::year);
}

} // namespace
} // namespace vellumark
