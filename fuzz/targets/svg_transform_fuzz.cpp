/*
 * Reads the text as an SVG transform list and computes its matrix; a std::exception from either
 * step is accepted.
 */
#include "FuzzEnvironment.h"

#include <Roza/model/SVGTransform.h>
#include <Roza/syntax/SVGTransformReader.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto transforms = vellumark::SVGTransformReader::read(vellumark::fuzz::text(data, size));
        (void)vellumark::svgTransformMatrix(transforms);
    } catch (const std::exception&) {
    }
    return 0;
}
