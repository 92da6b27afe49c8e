#include "VellumarkCore/layout/background/LayoutBackgroundMap.h"

namespace vellumark {

BackgroundMap layoutBackgroundMap(const LayoutBackgroundSource&, const Rect& area,
    const std::optional<Rect>& mapBounds, const Color& baseColor, const LayoutBackgroundParts&)
{
    return BackgroundMap(baseColor, mapBounds.value_or(area));
}

} // namespace vellumark
