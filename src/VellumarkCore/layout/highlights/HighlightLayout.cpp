/*
 * Turns dates into horizontal bands for a timeline. Setters and the document style feed settings
 * in; a real change, or a new list of events, goes through mark(), which raises a flag and calls
 * the callback once until the flag is cleared. A layout pass is expected to call
 * computeHighlights(), store the result with setHighlights() and then call setNeedsUpdate(false).
 * Queries by x range read those stored bands and add weekend bands worked out on the spot, so the
 * TimeLayout passed to a query has to match the one used for the stored bands, or the two kinds
 * will not line up.
 */
#include "VellumarkCore/layout/highlights/HighlightLayout.h"

#include "VellumarkCore/layout/axis/TimeLayout.h"

#include <VellumarkCore/styles/DocumentStyle.h>
#include <VellumarkCore/time/TimeContext.h>

#include <cmath>

namespace vellumark {

namespace {

using Source = PositionedTimeHighlight::Source;

// Bands narrower than two points become two points wide about their centre.
PositionedTimeHighlight band(Source source, double a, double b, HighlightVerticalExtent vextent)
{
    // A reversed pair lands here too, since b - a is then negative: 50 and 10 give a band from 29
    // to 31.
    if (b - a < 2.0) {
        const double c = (a + b) / 2;
        return { std::move(source), c - 1.0, c + 1.0, vextent };
    }
    return { std::move(source), a, b, vextent };
}

// Both callers compare the result with the date they passed in and treat an equal result as a
// stretch without width.
DateValue nextDay(const TimeContext& context, DateValue date)
{
    return context.roundedToPrecision(TimeContext::Direction::later, date);
}

// Stores the value and reports whether it differed, so that setting the same value again does not
// cause another layout pass.
template <class T> bool assignChanged(T& stored, const T& value)
{
    if (stored == value)
        return false;
    stored = value;
    return true;
}

} // namespace

void HighlightLayout::mark()
{
    if (m_needsUpdate)
        return;
    // The flag goes up before the callback runs, so a callback that changes another setting comes
    // back into mark() and returns at once instead of recursing.
    m_needsUpdate = true;
    // A caller may have set an empty callback, and calling an empty std::function throws.
    if (m_needsUpdateCallback)
        m_needsUpdateCallback();
}

void HighlightLayout::setTodayHighlighted(bool highlighted)
{
    if (assignChanged(m_isTodayHighlighted, highlighted))
        mark();
}

void HighlightLayout::setAdHocTimeRangeHighlight(const DateRange& range)
{
    // Normalised before the comparison, so that replacing one empty range with another does not
    // count as a change.
    const DateRange stored = range.start() == range.end() ? DateRange::none() : range;
    if (assignChanged(m_adHocTimeRangeHighlight, stored))
        mark();
}

void HighlightLayout::setHighlightedEvents(QList<HighlightedEvent> events)
{
    m_highlightedEvents = std::move(events);
    mark();
}

void HighlightLayout::setNeedsUpdate(bool needsUpdate)
{
    // Clearing the flag does not call the callback; it re-arms it, so that the next change is
    // announced again.
    if (needsUpdate)
        mark();
    else
        m_needsUpdate = false;
}

void HighlightLayout::applyDocumentStyle(const DocumentStyle& style)
{
    // Each setting marks on its own; after the first the mark does nothing.
    if (assignChanged(m_todayHighlightStyle, style.todayHighlightStyle))
        mark();
    // These stay separate statements: joined with ||, the first difference would skip the
    // assignments after it.
    if (assignChanged(m_todayHighlightWidth, style.todayHighlightWidth))
        mark();
    if (assignChanged(m_todayHighlightVerticalExtent, style.todayHighlightVerticalExtent))
        mark();
    if (assignChanged(m_placePointEventsAtMidpoint, style.placePointEventsAtMidpoint))
        mark();
    if (assignChanged(m_pastHighlightColor, style.pastHighlightColor))
        mark();
    // Weekend bands are not stored, yet a new colour still marks, because the callback is how the
    // layout learns of it.
    if (assignChanged(m_weekendHighlightColor, style.weekendHighlightColor))
        mark();
}

// With a day running from x 100 to 110 this gives 105 when events sit at midpoints, otherwise 100.
double HighlightLayout::midpointX(DateValue date, const TimeLayout& timeLayout) const
{
    const double x = timeLayout.xForDate(date);
    return m_placePointEventsAtMidpoint ? (x + timeLayout.xForEndOfDate(date)) / 2 : x;
}

PositionedTimeHighlight HighlightLayout::todayHighlight(const TimeLayout& timeLayout) const
{
    const TimeContext& context = timeLayout.timeContext();
    const DateValue today = context.today;
    const double width = m_todayHighlightWidth;
    // Any style but fill leaves next equal to today, which selects the line branch below.
    const DateValue next
        = m_todayHighlightStyle == TodayHighlightStyle::fill ? nextDay(context, today) : today;
    double centre = 0;
    if (next != today) {
        const double a = timeLayout.xForDate(today);
        const double b = timeLayout.xForDate(next);
        // A fill covers the whole day only if the day is at least as wide as the setting. With a
        // width of 2, a day from 100 to 101 becomes 99.5 to 101.5 instead, centred on the day.
        if (b - a >= width)
            return { Source::today(), a, b, m_todayHighlightVerticalExtent };
        centre = (a + b) / 2;
    } else {
        centre = midpointX(today, timeLayout);
    }
    return { Source::today(), centre - width / 2, centre + width / 2, m_todayHighlightVerticalExtent };
}

PositionedTimeHighlight HighlightLayout::pastHighlight(const TimeLayout& timeLayout) const
{
    const TimeContext& context = timeLayout.timeContext();
    const DateValue first(static_cast<std::int32_t>(context.bounds.yearRange.lower));
    // Today on the first date leaves no past to cover, so a two-point band marks the spot. It goes
    // through midpointX() so that it follows the midpoint setting, which band() knows nothing of.
    if (context.today == first) {
        const double m = midpointX(first, timeLayout);
        return { Source::past(), m - 1.0, m + 1.0, HighlightVerticalExtent::fullDocument };
    }
    // The band ends where today begins, so today itself is not covered.
    return band(Source::past(), timeLayout.xForDate(first), timeLayout.xForDate(context.today),
        HighlightVerticalExtent::fullDocument);
}

QList<PositionedTimeHighlight> HighlightLayout::computeHighlights(const TimeLayout& timeLayout) const
{
    QList<PositionedTimeHighlight> bands;
    if (m_isTodayHighlighted)
        bands.append(todayHighlight(timeLayout));
    if (!m_adHocTimeRangeHighlight.isNone()
        && m_adHocTimeRangeHighlight.start() != m_adHocTimeRangeHighlight.end())
        bands.append(band(Source::adhoc(), timeLayout.xForDate(*m_adHocTimeRangeHighlight.start()),
            timeLayout.xForDate(*m_adHocTimeRangeHighlight.end()), HighlightVerticalExtent::fullDocument));
    // Only the presence of a choice counts here, whereas weekend bands also require hasColor().
    if (m_pastHighlightColor)
        bands.append(pastHighlight(timeLayout));
    const TimeContext& context = timeLayout.timeContext();
    for (const HighlightedEvent& entry : m_highlightedEvents) {
        const PositionableEvent& event = entry.event;
        Source source = Source::event(event.durationType(), event.id);
        const HighlightVerticalExtent vextent = entry.style.timeRangeHighlightVerticalExtent;
        // A span runs to its own end, which is exclusive; a point event runs from its date to the
        // next day.
        const DateValue end = event.isSpan() ? event.end : nextDay(context, event.date);
        // Equal dates mean a span without length or a date that nextDay() left as it was; either
        // gets two points around its midpoint.
        if (end != event.date) {
            bands.append(
                band(std::move(source), timeLayout.xForDate(event.date), timeLayout.xForDate(end), vextent));
        } else {
            const double m = midpointX(event.date, timeLayout);
            bands.append({ std::move(source), m - 1.0, m + 1.0, vextent });
        }
    }
    return bands;
}

void HighlightLayout::appendWeekendHighlights(
    QList<PositionedTimeHighlight>& bands, double x1, double x2, const TimeLayout& timeLayout) const
{
    // Width of one day, derived from the width of the finest unit: a week of 70 points gives 10.
    // Units coarser than a week get no weekend bands.
    double dayWidth = 0;
    switch (timeLayout.config().finestUnit()) {
    case TimeUnit::day:
        dayWidth = timeLayout.timeScalePoints();
        break;
    case TimeUnit::week:
        dayWidth = timeLayout.timeScalePoints() / 7;
        break;
    case TimeUnit::month:
    case TimeUnit::quarter:
    case TimeUnit::year:
        return;
    }
    // With 10-point days a week is 70 points, and ranges up to about 700,000 points pass the test
    // below. A range with x1 equal to x2 divides to infinity and passes as well.
    const double weekWidth = 7 * dayWidth;
    // Also refuses a reversed, infinite or not-a-number range.
    if (!(weekWidth >= 7.0) || !(weekWidth / (x2 - x1) >= 0.0001))
        return;
    const TimeContext& context = timeLayout.timeContext();
    const QList<DayOfWeek>& weekend = context.weekendDays;
    if (weekend.isEmpty())
        return;
    const int first = static_cast<int>(weekend.first());

    const DateValue start = timeLayout.dateForX(x1, TimeUnit::day, DateValueRole::startOfSpan);
    const int weekday = static_cast<int>(context.dayOfWeek(start));
    // Days to step back from the start to the latest first weekend day on or before it. With first
    // 6 and weekday 2 that is 2 + 7 - 6 = 3. Starting there keeps a weekend that is already under
    // way at x1.
    const int back = weekday >= first ? weekday - first : weekday + 7 - first;
    const double x0 = timeLayout.xForDate(start) - dayWidth * back;

    // Days from one weekend day to the next, round the week back to the first.
    QList<int> gaps;
    int previous = first;
    for (qsizetype i = 1; i <= weekend.size(); ++i) {
        const int day = static_cast<int>(weekend.at(i % weekend.size()));
        // The remainder of a negative number is negative in C++, hence the added 7. Weekend days 6
        // and 7 give the gaps 1 and 6, which add up to a week.
        const int gap = ((day - previous) % 7 + 7) % 7;
        // A one-day weekend yields 0, meaning the same day a week later; left at 0, the loop below
        // would never advance.
        gaps.append(gap == 0 ? 7 : gap);
        previous = day;
    }

    // Number of days from x0 needed to reach x2. With x0 at 0, x2 at 95 and 10-point days it is
    // 10, so weekend gaps of 1 and 6 visit offsets 0, 1, 7 and 8, giving bands 0 to 20 and 70 to
    // 90.
    const double count = std::ceil((x2 - x0) / dayWidth);
    // Restricts joining to bands added by this call, so a weekend never stretches an event's band
    // that happens to end beside it. An index is kept because append may move the elements.
    std::optional<qsizetype> lastAppended;
    qsizetype gapIndex = 0;
    for (double offset = 0; offset < count; offset += gaps.at(gapIndex++ % gaps.size())) {
        const double left = x0 + dayWidth * offset;
        const double right = left + dayWidth;
        // Half a point absorbs rounding in the edges. Days are at least about a point wide here,
        // so two weekend days with a working day between them are not joined.
        if (lastAppended && std::abs(bands.at(*lastAppended).right - left) < 0.5) {
            bands[*lastAppended].right = right;
            continue;
        }
        bands.append({ Source::weekend(), left, right, HighlightVerticalExtent::fullDocument });
        lastAppended = bands.size() - 1;
    }
}

std::optional<PositionedTimeHighlight> HighlightLayout::highlight(
    const PositionedTimeHighlight::Source& source) const
{
    for (const PositionedTimeHighlight& stored : m_highlights) {
        if (stored.source == source)
            return stored;
    }
    return std::nullopt;
}

QList<PositionedTimeHighlight> HighlightLayout::highlights(
    double x1, double x2, const TimeLayout& timeLayout) const
{
    QList<PositionedTimeHighlight> bands;
    for (const PositionedTimeHighlight& stored : m_highlights) {
        // Both comparisons are inclusive, so a band that only touches an edge of the range is
        // returned.
        if (x1 <= stored.right && stored.left <= x2)
            bands.append(stored);
    }
    if (m_weekendHighlightColor && m_weekendHighlightColor->hasColor())
        appendWeekendHighlights(bands, x1, x2, timeLayout);
    return bands;
}

QList<PositionedTimeHighlight> HighlightLayout::highlights(
    const Rect& rect, const TimeLayout& timeLayout) const
{
    return highlights(rect.minX(), rect.maxX(), timeLayout);
}

} // namespace vellumark
