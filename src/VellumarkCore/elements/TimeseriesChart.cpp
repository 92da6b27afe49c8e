/*
 * Keeps a series of points in date order and its two cached ranges in step with them. The
 * constructor, setData and appendData change the points and then call updateRanges, which sorts
 * them and derives both ranges anew.
 */
#include "VellumarkCore/elements/TimeseriesChart.h"

#include <algorithm>

namespace vellumark {

TimeseriesData::TimeseriesData(RichText label, bool isIntegral, QList<TimeseriesDataPoint> points)
    : label(std::move(label))
    , isIntegral(isIntegral)
{
    setData(std::move(points));
}

void TimeseriesData::setData(QList<TimeseriesDataPoint> points)
{
    m_data = std::move(points);
    updateRanges();
}

void TimeseriesData::appendData(const QList<TimeseriesDataPoint>& points)
{
    m_data.append(points);
    updateRanges();
}

void TimeseriesData::updateRanges()
{
    // Stable, so points with equal dates keep their order, appended ones after those already held.
    // It must come before the date range below, which is read from the two ends of the list.
    std::stable_sort(m_data.begin(), m_data.end(),
        [](const TimeseriesDataPoint& a, const TimeseriesDataPoint& b) { return a.date < b.date; });
    if (m_data.isEmpty()) {
        m_dateRange.reset();
        m_valueRange.reset();
        return;
    }
    m_dateRange = std::pair { m_data.first().date, m_data.last().date };
    // A NaN first value stays the minimum and maximum: comparisons with it
    // are false. Later NaNs are passed over the same way.
    double minimum = m_data.first().value;
    double maximum = minimum;
    for (qsizetype i = 1; i < m_data.size(); ++i) {
        const double value = m_data.at(i).value;
        if (value < minimum)
            minimum = value;
        else if (value > maximum)
            maximum = value;
    }
    m_valueRange = std::pair { minimum, maximum };
}

} // namespace vellumark
