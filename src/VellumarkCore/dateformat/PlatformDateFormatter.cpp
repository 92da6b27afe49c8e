#include "VellumarkCore/dateformat/PlatformDateFormatter.h"
#include "VellumarkCore/time/DateValueConversions.h"

#include "ReZerere/dateformat/LocalizedDatePattern.h"
#include "ReZerere/localization/IcuBridge.h"
#include "ReZerere/logging/Log.h"
#include "VellumarkCore/dates/DateValue.h"
#include "VellumarkCore/time/TimeObjects.h"

#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>

#include <mutex>

namespace vellumark {

struct PlatformDateFormatter::Icu {
    std::unique_ptr<icu::SimpleDateFormat> format;
    // Receives the fields of each parse; a copy of the format's calendar, so
    // that a parse never changes what the format prints with.
    std::unique_ptr<icu::Calendar> parseCalendar;
    std::mutex parseMutex;
};

namespace {

icu::DateFormat::EStyle icuStyle(PlatformDateFormatter::Style style)
{
    using S = PlatformDateFormatter::Style;
    switch (style) {
    case S::none:
        return icu::DateFormat::kNone;
    case S::shortStyle:
        return icu::DateFormat::kShort;
    case S::mediumStyle:
        return icu::DateFormat::kMedium;
    case S::longStyle:
        return icu::DateFormat::kLong;
    case S::fullStyle:
        return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

// A formatter always has a usable pattern object, even when the locale data
// fails: then it is the POSIX locale's.
std::unique_ptr<icu::SimpleDateFormat> patternFormat(const Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    auto format
        = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), toGregorianIcuLocale(locale), status);
    if (U_FAILURE(status)) {
        logError(QStringLiteral("no date format for ") + locale.identifier() + QStringLiteral(": ")
            + QString::fromLatin1(u_errorName(status)));
        status = U_ZERO_ERROR;
        format = std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString(), TimeObjects::posixLocale(), status);
    }
    return format;
}

void useSharedCalendar(icu::SimpleDateFormat& format)
{
    format.adoptCalendar(TimeObjects::gregorian().clone());
    format.setTimeZone(TimeObjects::utcTimeZone());
    format.setLenient(false);
}

} // namespace

void PlatformDateFormatter::makeParseCalendar()
{
    m_icu->parseCalendar.reset(m_icu->format->getCalendar()->clone());
}

PlatformDateFormatter::PlatformDateFormatter(const Locale& locale)
    : m_locale(locale)
    , m_icu(std::make_unique<Icu>())
{
    m_icu->format = patternFormat(locale);
    useSharedCalendar(*m_icu->format);
    makeParseCalendar();
}

PlatformDateFormatter::PlatformDateFormatter(const Locale& locale, Style dateStyle, Style timeStyle)
    : m_locale(locale)
    , m_icu(std::make_unique<Icu>())
{
    std::unique_ptr<icu::DateFormat> styled(icu::DateFormat::createDateTimeInstance(
        icuStyle(dateStyle), icuStyle(timeStyle), toGregorianIcuLocale(locale)));
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(styled.get())) {
        styled.release();
        m_icu->format.reset(simple);
    } else {
        logError(QStringLiteral("no styled date format for ") + locale.identifier());
        m_icu->format = patternFormat(locale);
    }
    useSharedCalendar(*m_icu->format);
    makeParseCalendar();
}

PlatformDateFormatter::~PlatformDateFormatter() = default;

void PlatformDateFormatter::setDateFormat(const QString& pattern)
{
    m_icu->format->applyPattern(toUnicodeString(pattern));
}

void PlatformDateFormatter::setLocalizedDateFormatFromTemplate(const QString& dateTemplate)
{
    setDateFormat(localizedDatePattern(dateTemplate, m_locale));
}

QString PlatformDateFormatter::dateFormat() const
{
    icu::UnicodeString pattern;
    m_icu->format->toPattern(pattern);
    return toQString(pattern);
}

void PlatformDateFormatter::setLenient(bool lenient)
{
    m_icu->format->setLenient(lenient);
    makeParseCalendar();
}

QString PlatformDateFormatter::string(UDate date) const
{
    icu::UnicodeString text;
    m_icu->format->format(date, text);
    return toQString(text);
}

std::optional<UDate> PlatformDateFormatter::date(QStringView text) const
{
    const icu::UnicodeString source = toUnicodeString(text);
    std::lock_guard lock(m_icu->parseMutex);
    return parsed(source);
}

std::optional<PlatformDateFormatter::ParsedDay> PlatformDateFormatter::parsedDay(
    QStringView text, std::optional<std::int32_t> replacementYear) const
{
    const icu::UnicodeString source = toUnicodeString(text);
    std::lock_guard lock(m_icu->parseMutex);
    const auto date = parsed(source);
    if (!date)
        return std::nullopt;
    return ParsedDay { *date, dateValueFromComponentsUsing(*date, *m_icu->parseCalendar, replacementYear) };
}

std::optional<UDate> PlatformDateFormatter::parsed(const icu::UnicodeString& source) const
{
    icu::Calendar& calendar = *m_icu->parseCalendar;
    calendar.clear();
    calendar.set(UCAL_YEAR, 2000);
    icu::ParsePosition position(0);
    m_icu->format->parse(source, calendar, position);
    // A match of the text's beginning is no match: the reader of a longer
    // pattern must get its chance.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length() || source.isEmpty())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const UDate result = calendar.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return result;
}

const icu::Calendar& PlatformDateFormatter::calendar() const
{
    return *m_icu->format->getCalendar();
}

namespace {

bool anyHoldsDigit(const icu::UnicodeString* names, int32_t count)
{
    for (int32_t i = 0; names && i < count; ++i) {
        const icu::UnicodeString& name = names[i];
        for (int32_t at = 0; at < name.length();) {
            const UChar32 c = name.char32At(at);
            if (u_isdigit(c))
                return true;
            at += U16_LENGTH(c);
        }
    }
    return false;
}

} // namespace

bool PlatformDateFormatter::namesHoldDigits() const
{
    const icu::DateFormatSymbols* symbols = m_icu->format->getDateFormatSymbols();
    if (!symbols)
        return true;
    using Symbols = icu::DateFormatSymbols;
    int32_t count = 0;
    const icu::UnicodeString* names = nullptr;
    for (const Symbols::DtContextType context : { Symbols::FORMAT, Symbols::STANDALONE }) {
        for (const Symbols::DtWidthType width : { Symbols::ABBREVIATED, Symbols::WIDE, Symbols::NARROW }) {
            names = symbols->getMonths(count, context, width);
            if (anyHoldsDigit(names, count))
                return true;
            names = symbols->getWeekdays(count, context, width);
            if (anyHoldsDigit(names, count))
                return true;
        }
    }
    names = symbols->getEras(count);
    if (anyHoldsDigit(names, count))
        return true;
    names = symbols->getEraNames(count);
    if (anyHoldsDigit(names, count))
        return true;
    names = symbols->getNarrowEras(count);
    if (anyHoldsDigit(names, count))
        return true;
    names = symbols->getAmPmStrings(count);
    return anyHoldsDigit(names, count);
}

std::optional<UDate> platformDate(DateValue date)
{
    std::unique_ptr<icu::Calendar> calendar(TimeObjects::gregorian().clone());
    return startOfDay(date, *calendar);
}

} // namespace vellumark
