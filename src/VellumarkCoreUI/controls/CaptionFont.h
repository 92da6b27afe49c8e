#pragma once

#include <QFont>

#include <algorithm>

namespace vellumark {

// The caption text style: a little smaller than the body text.
inline QFont captionFont(QFont font)
{
    font.setPointSizeF(std::max(1.0, font.pointSizeF() * 0.85));
    return font;
}

} // namespace vellumark
