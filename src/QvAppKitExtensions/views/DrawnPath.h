#pragma once

#include <QvAppKitExtensions/views/PathShapeLayer.h>

#include <Platform/geometry/Rect.h>

#include <QColor>
#include <QPainterPath>

#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

// A stroked or filled outline, as a value; the selection view turns its
// outlines into shape layers.
struct DrawnPath {
    double lineWidth = 1;
    std::optional<QColor> strokeColor;
    std::optional<QColor> fillColor;
    // Dash lengths in points; none draws a solid line.
    std::optional<std::vector<double>> lineDashPattern;
    QPainterPath path;

    bool operator==(const DrawnPath&) const = default;

    // None for an empty path or one with neither colour.
    std::unique_ptr<PathShapeLayer> makeShapeLayer() const;
    void updateShapeLayer(PathShapeLayer& layer) const;
    // Whether the path's bounding box meets the rectangle; never for a path
    // that draws nothing.
    bool intersects(const Rect& rect) const;
};

} // namespace vellumark
