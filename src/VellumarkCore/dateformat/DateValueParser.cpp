#include "VellumarkCore/dateformat/DateValueParser.h"

#include "VellumarkCore/dateformat/DateValueFormatter.h"
#include "VellumarkCore/dateformat/DateValueReaders.h"
#include "VellumarkCore/elements/InputError.h"
#include "VellumarkCore/time/TimeContext.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <optional>

namespace vellumark {

namespace {

using ErrorType = InputError::ErrorType;

// Space separators and the tab; line ends are not trimmed.
bool isTrimmedSpace(QChar c)
{
    return c == u'\t' || u_charType(UChar32(c.unicode())) == U_SPACE_SEPARATOR;
}

QString trimmedOfSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isTrimmedSpace(text[first]))
        ++first;
    while (last > first && isTrimmedSpace(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

// The years a document allows, as the current locale prints them.
QString validRangeText(const TimeContext& context)
{
    const YearRange years = context.bounds.yearRange;
    const DateValueFormatter formatter(DateValueFormatSpec::withGrouping(Locale::current()), context);
    return formatter.rangeString(
        DateRange::range(DateValue::januaryFirst(years.lower), DateValue::januaryFirst(years.upper)));
}

} // namespace

bool DateValueParser::Reader::mayRead(QStringView, const DateTextShape&) const
{
    return true;
}

DateValueParser::Readers makeDateReaders(DateValueParser::SupportedSyntaxes syntaxes, const Locale& locale)
{
    using S = DateValueParser::SupportedSyntaxes;
    DateValueParser::Readers readers;
    if (syntaxes.contains(S::bangSyntax))
        readers.push_back(std::make_shared<BangSyntaxReader>());
    if (syntaxes.contains(S::todayFormula))
        readers.push_back(std::make_shared<FormulaSyntaxReader>(locale, !syntaxes.contains(S::formulas)));
    if (syntaxes.contains(S::localeFormats)) {
        readers.push_back(std::make_shared<YearReader>(locale));
        const std::pair<const char16_t*, TimeUnit> formats[] = {
            { u"MMMMd", TimeUnit::day },
            { u"MMMd", TimeUnit::day },
            { u"Md", TimeUnit::day },
            { u"yMMMM", TimeUnit::month },
            { u"yMMM", TimeUnit::month },
            { u"GGyyyyMMMM", TimeUnit::month },
            { u"GGyyyyMMM", TimeUnit::month },
            { u"GGyyyyM", TimeUnit::month },
            { u"yMMMMd", TimeUnit::day },
            { u"yMMMd", TimeUnit::day },
            { u"yMd", TimeUnit::day },
            { u"GGyyyyMMMMd", TimeUnit::day },
            { u"GGyyyyMMMd", TimeUnit::day },
            { u"GGyyyyMd", TimeUnit::day },
        };
        for (const auto& [dateTemplate, unit] : formats)
            readers.push_back(std::make_shared<FormatReader>(QString::fromUtf16(dateTemplate), unit, locale));
        readers.push_back(std::make_shared<ExcelReader>(locale));
    }
    readers.push_back(std::make_shared<ISOReader>());
    return readers;
}

DateValueParser::DateValueParser(const std::optional<QString>& localeIdentifier)
    : DateValueParser(
        localeIdentifier ? Locale::withIdentifier(*localeIdentifier) : Locale::qv_getUserPreferred(),
        SupportedSyntaxes { SupportedSyntaxes::standard })
{
}

DateValueParser::DateValueParser(const Locale& locale, SupportedSyntaxes syntaxes)
    : m_readers(makeDateReaders(syntaxes, locale))
{
}

DateValueParser DateValueParser::sharedForDay(const Locale& locale, SupportedSyntaxes syntaxes, QDate day)
{
    // One entry: a thread parses in one locale at a time. Per thread, so
    // that no two threads wait on one formatter's parse lock.
    struct Made {
        Locale locale;
        SupportedSyntaxes syntaxes;
        QDate day;
        Readers readers;
    };
    thread_local std::optional<Made> last;
    if (!last || last->locale != locale || last->syntaxes != syntaxes || last->day != day)
        last = Made { locale, syntaxes, day, makeDateReaders(syntaxes, locale) };
    return DateValueParser(last->readers);
}

DateValueParser::ParseResult DateValueParser::parse(
    const QString& text, DateValueRole role, const TimeContext& context) const
{
    Refusal refusal = Refusal::none;
    if (std::optional<ParseResult> result = tryParse(text, role, context, refusal))
        return *std::move(result);
    if (refusal == Refusal::outOfBounds)
        throw InputError(ErrorType::outOfBoundsDate(validRangeText(context)));
    throw InputError(ErrorType::invalidDate(text));
}

std::optional<DateValueParser::ParseResult> DateValueParser::parseIfRecognised(
    const QString& text, DateValueRole role, const TimeContext& context) const
{
    Refusal refusal = Refusal::none;
    return tryParse(text, role, context, refusal);
}

std::optional<DateValueParser::ParseResult> DateValueParser::tryParse(
    const QString& text, DateValueRole role, const TimeContext& context, Refusal& refusal) const
{
    const QString trimmed = trimmedOfSpaces(text);
    const NestedParse nestedParse = [this, &context](const QString& nested) {
        return parse(nested, DateValueRole::pointInTime, context).formula;
    };
    const DateTextShape shape = DateTextShape::of(trimmed);
    std::optional<DateFormula> formula;
    TimeUnit unit = TimeUnit::day;
    for (const auto& reader : m_readers) {
        if (!reader->mayRead(trimmed, shape))
            continue;
        formula = reader->read(trimmed, context, nestedParse);
        if (formula) {
            unit = reader->precision();
            break;
        }
    }
    if (!formula) {
        refusal = Refusal::unrecognised;
        return std::nullopt;
    }

    const auto day = formula->dateValue();
    if (!day) {
        if (role == DateValueRole::endOfSpan)
            return ParseResult { DateFormula::adding(1, TimeUnit::day, *std::move(formula)).simplified(), true };
        return ParseResult { *std::move(formula), true };
    }
    DateValue date = *day;
    if (role == DateValueRole::endOfSpan)
        date = context.roundedUpToPrecision(context.add(1, unit, date));
    switch (context.precisionZone(date)) {
    case TimeContext::PrecisionZone::dayPrecise:
        return ParseResult { DateFormula::fromDateValue(date), unit == TimeUnit::day };
    case TimeContext::PrecisionZone::yearPrecise:
        return ParseResult { DateFormula::fromDateValue(DateValue(date.year())), unit == TimeUnit::year };
    case TimeContext::PrecisionZone::outOfBounds:
        break;
    }
    refusal = Refusal::outOfBounds;
    return std::nullopt;
}

DateValue DateValueParser::parseDate(
    const QString& text, DateValueRole role, const TimeContext& context) const
{
    const ParseResult result = parse(text, role, context);
    if (const auto day = result.formula.dateValue())
        return *day;
    throw InputError(ErrorType(ErrorType::Case::unexpectedFormula));
}

std::optional<DateValue> DateValueParser::parseDateIfPossible(
    const QString& text, DateValueRole role, const TimeContext& context) const
{
    try {
        return parseDate(text, role, context);
    } catch (const InputError&) {
        return std::nullopt;
    }
}

} // namespace vellumark
