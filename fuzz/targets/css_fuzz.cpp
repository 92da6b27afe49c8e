#include "FuzzEnvironment.h"

#include <Roza/reader/SVGLookup.h>
#include <Roza/style/CSSStyleSheet.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = vellumark::fuzz::text(data, size);
    for (const bool failFast : { true, false }) {
        try {
            vellumark::SVGLookup lookup;
            lookup.appendCSSRules(vellumark::parseSVGStyleSheet(text, failFast));
            // The text's words as an element's classes, as a class attribute gives them.
            (void)lookup.cssPresentationAttributes(std::nullopt, text.split(u' ', Qt::SkipEmptyParts));
        } catch (const std::exception&) {
        }
    }
    return 0;
}
