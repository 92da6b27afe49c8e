/*
 * Draws the needle as one filled rectangle, rebuilt from xrange and the bounds on each layer
 * update; without a range the path stays empty.
 */
#include "VellumarkApp/timeline/NeedleView.h"

namespace vellumark {

NeedleView::NeedleView(double width, const QColor& color)
    : width(width)
    , color(color)
{
    // A needle over other views never takes their clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NeedleView::prepare(PathShapeLayer& layer)
{
    layer.lineWidth = 0;
    layer.strokeColor.reset();
}

void NeedleView::updateLayer(PathShapeLayer& layer)
{
    layer.path = QPainterPath();
    if (!xrange)
        return;
    const Rect b = bounds();
    // Clipped to the bounds: xrange 98 to 104 in a view 100 wide leaves a bar 2 wide.
    const Rect bar
        = Rect(xrange->first, b.minY(), xrange->second - xrange->first, b.height()).intersection(b);
    layer.fillColor = color;
    if (!bar.isEmpty())
        layer.path.addRect(bar.toQRectF());
}

} // namespace vellumark
