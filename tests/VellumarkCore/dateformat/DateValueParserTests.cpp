/*
 * Typed text becomes a date formula by passing through an ordered list of readers, where the first
 * reader that returns a formula wins and the result is then fitted to the role and the time
 * context. The checks start from a table of English texts, go on to print dates with
 * DateValueFormatter and read them back, and compare the parser with a plain walk over its own
 * reader list. The remaining checks cover the errors for refused texts, the formula syntaxes, and
 * the order and sharing of the readers. Expected days depend on the bounds and on the today of the
 * context passed in.
 */
#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/dateformat/DateValueParser.h>
#include <VellumarkCore/dateformat/DateValueReaders.h>

#include "DateTextTesting.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Role = DateValueRole;
using Syntaxes = DateValueParser::SupportedSyntaxes;
using ErrorType = InputError::ErrorType;
using test::enUS;

// The parser is built on the first call and then shared by the tests that need plain en_US
// reading. It is const, so one test cannot change what another one reads.
const DateValueParser& englishParser()
{
    static const DateValueParser parser(QStringLiteral("en_US"));
    return parser;
}

// One text with the role it is read for and the answer expected. The date is the day after
// fitting: an end of span is the first day no longer covered, so "2020" ends at 2021-01-01 and
// "May 6, 2020" at 2020-05-07.
struct ReadCase {
    const char* text;
    Role role;
    DateValue date;
    // Not simply whether a day was typed. "3500" lies outside the day-precise zone and is precise
    // as a bare year, while "May 6, 3500" is not, because its month and day are dropped.
    bool isPrecise;
};

// In zonedContext: day-precise from -999 to 2999, years -5000 to 5000, today 2023-06-15.
const ReadCase englishCases[] = {
    // A year, a month and a day, each fitted to the role.
    { "2020", Role::startOfSpan, { 2020, 1, 1 }, false },
    { "2020", Role::endOfSpan, { 2021, 1, 1 }, false },
    { "March 2020", Role::pointInTime, { 2020, 3, 1 }, false },
    { "March 2020", Role::endOfSpan, { 2020, 4, 1 }, false },
    { "Mar 2020", Role::startOfSpan, { 2020, 3, 1 }, false },
    { "May 6, 2020", Role::startOfSpan, { 2020, 5, 6 }, true },
    { "May 6, 2020", Role::endOfSpan, { 2020, 5, 7 }, true },
    // Without a year: the year of today.
    { "May 6", Role::pointInTime, { 2023, 5, 6 }, true },
    { "5/6", Role::pointInTime, { 2023, 5, 6 }, true },
    { "5-Mar", Role::pointInTime, { 2023, 3, 5 }, true },
    { "Feb 29", Role::pointInTime, { 2023, 3, 1 }, true },
    // A reader that matches only the beginning of the text does not win.
    { "5/6/2020", Role::pointInTime, { 2020, 5, 6 }, true },
    { "5/6/20", Role::pointInTime, { 2020, 5, 6 }, true },
    { "March 44 BC", Role::pointInTime, { -43, 3, 1 }, false },
    { "Mar 15, 44 BC", Role::pointInTime, { -43, 3, 15 }, true },
    { "March 15, 44 BC", Role::pointInTime, { -43, 3, 15 }, true },
    { "3/15/44 BC", Role::pointInTime, { -43, 3, 15 }, true },
    // Year-month-day after the locale readers pass it by.
    { "2020-05-06", Role::pointInTime, { 2020, 5, 6 }, true },
    { "-0044-03-15", Role::pointInTime, { -44, 3, 15 }, true },
    // Era years: 1 BC is year 0.
    { "44 BC", Role::startOfSpan, { -43, 1, 1 }, false },
    { "44 BC", Role::endOfSpan, { -42, 1, 1 }, false },
    { "1 BC", Role::pointInTime, { 0, 1, 1 }, false },
    { "1 BC", Role::endOfSpan, { 1, 1, 1 }, false },
    { "1 AD", Role::pointInTime, { 1, 1, 1 }, false },
    { "1", Role::pointInTime, { 1, 1, 1 }, false },
    { "12/31/1 BC", Role::pointInTime, { 0, 12, 31 }, true },
    { "1/1/1 AD", Role::pointInTime, { 1, 1, 1 }, true },
    // Outside the day-precise zone a day stands for its year.
    { "3500", Role::pointInTime, { 3500, 1, 1 }, true },
    { "3500", Role::endOfSpan, { 3501, 1, 1 }, true },
    { "May 6, 3500", Role::pointInTime, { 3500, 1, 1 }, false },
    { "May 6, 3500", Role::endOfSpan, { 3501, 1, 1 }, false },
    { "2000 BC", Role::pointInTime, { -1999, 1, 1 }, true },
    // Spaces and tabs around the text do not count.
    { "  May 6, 2020\t", Role::pointInTime, { 2020, 5, 6 }, true },
    { "\u00A02020\u2003", Role::pointInTime, { 2020, 1, 1 }, false },
    // The "!" shortcuts.
    { "!today", Role::pointInTime, { 2023, 6, 15 }, true },
    { "!today", Role::endOfSpan, { 2023, 6, 16 }, true },
    { "!greg", Role::pointInTime, { 1582, 10, 15 }, true },
    { "!dmin", Role::pointInTime, { -999, 1, 1 }, true },
    { "!dmax", Role::pointInTime, { 2999, 12, 31 }, true },
    { "!ymin", Role::pointInTime, { -5000, 1, 1 }, false },
    { "!ymax", Role::pointInTime, { 5000, 1, 1 }, false },
    { "!1900-02", Role::pointInTime, { 1900, 2, 1 }, true },
};

