#pragma once

#include <ReZerere/dateformat/YearFormatter.h>
#include <VellumarkCore/dateformat/DateValueFormatSpec.h>
#include <VellumarkCore/dates/DateRange.h>
#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/dates/DateValueRole.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QString>

#include <memory>

namespace vellumark {

class PlatformDateFormatter;
class PlatformDateIntervalFormatter;

// The one printer of days and ranges of days. A day inside the day-precise
// zone of the time context is printed in the fields of its format spec;
// any other day as its year alone. Immutable once made: it does not follow
// later changes of the time context or the locale.
class DateValueFormatter {
public:
    DateValueFormatter(const DateValueFormatSpec& spec, const TimeContext& timeContext);
    DateValueFormatter(const TimeContext& timeContext, const Locale& locale,
        DateValueFormatSpec::Components components, bool minimumFourDigitYears, bool extraReadable,
        bool includeDayOfWeek, bool useGroupingSeparatorsInYearNumbers);

    const DateValueFormatSpec& spec() const { return m_spec; }
    const TimeContext& timeContext() const { return m_timeContext; }
    // Between the two ends of a range printed end by end: thin space, en
    // dash, thin space.
    const QString& rangeDelimiter() const { return m_rangeDelimiter; }

    // The text of a day; an endOfSpan day is the stored exclusive end and is
    // shown as the day before it.
    QString string(DateValue date, DateValueRole role) const;

    // The text of a range; ifNone for a range that is none.
    QString rangeString(const DateRange& range, const QString& ifNone = QString()) const;

private:
    bool isBeforeCommonEra(DateValue date) const;
    QString yearText(DateValue date) const;

    DateValueFormatSpec m_spec;
    TimeContext m_timeContext;
    QString m_rangeDelimiter;
    // All four absent when only the year is shown; shared by copies.
    std::shared_ptr<const PlatformDateFormatter> m_ceDateFormatter;
    std::shared_ptr<const PlatformDateFormatter> m_bceDateFormatter;
    std::shared_ptr<const PlatformDateIntervalFormatter> m_ceIntervalFormatter;
    std::shared_ptr<const PlatformDateIntervalFormatter> m_bceIntervalFormatter;
    // Days of the years 10 to 99: with at least four year digits, as two
    // digits read back as a year of the current century. Absent when the
    // spec shows no year or four digits anyway.
    std::shared_ptr<const PlatformDateFormatter> m_fourDigitYearDateFormatter;
    YearFormatter m_yearFormatter;
};

} // namespace vellumark
