#pragma once

#include "support/LogProbe.h"

#include <ReZerereImages/ImageOrientation.h>
#include <ReZerereImages/SVGImageDocument.h>

#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <vector>

namespace vellumark {

// Orientations print as their names, which also name the cases of a test.
inline void PrintTo(ImageOrientation orientation, std::ostream* out)
{
    static const char* const names[]
        = { "up", "upMirrored", "down", "downMirrored", "left", "leftMirrored", "right", "rightMirrored" };
    *out << names[int(orientation)];
}

} // namespace vellumark

namespace vellumark::test {

// A stand-in SVG tree: a view box, rectangles as its geometry, and paints;
// drawing fills the rectangles (mapped from the view box into the target)
// and records the target.
class FakeSVGDocument final : public SVGImageDocument {
public:
    std::optional<Rect> viewBox;
    std::vector<Rect> shapes;
    std::vector<SVGGraphicPaints> paints;
    mutable std::vector<Rect> drawnInto;
    mutable std::vector<std::optional<Color>> drawnWith;

    std::optional<Rect> rootViewBox() const override { return viewBox; }

    void draw(QPainter& painter, const std::optional<Color>& overrideColor, const Rect& rect) const override
    {
        drawnInto.push_back(rect);
        drawnWith.push_back(overrideColor);
        const double scale = viewBox ? rect.width() / viewBox->width() : 1;
        for (const Rect& shape : shapes)
            painter.fillRect(QRectF(rect.minX() + shape.minX() * scale, rect.minY() + shape.minY() * scale,
                                 shape.width() * scale, shape.height() * scale),
                overrideColor ? overrideColor->toQColor() : QColor(Qt::black));
    }

    void addToPath(QPainterPath& path) const override
    {
        for (const Rect& shape : shapes)
            path.addRect(shape.toQRectF());
    }

    std::vector<SVGGraphicPaints> graphicPaints() const override { return paints; }
};

// Installs a reader for the test's lifetime that accepts bytes starting with
// "<svg" or "<?xml" and answers a fake tree with a 256 × 256 view box; the
// reader installed before comes back afterwards.
class FakeSVGReaderScope {
public:
    FakeSVGReaderScope()
        : m_previous(installedSVGImageReader())
    {
        setSVGImageReader([](const QByteArray& bytes) -> std::shared_ptr<const SVGImageDocument> {
            if (!bytes.startsWith("<svg") && !bytes.startsWith("<?xml"))
                return nullptr;
            auto document = std::make_shared<FakeSVGDocument>();
            document->viewBox = Rect(0, 0, 256, 256);
            document->shapes = { Rect(64, 64, 128, 128) };
            return document;
        });
    }
    ~FakeSVGReaderScope() { setSVGImageReader(m_previous); }
    FakeSVGReaderScope(const FakeSVGReaderScope&) = delete;
    FakeSVGReaderScope& operator=(const FakeSVGReaderScope&) = delete;

private:
    SVGImageReader m_previous;
};

// Removes the SVG reader for the test's lifetime.
class NoSVGReaderScope {
public:
    NoSVGReaderScope()
        : m_previous(installedSVGImageReader())
    {
        setSVGImageReader({});
    }
    ~NoSVGReaderScope() { setSVGImageReader(m_previous); }
    NoSVGReaderScope(const NoSVGReaderScope&) = delete;
    NoSVGReaderScope& operator=(const NoSVGReaderScope&) = delete;

private:
    SVGImageReader m_previous;
};

} // namespace vellumark::test
