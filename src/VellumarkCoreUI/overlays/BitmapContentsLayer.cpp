/*
 * Places a bitmap about its centre and paints it there. setPosition derives the frame from the
 * turned bounds; drawContents moves the painter to the middle of that frame, applies the turn and
 * draws the unturned rectangle. The scaled copy is made anew only when the pixel size or the
 * source image changes.
 */
#include <VellumarkCoreUI/overlays/BitmapContentsLayer.h>

#include <QPainter>

#include <cmath>

namespace vellumark {

void BitmapContentsLayer::setPosition(Point centre)
{
    // The frame is the bounds as turned: a quarter turn exchanges the sides.
    const QRectF turned = image.transform.mapRect(QRectF(
        -image.bounds.width() / 2, -image.bounds.height() / 2, image.bounds.width(), image.bounds.height()));
    // An image of 40 by 20 with a quarter turn, centred on (100, 50), gets a frame of 20 by 40 at
    // (90, 30).
    frame = Rect(
        centre.x - turned.width() / 2, centre.y - turned.height() / 2, turned.width(), turned.height());
    // With the same origin as the frame, the contents are drawn in the superlayer's coordinates,
    // which is why drawContents can translate to the frame's centre.
    boundsOrigin = frame.origin;
}

void BitmapContentsLayer::drawContents(QPainter& painter) const
{
    const double w = image.bounds.width();
    const double h = image.bounds.height();
    if (image.contents.isNull() || w <= 0 || h <= 0)
        return;
    // At least one pixel a side: a width of 0.3 at scale 1 would round to 0.
    const QSize pixels(std::max(1, int(std::lround(w * image.contentsScale))),
        std::max(1, int(std::lround(h * image.contentsScale))));
    const qint64 key = image.contents.cacheKey();
    if (m_scaled.size() != pixels || m_scaledKey != key) {
        m_scaled = image.contents.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledKey = key;
    }
    painter.save();
    painter.translate(frame.midX(), frame.midY());
    // True combines the turn with the translation above instead of replacing it.
    painter.setTransform(image.transform, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(-w / 2, -h / 2, w, h), m_scaled);
    painter.restore();
}

} // namespace vellumark
