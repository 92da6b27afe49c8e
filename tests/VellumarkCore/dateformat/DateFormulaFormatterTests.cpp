/*
 * Pins how typed text becomes a DateFormula and how a formula is written back as text. Rows of
 * accepted text go through one shared US English formatter with a fixed today, and each names the
 * role of its date field, because an end is stored a day later than it is typed. Refused text is
 * checked by the InputError it throws. Other tests take the standard POSIX formatter, hold the
 * quick reader of written terms to the results of the general reader, and probe the nesting
 * limits. One test replaces that standard formatter and has to put it back, since the others read
 * it.
 */
#include <VellumarkCore/dateformat/DateFormulaFormatter.h>
#include <VellumarkCore/dateformat/FormulaTermReading.h>

#include "DateTextTesting.h"

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using Role = DateValueRole;
using ErrorType = InputError::ErrorType;
using C = ErrorType::Case;

DateFormula day(std::int32_t y, int m, int d)
{
    return DateFormula::fromDateValue(DateValue(y, m, d));
}

// The arguments stand in the order of the text form, add(count,unit,base). The base is taken by
// value and moved on, so a loop can wrap one formula many thousand times without copying the chain
// on each pass.
DateFormula add(std::int64_t count, TimeUnit unit, DateFormula to)
{
    return DateFormula::adding(count, unit, std::move(to));
}

const DateFormulaFormatter& english()
{
    // Built on first use and then shared, so lambdas without captures can reach it too. Its today
    // is 2023-06-15, which the "!today" row depends on.
    static const DateFormulaFormatter formatter(test::zonedContext(), test::enUS());
    return formatter;
}

struct FormulaCase {
    const char* text;
    Role role;
    DateFormula formula;
};

TEST(DateFormulaFormatter, ReadsWhatDateFieldsHold)
{
    const DateFormula start = DateFormula::eventStartDate();
    const DateFormula today = DateFormula::today();
    // The role decides what is stored. "=add(-1,day,today)" stays as typed for a point in time,
    // but as an end it gains a day, and -1 + 1 = 0 leaves plain today. Function names and the
    // words today and start are read in either case. "!today" gives the fixed day of the context,
    // not the today formula. The day after 1582-10-04 is 1582-10-15, because the calendar reform
    // skipped the days between.
    const FormulaCase cases[] = {
        { "=add(3,week,start)", Role::startOfSpan, add(3, TimeUnit::week, start) },
        // An end is typed inclusively and stored one day later.
        { "=add(3,week,start)", Role::endOfSpan, add(1, TimeUnit::day, add(3, TimeUnit::week, start)) },
        { "=add(-1,day,today)", Role::endOfSpan, today },
        { "=ADD(1,day,TODAY)", Role::pointInTime, add(1, TimeUnit::day, today) },
        { "=add(-1,day,today)", Role::pointInTime, add(-1, TimeUnit::day, today) },
        { "=add(+2,quarter,Start)", Role::pointInTime, add(2, TimeUnit::quarter, start) },
        { "=add(0,day,today)", Role::pointInTime, today },
        { "=date(2020-05-06)", Role::pointInTime, day(2020, 5, 6) },
        { "=date(2020-05-06)", Role::endOfSpan, day(2020, 5, 7) },
        // No rounding to the precision zone for a formula's day.
        { "=date(3500-05-06)", Role::endOfSpan, day(3500, 5, 7) },
        { "=date(-0044-03-15)", Role::pointInTime, day(-44, 3, 15) },
        // A day that is not year-month-day goes to the parser.
        { "=date(\"May 6, 2020\")", Role::pointInTime, day(2020, 5, 6) },
        { "= date ( 1582-10-04 ) ", Role::endOfSpan, day(1582, 10, 15) },
        // Plain dates are read by the parser, which shifts an end by what was typed.
        { "May 6, 2020", Role::pointInTime, day(2020, 5, 6) },
        { "2020", Role::endOfSpan, day(2021, 1, 1) },
        { "March 2020", Role::endOfSpan, day(2020, 4, 1) },
        { "!today", Role::startOfSpan, day(2023, 6, 15) },
    };
    test::inEachTimeZone([&] {
        for (const FormulaCase& c : cases) {
            SCOPED_TRACE(c.text);
            // An InputError is turned into a recorded failure here, so one refused row does not
            // end the loop and the remaining rows still run.
            try {
                EXPECT_EQ(english().formula(QString::fromUtf8(c.text), c.role), c.formula);
            } catch (const InputError& error) {
                ADD_FAILURE() << testing::PrintToString(error);
            }
        }
    });
}

