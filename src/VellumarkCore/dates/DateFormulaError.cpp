#include "VellumarkCore/dates/DateFormulaError.h"

#include <ReZerere/localization/StringsBundle.h>

#include <QHashFunctions>

namespace vellumark {

namespace {

const char* englishMessage(DateFormulaError::Case errorCase)
{
    switch (errorCase) {
    case DateFormulaError::Case::invalidEventStartDateReference:
        return "This document contains an event whose start date formula references itself; its dates cannot "
               "be "
               "calculated";
    case DateFormulaError::Case::evaluationYieldsEndBeforeStart:
        return "An event contains start and end date formulas which result in an end date before its own "
               "start "
               "date";
    case DateFormulaError::Case::evaluationYieldsDateOutOfRange:
        return "An event contains a date formula whose result lies outside the range of dates that can be "
               "calculated";
    }
    return "";
}

} // namespace

QString DateFormulaError::localizedDescription() const
{
    // The English message is its own key in the application's default table.
    return localizedMainString(QString::fromUtf8(englishMessage(m_case)));
}

const char* DateFormulaError::what() const noexcept
{
    return englishMessage(m_case);
}

std::size_t qHash(const DateFormulaError& error, std::size_t seed) noexcept
{
    return ::qHash(int(error.errorCase()), seed);
}

} // namespace vellumark
