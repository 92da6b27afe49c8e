/*
 * Converts between dates and x and keeps the axis inputs consistent. Both directions rest on one
 * relation: x is the number of axis units from m_zeroDate times m_timeScalePoints. A setter drops
 * equal values, stores the new one and marks its bit in m_updatedInputs; where positions depend on
 * it, it then refreshes the zero date before the absolute x range, which is measured from that
 * date. The absolute range in turn pulls the visible range back inside the timeline.
 */
#include "VellumarkCore/layout/axis/TimeLayout.h"

#include "VellumarkCore/layout/axis/FontVariants.h"
#include "VellumarkCore/layout/axis/LabelLine.h"

#include <ReZerere/logging/Log.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vellumark {

namespace {

// Year bounds are clamped into [-999999, 100001], so they fit a day's year.
DateValueFormatSpec dayFormatSpec(const Locale& locale, bool extraReadable)
{
    return DateValueFormatSpec(
        locale, DateValueFormatSpec::Components::yearMonthDay(), false, true, extraReadable, true);
}

// A day has nothing finer; the empty result ends the search in fitDateRange.
std::optional<TimeUnit> finerUnit(TimeUnit unit)
{
    switch (unit) {
    case TimeUnit::week:
    case TimeUnit::month:
        return TimeUnit::day;
    case TimeUnit::quarter:
    case TimeUnit::year:
        return TimeUnit::month;
    case TimeUnit::day:
        break;
    }
    return std::nullopt;
}

} // namespace

TimeLayout::TimeLayout(const TimeContext& timeContext, const DocumentStyle::TimelineHeaderStyle& headerStyle,
    const Locale& locale)
    : m_config(TimeIndexStyle::monthStyle())
    , m_locale(locale)
    , m_timeContext(timeContext)
    , m_timelineHeaderStyle(headerStyle)
    , m_datelineDVF(dayFormatSpec(locale, true), timeContext)
    , m_standaloneDVF(dayFormatSpec(locale, true), timeContext)
    , m_regularFont(Font::systemFont(16))
    , m_boldFont(withBoldTrait(Font::systemFont(16)))
    , m_smallFont(Font::systemFont(12))
    , m_smallBoldFont(withBoldTrait(Font::systemFont(12)))
{
    // A new layout reports every input as changed whatever happens here.
    updateZeroDate();
    // Needed before the scale range, because measuring labels clamps the visible range into the
    // absolute one, which starts out as 0 to 0. It runs again afterwards since the scale may have
    // been clamped, which moves both ends.
    updateAbsoluteXRange();
    updateValidTimeScalePointRange();
    updateAbsoluteXRange();
    m_updatedInputs = { UpdatedInputs::all };
}

const Font& TimeLayout::font(TimeIndexStyle::RowTextStyle style) const
{
    switch (style) {
    case TimeIndexStyle::RowTextStyle::regular:
        break;
    case TimeIndexStyle::RowTextStyle::bold:
        return m_boldFont;
    case TimeIndexStyle::RowTextStyle::small:
        return m_smallFont;
    case TimeIndexStyle::RowTextStyle::smallBold:
        return m_smallBoldFont;
    }
    return m_regularFont;
}

double TimeLayout::xForDate(DateValue date) const
{
    const YearRange& years = m_timeContext.bounds.yearRange;
    date = std::clamp(date, DateValue::januaryFirst(years.lower), DateValue::januaryFirst(years.upper));
    // Outside the precise zone the month and day are dropped, so dates of one year share one x.
    if (!m_timeContext.bounds.preciseDateRange().contains(date))
        date = DateValue(date.year());
    // With a month axis at 50 points and zero at 2000-01-01, a precise 2000-03-01 lies 2 units on,
    // at x 100; dates before the zero date get a negative x.
    return m_timeContext.fractionalUnitsBetween(axisUnit(), m_zeroDate, date) * m_timeScalePoints;
}

double TimeLayout::xForEndOfDate(DateValue date) const
{
    const bool precise = m_timeContext.bounds.preciseDateRange().contains(date);
    // The end of a span is the start of the next day or year. xForDate clamps that too, so the
    // timeline's last day ends where the axis ends.
    return xForDate(m_timeContext.add(1, precise ? TimeUnit::day : TimeUnit::year, date));
}

