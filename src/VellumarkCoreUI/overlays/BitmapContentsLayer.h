#pragma once

#include <QvAppKitExtensions/views/ViewLayer.h>

#include <ReZerereImages/ImageLayer.h>

#include <QImage>

namespace vellumark {

// A layer whose contents are a bitmap: the pixels as stored, turned upright
// about the layer's centre. The pixels are scaled to the layer's size once
// and kept, so moving the layer never rescales them.
class BitmapContentsLayer final : public ViewLayer {
public:
    // Bounds, scale, turn and pixels, as BitmapImage::configureLayer sets them.
    ImageLayer image;

    // Where the layer's centre lies in its superlayer; the frame follows the
    // turned size of the image bounds.
    void setPosition(Point centre);
    Point position() const { return { frame.midX(), frame.midY() }; }
    // Places the layer at its position again after the image bounds changed.
    void boundsDidChange() { setPosition(position()); }

protected:
    void drawContents(QPainter& painter) const override;

private:
    mutable QImage m_scaled;
    mutable qint64 m_scaledKey = 0;
};

} // namespace vellumark
