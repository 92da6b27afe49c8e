#include "VellumarkCore/dateformat/DateValueReaders.h"

#include "VellumarkCore/dateformat/FormulaTermReading.h"
#include "VellumarkCore/dateformat/PlatformDateFormatter.h"
#include "VellumarkCore/dates/ParseISODate.h"
#include "VellumarkCore/elements/InputError.h"
#include "VellumarkCore/time/DateValueConversions.h"
#include "VellumarkCore/time/TimeContext.h"
#include "VellumarkCore/time/TimeObjects.h"

#include <ReZerere/text/UserCharacters.h>

#include <algorithm>

namespace vellumark {

namespace {

using ErrorType = InputError::ErrorType;

// January 1 of a year, held within the years a day can have.
bool hasOverlongDigitRun(QStringView text)
{
    return DateTextShape::of(text).longestDigitRun > DateTextShape::maximumDigitRun;
}

} // namespace

bool BangSyntaxReader::mayRead(QStringView text, const DateTextShape&) const
{
    return text.startsWith(u'!');
}

std::optional<DateFormula> BangSyntaxReader::read(
    const QString& text, const TimeContext& context, const DateValueParser::NestedParse&) const
{
    if (!text.startsWith(u'!'))
        return std::nullopt;
    const QStringView keyword = QStringView(text).sliced(1);
    const DayRange zone = context.bounds.preciseDateRange();
    const YearRange years = context.bounds.yearRange;
    std::optional<DateValue> day;
    if (keyword == u"today")
        day = context.today;
    else if (keyword == u"dmin")
        day = zone.lower;
    else if (keyword == u"dmax")
        day = context.add(-1, TimeUnit::day, zone.upper);
    else if (keyword == u"ymin")
        day = DateValue::januaryFirst(years.lower);
    else if (keyword == u"ymax")
        day = DateValue::januaryFirst(years.upper - 1);
    else if (keyword == u"greg")
        day = context.firstGregorianDay;
    else
        day = parseISODate(keyword, false);
    if (!day)
        return std::nullopt;
    return DateFormula::fromDateValue(*day);
}

FormulaSyntaxReader::FormulaSyntaxReader(const Locale& locale, bool todayOnly)
    : locale(locale)
    , todayOnly(todayOnly)
{
}

bool FormulaSyntaxReader::mayRead(QStringView text, const DateTextShape&) const
{
    return text.startsWith(inputPrefixForFormula);
}

std::optional<DateFormula> FormulaSyntaxReader::read(
    const QString& text, const TimeContext&, const DateValueParser::NestedParse& nestedParse) const
{
    if (!text.startsWith(inputPrefixForFormula))
        return std::nullopt;
    const InputError::Range wholeText { 0, text.size() };
    const FunctionalTerm term = FunctionalTerm::parse(text, locale, DateFormula::maximumNestingDepth + 1);
    FormulaTermRules rules;
    rules.todayOnly = todayOnly;
    rules.dateArgument = [&](const QString& argument) {
        DateFormula formula = nestedParse(argument);
        if (!formula.isDateValue())
            throw InputError(ErrorType::argMismatchForFunction(QStringLiteral("date")), wholeText);
        return formula;
    };
    return formulaFromFunctionalTerm(term, wholeText, rules);
}

YearReader::YearReader(const Locale& locale)
    : yf(locale, 1, false, YearFormatter::EraNotation::localizedBCE)
{
    for (char16_t c = 0; c < 128; ++c) {
        const QChar character(c);
        if (isWhitespaceCharacter(QStringView(&character, 1)) || (c >= u'0' && c <= u'9'))
            readableCharacters.set(c);
    }
    QStringList words
        = yf.bceSymbolsForMatching() + yf.ceSymbolsForMatching() + yf.ignoredSymbolsForMatching();
    if (yf.localGroupingSeparator())
        words.append(compatibilityDecomposed(*yf.localGroupingSeparator()));
    for (const QString& word : words) {
        for (const QChar c : word) {
            if (c.unicode() < 128) {
                readableCharacters.set(c.unicode());
                readableCharacters.set(c.toUpper().unicode());
            }
        }
    }
}

bool YearReader::mayRead(QStringView text, const DateTextShape& shape) const
{
    if ((shape.asciiCharacters & ~readableCharacters).none())
        return true;
    // A sign before a plain number.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 128 && !readableCharacters.test(c) && !(i == 0 && (c == u'+' || c == u'-')))
            return false;
    }
    return true;
}

