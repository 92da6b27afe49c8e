#pragma once

#include <QvAppKitExtensions/views/ViewLayer.h>

#include <ReZerereImages/LoadedImage.h>

#include <Platform/geometry/Color.h>

#include <memory>
#include <optional>

namespace vellumark {

// One point-event icon as a layer of its own, for hosts that build the
// canvas out of layers: the icon drawn into the layer's bounds inset by a
// margin, in its own colours or recoloured. Everything is fixed at creation;
// the host sets the frame and asks for display.
class PointIconLayer final : public ViewLayer {
public:
    PointIconLayer(std::shared_ptr<const LoadedImage> icon, double inset,
        std::optional<Color> replacementForegroundColor);

    const std::shared_ptr<const LoadedImage>& icon() const { return m_icon; }
    double inset() const { return m_inset; }
    const std::optional<Color>& replacementForegroundColor() const { return m_replacementForegroundColor; }

protected:
    void drawContents(QPainter& painter) const override;

private:
    const std::shared_ptr<const LoadedImage> m_icon;
    const double m_inset;
    const std::optional<Color> m_replacementForegroundColor;
};

} // namespace vellumark
