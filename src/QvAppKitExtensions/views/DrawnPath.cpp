#include <QvAppKitExtensions/views/DrawnPath.h>

namespace vellumark {

std::unique_ptr<PathShapeLayer> DrawnPath::makeShapeLayer() const
{
    if (path.isEmpty() || (!strokeColor && !fillColor))
        return nullptr;
    auto layer = std::make_unique<PathShapeLayer>();
    updateShapeLayer(*layer);
    return layer;
}

void DrawnPath::updateShapeLayer(PathShapeLayer& layer) const
{
    layer.lineWidth = lineWidth;
    layer.strokeColor = strokeColor;
    layer.fillColor = fillColor;
    layer.lineDashPattern = lineDashPattern;
    layer.path = path;
}

bool DrawnPath::intersects(const Rect& rect) const
{
    if ((!strokeColor && !fillColor) || path.isEmpty())
        return false;
    // The bounding box of the points the path passes through, without the
    // control points of its curves.
    const Rect box = Rect::from(path.boundingRect());
    return box.intersects(rect);
}

} // namespace vellumark
