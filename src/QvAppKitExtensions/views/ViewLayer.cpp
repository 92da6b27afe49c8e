#include <QvAppKitExtensions/views/ViewLayer.h>

#include <QPainter>
#include <QPainterPath>

namespace vellumark {

ViewLayer::~ViewLayer() = default;

ViewLayer* ViewLayer::addSublayer(std::unique_ptr<ViewLayer> layer)
{
    sublayers.push_back(std::move(layer));
    return sublayers.back().get();
}

void ViewLayer::render(QPainter& painter) const
{
    if (hidden || opacity <= 0 || frame.isNull())
        return;
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.translate(frame.origin.x - boundsOrigin.x, frame.origin.y - boundsOrigin.y);
    const QRectF box(boundsOrigin.x, boundsOrigin.y, frame.size.width, frame.size.height);
    QPainterPath outline;
    outline.addRoundedRect(box, cornerRadius, cornerRadius);
    if (backgroundColor)
        painter.fillPath(outline, *backgroundColor);
    if (!contents.isNull())
        painter.drawImage(box, contents);
    drawContents(painter);
    for (const std::unique_ptr<ViewLayer>& layer : sublayers)
        layer->render(painter);
    // The border lies inside the frame and over the sublayers.
    if (borderColor && borderWidth > 0) {
        QPen pen(*borderColor, borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const double inset = borderWidth / 2;
        const double radius = std::max(0.0, cornerRadius - inset);
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
    }
    painter.restore();
}

void ViewLayer::drawContents(QPainter&) const
{
}

} // namespace vellumark
