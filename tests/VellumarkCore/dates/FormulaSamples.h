#pragma once

// Formulas and time contexts that the date tests share.

#include <VellumarkCore/dates/DateFormula.h>
#include <VellumarkCore/time/TimeContext.h>

#include <cstdint>

namespace vellumark::test {

inline const DateFormula today = DateFormula::today();
inline const DateFormula start = DateFormula::eventStartDate();

inline DateFormula add(std::int64_t n, TimeUnit unit, const DateFormula& f)
{
    return DateFormula::adding(n, unit, f);
}

inline TimeContext contextWithToday(DateValue day)
{
    TimeContext context;
    context.today = day;
    return context;
}

} // namespace vellumark::test