DateValue TimeLayout::dateForX(double x, TimeUnit unit, DateValueRole role) const
{
    const auto [lo, hi] = m_absoluteXRange;
    // The range excludes its upper end, so an x there or beyond is pulled just inside it. An empty
    // range is left unclamped.
    if (lo < hi) {
        if (x < lo)
            x = lo;
        else if (x >= hi)
            x = hi - 0.001;
    }
    const double n = x / m_timeScalePoints;
    const DateValue d = m_timeContext.addFractional(axisUnit(), m_zeroDate, n);

    const YearRange& years = m_timeContext.bounds.yearRange;
    if (d < DateValue::januaryFirst(years.lower))
        return DateValue::januaryFirst(years.lower);
    // The upper year is exclusive: with an upper year of 2010 and months as the unit, the answer
    // is 2009-12-01.
    if (d >= DateValue::januaryFirst(years.upper))
        return m_timeContext.add(-1, unit, DateValue::januaryFirst(years.upper));

    const TimeUnit alignment = m_timeContext.bounds.preciseDateRange().contains(d) ? unit : TimeUnit::year;
    // A fraction under a thousandth of an axis unit counts as lying on the boundary, so an end
    // already there does not jump a whole unit. On a month axis at 50 points, x 100 gives n = 2
    // and stays at 2000-03-01, while x 110 gives 2.2 and moves on to 2000-04-01.
    if (role == DateValueRole::endOfSpan && std::abs(n - std::trunc(n)) >= 0.001)
        return m_timeContext.align(m_timeContext.add(1, alignment, d), alignment, 1);
    return m_timeContext.align(d, alignment, 1);
}

void TimeLayout::updateZeroDate()
{
    // Aligned to the axis unit so that whole numbers of units from it fall on unit starts, which
    // the boundary test in dateForX relies on.
    const DateValue zero = m_timeContext.align(DateValue(2000, 1, 1), axisUnit(), 1);
    if (zero != m_zeroDate) {
        m_zeroDate = zero;
        m_updatedInputs.insert(UpdatedInputs::zeroDateChanged);
    }
}

void TimeLayout::setIndexConfig(const TimeIndexStyle& style, bool preserveScale)
{
    if (style == m_config)
        return;
    // Compared after both the conversion and the clamping below, so the scale is marked as changed
    // only when the net result differs.
    const double scaleBefore = m_timeScalePoints;
    if (preserveScale) {
        // A unit keeps its width on screen across the change of axis unit.
        const DateValue tenNewUnits = m_timeContext.add(10, style.finestUnit(), m_zeroDate);
        // Must run while m_config still holds the old style, as axisUnit() reads it. Ten new units
        // even out uneven lengths: from days to months they span 305 days from 2000-01-01, or 30.5
        // a month. From months to years they are 120 months, so 50 points a month becomes 600 a
        // year.
        const double k = m_timeContext.fractionalUnitsBetween(axisUnit(), m_zeroDate, tenNewUnits);
        m_timeScalePoints = clampedTimeScalePoints(k * m_timeScalePoints / 10.0);
    }
    m_config = style;
    // Reads the rows of the new style, so it has to follow the assignment; it also brings the
    // converted scale within the new limits.
    updateValidTimeScalePointRange();
    if (m_timeScalePoints != scaleBefore)
        m_updatedInputs.insert(UpdatedInputs::timeScaleChanged);

    m_updatedInputs.insert(UpdatedInputs::indexConfigChanged);
    updateZeroDate();
    updateAbsoluteXRange();
}

void TimeLayout::updateValidTimeScalePointRange()
{
    double minimum = minimumTimeScalePoints(true);
    if (minimum > maximumTimeScalePoints) {
        // Labels too wide for even the largest scale: the range stays valid,
        // and the update thins or drops the labels instead.
        logSNO(QStringLiteral("minimum time scale %1 above the maximum").arg(minimum));
        minimum = maximumTimeScalePoints;
    }
    m_validTimeScalePointRange = { minimum, maximumTimeScalePoints };
    // Sets no change bit and leaves the absolute range alone: the constructor and setIndexConfig
    // see to both after this call.
    m_timeScalePoints = std::clamp(m_timeScalePoints, minimum, maximumTimeScalePoints);
}

