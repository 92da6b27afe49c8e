/*
 * Checks that a time series keeps its points in date order and derives its date and value ranges
 * from them, whether the data is replaced or appended. Chart equality is tested against both the
 * series list and the id, and the last test pins the limits and default of the time scale.
 */
#include <VellumarkCore/elements/TimeScale.h>
#include <VellumarkCore/elements/TimeseriesChart.h>

#include <gtest/gtest.h>

#include <cmath>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Point = TimeseriesDataPoint;

TEST(TimeseriesData, KeepsPointsSortedWithRanges)
{
    TimeseriesData series;
    series.setData(
        { { DateValue(2020, 3, 1), 3 }, { DateValue(2020, 1, 1), -1 }, { DateValue(2020, 2, 1), 7 } });
    EXPECT_EQ(series.data(),
        (QList<Point> {
            { DateValue(2020, 1, 1), -1 }, { DateValue(2020, 2, 1), 7 }, { DateValue(2020, 3, 1), 3 } }));
    EXPECT_EQ(series.dateRange(), std::pair(DateValue(2020, 1, 1), DateValue(2020, 3, 1)));
    EXPECT_EQ(series.valueRange(), std::pair(-1.0, 7.0));
    EXPECT_EQ(series.pointCount(), 3);

    // The new point is earlier than all the others, so appending has to sort again and widen both
    // ranges: the first date moves back to June 2019 and the maximum rises from 7 to 10, while -1
    // stays the minimum.
    series.appendData({ { DateValue(2019, 6, 1), 10 } });
    EXPECT_EQ(series.data().first(), (Point { DateValue(2019, 6, 1), 10 }));
    EXPECT_EQ(series.dateRange(), std::pair(DateValue(2019, 6, 1), DateValue(2020, 3, 1)));
    EXPECT_EQ(series.valueRange(), std::pair(-1.0, 10.0));

    // Empty data must clear the old ranges to nullopt, not leave them or give a zero pair.
    series.setData({});
    EXPECT_EQ(series.dateRange(), std::nullopt);
    EXPECT_EQ(series.valueRange(), std::nullopt);
}

TEST(TimeseriesData, SameDayPointsKeepTheirOrder)
{
    // Two points share 2 January with the values 2 and then 1. They must come out in that order,
    // so the sort has to be stable and must not use the value to break ties.
    const TimeseriesData series(RichText::fromString(QStringLiteral("s")), true,
        { { DateValue(2020, 1, 2), 2 }, { DateValue(2020, 1, 1), 5 }, { DateValue(2020, 1, 2), 1 } });
    EXPECT_EQ(series.data(),
        (QList<Point> {
            { DateValue(2020, 1, 1), 5 }, { DateValue(2020, 1, 2), 2 }, { DateValue(2020, 1, 2), 1 } }));
    EXPECT_EQ(series.valueRange(), std::pair(1.0, 5.0));
    const TimeseriesData single(RichText(), false, { { DateValue(2020, 1, 1), 5 } });
    EXPECT_EQ(single.valueRange(), std::pair(5.0, 5.0));
    // A NaN first value stays both ends; later values do not move it.
    const TimeseriesData nanFirst(
        RichText(), false, { { DateValue(2020, 1, 1), std::nan("") }, { DateValue(2020, 1, 2), 4 } });
    // NaN is unequal to itself, so an equality check could not confirm this.
    EXPECT_TRUE(std::isnan(nanFirst.valueRange()->first));
}

TEST(TimeseriesChart, EqualityIncludesTheSeries)
{
    TimeseriesChart chart { .id = DocumentElementID<TimeseriesChart>(QStringLiteral("C1")) };
    TimeseriesChart other = chart;
    EXPECT_EQ(chart, other);
    other.timeseriesData.append(TimeseriesData(RichText(), false, { { DateValue(2020, 1, 1), 1 } }));
    EXPECT_NE(chart, other);
    EXPECT_NE(chart, chart.withID(DocumentElementID<TimeseriesChart>(QStringLiteral("C2"))));
}

TEST(TimeScale, ClampingAndEquality)
{
    EXPECT_EQ(TimeScale::clampedPoints(-5), 0);
    EXPECT_EQ(TimeScale::clampedPoints(0), 0);
    // Values above the limit come down to 1024, and fractions inside it, such as 37.5, are not
    // rounded.
    EXPECT_EQ(TimeScale::clampedPoints(5000), 1024);
    EXPECT_EQ(TimeScale::clampedPoints(37.5), 37.5);
    EXPECT_EQ(TimeScale::standard(), (TimeScale { TimeUnit::month, 50 }));
    EXPECT_NE((TimeScale { TimeUnit::month, 50 }), (TimeScale { TimeUnit::week, 50 }));
}

} // namespace
} // namespace vellumark
