#pragma once

#include <QvAppKitExtensions/views/ViewLayer.h>

#include <QPainterPath>

namespace vellumark {

// A layer that fills and strokes one path (in the layer's coordinates):
// flat caps and miter joins, dash lengths in points; a zero width strokes
// nothing.
class PathShapeLayer : public ViewLayer {
public:
    double lineWidth = 1;
    std::optional<QColor> strokeColor;
    std::optional<QColor> fillColor;
    std::optional<std::vector<double>> lineDashPattern;
    QPainterPath path;

protected:
    void drawContents(QPainter& painter) const override;
};

} // namespace vellumark
