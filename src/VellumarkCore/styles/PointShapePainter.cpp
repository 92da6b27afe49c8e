#include <VellumarkCore/styles/PointShapePainter.h>

#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerereImages/VectorImage.h>

namespace vellumark {

PointShapePainter::PointShapePainter(const EventStyle& style, const TimelineDocument& document)
{
    const std::optional<PointIcon> icon = document.lookupPointIcon(style.pointShapeKey);
    iconImage
        = icon && icon->shape ? icon->shape : std::shared_ptr<const LoadedImage>(VectorImage::diamond());
    if (!style.pointShapeKeepColor)
        replacementColor = style.timeboxColor.cgColor();
}

PointShapePainter::PointShapePainter(
    std::shared_ptr<const LoadedImage> image, std::optional<Color> replacement)
    : iconImage(std::move(image))
    , replacementColor(std::move(replacement))
{
}

void PointShapePainter::draw(QPainter& painter, const Rect& rect) const
{
    if (iconImage)
        iconImage->draw(painter, replacementColor, rect);
}

} // namespace vellumark
