#include "FuzzEnvironment.h"

#include <ReZerereImages/ImageCodec.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every bitmap format: Qt's readers, libheif and our own EXIF reading.
    (void)vellumark::decodeImage(vellumark::fuzz::bytes(data, size));
    return 0;
}
