#pragma once

// Time contexts and locales shared by the tests of date printing and reading.

#include <ReZerere/localization/Locale.h>
#include <VellumarkCore/dateformat/DateFormulaFormatter.h>
#include <VellumarkCore/elements/InputError.h>
#include <VellumarkCore/time/TimeContext.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include "VellumarkCore/dates/DatePrinting.h"
#include "VellumarkCore/dates/InEachTimeZone.h"
#include "support/QStringPrinting.h"

namespace vellumark {

inline void PrintTo(const DateFormula& formula, std::ostream* os)
{
    if (formula.nestingDepth() >= FunctionalTerm::maximumNestingDepth)
        *os << "a formula " << formula.nestingDepth() << " layers deep";
    else
        *os << formulaTerm(formula).text().toStdString();
}

inline void PrintTo(const InputError& error, std::ostream* os)
{
    *os << "InputError(" << error.error.localizationKey().toStdString() << " \""
        << error.error.text().toStdString() << "\"";
    if (error.range)
        *os << " at " << error.range->lower << "-" << error.range->upper;
    if (error.offendingText)
        *os << " text \"" << error.offendingText->toStdString() << "\"";
    *os << ")";
}

} // namespace vellumark

namespace vellumark::test {

inline const Locale& enUS()
{
    static const Locale locale = Locale::withIdentifier(QStringLiteral("en_US"));
    return locale;
}

// Years -5000 to 5000, precise to the day from 1000 BC (-999) to 2999, today
// 2023-06-15 (not a leap year).
inline TimeContext zonedContext(DateValue today = DateValue(2023, 6, 15))
{
    TimeContext context;
    context.bounds
        = TimeBounds({ -5000, 5001 }, TimeBounds::PrecisionMode::specificDatePreciseZone({ -999, 3000 }));
    context.today = today;
    return context;
}

// The input error that the call throws; a failure when it throws none.
inline std::optional<InputError> thrownInputError(const std::function<void()>& call)
{
    try {
        call();
    } catch (const InputError& error) {
        return error;
    }
    ADD_FAILURE() << "no input error";
    return std::nullopt;
}

} // namespace vellumark::test