// Uses parse rather than parseDate, since the precision flag is part of the answer and parseDate
// gives the day alone.
TEST(DateValueParser, ReadsTypedDatesInTheFixedReaderOrder)
{
    const TimeContext context = test::zonedContext();
    // The expected values are calendar days without a time, so the same table must hold in
    // whatever time zone it is run.
    test::inEachTimeZone([&] {
        for (const ReadCase& c : englishCases) {
            // The rows share the same expectation lines, so the trace is what tells which text
            // failed.
            SCOPED_TRACE(c.text);
            try {
                const auto result = englishParser().parse(QString::fromUtf8(c.text), c.role, context);
                EXPECT_EQ(result.formula, DateFormula::fromDateValue(c.date));
                EXPECT_EQ(result.isPrecise, c.isPrecise);
            } catch (const InputError& error) {
                ADD_FAILURE() << testing::PrintToString(error);
            }
        }
    });
}

// In the table above "Feb 29" becomes March 1, because today is in 2023 and that year has no such
// day. With today in 2024 the day exists and must stay as it is, whether the month or the day
// comes first.
TEST(DateValueParser, FebruaryTwentyNinthInALeapYearOfToday)
{
    const TimeContext leap = test::zonedContext(DateValue(2024, 1, 10));
    EXPECT_EQ(
        englishParser().parseDate(QStringLiteral("Feb 29"), Role::pointInTime, leap), DateValue(2024, 2, 29));
    EXPECT_EQ(
        englishParser().parseDate(QStringLiteral("29-Feb"), Role::pointInTime, leap), DateValue(2024, 2, 29));
}

// POSIX is not an ordinary language and region, yet the English forms must work for it. The four
// texts mean one day; in "May 6, 20" the two digits stand for 2020.
TEST(DateValueParser, PosixLocaleReadsTheSameEnglishForms)
{
    const DateValueParser posix(QStringLiteral("POSIX"));
    const TimeContext context = test::zonedContext();
    for (const char* text : { "May 6, 2020", "5/6/2020", "2020-05-06", "May 6, 20" })
        EXPECT_EQ(posix.parseDate(QString::fromUtf8(text), Role::pointInTime, context), DateValue(2020, 5, 6))
            << text;
    // Era years are shifted by one, as 1 BC is year 0: 44 BC gives 1 - 44 = -43.
    EXPECT_EQ(posix.parseDate(QStringLiteral("44 BC"), Role::pointInTime, context), DateValue(-43, 1, 1));
}

