/*
 * Feeds arbitrary text to the SVG color parser and ignores the result.
 */
#include "FuzzEnvironment.h"

#include <Roza/style/SVGColorSyntax.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)vellumark::parseSVGColor(vellumark::fuzz::text(data, size));
    return 0;
}
