#include "VellumarkCore/dateformat/DateValueFormatter.h"

#include "VellumarkCore/dateformat/PlatformDateFormatter.h"
#include "VellumarkCore/dateformat/PlatformDateIntervalFormatter.h"

namespace vellumark {

DateValueFormatter::DateValueFormatter(const DateValueFormatSpec& spec, const TimeContext& timeContext)
    : m_spec(spec)
    , m_timeContext(timeContext)
    , m_rangeDelimiter(QStringLiteral("\u2009\u2013\u2009"))
    , m_yearFormatter(spec.locale, spec.minimumFourDigitYears ? 4 : 1,
          spec.useGroupingSeparatorsInYearNumbers, YearFormatter::EraNotation::localizedBCE)
{
    if (spec.components == DateValueFormatSpec::Components::year())
        return;
    auto bce = std::make_shared<PlatformDateFormatter>(spec.locale);
    spec.applyFormatTemplate(*bce, true);
    auto ce = std::make_shared<PlatformDateFormatter>(spec.locale);
    spec.applyFormatTemplate(*ce, false);
    m_bceIntervalFormatter = std::make_shared<PlatformDateIntervalFormatter>(*bce);
    m_ceIntervalFormatter = std::make_shared<PlatformDateIntervalFormatter>(*ce);
    m_bceDateFormatter = std::move(bce);
    m_ceDateFormatter = std::move(ce);
    if (spec.components.contains(DateValueFormatSpec::Components::year()) && !spec.minimumFourDigitYears) {
        DateValueFormatSpec fourDigits = spec;
        fourDigits.minimumFourDigitYears = true;
        auto formatter = std::make_shared<PlatformDateFormatter>(spec.locale);
        fourDigits.applyFormatTemplate(*formatter, false);
        m_fourDigitYearDateFormatter = std::move(formatter);
    }
}

DateValueFormatter::DateValueFormatter(const TimeContext& timeContext, const Locale& locale,
    DateValueFormatSpec::Components components, bool minimumFourDigitYears, bool extraReadable,
    bool includeDayOfWeek, bool useGroupingSeparatorsInYearNumbers)
    : DateValueFormatter(DateValueFormatSpec(locale, components, minimumFourDigitYears, includeDayOfWeek,
                             extraReadable, useGroupingSeparatorsInYearNumbers),
        timeContext)
{
}

bool DateValueFormatter::isBeforeCommonEra(DateValue date) const
{
    return date < m_timeContext.startOfCommonEra;
}

QString DateValueFormatter::yearText(DateValue date) const
{
    const std::int64_t year = date.year();
    return year >= 1 ? m_yearFormatter.string(year, false) : m_yearFormatter.string(1 - year, true);
}

QString DateValueFormatter::string(DateValue date, DateValueRole role) const
{
    if (role == DateValueRole::endOfSpan)
        date = m_timeContext.truncatedToPrecision(m_timeContext.add(-1, TimeUnit::day, date));
    if (m_timeContext.precisionZone(date) == TimeContext::PrecisionZone::dayPrecise) {
        const bool twoDigitYear = date.year() >= 10 && date.year() <= 99 && m_fourDigitYearDateFormatter;
        const auto& formatter = isBeforeCommonEra(date) ? m_bceDateFormatter
            : twoDigitYear                              ? m_fourDigitYearDateFormatter
                                                        : m_ceDateFormatter;
        if (formatter) {
            if (const auto platform = platformDate(date))
                return formatter->string(*platform);
        }
    }
    return yearText(date);
}

QString DateValueFormatter::rangeString(const DateRange& range, const QString& ifNone) const
{
    if (range.isNone())
        return ifNone;
    const DateValue start = *range.start();
    const DateValue end = *range.end();
    if (end == start)
        return string(start, DateValueRole::pointInTime);
    const DateValue last = m_timeContext.truncatedToPrecision(m_timeContext.add(-1, TimeUnit::day, end));
    if (last == start)
        return string(start, DateValueRole::pointInTime);

    const auto dayPrecise = [this](DateValue date) {
        return m_timeContext.precisionZone(date) == TimeContext::PrecisionZone::dayPrecise;
    };
    if (m_ceIntervalFormatter && m_bceIntervalFormatter && dayPrecise(start) && dayPrecise(last)) {
        const auto from = platformDate(start);
        const auto to = platformDate(last);
        if (from && to) {
            const auto& formatter = isBeforeCommonEra(start) ? m_bceIntervalFormatter : m_ceIntervalFormatter;
            return formatter->string(*from, *to);
        }
    }
    // Without years two days of different years cannot be told apart.
    if (start.year() != last.year() && !m_spec.components.contains(DateValueFormatSpec::Components::year()))
        return QString();
    const QString first = string(start, DateValueRole::pointInTime);
    const QString second = string(last, DateValueRole::pointInTime);
    if (first == second)
        return first;
    return first + m_rangeDelimiter + second;
}

} // namespace vellumark