// A round trip: what the formatter prints for a day, the parser must read as that same day. A
// change to the printed form or to the readers can break it from either side.
TEST(DateValueParser, PrintedDatesReadBack)
{
    const TimeContext context = test::zonedContext();
    using Components = DateValueFormatSpec::Components;
    // The days sit where reading is easily wrong: on both sides of year 0, on both sides of the
    // Gregorian change in October 1582, on a leap day, and in years of one, two and three digits.
    // The years 3500 and -4000 are outside the day-precise zone, where a day read falls back to
    // January 1, so no other day of those years could come back unchanged.
    const DateValue dates[] = { { -43, 3, 15 }, { -1, 6, 1 }, { 0, 12, 31 }, { 1, 1, 1 }, { 1582, 10, 4 },
        { 1582, 10, 15 }, { 2020, 2, 29 }, { 3500, 1, 1 }, { -4000, 1, 1 }, { 0, 1, 1 }, { 44, 3, 15 },
        { 10, 1, 1 }, { 99, 12, 31 }, { 9, 5, 6 }, { 100, 5, 6 } };
    for (const bool readable : { false, true }) {
        // Both values of the readable flag are tried, because the printed form may differ with it
        // while the day read back may not.
        const DateValueFormatter formatter(
            context, enUS(), Components::yearMonthDay(), false, readable, false, false);
        for (const DateValue date : dates) {
            const QString text = formatter.string(date, Role::pointInTime);
            EXPECT_EQ(englishParser().parseDate(text, Role::pointInTime, context), date)
                << text.toStdString();
        }
    }
}

TEST(DateValueParser, YearsBelowAHundredReadBackInEveryLocale)
{
    // Two year digits would read as a year of this century, as "5/6/20"
    // typed by a user does: such years print with four.
    const TimeContext context;
    // Pins the four-digit form itself. The loop below would be content with any form that happens
    // to read back.
    EXPECT_EQ(DateValueFormatter(DateValueFormatSpec::withGrouping(enUS()), context)
                  .string(DateValue(44, 3, 15), Role::pointInTime),
        QStringLiteral("3/15/0044"));
    using Components = DateValueFormatSpec::Components;
    // These locales differ in the order of day, month and year and in their separators, so the
    // year is met at the start of the text as well as at its end.
    for (const char* id :
        { "en_US", "en_GB", "de_DE", "fr_FR", "sv_SE", "nl_NL", "ja_JP", "ko_KR", "hu_HU" }) {
        const Locale locale = Locale::withIdentifier(QString::fromUtf8(id));
        const DateValueParser parser(locale, Syntaxes { Syntaxes::standard });
        for (const bool readable : { false, true }) {
            const DateValueFormatter formatter(
                context, locale, Components::yearMonthDay(), false, readable, false, false);
            // The first three days have years below a hundred. The last two are for comparison,
            // one before year 1 and one in a year that has four digits anyway.
            for (const DateValue date : { DateValue(10, 1, 31), DateValue(44, 3, 15), DateValue(99, 12, 1),
                     DateValue(-43, 3, 15), DateValue(2020, 5, 6) }) {
                const QString text = formatter.string(date, Role::pointInTime);
                // A refused text gives an empty optional here instead of an exception, so the
                // failure names the locale and the text and the loop goes on.
                EXPECT_EQ(parser.parseDateIfPossible(text, Role::pointInTime, context), date)
                    << id << " «" << text.toStdString() << "»";
            }
        }
    }
}