std::optional<DateFormula> YearReader::read(
    const QString& text, const TimeContext&, const DateValueParser::NestedParse&) const
{
    const auto year = yf.parse(text, false);
    // Beyond the years a day can hold the text names no day.
    if (!year || *year < DateValue::minimumYear || *year > DateValue::maximumYear)
        return std::nullopt;
    return DateFormula::fromDateValue(DateValue(std::int32_t(*year)));
}

FormatReader::FormatReader(const QString& dateTemplate, TimeUnit unit, const Locale& locale)
    : unit(unit)
{
    auto formatter = std::make_shared<PlatformDateFormatter>(locale);
    formatter->setLocalizedDateFormatFromTemplate(dateTemplate);
    replaceYear = std::none_of(dateTemplate.begin(), dateTemplate.end(),
        [](QChar c) { return c == u'y' || c == u'Y' || c == u'u' || c == u'U' || c == u'r'; });
    const QString pattern = formatter->dateFormat();
    name = QStringLiteral("fmt(") + dateTemplate + QStringLiteral(" ==> ") + pattern + QStringLiteral(", ")
        + stringified(unit) + QStringLiteral(", ")
        + (replaceYear ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(")");
    demands = DatePatternDemands::of(pattern);
    // Most locales' names have no digits: then a text with another number of
    // digit runs than the pattern's numeric fields is passed over unparsed.
    if (!formatter->namesHoldDigits())
        demands = demands.withDigitFreeNames();
    df = std::move(formatter);
}

bool FormatReader::mayRead(QStringView, const DateTextShape& shape) const
{
    return demands.admits(shape);
}

std::optional<DateFormula> FormatReader::read(
    const QString& text, const TimeContext& context, const DateValueParser::NestedParse&) const
{
    if (hasOverlongDigitRun(text))
        return std::nullopt;
    const auto year = replaceYear ? std::optional(context.today.year()) : std::nullopt;
    const auto parsed = df->parsedDay(text, year);
    if (!parsed)
        return std::nullopt;
    if (parsed->date < TimeObjects::julianDayZeroDate())
        throw InputError(ErrorType(ErrorType::Case::dateBelowFoundationLowerBound), std::nullopt,
            std::nullopt, std::nullopt, text);
    return DateFormula::fromDateValue(parsed->day);
}

ExcelReader::ExcelReader(const Locale& locale)
{
    auto formatter = std::make_shared<PlatformDateFormatter>(locale);
    formatter->setDateFormat(QStringLiteral("d-MMM"));
    demands = DatePatternDemands::of(formatter->dateFormat());
    if (!formatter->namesHoldDigits())
        demands = demands.withDigitFreeNames();
    df = std::move(formatter);
}

bool ExcelReader::mayRead(QStringView, const DateTextShape& shape) const
{
    return demands.admits(shape);
}

std::optional<DateFormula> ExcelReader::read(
    const QString& text, const TimeContext& context, const DateValueParser::NestedParse&) const
{
    if (hasOverlongDigitRun(text))
        return std::nullopt;
    const auto parsed = df->parsedDay(text, context.today.year());
    if (!parsed)
        return std::nullopt;
    return DateFormula::fromDateValue(parsed->day);
}

std::optional<DateFormula> ISOReader::read(
    const QString& text, const TimeContext&, const DateValueParser::NestedParse&) const
{
    const auto day = parseISODate(text, true);
    if (!day)
        return std::nullopt;
    return DateFormula::fromDateValue(*day);
}

} // namespace vellumark
