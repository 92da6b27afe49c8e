/*
 * Shows one image through a bitmap layer that the view renders itself. A new image only marks the
 * view for layout and display and renews the alternative text; layoutView then configures the
 * layer for the current size and pixel ratio, and draw renders the result.
 */
#include <VellumarkCoreUI/overlays/AttachedImageView.h>

#include <QPainter>

namespace vellumark {

namespace {

// The alternative text, unless it is blank.
QString altText(const std::optional<PositionedImage>& image)
{
    if (!image)
        return {};
    const QString& text = image->embed.imageMeta.altText;
    // Blank text becomes a null string, so the tool tip of an earlier image is cleared as well.
    return text.trimmed().isEmpty() ? QString() : text;
}

} // namespace

AttachedImageView::AttachedImageView(const Rect& frame)
    : CocoaView(frame)
{
    setOpaque(true);
    // Pictures with transparent pixels still show the canvas beneath them.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_layer.opaque = true;
    setNeedsLayout();
}

void AttachedImageView::setPositionedImage(std::optional<PositionedImage> image)
{
    m_positionedImage = std::move(image);
    positionedImageDidChange();
}

void AttachedImageView::positionedImageDidChange()
{
    setNeedsDisplay();
    setNeedsLayout();
    const QString text = altText(m_positionedImage);
    setToolTip(text);
    setAccessibleName(text);
}

void AttachedImageView::layoutView()
{
    if (!m_positionedImage || !m_positionedImage->image) {
        m_layer.image = {};
    } else {
        m_positionedImage->image->configureLayer(m_layer.image, bounds().size, devicePixelRatioF());
    }
    // Has to follow configureLayer, because the layer's frame is computed from the image bounds
    // and transform set there.
    m_layer.setPosition({ bounds().midX(), bounds().midY() });
    m_layer.setNeedsDisplay();
    setNeedsDisplay();
}

void AttachedImageView::draw(QPainter& painter, const Rect&)
{
    m_layer.render(painter);
}

} // namespace vellumark
