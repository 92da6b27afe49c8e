#include "VellumarkCore/dates/DatePrinting.h"

#include <VellumarkCore/dates/DateRange.h>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

constexpr DateValue d(int y, int m, int day)
{
    return DateValue(y, m, day);
}

TEST(DateRange, TwoDaysInEitherOrderMakeTheSameRange)
{
    EXPECT_EQ(DateRange(d(2020, 2, 1), d(2020, 1, 1)), DateRange::range(d(2020, 1, 1), d(2020, 2, 1)));
    EXPECT_EQ(DateRange(), DateRange::none());
    EXPECT_NE(DateRange::none(), DateRange::range(d(2020, 1, 1), d(2020, 1, 1)));
}

TEST(DateRange, UnionTakesTheEarlierStartAndTheLaterEnd)
{
    const auto a = DateRange::range(d(2020, 1, 1), d(2020, 2, 1));
    const auto b = DateRange::range(d(2019, 6, 1), d(2020, 1, 15));
    EXPECT_EQ(a.unionWith(b), DateRange::range(d(2019, 6, 1), d(2020, 2, 1)));
    EXPECT_EQ(b.unionWith(a), DateRange::range(d(2019, 6, 1), d(2020, 2, 1)));
    EXPECT_EQ(DateRange::none().unionWith(a), a);
    EXPECT_EQ(a.unionWith(DateRange::none()), a);
    EXPECT_EQ(DateRange::none().unionWith(DateRange::none()), DateRange::none());
}

TEST(DateRange, ContainsExcludesTheEnd)
{
    const auto january = DateRange::range(d(2020, 1, 1), d(2020, 2, 1));
    EXPECT_TRUE(january.contains(d(2020, 1, 1)));
    EXPECT_TRUE(january.contains(d(2020, 1, 31)));
    EXPECT_FALSE(january.contains(d(2020, 2, 1)));
    EXPECT_FALSE(january.contains(d(2019, 12, 31)));
    EXPECT_FALSE(DateRange::range(d(2020, 1, 1), d(2020, 1, 1)).contains(d(2020, 1, 1)));
    EXPECT_FALSE(DateRange::none().contains(d(2020, 1, 1)));
}

TEST(DateRange, IntersectsSpansAndPoints)
{
    struct Case {
        DateRange range;
        DateValue start;
        DateValue end;
        bool intersects;
    };
    const auto january = DateRange::range(d(2020, 1, 1), d(2020, 2, 1));
    const auto pointFeb1 = DateRange::range(d(2020, 2, 1), d(2020, 2, 1));
    const Case cases[] = {
        { january, d(2020, 2, 1), d(2020, 2, 1), true }, // a point at the range's end touches it
        { january, d(2020, 1, 1), d(2020, 1, 1), true },
        { pointFeb1, d(2020, 1, 1), d(2020, 2, 1), false }, // the span ends before the point
        { pointFeb1, d(2020, 2, 1), d(2020, 3, 1), true },
        { pointFeb1, d(2020, 2, 1), d(2020, 2, 1), true },
        { january, d(2020, 2, 1), d(2020, 3, 1), false }, // adjacent spans
        { january, d(2019, 12, 1), d(2020, 1, 1), false },
        { january, d(2019, 12, 1), d(2020, 1, 2), true },
        { january, d(2020, 1, 10), d(2020, 1, 12), true },
        { DateRange::none(), d(2020, 1, 1), d(2020, 3, 1), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.range) + " with " + c.start.debugDescription().toStdString()
            + ".." + c.end.debugDescription().toStdString());
        EXPECT_EQ(c.range.intersects(c.start, c.end), c.intersects);
    }
}

} // namespace
} // namespace vellumark
