#pragma once

#include <QvAppKitExtensions/views/LayerHostingView.h>
#include <QvAppKitExtensions/views/PathShapeLayer.h>

#include <QColor>

#include <optional>
#include <utility>

namespace vellumark {

// The playhead needle: a vertical bar over the whole height of the view,
// drawn by a shape layer. Owners set centerX and xrange (nil hides it) or
// the colour, then ask for a layer update; the bar jumps, never animates.
class NeedleView final : public LayerHostingView<PathShapeLayer> {
    Q_OBJECT

public:
    // A closed range of x in the view's coordinates.
    using XRange = std::pair<double, double>;

    NeedleView(double width, const QColor& color);

    std::optional<double> centerX;
    double width;
    std::optional<XRange> xrange;
    QColor color;

protected:
    void prepare(PathShapeLayer& layer) override;
    void updateLayer(PathShapeLayer& layer) override;
};

} // namespace vellumark
