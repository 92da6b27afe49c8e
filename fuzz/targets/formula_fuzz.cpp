/*
 * Parses the text as a functional term, then as a stored date formula that is formatted in two
 * ways. A std::exception counts as a normal refusal.
 */
#include "FuzzEnvironment.h"

#include <VellumarkCore/dateformat/DateFormulaFormatter.h>
#include <VellumarkCore/syntax/FunctionalTerm.h>
#include <VellumarkCore/time/TimeContext.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vellumark;
    // Built once and reused for later inputs; the fixed locale keeps results independent of the
    // machine's settings.
    static const DateFormulaFormatter formatter(
        TimeContext {}, Locale::withIdentifier(QStringLiteral("en_US")));
    const QString text = fuzz::text(data, size);
    try {
        (void)FunctionalTerm::parse(text, formatter.locale());
    } catch (const std::exception&) {
    }
    try {
        // A stored term, read and written back as a document would.
        const DateFormula formula = formatter.parseFormula(text);
        (void)formatter.text(formula);
        (void)formatter.string(formula, DateValueRole::endOfSpan, true);
    } catch (const std::exception&) {
    }
    return 0;
}
