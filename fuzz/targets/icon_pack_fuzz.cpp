/*
 * Gives the same bytes to the plain and the gzipped icon pack reader; separate try blocks let the
 * second run after the first throws.
 */
#include "FuzzEnvironment.h"

#include <VellumarkCore/icons/IconSet.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = vellumark::fuzz::bytes(data, size);
    try {
        (void)vellumark::IconSet::fromJsonIconPackData(input);
    } catch (const std::exception&) {
    }
    try {
        (void)vellumark::IconSet::fromGzippedJsonIconPackData(input);
    } catch (const std::exception&) {
    }
    return 0;
}
