/*
 * Adapts the SVG module's element tree to the interface that vector images use. Reading parses the
 * bytes into a tree that the document owns; the view box and paints are then taken from that tree
 * directly, while drawing and path building are passed on to the module's functions.
 */
#include <ReZerereImages/RozaSVGDocument.h>

#include <Roza/reader/SVGReader.h>
#include <Roza/render/SVGDrawing.h>
#include <Roza/render/SVGPathBuilding.h>

#include <QColor>
#include <QPainterPath>

#include <exception>

namespace vellumark {

namespace {

// Paints other than rgba give nothing, which VectorImage::paintsOnlyBlack lets pass.
std::optional<Color> solidColor(const SVGPaint& paint)
{
    if (const auto* rgba = std::get_if<SVGPaint::Rgba>(&paint.value))
        return Color::sRGB(rgba->red, rgba->green, rgba->blue, rgba->alpha);
    return std::nullopt;
}

// Walks depth first and appends to one shared list, which keeps document order. Only a graphic's
// own attributes are recorded; containers add no entry, and other kinds of element are skipped.
void collectPaints(const SVGElement& element, std::vector<SVGGraphicPaints>& into)
{
    if (const auto* svg = std::get_if<SVGElement::Svg>(&element.value)) {
        for (const SVGElement& child : svg->children)
            collectPaints(child, into);
    } else if (const auto* group = std::get_if<SVGElement::Group>(&element.value)) {
        for (const SVGElement& child : group->children)
            collectPaints(child, into);
    } else if (const auto* graphic = std::get_if<SVGElement::Graphic>(&element.value)) {
        const SVGDrawingAttributes& attributes = graphic->attributes;
        into.push_back({ solidColor(attributes.fill), attributes.fillOpacity, solidColor(attributes.stroke),
            attributes.strokeOpacity });
    }
}

} // namespace

RozaSVGDocument::RozaSVGDocument(SVGElement root)
    : m_root(std::move(root))
{
}

std::shared_ptr<const RozaSVGDocument> RozaSVGDocument::read(const QByteArray& bytes)
{
    SVGReader reader;
    reader.allowAndIgnoreForeignNamespaces = true;
    reader.allowAndIgnoreUnsupportedSVG = true;
    try {
        return std::make_shared<const RozaSVGDocument>(reader.read(bytes, false));
    } catch (const std::exception&) {
        // Not SVG: the image cache goes on to the bitmap decoders.
        return nullptr;
    }
}

// Both a root that is not an svg element and one without a view box give nothing; VectorImage then
// works without a scale.
std::optional<Rect> RozaSVGDocument::rootViewBox() const
{
    const auto* svg = std::get_if<SVGElement::Svg>(&m_root.value);
    if (!svg || !svg->fragmentAttributes.viewBox)
        return std::nullopt;
    const SVGRect& box = *svg->fragmentAttributes.viewBox;
    return Rect(box.x, box.y, box.width, box.height);
}

void RozaSVGDocument::draw(
    QPainter& painter, const std::optional<Color>& overrideColor, const Rect& rect) const
{
    // Left unset, the replacement lets the graphics keep their own colours.
    std::optional<QColor> replacement;
    if (overrideColor)
        replacement = overrideColor->toQColor();
    drawSVGElement(painter, m_root, replacement, rect.toQRectF());
}

void RozaSVGDocument::addToPath(QPainterPath& path) const
{
    // The namespace must be spelled out: inside this member the bare name would find the member
    // itself, not the free function.
    vellumark::addToPath(m_root, path);
}

std::vector<SVGGraphicPaints> RozaSVGDocument::graphicPaints() const
{
    std::vector<SVGGraphicPaints> paints;
    collectPaints(m_root, paints);
    return paints;
}

std::shared_ptr<const SVGImageDocument> readRozaSVGImageDocument(const QByteArray& bytes)
{
    return RozaSVGDocument::read(bytes);
}

} // namespace vellumark
