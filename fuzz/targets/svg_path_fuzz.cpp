/*
 * Reads the text as SVG path data and adds the resulting instructions to a painter path; a
 * std::exception from either step is accepted.
 */
#include "FuzzEnvironment.h"

#include <Roza/render/SVGPathBuilding.h>
#include <Roza/syntax/SVGPathReader.h>

#include <QPainterPath>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto instructions = vellumark::SVGPathReader::read(vellumark::fuzz::text(data, size));
        QPainterPath path;
        vellumark::addToPath(instructions, path);
    } catch (const std::exception&) {
    }
    return 0;
}