void TimeLayout::setTimeContext(const TimeContext& timeContext)
{
    if (timeContext == m_timeContext)
        return;
    m_timeContext = timeContext;
    m_updatedInputs.insert(UpdatedInputs::timeContextChanged);
    // The context supplies both the alignment of the zero date and the year bounds, so both are
    // worked out again, in this order.
    updateZeroDate();
    updateAbsoluteXRange();
}

void TimeLayout::setLocale(const Locale& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    m_updatedInputs.insert(UpdatedInputs::localeChanged);
}

void TimeLayout::setTimelineHeaderStyle(const DocumentStyle::TimelineHeaderStyle& headerStyle)
{
    if (headerStyle == m_timelineHeaderStyle)
        return;
    m_timelineHeaderStyle = headerStyle;
    m_updatedInputs.insert(UpdatedInputs::headerStyleChanged);
}

double TimeLayout::clampedTimeScalePoints(double points) const
{
    return std::min(
        std::max(points, m_validTimeScalePointRange.lowerBound), m_validTimeScalePointRange.upperBound);
}

void TimeLayout::setTimeScalePoints(double points)
{
    const double clamped = clampedTimeScalePoints(points);
    // Compared after clamping, so asking for more when already at the limit changes nothing and
    // marks nothing.
    if (clamped == m_timeScalePoints)
        return;
    m_timeScalePoints = clamped;
    m_updatedInputs.insert(UpdatedInputs::timeScaleChanged);
    // The timeline's ends lie at a fixed number of units, so their x moves with the scale.
    updateAbsoluteXRange();
}

void TimeLayout::setZoom(double zoom)
{
    setTimeScalePoints(zoom * zoomUnitPoints);
}

double TimeLayout::clampedZoom(double zoom) const
{
    // Zoom 30 asks for 1500 points, is held at 1024 and comes back as 20.48.
    return clampedTimeScalePoints(zoom * zoomUnitPoints) / zoomUnitPoints;
}

double TimeLayout::minimumTimeScalePoints(bool compact) const
{
    const TimeUnit unit = axisUnit();
    std::optional<double> result;
    for (const TimeIndexStyle::Row& row : m_config.rows) {
        if (!row.labeling)
            continue;
        const auto labeler = makeTimeIndexLabeler(*row.labeling, m_timeContext, m_locale);
        const std::int64_t n = minimumCount(unit, row.unit);
        // There is nothing to divide by, so the whole search ends here with a fixed width,
        // whatever the other rows need.
        if (n == 0)
            return 50.0;
        const double w = maximumLabelWidth(labeler.get(), compact, font(row.textStyle));
        double p = 0;
        if (!compact) {
            // One label, its gap and half a point of slack are spread over the n axis units of a
            // cell.
            p = (w + 0.5) / double(n);
        } else {
            // The coarsest step the labeler supports.
            std::int64_t s = 1;
            // Asks for a step above the current one until the labeler has none or returns one that
            // is no larger; without that second test the loop could run forever.
            while (const auto larger = labeler->reasonableStep(s + 1)) {
                if (*larger <= s)
                    break;
                s = *larger;
            }
            // A width of 59.5 with s = 5 and n = 12 needs 60 / 60, or 1 point per axis unit.
            p = (w + 0.5) / (double(s) * double(n));
        }
        // For rows needing 2 and 5 points, compact gives 2, where one row fits, and otherwise 5,
        // where both do.
        if (!result)
            result = p;
        else
            result = compact ? std::min(*result, p) : std::max(*result, p);
    }
    // A style without labelled rows sets no demand of its own and gets 1 point.
    return result.value_or(1.0);
}

double TimeLayout::maximumLabelWidth(const TimeIndexLabeler* labeler, bool compact, const Font& font) const
{
    if (!labeler)
        return m_xgap;
    // std::clamp requires ordered bounds; updateAbsoluteXRange keeps them so.
    const auto clamped = [this](double x) {
        return std::clamp(x, m_absoluteXRange.lowerBound, m_absoluteXRange.upperBound);
    };
    const DateValue first
        = dateForX(clamped(m_timeIndexRange.lowerBound), TimeUnit::day, DateValueRole::pointInTime);
    const DateValue last
        = dateForX(clamped(m_timeIndexRange.upperBound), TimeUnit::day, DateValueRole::pointInTime);
    double widest = 0;
    for (const QString& text : labeler->representativeStrings(first, last, compact))
        widest = std::max(widest, makeLabelLine(text, font).bounds.width());
    return widest + m_xgap;
}

