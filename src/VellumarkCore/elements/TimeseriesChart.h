#pragma once

#include "VellumarkCore/dates/DateValue.h"
#include "VellumarkCore/elements/DocumentElementID.h"

#include <ReZerere/richtext/RichText.h>

#include <QList>

#include <cstdint>
#include <optional>
#include <utility>

namespace vellumark {

struct Section;

// One dated number of a series.
struct TimeseriesDataPoint {
    DateValue date;
    double value = 0;

    bool operator==(const TimeseriesDataPoint&) const = default;
};

// A labelled series of points, kept sorted by date, with the closed ranges
// of its dates and values (absent without points).
class TimeseriesData {
public:
    RichText label;
    bool isIntegral = false;

    TimeseriesData() = default;
    TimeseriesData(RichText label, bool isIntegral, QList<TimeseriesDataPoint> points = {});

    const std::optional<std::pair<DateValue, DateValue>>& dateRange() const { return m_dateRange; }
    const std::optional<std::pair<double, double>>& valueRange() const { return m_valueRange; }
    const QList<TimeseriesDataPoint>& data() const { return m_data; }
    qsizetype pointCount() const { return m_data.size(); }

    void setData(QList<TimeseriesDataPoint> points);
    void appendData(const QList<TimeseriesDataPoint>& points);

    bool operator==(const TimeseriesData&) const = default;

private:
    // Sorts the points stably by date and recomputes both ranges.
    void updateRanges();

    std::optional<std::pair<DateValue, DateValue>> m_dateRange;
    std::optional<std::pair<double, double>> m_valueRange;
    QList<TimeseriesDataPoint> m_data;
};

// A chart of series of dated numbers in a section. Defined for the element
// model only: no collection, reader or view holds charts yet.
struct TimeseriesChart {
    DocumentElementID<TimeseriesChart> id = {};
    RichText title = RichText::empty();
    RichText description = RichText::empty();
    std::optional<DocumentElementID<Section>> section = std::nullopt;
    std::optional<std::int64_t> track = std::nullopt;
    QList<TimeseriesData> timeseriesData = {};

    // Charts have no order of their own; by identifier, so that a collection can hold them.
    static bool sortsBefore(const TimeseriesChart& a, const TimeseriesChart& b) { return a.id < b.id; }

    TimeseriesChart withID(const DocumentElementID<TimeseriesChart>& newID) const
    {
        TimeseriesChart copy = *this;
        copy.id = newID;
        return copy;
    }

    bool operator==(const TimeseriesChart&) const = default;
};

} // namespace vellumark
