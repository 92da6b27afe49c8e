#include <ReZerereImages/CocoaImage.h>
#include <ReZerereImages/RozaSVGDocument.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace vellumark {

CocoaImage::CocoaImage(QImage image)
    : m_size { image.width() / image.devicePixelRatio(), image.height() / image.devicePixelRatio() }
    , m_bitmap(std::move(image))
{
}

CocoaImage::CocoaImage(Size size, DrawingFunction drawing)
    : m_size(size)
    , m_drawing(std::make_shared<const DrawingFunction>(std::move(drawing)))
{
}

std::optional<CocoaImage> CocoaImage::contentsOf(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return CocoaImage(std::move(image));
}

std::optional<CocoaImage> CocoaImage::systemSymbol(
    const QString& name, SymbolWeight weight, double pointSize, const QColor& color)
{
    // The assets are drawn at one weight; the weight is kept for callers
    // that will have assets per weight.
    Q_UNUSED(weight);
    const QString path = QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
    if (name.isEmpty() || !(pointSize > 0))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Drawn by our own SVG renderer: no image plugin is needed for symbols.
    const std::shared_ptr<const RozaSVGDocument> svg = RozaSVGDocument::read(file.readAll());
    const std::optional<Rect> viewBox = svg ? svg->rootViewBox() : std::nullopt;
    if (!viewBox || !(viewBox->size.width > 0 && viewBox->size.height > 0))
        return std::nullopt;
    const double scale = pointSize / viewBox->size.height;
    const QSize target(int(std::ceil(viewBox->size.width * scale * 2)), int(std::ceil(pointSize * 2)));
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(target.width() / viewBox->size.width, target.height() / viewBox->size.height);
    svg->draw(painter, std::nullopt, Rect { 0, 0, viewBox->size.width, viewBox->size.height });
    painter.end();
    image.setDevicePixelRatio(2);
    return CocoaImage(std::move(image)).tinted(color);
}

CocoaImage CocoaImage::tinted(const QColor& color) const
{
    const CocoaImage source = *this;
    return CocoaImage(m_size, [source, color](QPainter& painter, const QRectF& rect) {
        // Composite in a layer of its own so that source-atop sees only the image.
        const double scale = std::max(1.0, painter.device() ? painter.device()->devicePixelRatioF() : 1.0)
            * std::max(1.0, painter.transform().m11());
        QImage layer = source.cgImage(scale * rect.width() / std::max(source.width(), 1e-9));
        QPainter tint(&layer);
        tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        tint.fillRect(QRectF(QPointF(0, 0), QSizeF(layer.size()) / layer.devicePixelRatio()), color);
        tint.end();
        painter.drawImage(rect, layer);
    });
}

CocoaImage CocoaImage::swatchForColor(const QColor& color, Size size)
{
    return CocoaImage(size, [color](QPainter& painter, const QRectF& rect) {
        painter.save();
        painter.setClipRect(rect);
        if (color.alpha() < 255) {
            constexpr double square = 4;
            for (int row = 0; row * square < rect.height(); ++row)
                for (int column = 0; column * square < rect.width(); ++column)
                    painter.fillRect(
                        QRectF(rect.left() + column * square, rect.top() + row * square, square, square),
                        (row + column) % 2 == 0 ? Qt::white : QColor(204, 204, 204));
        }
        painter.fillRect(rect, color);
        const QColor gridColor(204, 204, 204);
        painter.setPen(QPen(gridColor, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.restore();
    });
}

bool CocoaImage::draw(QPainter* painter, const QRectF& rect) const
{
    if (!painter || !painter->isActive())
        return false;
    if (m_drawing)
        (*m_drawing)(*painter, rect);
    else
        painter->drawImage(rect, m_bitmap);
    return true;
}

QImage CocoaImage::cgImage(double scale) const
{
    if (!m_drawing && scale == m_bitmap.devicePixelRatio())
        return m_bitmap;
    const QSize pixels(int(std::ceil(m_size.width * scale)), int(std::ceil(m_size.height * scale)));
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    draw(&painter, QRectF(0, 0, m_size.width, m_size.height));
    return image;
}

std::optional<QByteArray> CocoaImage::bitmapDataForPasteboard() const
{
    const QImage image = cgImage(1);
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

ImageLayer CocoaImage::makeLayer(double contentsScale) const
{
    ImageLayer layer;
    layer.bounds = { 0, 0, m_size.width, m_size.height };
    layer.contentsScale = contentsScale;
    layer.contents = cgImage(contentsScale);
    return layer;
}

} // namespace vellumark
