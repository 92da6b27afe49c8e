/*
 * Makes the text of a date cell: text() gives the plain day, or hands over to formulaText() when
 * formulas are encoded and this one is more than a plain date. formulaText() ignores
 * m_encodeFormulae, so callers can have the formula's text either way.
 */
#include "VellumarkCSV/columns/CSVDates.h"

namespace vellumark {

CSVDates::CSVDates(const TimeContext& timeContext, const LocaleChoice& locale, bool encodeFormulae)
    : m_dvf(timeContext, locale.locale(), DateValueFormatSpec::Components::yearMonthDay(), false, false,
        false, false)
    , m_dff(timeContext, locale.specificID())
    , m_encodeFormulae(encodeFormulae)
{
}

QString CSVDates::text(DateValue value, const DateFormula& formula, DateValueRole role) const
{
    if (m_encodeFormulae && !formula.isDateValue())
        return formulaText(formula, role);
    return m_dvf.string(value, role);
}

QString CSVDates::formulaText(const DateFormula& formula, DateValueRole role) const
{
    return DateFormula::formulaPrefix() + m_dff.string(formula, role, false);
}

} // namespace vellumark
