/*
 * Implements vector images on top of a parsed SVG tree, kept together with the bytes it came from.
 * The template test, the margins and the drawing all read the tree, and margins and drawing share
 * fittingScale so that they agree on size. Two built-in pictures are parsed on first use and then
 * kept.
 */
#include <ReZerereImages/VectorImage.h>

#include <ReZerereImages/ImageTypes.h>
#include <ReZerere/numbers/Precondition.h>
#include <ReZerere/text/Sha256.h>

#include <QPainterPath>

#include <algorithm>

namespace vellumark {

namespace {

// Needs an installed reader at first use. The callers keep the result, so replacing the reader
// later does not change a built-in picture. The id is marked internal-only.
std::shared_ptr<const VectorImage> makeBuiltIn(const QString& name, const QByteArray& data)
{
    std::shared_ptr<const SVGImageDocument> svg = readSVGImageDocument(data);
    precondition(svg != nullptr, "a built-in vector image did not parse; is an SVG reader installed?");
    return std::make_shared<const VectorImage>(ImageID(name, true), data, std::move(svg));
}

bool isBlack(const Color& color)
{
    return color.red == 0 && color.green == 0 && color.blue == 0;
}

} // namespace

// Without an id, makeID must read svgData before the next initializer moves it away. Members
// initialise in declaration order, so m_id has to stay declared ahead of m_svgData.
VectorImage::VectorImage(
    std::optional<ImageID> id, QByteArray svgData, std::shared_ptr<const SVGImageDocument> svg)
    : m_id(id ? std::move(*id) : makeID(svgData))
    , m_svgData(std::move(svgData))
    , m_svg(std::move(svg))
{
    precondition(m_svg != nullptr, "a vector image needs its SVG tree");
}

// The name depends on the content alone, so equal bytes get equal ids.
ImageID VectorImage::makeID(const QByteArray& bytes)
{
    return { QString::fromLatin1(qv_sha256(bytes).toHex().toUpper()) + QStringLiteral(".svg"), false };
}

// The square's diagonal is 181 × √2, about 255.97, so once turned by 45 degrees it spans nearly
// the full 256 units.
QByteArray VectorImage::diamondSVGData()
{
    return QByteArray(R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="256px" height="256px" viewBox="0 0 256 256">
  <title>diamond</title>
  <g id="diamond" stroke="none" fill="none">
    <rect id="diamond-square" fill="currentColor" transform="rotate(45 128 128.221825)" x="37.5" y="37.7218254" width="181" height="181"/>
  </g>
</svg>
)svg");
}

QByteArray VectorImage::failureToLoadSVGData()
{
    // The disc runs clockwise, the eyes and the mouth the other way, so that
    // the non-zero rule leaves them as holes.
    return QByteArray(R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="256px" height="256px" viewBox="0 0 256 256">
  <title>failureToLoad</title>
  <g id="failureToLoad" stroke="none" fill="none">
    <path id="failureToLoad-face" fill="#000000" fill-rule="nonzero" d="M9,128 A119,119 0 1,1 247,128 A119,119 0 1,1 9,128 Z M73,78.5 A15,15.5 0 1,0 103,78.5 A15,15.5 0 1,0 73,78.5 Z M156,78.5 A15,15.5 0 1,0 186,78.5 A15,15.5 0 1,0 156,78.5 Z M73,193 L86,206 Q128,125 170,203 L184,188 Q128,93 73,193 Z"/>
  </g>
</svg>
)svg");
}

// The local static is initialised once, even when several threads ask first at the same time.
const std::shared_ptr<const VectorImage>& VectorImage::diamond()
{
    static const std::shared_ptr<const VectorImage> image
        = makeBuiltIn(QStringLiteral("default-diamond"), diamondSVGData());
    return image;
}

const std::shared_ptr<const VectorImage>& VectorImage::failureToLoad()
{
    static const std::shared_ptr<const VectorImage> image
        = makeBuiltIn(QStringLiteral("failureToLoad"), failureToLoadSVGData());
    return image;
}

// A colour counts only if it can show: red with opacity 0 or alpha 0 passes, as does a missing
// colour. An empty list passes too.
bool VectorImage::paintsOnlyBlack(const std::vector<SVGGraphicPaints>& graphics)
{
    // A container passes when all its children pass, so the whole tree
    // passes exactly when every graphic in it does.
    return std::all_of(graphics.begin(), graphics.end(), [](const SVGGraphicPaints& graphic) {
        if (graphic.fillOpacity != 0 && graphic.fill && graphic.fill->alpha != 0 && !isBlack(*graphic.fill))
            return false;
        if (graphic.strokeOpacity != 0 && graphic.stroke && graphic.stroke->alpha != 0
            && !isBlack(*graphic.stroke))
            return false;
        return true;
    });
}

QString VectorImage::utiForExport() const
{
    return ImageTypes::svg;
}

bool VectorImage::isTemplate() const
{
    // The paints are gathered anew on each call; nothing is cached here.
    return paintsOnlyBlack(m_svg->graphicPaints());
}

// The smaller ratio keeps the whole view box inside: a 256×256 box in a 100×50 rectangle gets 50 /
// 256, about 0.195.
std::optional<double> VectorImage::fittingScale(const Rect& rect) const
{
    const std::optional<Rect> viewBox = m_svg->rootViewBox();
    if (!viewBox)
        return std::nullopt;
    return std::min(rect.width() / viewBox->size.width, rect.height() / viewBox->size.height);
}

// Only the size of the content counts, not its position, as if it were centred. With a 256×256
// view box, content of 128×64 in a 100×100 rectangle scales to 50×25 and gives insets 25 and 37.5.
// Content larger than the rectangle gives negative insets, which fittedDrawingRect relies on.
ImageInsets VectorImage::insets(const Rect& rect) const
{
    QPainterPath path;
    m_svg->addToPath(path);
    QRectF box = path.boundingRect();
    if (const std::optional<double> scale = fittingScale(rect))
        box = QRectF(box.x() * *scale, box.y() * *scale, box.width() * *scale, box.height() * *scale);
    return { (rect.width() - box.width()) / 2, (rect.height() - box.height()) / 2 };
}

ImageInsets VectorImage::clampedInsets(const Rect& rect) const
{
    const ImageInsets raw = insets(rect);
    return { std::max(raw.horizontal, 0.0), std::max(raw.vertical, 0.0) };
}

FractionalInsets VectorImage::fractionalInsets() const
{
    // Measuring in a unit square makes the insets fractions: 128×64 content in a 256×256 view box
    // gives 0.25 and 0.375. Without a view box nothing is scaled, so a path wider than one unit
    // gets 0 horizontally.
    const ImageInsets unit = clampedInsets(Rect(0, 0, 1, 1));
    return { unit.horizontal, unit.vertical };
}

void VectorImage::draw(
    QPainter& painter, const std::optional<Color>& replacementColor, const Rect& rect) const
{
    // Stays the full rectangle when the root has no view box.
    Rect target = rect;
    if (const std::optional<double> scale = fittingScale(rect)) {
        // The view box is present here, since fittingScale gives a scale only when there is one.
        const Rect viewBox = *m_svg->rootViewBox();
        const double width = viewBox.size.width * *scale;
        const double height = viewBox.size.height * *scale;
        // Centres the scaled box: a square view box in a 200×100 rectangle is drawn 100×100,
        // shifted right by 50.
        target = { rect.minX() + (rect.width() - width) / 2, rect.minY() + (rect.height() - height) / 2,
            width, height };
    }
    m_svg->draw(painter, replacementColor, target);
}

} // namespace vellumark