struct FailCase {
    const char* text;
    InputError error;
};

TEST(DateFormulaFormatter, RefusesWhatIsNoFormula)
{
    // Covers the text from its first character to its end, the leading "=" included. Lengths are
    // QString sizes, so they count UTF-16 units.
    const auto whole = [](const char* text) {
        return InputError::Range { 0, QString::fromUtf8(text).size() };
    };
    // The upper bound is exclusive and positions count the "=". In "=add()" the closing
    // parenthesis has index 5, which gives 5 to 6.
    const auto at = [](qsizetype lower, qsizetype upper) { return InputError::Range { lower, upper }; };
    // A term that can be split up but has no meaning is reported over the whole text, while a
    // misplaced token is reported at its own position: in "=add(1 2)" the stray 2 is at 7 to 8.
    // Units must be in lower case, so "Day" is refused although "ADD" is accepted. Unknown names
    // come back in lower case, as "=Tomorrow" shows. The count of twenty nines does not fit in 64
    // bits and is an argument mismatch, not a wrapped number. Plain dates carry no range.
    const FailCase cases[] = {
        { "=add(1,Day,today)", { ErrorType::argMismatchForFunction("add"), whole("=add(1,Day,today)") } },
        { "=add(x,day,today)", { ErrorType::argMismatchForFunction("add"), whole("=add(x,day,today)") } },
        { "=add(1.5,day,today)", { ErrorType::argMismatchForFunction("add"), whole("=add(1.5,day,today)") } },
        { "=add(1,day)", { ErrorType::argMismatchForFunction("add"), whole("=add(1,day)") } },
        { "=add(99999999999999999999,day,today)",
            { ErrorType::argMismatchForFunction("add"), whole("=add(99999999999999999999,day,today)") } },
        { "=add(1,day,tomorrow)", { ErrorType::unknownTerm("tomorrow"), whole("=add(1,day,tomorrow)") } },
        { "=date(2020-05-06,1)", { ErrorType::unknownTerm("date"), whole("=date(2020-05-06,1)") } },
        { "=date(add(1,day,today))",
            { ErrorType::argMismatchForFunction("date"), whole("=date(add(1,day,today))") } },
        { "=date(someday)", { ErrorType::invalidDate("someday"), whole("=date(someday)") } },
        { "=Tomorrow", { ErrorType::unknownTerm("tomorrow"), whole("=Tomorrow") } },
        { "=sum(1,2)", { ErrorType::unknownTerm("sum"), whole("=sum(1,2)") } },
        { "=", { C::notValidFunctionalTerm, whole("=") } },
        { "=add(1,day,today", { C::notValidFunctionalTerm, whole("=add(1,day,today") } },
        { "=add()", { C::fnUnexpectedCloseParen, at(5, 6) } },
        { "=add(1 2)", { ErrorType::fnUnexpected("2"), at(7, 8) } },
        { "=(1)", { C::fnUnexpectedOpenParen, at(1, 2) } },
        { "=add(,1)", { C::fnUnexpectedComma, at(5, 6) } },
        { "=a=b", { ErrorType::fnUnexpected("="), at(2, 3) } },
        // Plain dates: the parser's errors.
        { "2020-05", { ErrorType::invalidDate("2020-05") } },
        { "tomorrow", { ErrorType::invalidDate("tomorrow") } },
    };
    for (const FailCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // When nothing is thrown, the helper records a failure and returns an empty optional,
        // which then differs from the expected error as well.
        EXPECT_EQ(test::thrownInputError([&] { english().formula(text, Role::pointInTime); }), c.error)
            << c.text;
    }
    // The context's years run from -5000 to 5000, so 6000 reads as a year but lies outside them.
    // Just the error's case is compared here, without its details.
    const auto outOfBounds
        = test::thrownInputError([] { english().formula(QStringLiteral("6000"), Role::pointInTime); });
    // Has to be the fatal form, because the next line dereferences the optional.
    ASSERT_TRUE(outOfBounds);
    EXPECT_EQ(outOfBounds->error.errorCase(), C::outOfBoundsDate);
}