void TimeLayout::fitDateRange(
    double scaleFactor, bool allowIndexChange, const QList<TimeIndexStyle>& candidates)
{
    const TimeUnit u = axisUnit();
    const double p = scaleFactor * m_timeScalePoints;
    // The width of one unit v if the current axis unit were p points wide, measured at the zero
    // date: at 400 points a month, a day of January 2000 gets 400 / 31, about 12.9.
    const auto widthOf = [&](TimeUnit v) {
        return p * m_timeContext.fractionalUnitsBetween(u, m_zeroDate, m_timeContext.add(1, v, m_zeroDate));
    };

    TimeUnit unit = u;
    double width = p;
    if (allowIndexChange) {
        if (width > 100.0) {
            while (width > 100.0) {
                const auto finer = finerUnit(unit);
                if (!finer)
                    break;
                unit = *finer;
                width = widthOf(unit);
            }
        }
        // Also runs after the finer pass, as one step can overshoot: 120 points a month is under 4
        // points a day, so the search turns back to coarser units.
        while (width < 10.0) {
            const auto coarser = enclosingUnit(unit);
            if (!coarser)
                break;
            unit = *coarser;
            width = widthOf(unit);
        }
    }

    // Without a style of the unit reached, the axis keeps its unit and
    // only scales: a width of another unit would misstate the scale.
    const TimeIndexStyle* next = nullptr;
    if (unit != u) {
        const auto found = std::find_if(candidates.begin(), candidates.end(),
            [unit](const TimeIndexStyle& style) { return style.finestUnit() == unit; });
        if (found != candidates.end())
            next = &*found;
        else
            width = p;
    }

    // The scale goes first, within the old style's limits. Passing false next keeps the number as
    // it is, since it is already the width of the new unit, and setIndexConfig then clamps it to
    // the new style's limits.
    setTimeScalePoints(width);
    if (next)
        setIndexConfig(*next, false);
}

void TimeLayout::updateAbsoluteXRange()
{
    const YearRange& years = m_timeContext.bounds.yearRange;
    const double lo = xForDate(DateValue::januaryFirst(years.lower));
    // Keeps the range ordered even if the year bounds are not, as the clamps that use it require.
    const double hi = std::max(lo, xForDate(DateValue::januaryFirst(years.upper)));
    m_absoluteXRange = { lo, hi };
    const auto [lower, upper] = m_timeIndexRange;
    // A visible range still inside keeps its x values, so after a change of scale it covers other
    // dates.
    if (lower < upper && (lower < lo || upper > hi))
        setTimeIndexRange(lower, upper);
}

void TimeLayout::setTimeIndexRange(double lower, double upper)
{
    const auto [lo, hi] = m_absoluteXRange;
    lower = std::clamp(lower, lo, hi);
    upper = std::clamp(upper, lo, hi);
    // Compared with the last stored range, so small moves add up: shifting by 0.4 at a time, the
    // third step, at 1.2, is taken.
    if (HalfOpenRange<double> { lower, upper }.roughlyEqualTo(m_timeIndexRange, 1.0))
        return;
    m_timeIndexRange = { lower, upper };
    m_updatedInputs.insert(UpdatedInputs::timeIndexRangeChanged);
}

void TimeLayout::setTimeIndexRange(DateValue from, DateValue to)
{
    if (from >= to)
        return;
    const HalfOpenRange<double> range { xForDate(from), xForDate(to) };
    // Compared exactly, unlike the overload above. No clamp is needed because xForDate already
    // clamps; two dates beyond the same end give an empty range.
    if (range == m_timeIndexRange)
        return;
    m_timeIndexRange = range;
    m_updatedInputs.insert(UpdatedInputs::timeIndexRangeChanged);
}

size_t qHash(const TimeLayout::RichTextCacheKey& key, size_t seed)
{
    // Hashes the same two fields that equality compares, so equal keys get equal hashes.
    return qHashMulti(seed, key.label, rawValue(key.fontStyle));
}

} // namespace vellumark
