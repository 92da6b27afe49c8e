#pragma once

#include <VellumarkCore/layout/text/TextFrame.h>
#include <VellumarkCore/styles/ColorChoice.h>

#include <QvAppKitExtensions/views/ViewLayer.h>

#include <ReZerere/graphics/BackgroundMap.h>

#include <optional>

namespace vellumark {

// One laid-out title as a layer of its own, for hosts that build the canvas
// out of layers. Its own coordinates are the layout's: setting a text frame
// makes the bounds that frame outset by 5 and asks for display. An automatic
// foreground picks black or white against the background map, region by
// region; without a frame or a map nothing is drawn. Nothing animates.
class TextFrameLayer final : public ViewLayer {
public:
    static constexpr double outset = 5;

    TextFrameLayer() = default;

    ColorChoice foregroundColor = ColorChoice::automatic();
    // Stored for the next display; setting it alone redraws nothing.
    std::optional<BackgroundMap> backgroundMap;

    const std::optional<TextFrame>& textFrame() const { return m_textFrame; }
    // None makes the bounds the zero rectangle. The frame keeps its origin.
    void setTextFrame(std::optional<TextFrame> textFrame);

protected:
    void drawContents(QPainter& painter) const override;

private:
    std::optional<TextFrame> m_textFrame;
};

} // namespace vellumark
