#pragma once

#include <Platform/geometry/Size.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <memory>
#include <optional>

class QPainter;
class QRectF;

namespace vellumark {

class RozaSVGDocument;

// A small image of the application's controls: an SVG drawn by the project's
// renderer at any size, or a bitmap. A template image is a shape only: it is
// drawn in the colour of the text around it, whatever colours the file names.
class AssetImage {
public:
    // None when the file is missing or holds no readable SVG or bitmap.
    static std::optional<AssetImage> load(const QString& path);

    // In points: the SVG's view box size, or the bitmap's pixels over its device pixel ratio.
    Size size() const { return m_size; }
    bool isTemplate() const { return m_isTemplate; }
    AssetImage asTemplate(bool isTemplate = true) const;

    // Draws the image stretched into the rectangle; a template in the colour.
    void draw(QPainter& painter, const QRectF& rect, const QColor& templateColor) const;
    // The image fitted into the rectangle keeping its proportions, centred.
    void drawFitted(QPainter& painter, const QRectF& rect, const QColor& templateColor) const;
    // A transparent bitmap of exactly these pixels with the image stretched over it.
    QImage bitmap(const QSize& pixels, const QColor& templateColor = Qt::black) const;
    // An icon drawn on demand; a template follows the application palette's
    // text colour (its disabled colour for the disabled mode).
    QIcon icon() const;

private:
    AssetImage() = default;

    Size m_size;
    bool m_isTemplate = false;
    std::shared_ptr<const RozaSVGDocument> m_svg;
    QImage m_bitmap;
};

} // namespace vellumark
