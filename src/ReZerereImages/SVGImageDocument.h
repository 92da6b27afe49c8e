#pragma once

// The parsed SVG tree of a vector image as the image model sees it. The SVG
// reader, tree and renderer live in the SVG module; RozaSVGDocument adapts
// its tree to this interface and its reader is installed from the start.

#include <Platform/geometry/Color.h>
#include <Platform/geometry/Rect.h>

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPainterPath;

namespace vellumark {

// What the black-only test reads of one graphic element: its fill and stroke
// colours when they are solid (`rgba`) paints, nothing for gradients, `none`
// and `currentColor`, and the two opacities.
struct SVGGraphicPaints {
    std::optional<Color> fill;
    double fillOpacity = 1;
    std::optional<Color> stroke;
    double strokeOpacity = 1;

    bool operator==(const SVGGraphicPaints&) const = default;
};

class SVGImageDocument {
public:
    virtual ~SVGImageDocument() = default;

    // The view box of the root when the root is an `svg` element that has one.
    virtual std::optional<Rect> rootViewBox() const = 0;
    // Draws the whole tree into the rectangle, in the painter's coordinates
    // as they stand; an override colour replaces every solid paint.
    virtual void draw(
        QPainter& painter, const std::optional<Color>& overrideColor, const Rect& rect) const = 0;
    // Appends the visible geometry of the whole tree.
    virtual void addToPath(QPainterPath& path) const = 0;
    // The paints of every graphic element of the tree, in document order.
    virtual std::vector<SVGGraphicPaints> graphicPaints() const = 0;
};

// Parses SVG bytes, lenient about foreign namespaces and unsupported SVG and
// without failing fast; null when the bytes do not parse as SVG.
using SVGImageReader = std::function<std::shared_ptr<const SVGImageDocument>(const QByteArray& bytes)>;

// Replaces the reader that image loading and the built-in vector images use
// (an empty function removes it). The SVG module's reader is installed until
// then; tests put fakes in its place. Safe to call from any thread.
void setSVGImageReader(SVGImageReader reader);
// The reader installed now, so that a replacement can be undone.
SVGImageReader installedSVGImageReader();

// The installed reader's answer; null when it fails or none is installed.
std::shared_ptr<const SVGImageDocument> readSVGImageDocument(const QByteArray& bytes);
bool hasSVGImageReader();

} // namespace vellumark
