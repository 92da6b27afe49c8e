/*
 * Translates between date formulas and their text, both for date fields and for stored documents.
 * Field input goes through formula, which sends text with the prefix to parseFormula and other
 * text to the date value parser; string is the way back. An end of span is typed and shown as the
 * last day included but held as the day after, so formula adds a day and string takes one off. The
 * stored form uses text and parseFormula, which apply no such shift. One shared formatter is kept
 * behind a mutex and handed out by copy.
 */
#include "VellumarkCore/dateformat/DateFormulaFormatter.h"

#include "VellumarkCore/dateformat/FormulaTermReading.h"
#include "VellumarkCore/dates/ParseISODate.h"

#include <mutex>
#include <span>
#include <vector>

namespace vellumark {

namespace {

using ErrorType = InputError::ErrorType;

// A function-local static is initialised once on first use, even with several threads calling, so
// the lock is available to any caller however early.
std::mutex& standardMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<DateFormulaFormatter>& standardFormatter()
{
    static std::optional<DateFormulaFormatter> formatter;
    return formatter;
}

FunctionalTerm baseTerm(const DateFormula& base)
{
    switch (base.formulaCase()) {
    case DateFormula::Case::today:
        return FunctionalTerm::atom(QStringLiteral("today"));
    case DateFormula::Case::eventStartDate:
        return FunctionalTerm::atom(QStringLiteral("start"));
    case DateFormula::Case::dateValue:
    case DateFormula::Case::adding:
        break;
    }
    return FunctionalTerm::functional(QStringLiteral("date"),
        { FunctionalTerm::atom(base.dateValue().value_or(DateValue()).debugDescription()) });
}

} // namespace

DateFormulaFormatter::DateFormulaFormatter(
    const TimeContext& timeContext, const std::optional<QString>& localeIdentifier)
    : DateFormulaFormatter(timeContext,
        localeIdentifier ? Locale::withIdentifier(*localeIdentifier) : Locale::qv_getUserPreferred())
{
}

DateFormulaFormatter::DateFormulaFormatter(const TimeContext& timeContext, const Locale& locale)
    : m_dvp(locale, DateValueParser::SupportedSyntaxes { DateValueParser::SupportedSyntaxes::standard })
    , m_timeContext(timeContext)
    , m_locale(locale)
{
}

// Returns a copy made under the lock, so the caller can go on using it while another thread
// replaces the shared one.
DateFormulaFormatter DateFormulaFormatter::standard()
{
    std::lock_guard lock(standardMutex());
    auto& formatter = standardFormatter();
    // Built only when nothing is set, so a formatter given to setStandard earlier is not
    // overwritten.
    if (!formatter)
        formatter.emplace(TimeContext(), std::optional<QString>(QStringLiteral("POSIX")));
    return *formatter;
}

void DateFormulaFormatter::setStandard(const DateFormulaFormatter& formatter)
{
    std::lock_guard lock(standardMutex());
    standardFormatter() = formatter;
}

DateFormula DateFormulaFormatter::formula(const QString& text, DateValueRole role) const
{
    const InputError::Range wholeText { 0, text.size() };
    if (text.startsWith(DateFormula::formulaPrefix())) {
        DateFormula result = parseFormula(text).simplified();
        // The typed last day becomes the exclusive end: "=date(2020-05-06)" gives 2020-05-07. A
        // formula without a fixed day cannot be moved on the calendar yet, so a one-day addition
        // is wrapped around it instead.
        if (role == DateValueRole::endOfSpan) {
            if (const auto day = result.dateValue())
                result = DateFormula::fromDateValue(m_timeContext.add(1, TimeUnit::day, *day));
            else
                result = DateFormula::adding(1, TimeUnit::day, std::move(result)).simplified();
        }
        // The shifted end is what documents store and must read back.
        checkFormulaNesting(result, wholeText);
        return result;
    }
    // The role goes to the parser along with the text, so no day is added here as it is in the
    // branch above.
    DateValueParser::ParseResult parsed = m_dvp.parse(text, role, m_timeContext);
    // Only a plain date is accepted from text without the prefix, even if the parser comes back
    // with another kind of formula.
    if (!parsed.formula.isDateValue())
        throw InputError(ErrorType(ErrorType::Case::unexpectedFormula));
    return parsed.formula;
}

std::optional<DateValue> DateFormulaFormatter::dateIfRecognised(const QString& text, DateValueRole role) const
{
    if (text.startsWith(DateFormula::formulaPrefix()))
        return std::nullopt;
    const std::optional<DateValueParser::ParseResult> parsed = m_dvp.parseIfRecognised(text, role, m_timeContext);
    if (!parsed)
        return std::nullopt;
    return parsed->formula.dateValue();
}

QString DateFormulaFormatter::string(const DateFormula& formula, DateValueRole role, bool withPrefix) const
{
    // Undoes the shift made in formula; without it, each round of showing and retyping an end of
    // span would move it a day later.
    const DateFormula shown = role == DateValueRole::endOfSpan
        ? DateFormula::adding(-1, TimeUnit::day, formula).simplified()
        : formula.simplified();
    const QString termText = text(shown);
    return withPrefix ? DateFormula::formulaPrefix() + termText : termText;
}

QString DateFormulaFormatter::text(const DateFormula& formula) const
{
    // Written out along the chain rather than through a term, so that any
    // depth prints without recursion, in time linear in the depth.
    const std::span<const DateFormula::Addition> additions = formula.additions();
    QString result;
    // Additions are stored innermost first, while the text opens with the outermost, hence the
    // reverse walk. Three weeks and then one day added to the start give
    // "add(1,day,add(3,week,start))".
    for (auto addition = additions.rbegin(); addition != additions.rend(); ++addition) {
        result += QStringLiteral("add(");
        result += QString::number(addition->count);
        result += QLatin1Char(',');
        result += stringified(addition->unit);
        result += QLatin1Char(',');
    }
    result += baseTerm(formula.base()).text();
    // Each addition opened one parenthesis above, and all of them close together here; the base
    // term brings its own.
    result += QString(qsizetype(additions.size()), u')');
    return result;
}

DateFormula DateFormulaFormatter::parseFormula(const QString& text) const
{
    // Terms as they are written out need none of the general reader's work.
    if (std::optional<DateFormula> written = formulaFromWrittenTerm(text))
        return std::move(*written);
    const FunctionalTerm term = FunctionalTerm::parse(text, m_locale, DateFormula::maximumNestingDepth + 1);
    return formulaFromTerm(term, InputError::Range { 0, text.size() });
}

DateFormula DateFormulaFormatter::formulaFromTerm(
    const FunctionalTerm& term, const InputError::Range& range) const
{
    FormulaTermRules rules;
    rules.dateArgument = [&](const QString& argument) {
        // The ISO form is tried before the locale's parser, so a stored day reads the same in
        // every locale.
        if (const auto day = parseISODate(argument, false))
            return DateFormula::fromDateValue(*day);
        // Read as a point in time, because the shift for an end of span belongs to formula and
        // applies to the whole result, not to a date inside it.
        if (const auto day = m_dvp.parseDateIfPossible(argument, DateValueRole::pointInTime, m_timeContext))
            return DateFormula::fromDateValue(*day);
        throw InputError(ErrorType::invalidDate(argument), range);
    };
    return formulaFromFunctionalTerm(term, range, rules);
}

FunctionalTerm formulaTerm(const DateFormula& formula)
{
    // A term recurses once per level when it is printed, compared, copied or
    // dropped: deeper formulas have only their text.
    if (formula.nestingDepth() >= FunctionalTerm::maximumNestingDepth)
        throw InputError(ErrorType(ErrorType::Case::notValidFunctionalTerm));
    FunctionalTerm term = baseTerm(formula.base());
    // Builds from the inside out, the opposite direction to text: each pass moves the term so far
    // into the third argument of a new "add". Moving avoids copying the growing nest at every
    // level.
    for (const DateFormula::Addition& addition : formula.additions()) {
        std::vector<FunctionalTerm> arguments;
        arguments.push_back(FunctionalTerm::atom(QString::number(addition.count)));
        arguments.push_back(FunctionalTerm::atom(stringified(addition.unit)));
        arguments.push_back(std::move(term));
        term = FunctionalTerm::functional(QStringLiteral("add"), std::move(arguments));
    }
    return term;
}

} // namespace vellumark
