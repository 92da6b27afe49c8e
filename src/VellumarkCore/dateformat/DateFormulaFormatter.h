#pragma once

#include <ReZerere/localization/Locale.h>
#include <VellumarkCore/dateformat/DateValueParser.h>
#include <VellumarkCore/dates/DateFormula.h>
#include <VellumarkCore/dates/DateValueRole.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/syntax/FunctionalTerm.h>
#include <VellumarkCore/time/TimeContext.h>

#include <QString>

#include <optional>

namespace vellumark {

// Date formulas as text: what a date field shows and reads (a plain date in
// the user's words, or a formula after "="), and the term text that
// documents store ("add(3,week,start)", "date(2020-05-06)").
class DateFormulaFormatter {
public:
    // The locale of the identifier, or the user's preferred locale.
    DateFormulaFormatter(const TimeContext& timeContext, const std::optional<QString>& localeIdentifier);
    DateFormulaFormatter(const TimeContext& timeContext, const Locale& locale);

    // The shared formatter of stored formulas: the POSIX locale and a
    // standard time context, built on first use. Replacing it affects later
    // callers only.
    static DateFormulaFormatter standard();
    static void setStandard(const DateFormulaFormatter& formatter);

    const DateValueParser& dvp() const { return m_dvp; }
    const TimeContext& timeContext() const { return m_timeContext; }
    const Locale& locale() const { return m_locale; }

    // The formula of a text typed into a date field of the role. A text that
    // begins with "=" is a formula (an end of span typed inclusively is moved
    // one day on); any other text a plain date for the parser. Throws InputError.
    DateFormula formula(const QString& text, DateValueRole role) const;
    // The day of a plain date text (no "="), or nothing where formula would
    // fail for want of a date; throws only a reader's own InputError.
    std::optional<DateValue> dateIfRecognised(const QString& text, DateValueRole role) const;

    // The text of a formula as a field of the role shows it (an end of span
    // one day earlier), simplified, with or without the leading "=".
    QString string(const DateFormula& formula, DateValueRole role, bool withPrefix) const;

    // The plain term text, as written into documents: no "=", no role shift,
    // not simplified.
    QString text(const DateFormula& formula) const;

    // The formula of a term text, with or without a leading "="; throws InputError.
    DateFormula parseFormula(const QString& text) const;

    // The formula of a term; every error reports the given range.
    DateFormula formulaFromTerm(const FunctionalTerm& term, const InputError::Range& range) const;

private:
    DateValueParser m_dvp;
    TimeContext m_timeContext;
    Locale m_locale;
};

// The term of a formula: date(day text), today, start, add(count,unit,term).
// Throws InputError notValidFunctionalTerm (no range) for a formula with
// FunctionalTerm::maximumNestingDepth or more layers; text() prints any depth.
FunctionalTerm formulaTerm(const DateFormula& formula);

} // namespace vellumark
