#include "FuzzEnvironment.h"

#include <DCA/DCAReader.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Opens the bytes as a container archive both ways and extracts every
    // attachment with and without the CRC check.
    vellumark::exerciseDCAReader(vellumark::fuzz::bytes(data, size));
    return 0;
}
