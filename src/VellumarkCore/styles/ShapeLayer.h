#pragma once

#include <Platform/geometry/Color.h>
#include <Platform/geometry/Rect.h>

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

    // What the path is when it is a rectangle whose left and right corners
    // are quarter circles of the given radii (0: square corners). Lets a
    // drawing fill the shape together with its outline, or the outline as a
    // ring, instead of stroking the path.
    struct RoundedRect {
        Rect rect;
        double leftRadius = 0;
        double rightRadius = 0;

        bool operator==(const RoundedRect&) const = default;
    };
    std::optional<RoundedRect> roundedRect;

    bool operator==(const ShapeLayer& other) const;
};

} // namespace vellumark
