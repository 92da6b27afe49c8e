#pragma once

#include <ReZerere/graphics/AppearanceColor.h>

namespace vellumark {

// The colours of selections and text, as roles of the current palette.
inline AppearanceColor qv_forSelectionBandBorder()
{
    return { QPalette::Highlight };
}
inline AppearanceColor qv_forSelectedObjectBorder()
{
    return { QPalette::Highlight };
}
inline AppearanceColor qv_forSelectionFillColor()
{
    return { QPalette::Highlight, 0.1 };
}
inline AppearanceColor qv_controlAccentColor()
{
    return { QPalette::Highlight };
}
inline AppearanceColor qv_forExampleRenderingInControl()
{
    return { QPalette::Highlight };
}
inline AppearanceColor qv_textColor()
{
    return { QPalette::Text };
}

} // namespace vellumark
