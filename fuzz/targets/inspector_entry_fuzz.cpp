/*
 * Runs one text through the date formatter in three roles, then through the number formatter's
 * typing and commit calls. Refusals are normal; a number that is not finite stops the run.
 */
#include "FuzzEnvironment.h"

#include <VellumarkCore/dateformat/DateFormulaFormatter.h>
#include <VellumarkCore/time/TimeContext.h>

#include <ReZerere/numberentry/BlockingNumberFormatter.h>

#include <cmath>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vellumark;
    // What the inspector's date fields read (a date or an "=" formula, in
    // each role) and what its number fields accept while typing and commit.
    static const TimeContext context;
    static const DateFormulaFormatter dates(context, Locale::withIdentifier(QStringLiteral("en_US")));
    const QString text = fuzz::text(data, size);
    for (const DateValueRole role : { DateValueRole::startOfSpan, DateValueRole::endOfSpan, DateValueRole::pointInTime }) {
        // The try sits inside the loop so that a refusal in one role does not skip the others.
        try {
            const DateFormula formula = dates.formula(text, role);
            (void)dates.string(formula, role, true);
        } catch (const std::exception&) {
        }
    }
    static BlockingNumberFormatter numbers(-1e6, 1e6, 3);
    QString input = text;
    int position = 0;
    (void)numbers.validate(input, position);
    (void)numbers.isPartialStringValid(text);
    if (const std::optional<double> number = numbers.numberFromString(text)) {
        // An accepted number must be finite, so infinity or NaN traps as a crash. The reread value
        // is not compared.
        if (!std::isfinite(*number))
            __builtin_trap();
        (void)numbers.numberFromString(numbers.stringFromNumber(*number));
    }
    return 0;
}
