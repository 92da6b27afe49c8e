#pragma once

#include <Platform/geometry/Rect.h>

#include <QColor>
#include <QImage>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace vellumark {

// A layer of a layer-hosting view: state drawn by the view in one place
// rather than painted by hand. Frame and bounds are in the superlayer's and
// the layer's own coordinates, as for views; nothing animates.
class ViewLayer {
public:
    ViewLayer() = default;
    virtual ~ViewLayer();
    ViewLayer(const ViewLayer&) = delete;
    ViewLayer& operator=(const ViewLayer&) = delete;

    Rect frame;
    // The layer's own coordinates at the frame's top left (a view's layer
    // takes the view's bounds origin, so that it draws in bounds coordinates).
    Point boundsOrigin;
    bool opaque = false;
    bool hidden = false;
    double opacity = 1;
    std::optional<QColor> backgroundColor;
    std::optional<QColor> borderColor;
    // Like the platform's layers: no border until a width is set.
    double borderWidth = 0;
    double cornerRadius = 0;
    // Drawn scaled into the frame.
    QImage contents;
    std::vector<std::unique_ptr<ViewLayer>> sublayers;
    // How often the layer was asked to redraw (by its view's update pass).
    int displayCount = 0;

    ViewLayer* addSublayer(std::unique_ptr<ViewLayer> layer);
    void setNeedsDisplay() { ++displayCount; }

    // Draws the layer and its sublayers in the painter's current coordinates,
    // which are the superlayer's.
    void render(QPainter& painter) const;

protected:
    // Draws what the layer adds over its background, in its own coordinates.
    virtual void drawContents(QPainter& painter) const;
};

} // namespace vellumark
