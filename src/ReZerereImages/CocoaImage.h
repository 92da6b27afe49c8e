#pragma once

#include <ReZerereImages/ImageLayer.h>

#include <Platform/geometry/Size.h>

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace vellumark {

// An image made in code (swatches, picker item images, images put on the
// pasteboard): a bitmap, or a drawing function run on demand at whatever
// resolution the image is drawn, in points with y growing downward. A value:
// copies share the bitmap or the function, which must draw the same picture
// every time and touch no state other threads change.
class CocoaImage {
public:
    using DrawingFunction = std::function<void(QPainter& painter, const QRectF& rect)>;

    enum class SymbolWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

    // A bitmap; its size in points is its size in pixels over its device pixel ratio.
    explicit CocoaImage(QImage image);
    CocoaImage(Size size, DrawingFunction drawing);

    // None when the file holds no readable image.
    static std::optional<CocoaImage> contentsOf(const QString& path);
    // A symbol (an SVG asset under ":/symbols/<name>.svg") at the point size,
    // filled with the colour; none when there is no symbol of that name.
    static std::optional<CocoaImage> systemSymbol(
        const QString& name, SymbolWeight weight, double pointSize, const QColor& color);
    // The image drawn into a bitmap and then filled with the colour wherever
    // it painted, keeping its coverage (source-atop).
    CocoaImage tinted(const QColor& color) const;
    // A swatch of the colour, over a checkerboard where it is transparent,
    // framed by a 1-point line of the grid colour.
    static CocoaImage swatchForColor(const QColor& color, Size size);

    Size size() const { return m_size; }
    double width() const { return m_size.width; }

    // Draws into the rectangle; false (drawing nothing) without a painter
    // that is drawing.
    bool draw(QPainter* painter, const QRectF& rect) const;
    // A bitmap of the image at the scale (pixels per point).
    QImage cgImage(double scale = 1) const;
    // PNG, the bitmap format that desktop pasteboards here share; none when
    // the image cannot be encoded.
    std::optional<QByteArray> bitmapDataForPasteboard() const;
    static QString bitmapTypeForPasteboard() { return QStringLiteral("public.png"); }
    // A layer showing the image, with bounds (0, 0, width, height).
    ImageLayer makeLayer(double contentsScale = 1) const;

private:
    Size m_size;
    QImage m_bitmap;
    std::shared_ptr<const DrawingFunction> m_drawing;
};

} // namespace vellumark