TEST(DateFormulaFormatter, ShowsFormulasAsTheFieldOfTheRoleDoes)
{
    const DateFormula start = DateFormula::eventStartDate();
    // Stored as add(1,day,add(3,week,start)). Showing it as an end takes that day off again and
    // restores the typed text, while showing it as a start leaves the extra layer visible. The
    // last argument of string() decides whether the "=" is written.
    const DateFormula stored = english().formula(QStringLiteral("=add(3,week,start)"), Role::endOfSpan);
    EXPECT_EQ(english().string(stored, Role::endOfSpan, true), QStringLiteral("=add(3,week,start)"));
    EXPECT_EQ(
        english().string(stored, Role::startOfSpan, false), QStringLiteral("add(1,day,add(3,week,start))"));
    // Shown simplified, written as stored.
    const DateFormula zero = add(0, TimeUnit::day, DateFormula::today());
    EXPECT_EQ(english().string(zero, Role::pointInTime, true), QStringLiteral("=today"));
    EXPECT_EQ(english().text(zero), QStringLiteral("add(0,day,today)"));
    // The day is not worked out to 2020-05-06. Taking one day off a fixed date is shown as an add
    // of -1 around it.
    EXPECT_EQ(english().string(day(2020, 5, 7), Role::endOfSpan, false),
        QStringLiteral("add(-1,day,date(2020-05-07))"));
    EXPECT_EQ(english().string(add(2, TimeUnit::month, start), Role::pointInTime, false),
        QStringLiteral("add(2,month,start)"));
}

TEST(DateFormulaFormatter, TermTextsRoundTrip)
{
    const DateFormula start = DateFormula::eventStartDate();
    // Years are padded to four digits after the sign, so -44 is written -0044. The smallest 64-bit
    // count is included because its magnitude is one more than the largest positive value, so a
    // reader that parsed the digits first and negated afterwards would overflow.
    const std::pair<DateFormula, const char*> cases[] = {
        { day(2020, 5, 6), "date(2020-05-06)" },
        { day(-44, 3, 15), "date(-0044-03-15)" },
        { day(0, 1, 1), "date(0000-01-01)" },
        { DateFormula::today(), "today" },
        { start, "start" },
        { add(-2, TimeUnit::week, start), "add(-2,week,start)" },
        { add(std::numeric_limits<std::int64_t>::min(), TimeUnit::year, day(2020, 1, 31)),
            "add(-9223372036854775808,year,date(2020-01-31))" },
        { add(1, TimeUnit::day, add(3, TimeUnit::quarter, DateFormula::today())),
            "add(1,day,add(3,quarter,today))" },
    };
    const DateFormulaFormatter posix = DateFormulaFormatter::standard();
    // The formatter's text and the text of the built term must agree, and parseFormula must give
    // back an equal formula with or without the leading "=".
    for (const auto& [formula, text] : cases) {
        EXPECT_EQ(posix.text(formula), QString::fromUtf8(text));
        EXPECT_EQ(formulaTerm(formula).text(), QString::fromUtf8(text));
        EXPECT_EQ(posix.parseFormula(QString::fromUtf8(text)), formula) << text;
        EXPECT_EQ(posix.parseFormula(QStringLiteral("=") + QString::fromUtf8(text)), formula) << text;
    }
    // Count and unit become atoms holding their text, so the term keeps no numeric type for the
    // count.
    EXPECT_EQ(formulaTerm(add(-2, TimeUnit::week, start)),
        FunctionalTerm::functional(QStringLiteral("add"),
            { FunctionalTerm::atom(QStringLiteral("-2")), FunctionalTerm::atom(QStringLiteral("week")),
                FunctionalTerm::atom(QStringLiteral("start")) }));
}

// A reading's formula, or the input error it threw.
struct FormulaReading {
    std::optional<DateFormula> formula;
    std::optional<InputError> error;
    // Compares both optionals, so two readings are equal when they give the same formula or fail
    // with the same error.
    bool operator==(const FormulaReading&) const = default;
};

// Sets exactly one of the two members. Exceptions other than InputError pass through and fail the
// test.
template <class Read> FormulaReading reading(Read&& read)
{
    try {
        return { read(), std::nullopt };
    } catch (const InputError& error) {
        return { std::nullopt, error };
    }
}

