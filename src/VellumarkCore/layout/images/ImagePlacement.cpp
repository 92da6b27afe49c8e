#include "VellumarkCore/layout/images/ImagePlacement.h"

namespace vellumark {

std::optional<PositionedImage> placeImage(
    const EmbeddedObject&, const DocumentTheme&, const PositionedEventMap&)
{
    return std::nullopt;
}

std::optional<PositionedImage> positionedImage(
    const QList<PositionedImage>&, const DocumentElementID<EmbeddedObject>&)
{
    return std::nullopt;
}

QList<PositionedImage> imagesInRect(const QList<PositionedImage>&, const Rect&)
{
    return {};
}

} // namespace vellumark