// The parser passes over readers that cannot read a text; the reader that
// wins must be the one that the full list in order gives.
TEST(DateValueParser, PassingOverReadersKeepsTheReaderOrder)
{
    const TimeContext context;
    using Components = DateValueFormatSpec::Components;
    // Many of these lie on the border between two readers or just beyond it: "5-6" against "5/6",
    // "44" with and without an era, too many leading zeros, days such as 32, digits of other
    // scripts, a time after the date. What a text means in a given locale does not matter here,
    // only that both ways of reading it agree.
    QStringList fixedTexts;
    for (const char* text : { "2020-05-06", "-0044-03-15", "2020-5-6", "5/6/2020", "5/6/20", "5/6", "5-6",
             "6.5.2020", "6.5.", "2020/5/6", "2020. 5. 6.", "2020", "44 BC", "44", "May 6", "5-Mar",
             "Mar 2020", "6 mai 2020", "2020年5月6日", "5 6 2020", "5/6/2020 BC", "05/06/2020 AD",
             "12345678901234567890", "5/6/0000000000000000002020", "!today", "!2020-05-06", "1,000", "10.000",
             "2020-05-06T10:00", "--5-6", "May 6 2020", "May 6,2020", "May 2020 6", "6 May 2020", "May, 2020",
             "Sept 6, 2020", "Mai 6, 2020", "mayo de 2020", "5月 6, 2020", "May 06, 02020", "May ٦, ٢٠٢٠",
             "May 006", "May 0031", "May 32", "May 123", "5/006", "13/6", "006-Mar", "123-Mar", "May ٠٠٦" })
        fixedTexts.append(QString::fromUtf8(text));
    for (const char* id : { "en_US", "en_GB", "de_DE", "fr_FR", "sv_SE", "nl_NL", "lt_LT", "ja_JP", "zh_CN",
             "ko_KR", "hu_HU", "ar_EG", "fa_IR", "es_ES", "ru_RU", "th_TH", "POSIX" }) {
        const Locale locale = Locale::withIdentifier(QString::fromUtf8(id));
        const DateValueParser parser(locale, Syntaxes { Syntaxes::standard });
        // A fresh copy for each locale, as the texts printed below belong to that locale alone.
        QStringList texts = fixedTexts;
        // The masks are sums of component bits: 7 is 1 + 2 + 4, 3 is 1 + 2, 6 is 2 + 4, and the
        // last one adds 8 to make 15. With two readable values and three dates, each locale adds 4
        // * 2 * 3 = 24 printed texts to the fixed ones.
        for (const int components : { 7, 3, 6, 1 | 2 | 4 | 8 }) {
            for (const bool readable : { false, true }) {
                const DateValueFormatter formatter(
                    context, locale, Components(components), false, readable, false, false);
                for (const DateValue date :
                    { DateValue(2020, 5, 6), DateValue(-43, 3, 15), DateValue(1999, 12, 31) })
                    texts.append(formatter.string(date, Role::pointInTime));
            }
        }
        // Readers take a callback for a date nested in their text, so the direct walk has to
        // supply one. It holds the parser and the context by reference and must not outlive this
        // turn of the loop.
        const DateValueParser::NestedParse nested
            = [&](const QString& text) { return parser.parse(text, Role::pointInTime, context).formula; };
        for (const QString& text : texts) {
            // The reference answer asks every reader in turn and skips none. Readers know nothing
            // of the role, so both sides use pointInTime, which adds no day; with endOfSpan the
            // parser's answer would lie later than the reader's.
            std::optional<DateFormula> expected;
            std::optional<InputError> expectedError;
            try {
                for (const auto& reader : parser.readers()) {
                    // The assignment is intended: the first reader that returns a value ends the
                    // walk, and the optional stays empty when none does.
                    if ((expected = reader->read(text, context, nested)))
                        break;
                }
            } catch (const InputError& error) {
                // A reader that throws also settles the answer, because the readers after it are
                // not asked.
                expectedError = error;
            }
            std::optional<DateFormula> actual;
            std::optional<InputError> actualError;
            try {
                actual = parser.parse(text, Role::pointInTime, context).formula;
            } catch (const InputError& error) {
                actualError = error;
            }
            // The readers merely return nothing for a text they do not know. Turning that into an
            // invalidDate error is the parser's part, so it is added here before comparing.
            if (!expected && !expectedError)
                expectedError = InputError(ErrorType::invalidDate(text));
            // The formula and the error are compared separately, so a text that is refused on both
            // sides but for different reasons still fails.
            EXPECT_EQ(actual, expected) << id << " «" << text.toStdString() << "»";
            EXPECT_EQ(actualError, expectedError) << id << " «" << text.toStdString() << "»";
        }
    }
}

