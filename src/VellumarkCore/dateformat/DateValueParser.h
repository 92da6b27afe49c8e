#pragma once

#include <ReZerere/localization/Locale.h>
#include <VellumarkCore/dateformat/DateTextShape.h>
#include <VellumarkCore/dates/DateFormula.h>
#include <VellumarkCore/dates/DateValue.h>
#include <VellumarkCore/dates/DateValueRole.h>
#include <VellumarkCore/time/TimeUnit.h>

#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vellumark {

struct TimeContext;

// Reads a date typed in the user's words ("2020-05-06", "May 6, 2020",
// "March 1815", "44 BC", "5-Mar", "!today") with an ordered list of readers:
// the first that recognises the text wins. The day is then fitted to the
// role of the field and to the document's precision zones.
class DateValueParser {
public:
    // Which readers a parser has.
    struct SupportedSyntaxes {
        std::int64_t rawValue = 0;

        // The year reader, the fourteen locale formats and the spreadsheet form.
        static constexpr std::int64_t localeFormats = 1;
        // "!today", "!greg", …
        static constexpr std::int64_t bangSyntax = 2;
        // Formulas, only "=today" unless formulas is set too.
        static constexpr std::int64_t todayFormula = 4;
        // The whole formula syntax (bit 8 means nothing without bit 4).
        static constexpr std::int64_t formulas = 12;
        static constexpr std::int64_t standardAndToday = 7;
        // What every parser of the application uses.
        static constexpr std::int64_t standard = 3;

        constexpr bool contains(std::int64_t bits) const { return (rawValue & bits) == bits; }
        constexpr bool operator==(const SupportedSyntaxes&) const = default;
    };

    struct ParseResult {
        DateFormula formula;
        // The text named exactly one unit of the precision its zone shows.
        bool isPrecise = false;
        bool operator==(const ParseResult&) const = default;
    };

    // Parses another text with the same readers and context as a single date.
    using NestedParse = std::function<DateFormula(const QString& text)>;

    // One kind of text the parser recognises.
    class Reader {
    public:
        virtual ~Reader() = default;
        // The unit a recognised text determines: year, month or day.
        virtual TimeUnit precision() const = 0;
        // The formula of the (trimmed) text, or nothing when this reader does
        // not recognise it; throws InputError for a recognised but bad text.
        virtual std::optional<DateFormula> read(
            const QString& text, const TimeContext& context, const NestedParse& nestedParse) const = 0;
        // False only when read would certainly give nothing for the text of
        // that shape: the parser passes over such readers without trying
        // them, so that a text costs about one platform parse.
        virtual bool mayRead(QStringView text, const DateTextShape& shape) const;
    };

    using Readers = std::vector<std::shared_ptr<const Reader>>;

    // The standard syntaxes for the locale of the identifier, or for the
    // user's preferred locale.
    explicit DateValueParser(const std::optional<QString>& localeIdentifier = std::nullopt);
    DateValueParser(const Locale& locale, SupportedSyntaxes syntaxes);
    // The same parser, its readers shared with the last one the calling
    // thread asked for with this locale, syntaxes and day: the platform
    // formatters cost milliseconds to make (a parser per keystroke of a
    // filter field), and how they read a two-digit year follows the day
    // they were made on.
    static DateValueParser sharedForDay(const Locale& locale, SupportedSyntaxes syntaxes, QDate day);

    const Readers& readers() const { return m_readers; }

    // Throws InputError: invalidDate (the untrimmed text) when no reader
    // recognises the text, outOfBoundsDate for a day outside the bounds, and
    // the readers' own errors.
    ParseResult parse(const QString& text, DateValueRole role, const TimeContext& context) const;
    // The same, nothing where parse would throw invalidDate or
    // outOfBoundsDate; a reader's own error is still thrown. For callers that
    // try many texts that are mostly no dates, at no exception's cost each.
    std::optional<ParseResult> parseIfRecognised(
        const QString& text, DateValueRole role, const TimeContext& context) const;
    // The day alone; a formula is refused with unexpectedFormula.
    DateValue parseDate(const QString& text, DateValueRole role, const TimeContext& context) const;
    // The same, nothing instead of an error.
    std::optional<DateValue> parseDateIfPossible(
        const QString& text, DateValueRole role, const TimeContext& context) const;

private:
    enum class Refusal { none, unrecognised, outOfBounds };
    std::optional<ParseResult> tryParse(
        const QString& text, DateValueRole role, const TimeContext& context, Refusal& refusal) const;

    explicit DateValueParser(Readers readers)
        : m_readers(std::move(readers))
    {
    }

    Readers m_readers;
};

// The readers for the syntaxes, in the order in which they are tried.
DateValueParser::Readers makeDateReaders(DateValueParser::SupportedSyntaxes syntaxes, const Locale& locale);

} // namespace vellumark
