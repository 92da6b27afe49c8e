#include "FuzzEnvironment.h"

#include <ReZerere/compression/Gzip.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A small output limit keeps bombs cheap; the limit itself is what is tried.
    vellumark::Gzip::gunzip(vellumark::fuzz::bytes(data, size), qsizetype(1) << 24);
    return 0;
}
