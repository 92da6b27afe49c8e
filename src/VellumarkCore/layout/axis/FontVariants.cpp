/*
 * Makes font variants through calls that may yield nothing, and ends each chain of attempts in a
 * font.
 */
#include "VellumarkCore/layout/axis/FontVariants.h"

namespace vellumark {

Font resized(const Font& font, double pointSize)
{
    return font.withPointSize(pointSize).value_or(font);
}

Font withBoldTrait(const Font& font)
{
    return font.withSymbolicTraits(font.symbolicTraits | boldTrait).value_or(font);
}

Font addingBoldTraitByName(const Font& font, double pointSize)
{
    // Bold comes first, then the size; if either step fails, the size is applied to the original
    // font.
    if (const auto bold = font.withSymbolicTraits(font.symbolicTraits | boldTrait)) {
        if (const auto sized = bold->withPointSize(pointSize))
            return *sized;
    }
    return resized(font, pointSize);
}

} // namespace vellumark