// Each text begins like something readable and then runs on, so a reader may get far before it has
// to give up. The answer must be a plain refusal, with no crash and no number that has overflowed
// into a year.
TEST(DateValueParser, LongTextsAreRefusedInOnePass)
{
    // Cost is checked by BM_ReadLongText; these are the answers.
    const TimeContext context = test::zonedContext();
    const QString digits(100000, u'7');
    // The repeated texts are about as long as the others: "1 a " 25000 times is 100000 characters
    // and "1,0" 30000 times is 90000.
    const QStringList texts { QStringLiteral("1") + QString(100000, u' ') + QStringLiteral("x"), digits,
        QStringLiteral("May 6, ") + digits, QStringLiteral("5/6/") + digits,
        QStringLiteral("1 a ").repeated(25000), QStringLiteral("1,0").repeated(30000) };
    for (const QString& text : texts)
        EXPECT_EQ(englishParser().parseDateIfPossible(text, Role::pointInTime, context), std::nullopt)
            << text.left(20).toStdString();
}

// Some of these are close to texts that do read. "!Today" fails on its capital, "May 6\n" because
// a line break is not trimmed as spaces and tabs are, and "=today" because this parser has no
// formula reader. "20000000" is reported as unreadable, not as out of bounds like "6000" in the
// next test.
TEST(DateValueParser, TextThatNoReaderRecognises)
{
    const TimeContext context = test::zonedContext();
    // The error carries the text as typed, spaces included, and no range.
    for (const char* text : { "2020-05", "!Today", "!tomorrow", "May 6\n", " next week ", "", "May 6 2020",
             "=today", "20000000", "99999999999999999999" }) {
        const QString typed = QString::fromUtf8(text);
        const auto error
            = test::thrownInputError([&] { englishParser().parse(typed, Role::pointInTime, context); });
        EXPECT_EQ(error, InputError(ErrorType::invalidDate(typed))) << text;
    }
}

// The context allows the years -5000 to 5000. "5002 BC" is year 1 - 5002 = -5001, just one below
// the lowest, while "May 6, 6000" shows that a full date is checked like a year alone.
TEST(DateValueParser, DayOutsideTheBoundsNamesTheValidRange)
{
    const TimeContext context = test::zonedContext();
    for (const char* text : { "6000", "5002 BC", "May 6, 6000" }) {
        const auto error = test::thrownInputError(
            [&] { englishParser().parse(QString::fromUtf8(text), Role::pointInTime, context); });
        // Asserted, since the lines below reach into the error and there is nothing to reach into
        // when none was thrown.
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->error.errorCase(), ErrorType::Case::outOfBoundsDate);
        // Two years joined by the range delimiter, in the current locale.
        EXPECT_TRUE(error->error.text().contains(QStringLiteral("\u2009\u2013\u2009")))
            << error->error.text().toStdString();
        EXPECT_FALSE(error->range);
    }
}

