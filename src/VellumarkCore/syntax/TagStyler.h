#pragma once

#include <Platform/attributed/AttributedString.h>

namespace vellumark {

// Draws the inline tags of rich text in a fainter shade of their text colour.
struct TagStyler {
    // The opacity of tags, 0 to 1.
    double tagAlpha = 0.7;

    // Every run with a foreground colour becomes that colour at full opacity,
    // its tags (marks included) the colour at tagAlpha. Runs without a colour
    // are left alone.
    void styleTags(AttributedString& text) const;
};

} // namespace vellumark
