#include "FuzzEnvironment.h"

#include <Platform/attributed/AttributedString.h>
#include <Platform/attributed/RTFReader.h>
#include <Platform/attributed/RTFWriter.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        // What was read is written again, as copying it to the clipboard would.
        (void)vellumark::writeRTF(vellumark::readRTF(vellumark::fuzz::bytes(data, size)));
    } catch (const std::exception&) {
    }
    return 0;
}
