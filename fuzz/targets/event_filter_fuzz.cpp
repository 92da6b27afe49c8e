#include "FuzzEnvironment.h"

#include <VellumarkCore/filter/EventFilterParser.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Filter text as typed into the filter bar: a filter or an input error,
    // never a crash.
    (void)vellumark::parseEventFilterTextForFuzzing(vellumark::fuzz::text(data, size));
    return 0;
}
