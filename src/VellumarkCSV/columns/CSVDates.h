#pragma once

#include <VellumarkCore/dateformat/DateFormulaFormatter.h>
#include <VellumarkCore/dateformat/DateValueFormatter.h>
#include <VellumarkCore/locale/LocaleChoice.h>

#include <QString>

namespace vellumark {

// Dates as a CSV file holds them: the day in year, month and day in the
// file's locale, or, when formulas are written, a formula that is not a
// plain date as "=" and its text.
class CSVDates {
public:
    CSVDates(const TimeContext& timeContext, const LocaleChoice& locale, bool encodeFormulae);

    QString text(DateValue value, const DateFormula& formula, DateValueRole role) const;
    // "=" and the formula's text, as a field of the role shows it.
    QString formulaText(const DateFormula& formula, DateValueRole role) const;

private:
    DateValueFormatter m_dvf;
    DateFormulaFormatter m_dff;
    bool m_encodeFormulae;
};

} // namespace vellumark
