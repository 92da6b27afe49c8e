#pragma once

#include "VellumarkCore/layout/text/TextLine.h"

#include <Platform/attributed/Font.h>

#include <QString>

namespace vellumark {

// A time-index label set as one line in the font: line breaks become
// spaces, linked stretches are underlined. Its bounds leave out the
// typographic leading, y growing downward.
TextLine makeLabelLine(const QString& text, const Font& font);

} // namespace vellumark
