/*
 * Stores a document's first weekday, year range and precise-date zone as attributes of one
 * "time-context" element, and reads them back into the document. Writing leaves out years at their
 * widest range and the maximum zone. Reading starts from the document's present context, replaces
 * what the attributes validly give, and applies the outcome as a single mutation. Bad values are
 * logged and passed over, so this element never stops a document from loading.
 */
#include "VellumarkCore/fileformat/TimeContextIO.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentNamespaces.h>
#include <VellumarkCore/time/TimeContext.h>

#include <ReZerere/logging/Log.h>

#include <QMap>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace vellumark {

using namespace Qt::StringLiterals;

namespace {

using PrecisionMode = TimeBounds::PrecisionMode;

// The start of a range may reach only one less than the last upper year, which leaves room for an
// end above it; the readYear calls below pass their limits accordingly.
constexpr std::int64_t firstYear = TimeBounds::widestYearRange.lower;
constexpr std::int64_t lastUpperYear = TimeBounds::widestYearRange.upper;

// A decimal integer spelled by the whole text: an optional sign, then
// digits, nothing around them; nothing when outside [lowest, highest].
std::optional<std::int64_t> parseYear(const QString& text, std::int64_t lowest, std::int64_t highest)
{
    const qsizetype digitsFrom = !text.isEmpty() && (text[0] == u'-' || text[0] == u'+') ? 1 : 0;
    // For "-12" the digits start at 1 and number 2. A lone sign or an empty text has none and is
    // refused.
    const qsizetype digits = text.size() - digitsFrom;
    // Anything longer is out of range anyway, and would not fit.
    if (digits < 1 || digits > 12)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    // Cannot overflow: at most 12 digits remain, so the magnitude is at most 999999999999, far
    // within 64 bits. The digit test above also leaves no text that the conversion could reject.
    const std::int64_t year = text.toLongLong();
    if (year < lowest || year > highest)
        return std::nullopt;
    return year;
}

// Reads one year attribute; a bad value is logged and gives nothing.
std::optional<std::int64_t> readYear(
    const DocumentElementReader::Attributes& attributes, const QString& key, std::int64_t highest)
{
    const auto value = attributes.constFind(key);
    // An absent attribute and a bad one both give nothing, but only the bad one is logged, so
    // callers need not tell them apart.
    if (value == attributes.cend())
        return std::nullopt;
    const std::optional<std::int64_t> year = parseYear(*value, firstYear, highest);
    if (!year)
        logError(u"illegal value for "_s + key + u": "_s + *value);
    return year;
}

} // namespace

void writeTimeContextElement(const TimeContext& context, DocumentSaver& saver)
{
    QMap<QString, QString> attributes { { u"first-weekday"_s, stringified(context.firstWeekday) } };
    const YearRange& years = context.bounds.yearRange;
    // The two ends are written together or not at all. When they are missing, reading keeps the
    // years the document already has.
    if (years != TimeBounds::widestYearRange) {
        attributes.insert(u"years-start"_s, QString::number(years.lower));
        attributes.insert(u"years-end"_s, QString::number(years.upper));
    }
    const PrecisionMode& mode = context.bounds.precisionMode;
    switch (mode.kind()) {
    case PrecisionMode::Case::noDatePreciseZone:
        attributes.insert(u"precise-dates"_s, u"none"_s);
        break;
    case PrecisionMode::Case::specificDatePreciseZone: {
        // The zone's own years go beside "max", which readers that do not
        // know them take as the maximum zone.
        const YearRange zone = *mode.specificZone();
        attributes.insert(u"precise-dates"_s, u"max"_s);
        attributes.insert(u"precise-years-start"_s, QString::number(zone.lower));
        attributes.insert(u"precise-years-end"_s, QString::number(zone.upper));
        break;
    }
    // The maximum zone writes no attribute at all, which sets it apart from a specific zone: that
    // one writes "max" with its years.
    case PrecisionMode::Case::maximumDatePreciseZone:
        break;
    }
    saver.startElement(DocumentNamespaces::document, u"time-context"_s, attributes, false, true);
}

std::unique_ptr<TimeContextReader> TimeContextReader::make(
    TimelineDocument& document, const QString& namespaceURI, const QString& name)
{
    if (namespaceURI != DocumentNamespaces::document || name != u"time-context"_s)
        return nullptr;
    return std::unique_ptr<TimeContextReader>(new TimeContextReader(document));
}

TimeContextReader::TimeContextReader(TimelineDocument& document)
    : m_document(document)
{
}

std::optional<DocumentElementProblem> TimeContextReader::readAttributes(const Attributes& attributes)
{
    // All changes go into this copy, and the document keeps its old context until every attribute
    // has been looked at.
    TimeContext context = m_document.timeContext();

    if (const auto weekday = attributes.constFind(u"first-weekday"_s); weekday != attributes.cend()) {
        if (const std::optional<DayOfWeek> day = dayOfWeekFromStringified(*weekday))
            context.setFirstWeekday(*day);
        else
            logError(u"illegal value for first-weekday: "_s + *weekday);
    }

    std::optional<PrecisionMode> mode;
    if (const auto precise = attributes.constFind(u"precise-dates"_s); precise != attributes.cend()) {
        if (*precise == u"none"_s) {
            mode = PrecisionMode::noDatePreciseZone();
        } else {
            // Every value other than "none" counts as the maximum zone, which a complete and
            // ordered pair of years then narrows. Years 1900 and 2100 give a specific zone; 2100
            // and 1900 are logged and the maximum stays, as it does when either year is missing or
            // bad.
            mode = PrecisionMode::maximumDatePreciseZone();
            const std::optional<std::int64_t> zoneStart
                = readYear(attributes, u"precise-years-start"_s, lastUpperYear - 1);
            const std::optional<std::int64_t> zoneEnd
                = readYear(attributes, u"precise-years-end"_s, lastUpperYear);
            if (zoneStart && zoneEnd) {
                if (*zoneStart < *zoneEnd)
                    mode = PrecisionMode::specificDatePreciseZone({ *zoneStart, *zoneEnd });
                else
                    logError(u"illegal precise years: "_s + QString::number(*zoneStart) + u" up to "_s
                        + QString::number(*zoneEnd));
            }
        }
    }

    // Each end can be replaced alone: with present years 1900 to 2100 and only "years-start" given
    // as 2000, the result is 2000 to 2100. This is why emptiness is tested after both ends are in
    // place.
    YearRange years = context.bounds.yearRange;
    if (const std::optional<std::int64_t> start = readYear(attributes, u"years-start"_s, lastUpperYear - 1))
        years.lower = *start;
    if (const std::optional<std::int64_t> end = readYear(attributes, u"years-end"_s, lastUpperYear))
        years.upper = *end;
    // The years just read are already within these limits; clamping matters for an end carried
    // over from the document's own context.
    years.lower = std::clamp(years.lower, firstYear, lastUpperYear);
    years.upper = std::clamp(years.upper, firstYear, lastUpperYear);
    std::optional<YearRange> newYears;
    if (years.isEmpty())
        // No range of years: the previous one stays.
        logError(u"illegal years: "_s + QString::number(years.lower) + u" up to "_s
            + QString::number(years.upper));
    else
        newYears = years;
    // Years and mode are handed over together, and either may be empty: newYears after an empty
    // range, mode when "precise-dates" is absent.
    context.bounds.update(newYears, mode);

    // An element that changes nothing causes no mutation of the document.
    if (context != m_document.timeContext())
        TimelineDocument::Mutation(m_document).setTimeContext(context);
    return std::nullopt;
}

} // namespace vellumark
