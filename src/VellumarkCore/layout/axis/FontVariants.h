#pragma once

#include <Platform/attributed/Font.h>

namespace vellumark {

// The label fonts of the time index and of event date lines are derived
// from one chosen font; each falls back to what it was given rather than
// fail, since a missing face must not leave text without a font.

// The same font at another size; the font itself when that cannot be made.
Font resized(const Font& font, double pointSize);
// The font with the bold trait added, at its own size; the font itself when
// its family has no bold face.
Font withBoldTrait(const Font& font);
// The font with the bold trait added at the given size; failing that the font
// at that size; failing that the font itself.
Font addingBoldTraitByName(const Font& font, double pointSize);

} // namespace vellumark