TEST(DateValueParser, FormattedDateBeforeTheFoundationLowerBound)
{
    TimeContext context = test::zonedContext();
    // The bounds are widened so that they cannot cause the refusal: the two texts are in the years
    // -4999 and -4713, both well above -9000. The error must then come from the separate lower
    // limit for formatted dates.
    context.bounds = TimeBounds({ -9000, 3000 }, TimeBounds::PrecisionMode::maximumDatePreciseZone());
    for (const char* text : { "March 5000 BC", "Mar 1, 4714 BC" }) {
        const QString typed = QString::fromUtf8(text);
        const auto error
            = test::thrownInputError([&] { englishParser().parse(typed, Role::pointInTime, context); });
        EXPECT_EQ(error,
            InputError(ErrorType::Case::dateBelowFoundationLowerBound, std::nullopt, std::nullopt,
                std::nullopt, typed));
    }
    // The year alone is fine that far back.
    EXPECT_EQ(englishParser().parseDate(QStringLiteral("5000 BC"), Role::pointInTime, context),
        DateValue(-4999, 1, 1));
}

TEST(DateValueParser, FormulaSyntaxes)
{
    const TimeContext context = test::zonedContext();
    // With todayFormula alone, "=today" is accepted and other terms are reported as unknown, even
    // those that the full formula syntax below reads.
    const DateValueParser todayOnly(enUS(), Syntaxes { Syntaxes::todayFormula });
    EXPECT_EQ(todayOnly.parse(QStringLiteral("=today"), Role::pointInTime, context),
        (DateValueParser::ParseResult { DateFormula::today(), true }));
    // Today has no fixed day at this point, so the end of the span is expressed by wrapping the
    // formula in one that adds a day.
    EXPECT_EQ(todayOnly.parse(QStringLiteral("=today"), Role::endOfSpan, context).formula,
        DateFormula::adding(1, TimeUnit::day, DateFormula::today()));
    const QString start = QStringLiteral("=start");
    // The range covers the whole text with its equals sign, which makes 6 characters for "=start".
    EXPECT_EQ(test::thrownInputError([&] { todayOnly.parse(start, Role::pointInTime, context); }),
        InputError(ErrorType::unknownTerm(QStringLiteral("start")), InputError::Range { 0, 6 }));
    const QString add = QStringLiteral("=ADD(1,week,today)");
    // The term is reported in lower case although it was typed in capitals, and the range again
    // covers the text from end to end.
    EXPECT_EQ(test::thrownInputError([&] { todayOnly.parse(add, Role::pointInTime, context); }),
        InputError(ErrorType::unknownTerm(QStringLiteral("add")), InputError::Range { 0, add.size() }));
    // Only the formula reader and the year-month-day reader.
    EXPECT_EQ(todayOnly.readers().size(), 2u);

    const DateValueParser formulas(enUS(), Syntaxes { Syntaxes::formulas | Syntaxes::standard });
    const DateFormula week = DateFormula::adding(1, TimeUnit::week, DateFormula::today());
    EXPECT_EQ(formulas.parse(QStringLiteral("=add(1,week,today)"), Role::pointInTime, context).formula, week);
    EXPECT_EQ(formulas.parse(QStringLiteral("=add(1,week,today)"), Role::endOfSpan, context).formula,
        DateFormula::adding(1, TimeUnit::day, week));
    EXPECT_EQ(formulas.parse(QStringLiteral("=start"), Role::pointInTime, context).formula,
        DateFormula::eventStartDate());
    // The argument of date() is read by the same parser, whose readers it uses.
    EXPECT_EQ(formulas.parse(QStringLiteral("=date(\"!greg\")"), Role::pointInTime, context).formula,
        DateFormula::fromDateValue(DateValue(1582, 10, 15)));
    // The argument is a fixed day, so the end of span is worked out at once as May 7, unlike the
    // formulas above, which get a day added around them.
    EXPECT_EQ(formulas.parse(QStringLiteral("=date(2020-05-06)"), Role::endOfSpan, context).formula,
        DateFormula::fromDateValue(DateValue(2020, 5, 7)));
    const QString bad = QStringLiteral("=date(someday)");
    // The error names the argument that failed, not the formula around it.
    EXPECT_EQ(test::thrownInputError([&] { formulas.parse(bad, Role::pointInTime, context); }),
        InputError(ErrorType::invalidDate(QStringLiteral("someday"))));
    // A formula is no day.
    const QString today = QStringLiteral("=today");
    // parse accepts a formula, but parseDate must return a day and has none to give here. It
    // throws, while parseDateIfPossible answers the same text with an empty optional.
    EXPECT_EQ(test::thrownInputError([&] { formulas.parseDate(today, Role::pointInTime, context); }),
        InputError(ErrorType::Case::unexpectedFormula));
    EXPECT_EQ(formulas.parseDateIfPossible(today, Role::pointInTime, context), std::nullopt);
    EXPECT_EQ(formulas.parseDateIfPossible(QStringLiteral("May 6, 2020"), Role::pointInTime, context),
        DateValue(2020, 5, 6));
}

