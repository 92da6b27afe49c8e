/*
 * Holds one tag styler for the whole process in a function-local static, which the setter replaces
 * and layout calls through.
 */
#include "VellumarkCore/layout/text/LayoutTagStyling.h"

#include "VellumarkCore/syntax/TagStyler.h"

#include <Platform/attributed/AttributedString.h>

namespace vellumark {

namespace {
LayoutTagStyler& installed()
{
    // Built on first use, so even a call during static initialisation finds the default.
    static LayoutTagStyler styler
        = [](AttributedString& text, double alpha) { TagStyler { alpha }.styleTags(text); };
    return styler;
}
} // namespace

void setLayoutTagStyler(LayoutTagStyler styler)
{
    installed() = std::move(styler);
}

LayoutTagStyler installedLayoutTagStyler()
{
    return installed();
}

void styleLayoutTags(AttributedString& text, double alpha)
{
    if (installed())
        installed()(text, alpha);
}

} // namespace vellumark
