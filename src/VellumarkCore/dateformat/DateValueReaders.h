#pragma once

#include <ReZerere/dateformat/YearFormatter.h>
#include <VellumarkCore/dateformat/DateValueParser.h>

#include <QString>

#include <bitset>
#include <memory>

namespace vellumark {

class PlatformDateFormatter;

// The readers of DateValueParser, in the order makeDateReaders tries them.
// The readers that hand a text to the platform's date format refuse digit
// runs longer than DateTextShape::maximumDigitRun first.

// "!today", "!dmin", "!dmax", "!ymin", "!ymax", "!greg" (exactly so), or "!"
// followed by a year-month-day text.
struct BangSyntaxReader final : DateValueParser::Reader {
    TimeUnit precision() const override { return TimeUnit::day; }
    bool mayRead(QStringView text, const DateTextShape& shape) const override;
    std::optional<DateFormula> read(const QString& text, const TimeContext& context,
        const DateValueParser::NestedParse& nestedParse) const override;
};

// A formula after the prefix "=": only "=today" when todayOnly is set.
struct FormulaSyntaxReader final : DateValueParser::Reader {
    Locale locale;
    bool todayOnly = true;
    QString inputPrefixForFormula = DateFormula::formulaPrefix();

    FormulaSyntaxReader(const Locale& locale, bool todayOnly);

    TimeUnit precision() const override { return TimeUnit::day; }
    bool mayRead(QStringView text, const DateTextShape& shape) const override;
    std::optional<DateFormula> read(const QString& text, const TimeContext& context,
        const DateValueParser::NestedParse& nestedParse) const override;
};

// A year alone, with or without the locale's era word: January 1 of it.
struct YearReader final : DateValueParser::Reader {
    YearFormatter yf;
    // The ASCII characters that a year text may hold: digits, whitespace and
    // those of the era words, literals and grouping separator, in both cases.
    std::bitset<128> readableCharacters;

    explicit YearReader(const Locale& locale);

    TimeUnit precision() const override { return TimeUnit::year; }
    bool mayRead(QStringView text, const DateTextShape& shape) const override;
    std::optional<DateFormula> read(const QString& text, const TimeContext& context,
        const DateValueParser::NestedParse& nestedParse) const override;
};

// A text in the locale's pattern for a template ("MMMMd", "yMMM", …). A
// template without a year takes the year of the context's today.
struct FormatReader final : DateValueParser::Reader {
    QString name; // for diagnostics: "fmt(template ==> pattern, unit, replaceYear)"
    TimeUnit unit = TimeUnit::day;
    std::shared_ptr<const PlatformDateFormatter> df;
    bool replaceYear = false;
    DatePatternDemands demands;

    FormatReader(const QString& dateTemplate, TimeUnit unit, const Locale& locale);

    TimeUnit precision() const override { return unit; }
    bool mayRead(QStringView text, const DateTextShape& shape) const override;
    // Throws dateBelowFoundationLowerBound for a date before 1 January 4713 BC.
    std::optional<DateFormula> read(const QString& text, const TimeContext& context,
        const DateValueParser::NestedParse& nestedParse) const override;
};

// Day and abbreviated month as a spreadsheet shows them ("5-Mar"), in the
// year of the context's today.
struct ExcelReader final : DateValueParser::Reader {
    std::shared_ptr<const PlatformDateFormatter> df;
    DatePatternDemands demands;

    explicit ExcelReader(const Locale& locale);

    TimeUnit precision() const override { return TimeUnit::day; }
    bool mayRead(QStringView text, const DateTextShape& shape) const override;
    std::optional<DateFormula> read(const QString& text, const TimeContext& context,
        const DateValueParser::NestedParse& nestedParse) const override;
};

// Year-month-day only ("2020-05-06", "-0044-03-15").
struct ISOReader final : DateValueParser::Reader {
    TimeUnit precision() const override { return TimeUnit::day; }
    std::optional<DateFormula> read(const QString& text, const TimeContext& context,
        const DateValueParser::NestedParse& nestedParse) const override;
};

} // namespace vellumark
