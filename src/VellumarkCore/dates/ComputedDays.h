#pragma once

#include "VellumarkCore/dates/DateValue.h"

namespace vellumark {

struct Event;
struct TimeContext;

// The days an event's formulas give, as the date computer writes them.
struct ComputedDays {
    DateValue date;
    DateValue end;
    // The end came before the start and was repaired: the end formula
    // becomes the start itself.
    bool endBecomesStart = false;

    bool operator==(const ComputedDays&) const = default;
};

// Evaluates the event's start, then its end from that start. An end before
// the start is repaired when repairsEndBeforeStart, else throws
// DateFormulaError (evaluationYieldsEndBeforeStart); a formula that cannot be
// evaluated throws too.
ComputedDays computeDays(const Event& event, const TimeContext& context, bool repairsEndBeforeStart);

} // namespace vellumark
