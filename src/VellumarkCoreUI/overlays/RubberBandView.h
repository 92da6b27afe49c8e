#pragma once

#include <QvAppKitExtensions/views/LayerHostingView.h>
#include <QvAppKitExtensions/views/PathShapeLayer.h>

#include <Platform/geometry/Rect.h>

#include <optional>

namespace vellumark {

// The rectangle the user drags out to select several elements: a 2-point
// line in the highlight colour over a faint fill of it. The mouse handling
// sets and clears it; it follows without animation and never takes clicks.
class RubberBandView final : public LayerHostingView<PathShapeLayer> {
    Q_OBJECT

public:
    explicit RubberBandView(const Rect& frame = {});

    // In this view's coordinates; none shows nothing.
    const std::optional<Rect>& rubberBand() const { return m_rubberBand; }
    void setRubberBand(const std::optional<Rect>& rubberBand);

protected:
    void prepare(PathShapeLayer& layer) override;
    void updateLayer(PathShapeLayer& layer) override;

private:
    std::optional<Rect> m_rubberBand;
};

} // namespace vellumark
