/*
 * Supplies what the kinds of loaded image share: kind tests by dynamic cast, and icons drawn on
 * demand. An icon's engine shares ownership of the image, and each paint asks fittedDrawingRect
 * for an area before calling the subclass's draw.
 */
#include <ReZerereImages/LoadedImage.h>

#include <ReZerereImages/BitmapImage.h>
#include <ReZerereImages/PaintedIconEngine.h>
#include <ReZerereImages/VectorImage.h>

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace vellumark {

bool LoadedImage::isVector() const
{
    return dynamic_cast<const VectorImage*>(this) != nullptr;
}

bool LoadedImage::isBitmap() const
{
    return dynamic_cast<const BitmapImage*>(this) != nullptr;
}

std::optional<QImage> LoadedImage::bitmapQImage() const
{
    if (const auto* bitmap = dynamic_cast<const BitmapImage*>(this))
        return bitmap->originalImage();
    return std::nullopt;
}

Rect LoadedImage::fittedDrawingRect(const Rect& rect) const
{
    const Rect inner = rect.insetBy(0.07 * rect.width(), 0.07 * rect.height());
    const double width = inner.width();
    const double height = inner.height();
    const ImageInsets margins = insets(inner);
    double scale = 1;
    // Content that overflows an inner width of 100 by 10 on each side has inset -10 and is 120
    // wide, so the scale is 100 / 120. Margins of zero or more leave the scale at 1.
    if (margins.horizontal < 0)
        scale = width / (width - 2 * margins.horizontal);
    // Taking the smaller scale for both directions keeps the proportions.
    if (margins.vertical < 0)
        scale = std::min(scale, height / (height - 2 * margins.vertical));
    return { inner.minX() + width * (1 - scale) / 2, inner.minY() + height * (1 - scale) / 2, width * scale,
        height * scale };
}

namespace {

// Draws the image on demand, each time the icon is asked for pixels.
class LoadedImageIconEngine final : public PaintedIconEngine {
public:
    LoadedImageIconEngine(std::shared_ptr<const LoadedImage> image, QSize size)
        : m_image(std::move(image))
        , m_size(size)
    {
    }

    // Mode and state are ignored, so a disabled or selected icon gets the same picture from here.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        if (!painter)
            return;
        m_image->draw(*painter, m_image->fittedDrawingRect(Rect::from(QRectF(rect))));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return { m_size }; }
    QIconEngine* clone() const override { return new LoadedImageIconEngine(m_image, m_size); }

private:
    std::shared_ptr<const LoadedImage> m_image;
    QSize m_size;
};

} // namespace

// The image must already be owned by a shared_ptr, or shared_from_this throws. Sizes round up,
// 15.2 to 16, and negative ones become 0.
QIcon LoadedImage::icon(Size size) const
{
    const QSize pixels(int(std::ceil(std::max(size.width, 0.0))), int(std::ceil(std::max(size.height, 0.0))));
    QIcon result(new LoadedImageIconEngine(shared_from_this(), pixels));
    result.setIsMask(isTemplate());
    return result;
}

} // namespace vellumark
