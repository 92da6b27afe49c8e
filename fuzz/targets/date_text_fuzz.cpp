/*
 * Parses arbitrary text as a date, once as the start of a span and once as its end. The parser and
 * time context are built once and reused for later inputs.
 */
#include "FuzzEnvironment.h"

#include <VellumarkCore/dateformat/DateValueParser.h>
#include <VellumarkCore/time/TimeContext.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vellumark;
    // Every syntax a reader has, in a locale with eras and two-digit years.
    static const DateValueParser parser(Locale::withIdentifier(QStringLiteral("en_US")),
        DateValueParser::SupportedSyntaxes {
            DateValueParser::SupportedSyntaxes::standard | DateValueParser::SupportedSyntaxes::formulas });
    static const TimeContext context;
    const QString text = fuzz::text(data, size);
    for (const DateValueRole role : { DateValueRole::startOfSpan, DateValueRole::endOfSpan }) {
        // Caught per role, so text rejected as a start is still tried as an end.
        try {
            (void)parser.parse(text, role, context);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
