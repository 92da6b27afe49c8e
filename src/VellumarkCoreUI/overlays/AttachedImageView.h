#pragma once

#include <VellumarkCoreUI/overlays/BitmapContentsLayer.h>

#include <VellumarkCore/layout/records/PositionedImage.h>

#include <QvAppKitExtensions/views/CocoaView.h>

#include <optional>

namespace vellumark {

// One image attached to an event, shown as the contents of a layer of its
// own, so that moving, resizing or scrolling never redraws the document.
// The owner sets its frame and positioned image; the layer fills the bounds
// at the next layout. Opaque. Its tool tip and accessible name are the
// image's alternative text, when it has any.
class AttachedImageView final : public CocoaView {
    Q_OBJECT

public:
    explicit AttachedImageView(const Rect& frame = {});

    const std::optional<PositionedImage>& positionedImage() const { return m_positionedImage; }
    void setPositionedImage(std::optional<PositionedImage> image);
    // Changes the image in place.
    template <class Body> void modifyPositionedImage(Body&& body)
    {
        std::forward<Body>(body)(m_positionedImage);
        positionedImageDidChange();
    }

    const BitmapContentsLayer& layer() const { return m_layer; }

protected:
    void layoutView() override;
    void draw(QPainter& painter, const Rect& dirtyRect) override;

private:
    void positionedImageDidChange();

    std::optional<PositionedImage> m_positionedImage;
    BitmapContentsLayer m_layer;
};

} // namespace vellumark