TEST(DateFormulaFormatter, WrittenTermsAreReadAsTheGeneralReaderReadsThem)
{
    const DateFormulaFormatter posix = DateFormulaFormatter::standard();
    // The general reader alone: the term, then its formula.
    const auto generalReading = [&](const QString& text) {
        // The parser is allowed one level more than a formula may have, because a base such as
        // date(2020-01-01) is a call of its own inside the innermost add.
        return reading([&] {
            return posix.formulaFromTerm(
                FunctionalTerm::parse(text, posix.locale(), DateFormula::maximumNestingDepth + 1),
                InputError::Range { 0, text.size() });
        });
    };
    // Texts as they are written out: taken without the general reader.
    const char* const written[] = { "today", "start", "date(2020-05-06)", "date(-0044-03-15)",
        "add(-14,day,today)", "add(3,month,date(1950-01-01))", "add(1,day,add(3,quarter,start))",
        "add(-9223372036854775808,year,date(2020-01-31))", "add(+2,week,start)", "date(2020)" };
    // Anything else is the general reader's, read or refused as before.
    const char* const others[] = { "=add(1,day,today)", "ADD(1,day,today)", "add(1,day,Today)",
        "add( 1,day,today)", "add(1,day,today) ", "date(\"May 6, 2020\")", "date(2020-05-06T10:00)", "",
        "add(1,day,today", "add(1,day,today))", "add(1,days,today)", "add(x,day,today)", "add(1,day)",
        "add(1,day,today,1)", "add(,day,today)", "date()", "date(2020-13-45)", "date(2020-05-06",
        "add(99999999999999999999,day,today)", "add(1-2,day,start)", "soon", "start()", "today,", ",today",
        "date(2020-05-06)x", "add(1,day,date(today))", "date(#1)", "add(1,day,start)add(1,day,start)" };
    for (const char* text : written) {
        SCOPED_TRACE(text);
        const QString formulaText = QString::fromUtf8(text);
        // An empty optional means that the quick reader declines the text, not that the text is
        // wrong. For these texts it has to succeed, and both the general reader and parseFormula
        // must give the same formula.
        const std::optional<DateFormula> quick = formulaFromWrittenTerm(formulaText);
        ASSERT_TRUE(quick);
        EXPECT_EQ(generalReading(formulaText), (FormulaReading { quick, std::nullopt }));
        EXPECT_EQ(posix.parseFormula(formulaText), *quick);
    }
    for (const char* text : others) {
        SCOPED_TRACE(text);
        const QString formulaText = QString::fromUtf8(text);
        EXPECT_FALSE(formulaFromWrittenTerm(formulaText));
        // Whatever the general reader makes of a declined text, a formula or an error,
        // parseFormula must make the same of it. The quick reader may therefore save work but must
        // not change a result.
        EXPECT_EQ(reading([&] { return posix.parseFormula(formulaText); }), generalReading(formulaText));
    }
}

TEST(DateFormulaFormatter, FormulaFromTermReportsTheGivenRange)
{
    // A term built by hand has no positions in any text, so the caller supplies the range, and 4
    // to 9 comes back unchanged in the error. That the error names "soon" and not "add" shows that
    // "Add" was recognised despite its capital.
    const FunctionalTerm term = FunctionalTerm::functional(QStringLiteral("Add"),
        { FunctionalTerm::atom(QStringLiteral("1")), FunctionalTerm::atom(QStringLiteral("day")),
            FunctionalTerm::atom(QStringLiteral("soon")) });
    EXPECT_EQ(test::thrownInputError([&] {
        english().formulaFromTerm(term, { 4, 9 });
    }),
        InputError(ErrorType::unknownTerm(QStringLiteral("soon")), InputError::Range { 4, 9 }));
}

