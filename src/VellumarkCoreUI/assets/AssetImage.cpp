/*
 * Loads an SVG or a bitmap file into a value that can paint itself, render to pixels or serve as
 * an icon. load() sets either the vector document or the bitmap, never both, together with a size
 * above zero, and draw() branches on which one is there. drawFitted() and bitmap() both end in
 * draw(), and the icon engine paints through drawFitted(), so the tinting of templates is decided
 * in one place.
 */
#include <VellumarkCoreUI/assets/AssetImage.h>

#include <ReZerereImages/PaintedIconEngine.h>
#include <ReZerereImages/RozaSVGDocument.h>

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPalette>

namespace vellumark {

namespace {

// Keeps its own copy of the image, so the icon outlives the AssetImage it came from. Copies share
// the SVG document and the pixels, which keeps clone() cheap.
class AssetIconEngine final : public PaintedIconEngine {
public:
    explicit AssetIconEngine(AssetImage image)
        : m_image(std::move(image))
    {
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The palette is read on each call rather than when the icon is made, so a changed text
        // colour is picked up the next time this runs.
        const QPalette palette = QGuiApplication::palette();
        const QColor color = palette.color(
            mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText);
        m_image.drawFitted(*painter, rect, color);
    }
    QIconEngine* clone() const override { return new AssetIconEngine(m_image); }

private:
    AssetImage m_image;
};

} // namespace

std::optional<AssetImage> AssetImage::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    AssetImage image;
    // The ending of the path alone picks the decoder: a file named .svg that does not parse is not
    // tried as a bitmap.
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        image.m_svg = RozaSVGDocument::read(bytes);
        if (!image.m_svg)
            return std::nullopt;
        // Our assets always have a view box, which gives their size in points.
        const std::optional<Rect> viewBox = image.m_svg->rootViewBox();
        const double width = viewBox ? viewBox->size.width : 0;
        const double height = viewBox ? viewBox->size.height : 0;
        // A missing view box arrives here as 0 by 0. Such a size must not get through, because
        // draw() divides by it; written this way, the test rejects NaN as well.
        if (!(width > 0 && height > 0))
            return std::nullopt;
        image.m_size = { width, height };
        return image;
    }
    QImage bitmap = QImage::fromData(bytes);
    if (bitmap.isNull())
        return std::nullopt;
    // A bitmap 32 pixels wide with a device pixel ratio of 2 counts as 16 points.
    image.m_size
        = { bitmap.width() / bitmap.devicePixelRatio(), bitmap.height() / bitmap.devicePixelRatio() };
    image.m_bitmap = std::move(bitmap);
    return image;
}

AssetImage AssetImage::asTemplate(bool isTemplate) const
{
    AssetImage copy = *this;
    copy.m_isTemplate = isTemplate;
    return copy;
}

void AssetImage::draw(QPainter& painter, const QRectF& rect, const QColor& templateColor) const
{
    if (rect.isEmpty())
        return;
    if (m_svg) {
        painter.save();
        // The renderer fits the view box keeping proportions; stretch first
        // so that the image fills the rectangle as a bitmap would.
        const std::optional<Rect> viewBox = m_svg->rootViewBox();
        const double boxWidth = viewBox ? viewBox->size.width : m_size.width;
        const double boxHeight = viewBox ? viewBox->size.height : m_size.height;
        // Translating before scaling keeps the offset in the caller's units. A 16 by 16 view box
        // drawn into a 32 by 8 rectangle at (10, 5) is scaled by 2 and 0.5, and its far corner
        // lands on (42, 13).
        painter.translate(rect.topLeft());
        painter.scale(rect.width() / boxWidth, rect.height() / boxHeight);
        const std::optional<Color> tint = m_isTemplate
            ? std::optional(Color::sRGB(
                templateColor.redF(), templateColor.greenF(), templateColor.blueF(), templateColor.alphaF()))
            : std::nullopt;
        m_svg->draw(painter, tint, Rect { 0, 0, boxWidth, boxHeight });
        painter.restore();
        return;
    }
    if (!m_isTemplate) {
        painter.drawImage(rect, m_bitmap);
        return;
    }
    // Source-in keeps the alpha of each pixel and replaces its colour, which needs a format with
    // alpha. A bitmap without transparency therefore becomes a plain rectangle of the colour.
    // Painting detaches the copy, so m_bitmap keeps its own colours.
    QImage tinted = m_bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&tinted);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), templateColor);
    tint.end();
    painter.drawImage(rect, tinted);
}

void AssetImage::drawFitted(QPainter& painter, const QRectF& rect, const QColor& templateColor) const
{
    if (!(m_size.width > 0 && m_size.height > 0))
        return;
    // The smaller factor keeps the whole image inside. A 20 by 10 image in a 16 by 16 rectangle
    // gets min(0.8, 1.6) = 0.8, so it is drawn 16 by 8 with 4 left free above and below.
    const double scale = std::min(rect.width() / m_size.width, rect.height() / m_size.height);
    const QSizeF fitted(m_size.width * scale, m_size.height * scale);
    const QRectF target(rect.center().x() - fitted.width() / 2, rect.center().y() - fitted.height() / 2,
        fitted.width(), fitted.height());
    draw(painter, target, templateColor);
}

QImage AssetImage::bitmap(const QSize& pixels, const QColor& templateColor) const
{
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so it has to be cleared before anything is
    // blended onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    draw(painter, QRectF(QPointF(0, 0), QSizeF(pixels)), templateColor);
    painter.end();
    return image;
}

QIcon AssetImage::icon() const
{
    // QIcon takes ownership of the engine.
    return QIcon(new AssetIconEngine(*this));
}

} // namespace vellumark
