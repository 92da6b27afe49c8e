#pragma once

#include "VellumarkCore/dates/DateValue.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vellumark {

// A half-open range of astronomical years: lower is the first year, upper one
// past the last.
struct YearRange {
    std::int64_t lower = 0;
    std::int64_t upper = 0;

    constexpr bool contains(std::int64_t year) const { return lower <= year && year < upper; }
    constexpr bool isEmpty() const { return lower >= upper; }
    constexpr bool operator==(const YearRange&) const = default;
};

// The half-open range [lower, upper) of days.
struct DayRange {
    DateValue lower;
    DateValue upper;

    constexpr bool contains(DateValue date) const { return lower <= date && date < upper; }
    constexpr bool operator==(const DayRange&) const = default;
};

// Where the dates of a TimeBounds are precise to the day (TimeBounds::PrecisionMode).
class TimeBoundsPrecisionMode {
public:
    enum class Case : std::uint8_t { noDatePreciseZone, maximumDatePreciseZone, specificDatePreciseZone };

    static constexpr TimeBoundsPrecisionMode noDatePreciseZone()
    {
        return TimeBoundsPrecisionMode(Case::noDatePreciseZone, {});
    }
    static constexpr TimeBoundsPrecisionMode maximumDatePreciseZone()
    {
        return TimeBoundsPrecisionMode(Case::maximumDatePreciseZone, {});
    }
    static constexpr TimeBoundsPrecisionMode specificDatePreciseZone(YearRange zone)
    {
        return TimeBoundsPrecisionMode(Case::specificDatePreciseZone, zone);
    }

    constexpr Case kind() const { return m_case; }
    // The zone of specificDatePreciseZone; nothing for the other cases.
    constexpr std::optional<YearRange> specificZone() const
    {
        return m_case == Case::specificDatePreciseZone ? std::optional<YearRange>(m_zone) : std::nullopt;
    }

    // The day-precise years within the given year range.
    YearRange preciseYearRange(const YearRange& within) const;

    constexpr bool operator==(const TimeBoundsPrecisionMode&) const = default;

private:
    constexpr TimeBoundsPrecisionMode(Case c, YearRange zone)
        : m_case(c)
        , m_zone(zone)
    {
    }
    Case m_case;
    YearRange m_zone; // {0, 0} unless specific, so that equality ignores it
};

// The years a timeline covers and where its dates are precise to the day.
// Outside the day-precise zone a date stands for its whole year.
struct TimeBounds {
    using PrecisionMode = TimeBoundsPrecisionMode;

    static constexpr YearRange widestYearRange { -999999, 100001 };
    static constexpr YearRange widestPreciseYearRange { -4712, 100001 };
    static constexpr PrecisionMode defaultPrecisionMode = PrecisionMode::maximumDatePreciseZone();

    YearRange yearRange = widestYearRange;
    PrecisionMode precisionMode = defaultPrecisionMode;

    // The widest year range with the default mode.
    TimeBounds() = default;
    // Clamps each bound of the year range into the widest range.
    TimeBounds(YearRange range, PrecisionMode mode);

    // A given year range replaces the current one after the same clamping; a
    // reversed one (lower above upper) is refused and the current range
    // stays. A given mode replaces the current one. False when the range was
    // refused.
    bool update(std::optional<YearRange> range, std::optional<PrecisionMode> mode);

    // The day-precise years of these bounds.
    YearRange preciseYearRange() const;
    // The day-precise zone: January 1 of the first precise year up to,
    // excluding, January 1 of the year after the last.
    DayRange preciseDateRange() const;

    bool operator==(const TimeBounds&) const = default;
};

// Feeds the case number and, for a specific zone, its bounds.
std::size_t qHash(const TimeBounds::PrecisionMode& mode, std::size_t seed = 0) noexcept;

} // namespace vellumark