TEST(DateValueParser, ReadersOfTheStandardSyntaxes)
{
    const auto readers = makeDateReaders(Syntaxes { Syntaxes::standard }, enUS());
    // The indices below rely on this count: shortcuts, years, 14 locale formats, Excel and ISO
    // make 1 + 1 + 14 + 1 + 1 = 18. The positions matter as well, because an earlier reader wins
    // over a later one.
    ASSERT_EQ(readers.size(), 18u);
    EXPECT_TRUE(dynamic_cast<const BangSyntaxReader*>(readers[0].get()));
    EXPECT_TRUE(dynamic_cast<const YearReader*>(readers[1].get()));
    EXPECT_TRUE(dynamic_cast<const ExcelReader*>(readers[16].get()));
    EXPECT_TRUE(dynamic_cast<const ISOReader*>(readers[17].get()));
    // Each name shows the template, the pattern that en_US makes of it, the unit and a flag. The
    // flag is true just for the three templates without a year.
    const char* const names[] = {
        "fmt(MMMMd ==> MMMM d, day, true)",
        "fmt(MMMd ==> MMM d, day, true)",
        "fmt(Md ==> M/d, day, true)",
        "fmt(yMMMM ==> MMMM y, month, false)",
        "fmt(yMMM ==> MMM y, month, false)",
        "fmt(GGyyyyMMMM ==> MMMM yyyy GG, month, false)",
        "fmt(GGyyyyMMM ==> MMM yyyy GG, month, false)",
        "fmt(GGyyyyM ==> M yyyy GG, month, false)",
        "fmt(yMMMMd ==> MMMM d, y, day, false)",
        "fmt(yMMMd ==> MMM d, y, day, false)",
        "fmt(yMd ==> M/d/y, day, false)",
        "fmt(GGyyyyMMMMd ==> MMMM d, yyyy GG, day, false)",
        "fmt(GGyyyyMMMd ==> MMM d, yyyy GG, day, false)",
        "fmt(GGyyyyMd ==> M/d/yyyy GG, day, false)",
    };
    // The formats take the slots 2 to 15, after the shortcuts and the years, hence the offset of
    // 2.
    for (int i = 0; i < 14; ++i) {
        const auto* reader = dynamic_cast<const FormatReader*>(readers[std::size_t(i) + 2].get());
        ASSERT_TRUE(reader) << i;
        EXPECT_EQ(reader->name, QString::fromUtf8(names[i]));
        EXPECT_EQ(reader->precision(), reader->unit);
    }
    EXPECT_EQ(readers[1]->precision(), TimeUnit::year);
    EXPECT_EQ(readers[0]->precision(), TimeUnit::day);
    // Formulas come right after the shortcuts, before the locale formats.
    const auto withFormulas = makeDateReaders(Syntaxes { Syntaxes::standardAndToday }, enUS());
    ASSERT_EQ(withFormulas.size(), 19u);
    const auto* formula = dynamic_cast<const FormulaSyntaxReader*>(withFormulas[1].get());
    ASSERT_TRUE(formula);
    EXPECT_TRUE(formula->todayOnly);
    EXPECT_EQ(formula->inputPrefixForFormula, QStringLiteral("="));
    // Bit 8 without bit 4 adds nothing.
    EXPECT_EQ(makeDateReaders(Syntaxes { 8 }, enUS()).size(), 1u);
}

