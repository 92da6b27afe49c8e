#include <VellumarkCore/styles/PointShapePainter.h>

#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerereImages/PlaceholderImage.h>
#include <ReZerereImages/VectorImage.h>

namespace vellumark {

PointShapePainter::PointShapePainter(const EventStyle& style, const TimelineDocument& document)
{
    const std::optional<PointIcon> icon = document.lookupPointIcon(style.pointShapeKey);
    // A picture that did not load draws nothing: the event would be
    // invisible. The built-in shape stands in, as it does in a copy.
    const bool drawable = icon && icon->shape && !dynamic_cast<const PlaceholderImage*>(icon->shape.get());
    iconImage = drawable ? icon->shape : std::shared_ptr<const LoadedImage>(VectorImage::diamond());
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
