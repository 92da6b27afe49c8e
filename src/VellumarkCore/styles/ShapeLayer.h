#pragma once

#include <Platform/geometry/Color.h>

#include <QPainterPath>

#include <memory>
#include <optional>
#include <vector>

namespace vellumark {

// A drawing described as data, for the canvas to draw later: a path that may
// be filled and stroked, an optional mask (only where the mask's path is
// filled does the layer show), and sublayers drawn over it in order. A layer
// without a path only groups its sublayers.
struct ShapeLayer {
    QPainterPath path;
    // Not filled when absent; the path's fill rule applies.
    std::optional<Color> fillColor;
    // Not stroked when absent.
    std::optional<Color> strokeColor;
    double lineWidth = 1;
    Qt::PenCapStyle lineCap = Qt::FlatCap;
    Qt::PenJoinStyle lineJoin = Qt::MiterJoin;
    double miterLimit = 10;
    std::shared_ptr<const ShapeLayer> mask;
    std::vector<ShapeLayer> sublayers;

    bool operator==(const ShapeLayer& other) const;
};

} // namespace vellumark
