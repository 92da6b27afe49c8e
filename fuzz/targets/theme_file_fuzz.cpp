#include "FuzzEnvironment.h"

#include <VellumarkCore/fileformat/ThemeFile.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A theme file's XML read over the standard theme: a theme or a load
    // failure, never a crash.
    try {
        (void)vellumark::readThemeFileXML(vellumark::fuzz::bytes(data, size));
    } catch (const std::exception&) {
    }
    return 0;
}