// A parser per keystroke of a filter field shares the readers made for the
// same locale and day; another locale or another day gets readers of its own.
TEST(DateValueParser, SharedReadersFollowTheLocaleAndTheDay)
{
    const Syntaxes standard { Syntaxes::standard };
    const QDate day(2026, 12, 16);
    const Locale german = Locale::withIdentifier(QStringLiteral("de_DE"));
    // Compares the reader objects themselves, not what they do. The sizes must be compared first,
    // because std::equal is given no end for the second list and would run past a shorter one.
    const auto sameReaders = [](const DateValueParser& a, const DateValueParser& b) {
        return a.readers().size() == b.readers().size()
            && std::equal(a.readers().cbegin(), a.readers().cend(), b.readers().cbegin());
    };
    // Stronger than the opposite of sameReaders: not a single reader may appear in both lists,
    // even at different positions.
    const auto shareNone = [](const DateValueParser& a, const DateValueParser& b) {
        return std::ranges::none_of(a.readers(), [&](const auto& reader) {
            return std::ranges::find(b.readers(), reader) != b.readers().cend();
        });
    };
    const TimeContext context = test::zonedContext();
    // Tells the locales apart, as the German readers take it for May 6 and the English ones refuse
    // it.
    const QString germanDay = QStringLiteral("6.5.2020");

    // Kept while the German parser is made, to show further down that its readers were not
    // exchanged under it.
    const DateValueParser english = DateValueParser::sharedForDay(enUS(), standard, day);
    EXPECT_TRUE(sameReaders(english, DateValueParser::sharedForDay(enUS(), standard, day)));

    const DateValueParser inGerman = DateValueParser::sharedForDay(german, standard, day);
    EXPECT_TRUE(shareNone(english, inGerman));
    EXPECT_EQ(inGerman.parseDateIfPossible(germanDay, Role::pointInTime, context), DateValue(2020, 5, 6));
    // The parser made before keeps its own locale's readers.
    EXPECT_EQ(english.parseDateIfPossible(germanDay, Role::pointInTime, context), std::nullopt);

    // Going back to English after German must give English reading again. Whether the readers are
    // the same objects as before is left open here.
    const DateValueParser englishBack = DateValueParser::sharedForDay(enUS(), standard, day);
    EXPECT_EQ(englishBack.parseDateIfPossible(germanDay, Role::pointInTime, context), std::nullopt);

    // The day counts as well as the locale: the next day shares no reader with the day before, yet
    // asking twice for that next day gives the same readers.
    const DateValueParser nextDay = DateValueParser::sharedForDay(enUS(), standard, day.addDays(1));
    EXPECT_TRUE(shareNone(englishBack, nextDay));
    EXPECT_TRUE(sameReaders(nextDay, DateValueParser::sharedForDay(enUS(), standard, day.addDays(1))));
    EXPECT_EQ(nextDay.parseDateIfPossible(QStringLiteral("May 6, 2020"), Role::pointInTime, context),
        DateValue(2020, 5, 6));
    // Other syntaxes are other readers.
    EXPECT_TRUE(shareNone(
        nextDay, DateValueParser::sharedForDay(enUS(), Syntaxes { Syntaxes::standardAndToday }, day.addDays(1))));
}

} // namespace
} // namespace vellumark