TEST(DateFormulaFormatter, FormulasNestedTooDeeplyAreRefused)
{
    // For depth 2 and today this gives add(1,week,add(1,week,today)). Naming the return type makes
    // the result a QString at once, even where Qt's string builder would otherwise leave a lazy
    // expression to be deduced.
    const auto nested = [](qsizetype depth, const QString& base) -> QString {
        return QStringLiteral("add(1,week,").repeated(depth) + base + QStringLiteral(")").repeated(depth);
    };
    const qsizetype limit = DateFormula::maximumNestingDepth;
    const DateFormulaFormatter posix = DateFormulaFormatter::standard();
    for (const QString& base : { QStringLiteral("today"), QStringLiteral("date(2020-01-01)") }) {
        const DateFormula deepest = posix.parseFormula(nested(limit, base));
        // The depth counts the add layers: today and date(2020-01-01) as base both give exactly
        // the limit. Parsing also keeps the equal week layers apart instead of merging them.
        EXPECT_EQ(deepest.nestingDepth(), limit);
        EXPECT_EQ(posix.text(deepest), nested(limit, base));
        const QString tooDeep = nested(limit + 1, base);
        EXPECT_EQ(test::thrownInputError([&] { posix.parseFormula(tooDeep); }),
            InputError(C::notValidFunctionalTerm, InputError::Range { 0, tooDeep.size() }));
    }
    // An end typed at the limit would be stored one level deeper (alternate
    // units, so that simplifying merges nothing).
    QString atLimit = QStringLiteral("today");
    // Each pass wraps the text once more, so the last one, with i = limit - 1, writes the
    // outermost layer. For an even limit that is a week, which the extra day of an end cannot
    // merge with.
    for (qsizetype i = 0; i < limit; ++i)
        atLimit = (i % 2 ? QStringLiteral("add(1,week,") : QStringLiteral("add(1,day,")) + atLimit + u')';
    atLimit.prepend(u'=');
    // A start adds no layer, so the same text is accepted here and refused as an end below.
    EXPECT_EQ(english().formula(atLimit, Role::startOfSpan).nestingDepth(), limit);
    EXPECT_EQ(test::thrownInputError([&] { english().formula(atLimit, Role::endOfSpan); }),
        InputError(C::notValidFunctionalTerm, InputError::Range { 0, atLimit.size() }));
}

TEST(DateFormulaFormatter, FormulasBuiltInCodeToAnyDepthHaveTheirText)
{
    // Built in code, a formula may be far deeper than any reader accepts.
    constexpr qsizetype depth = 100000;
    DateFormula formula = DateFormula::today();
    // Pass 0 writes the innermost add(-1,day,today) and pass 99999, being odd, the outermost
    // add(1,week,...). The two ends of the text are checked against this.
    for (qsizetype i = 0; i < depth; ++i)
        formula = add(i % 2 ? 1 : -1, i % 2 ? TimeUnit::week : TimeUnit::day, std::move(formula));
    const QString text = DateFormulaFormatter::standard().text(formula);
    EXPECT_TRUE(text.startsWith(QStringLiteral("add(1,week,add(-1,day,add(1,week,")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("add(-1,day,today") + QString(depth, u')')));
    // The base today has no parentheses, so there is one opening parenthesis for each layer.
    EXPECT_EQ(text.count(u'('), depth);

    // Its term would recurse once per level: it is refused instead.
    EXPECT_EQ(test::thrownInputError([&] { formulaTerm(formula); }), InputError(C::notValidFunctionalTerm));
    // Counting from 1 wraps today one time fewer than the term's maximum depth, and that is still
    // accepted. The test printer for formulas switches to a short description from the maximum
    // itself onwards.
    DateFormula deepestTerm = DateFormula::today();
    for (qsizetype i = 1; i < FunctionalTerm::maximumNestingDepth; ++i)
        deepestTerm = add(1, TimeUnit::day, std::move(deepestTerm));
    EXPECT_EQ(formulaTerm(deepestTerm).text(), DateFormulaFormatter::standard().text(deepestTerm));
}

TEST(DateFormulaFormatter, StandardFormatterIsSharedAndReplaceable)
{
    // Has to be a copy, because it is what gets restored after the shared formatter has been
    // replaced.
    const DateFormulaFormatter original = DateFormulaFormatter::standard();
    EXPECT_EQ(original.locale(), Locale::posix());
    EXPECT_EQ(original.timeContext().bounds, TimeBounds());

    DateFormulaFormatter::setStandard(english());
    // A non-fatal check, so that a mismatch still reaches the line that restores the original.
    // Other tests rely on standard() being the POSIX one.
    EXPECT_EQ(DateFormulaFormatter::standard().locale(), test::enUS());
    DateFormulaFormatter::setStandard(original);
    EXPECT_EQ(DateFormulaFormatter::standard().locale(), Locale::posix());
}

TEST(DateFormulaFormatter, LocaleOfTheIdentifierOrTheUsersOwn)
{
    // A given identifier selects its locale, while an empty optional falls back on the locale the
    // user prefers.
    EXPECT_EQ(DateFormulaFormatter(TimeContext(), QStringLiteral("POSIX")).locale(), Locale::posix());
    EXPECT_EQ(DateFormulaFormatter(TimeContext(), std::optional<QString>()).locale(),
        Locale::qv_getUserPreferred());
}

} // namespace
} // namespace vellumark
