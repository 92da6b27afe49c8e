/*
 * Draws a fixed icon into the layer's own bounds, shrunk by a margin, each time the layer paints
 * its contents.
 */
#include <VellumarkCoreUI/layers/PointIconLayer.h>

namespace vellumark {

PointIconLayer::PointIconLayer(
    std::shared_ptr<const LoadedImage> icon, double inset, std::optional<Color> replacementForegroundColor)
    : m_icon(std::move(icon))
    , m_inset(inset)
    , m_replacementForegroundColor(std::move(replacementForegroundColor))
{
}

void PointIconLayer::drawContents(QPainter& painter) const
{
    const Rect rect = Rect(boundsOrigin, frame.size).insetBy(m_inset, m_inset);
    // A missing icon or a null rectangle draws nothing.
    if (m_icon && !rect.isNull())
        m_icon->draw(painter, m_replacementForegroundColor, rect);
}

} // namespace vellumark
