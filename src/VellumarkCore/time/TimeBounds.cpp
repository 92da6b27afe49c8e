#include "VellumarkCore/time/TimeBounds.h"

#include <QHashFunctions>

#include <algorithm>

namespace vellumark {

namespace {

YearRange clampedIntoWidest(YearRange range)
{
    const auto [low, high] = TimeBounds::widestYearRange;
    range.lower = std::clamp(range.lower, low, high);
    range.upper = std::clamp(range.upper, low, high);
    // A reversed range would break every zone computation; keep it empty.
    range.upper = std::max(range.upper, range.lower);
    return range;
}

YearRange clampedInto(YearRange zone, const YearRange& within)
{
    return { std::clamp(zone.lower, within.lower, within.upper),
        std::clamp(zone.upper, within.lower, within.upper) };
}

} // namespace

YearRange TimeBoundsPrecisionMode::preciseYearRange(const YearRange& within) const
{
    switch (m_case) {
    case Case::noDatePreciseZone:
        return { within.lower, within.lower };
    case Case::maximumDatePreciseZone:
        return clampedInto(TimeBounds::widestPreciseYearRange, within);
    case Case::specificDatePreciseZone:
        return clampedInto(m_zone, within);
    }
    return { within.lower, within.lower };
}

TimeBounds::TimeBounds(YearRange range, PrecisionMode mode)
    : yearRange(clampedIntoWidest(range))
    , precisionMode(mode)
{
}

bool TimeBounds::update(std::optional<YearRange> range, std::optional<PrecisionMode> mode)
{
    const bool refused = range && range->lower > range->upper;
    if (range && !refused)
        yearRange = clampedIntoWidest(*range);
    if (mode)
        precisionMode = *mode;
    return !refused;
}

YearRange TimeBounds::preciseYearRange() const
{
    return precisionMode.preciseYearRange(yearRange);
}

DayRange TimeBounds::preciseDateRange() const
{
    const YearRange years = preciseYearRange();
    return { DateValue(std::int32_t(years.lower)), DateValue(std::int32_t(years.upper)) };
}

std::size_t qHash(const TimeBounds::PrecisionMode& mode, std::size_t seed) noexcept
{
    if (const auto zone = mode.specificZone())
        return qHashMulti(seed, int(mode.kind()), zone->lower, zone->upper);
    return qHashMulti(seed, int(mode.kind()));
}

} // namespace vellumark
