/*
 * Checks the SVG reader used for real pictures, from parsing through to painted pixels. Short
 * documents are wrapped in a root element, read, and compared by view box and by the list of
 * paints, one entry for each graphic. Further tests go through the image cache and the built-in
 * pictures to show that this reader is the one installed, and that the trees it makes draw and
 * measure correctly.
 */
#include <ReZerereImages/ImageCache.h>
#include <ReZerereImages/RozaSVGDocument.h>
#include <ReZerereImages/VectorImage.h>

#include "support/QStringPrinting.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <gtest/gtest.h>

namespace vellumark {

// Lives outside the file's inner namespace, beside the type it prints, because argument-dependent
// lookup searches there. A dash marks a paint that is absent, which covers "none", currentColor
// and gradients alike.
void PrintTo(const SVGGraphicPaints& paints, std::ostream* out)
{
    const auto color = [](const std::optional<Color>& c) {
        return c ? "rgba(" + std::to_string(c->red) + "," + std::to_string(c->green) + ","
                + std::to_string(c->blue) + "," + std::to_string(c->alpha) + ")"
                 : std::string("-");
    };
    *out << "{fill " << color(paints.fill) << " x" << paints.fillOpacity << ", stroke "
         << color(paints.stroke) << " x" << paints.strokeOpacity << "}";
}

namespace VELLUMARK_FILE_SCOPE {

// Wraps a body in an SVG root. The second argument replaces the default view box entirely, which
// is how a test gets a root without one.
QByteArray svg(const char* body, const char* rootAttributes = "viewBox=\"0 0 100 50\"")
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + rootAttributes + ">" + body + "</svg>";
}

const Color black = Color::sRGB(0, 0, 0, 1);
const Color red = Color::sRGB(1, 0, 0, 1);

TEST(RozaSVGDocument, IsTheReaderInstalledWithoutAnyStartUpCall)
{
    ASSERT_TRUE(hasSVGImageReader());
    // Goes through the cache, not the reader directly, so the picture passes through whichever
    // reader is installed; the casts below then show that its tree is of this class.
    const auto image = ImageCache().loadImage(svg("<rect width=\"10\" height=\"10\"/>"), std::nullopt);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isVector());
    const auto* vector = dynamic_cast<const VectorImage*>(image.get());
    ASSERT_TRUE(vector);
    EXPECT_TRUE(dynamic_cast<const RozaSVGDocument*>(vector->svg().get()));
}

TEST(RozaSVGDocument, ReadsTheBuiltInPictures)
{
    for (const QByteArray& data : { VectorImage::diamondSVGData(), VectorImage::failureToLoadSVGData() }) {
        const auto document = RozaSVGDocument::read(data);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->rootViewBox(), Rect(0, 0, 256, 256));
    }
    // The diamond paints with currentColor, the face with opaque black; the
    // group's stroke "none" reaches both shapes.
    EXPECT_EQ(RozaSVGDocument::read(VectorImage::diamondSVGData())->graphicPaints(),
        (std::vector<SVGGraphicPaints> { { std::nullopt, 1, std::nullopt, 1 } }));
    EXPECT_EQ(RozaSVGDocument::read(VectorImage::failureToLoadSVGData())->graphicPaints(),
        (std::vector<SVGGraphicPaints> { { black, 1, std::nullopt, 1 } }));

    EXPECT_TRUE(dynamic_cast<const RozaSVGDocument*>(VectorImage::diamond()->svg().get()));
    EXPECT_TRUE(dynamic_cast<const RozaSVGDocument*>(VectorImage::failureToLoad()->svg().get()));
    // Both count as templates for different reasons: the diamond has no solid paint at all, and
    // the face has only black.
    EXPECT_TRUE(VectorImage::diamond()->isTemplate());
    EXPECT_TRUE(VectorImage::failureToLoad()->isTemplate());
}

TEST(RozaSVGDocument, GivesSolidPaintsAndOpacitiesInDocumentOrder)
{
    // The rectangle inherits red at 0.5. The circle's gradient is no solid paint, so its fill is
    // absent, yet it still inherits the opacity 0.5 beside its own black stroke at 0.25. The path
    // has neither paint solid and keeps both opacities at 1. The gradient definition adds no
    // entry.
    const auto document = RozaSVGDocument::read(svg(R"svg(
        <defs><linearGradient id="g"><stop offset="0" stop-color="red"/></linearGradient></defs>
        <g fill="red" fill-opacity="0.5">
          <rect width="1" height="1"/>
          <g stroke="#000000" stroke-opacity="0.25"><circle cx="1" cy="1" r="1" fill="url(#g)"/></g>
        </g>
        <path d="M0,0 L1,1" fill="none" stroke="currentColor"/>)svg"));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->graphicPaints(),
        (std::vector<SVGGraphicPaints> {
            { red, 0.5, std::nullopt, 1 },
            { std::nullopt, 0.5, black, 0.25 },
            { std::nullopt, 1, std::nullopt, 1 },
        }));
}

TEST(RozaSVGDocument, HasAViewBoxOnlyWhenTheRootDeclaresOne)
{
    EXPECT_EQ(RozaSVGDocument::read(svg(""))->rootViewBox(), Rect(0, 0, 100, 50));
    // A width alone does not stand in for a view box.
    EXPECT_EQ(RozaSVGDocument::read(svg("", "width=\"5\""))->rootViewBox(), std::nullopt);
}

TEST(RozaSVGDocument, AnswersNullForBytesThatAreNotSVG)
{
    QImage pixels(2, 2, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer must be open for writing before the image writer uses it; the encoded picture
    // then ends up in the byte array.
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(pixels);

    // The cases are no bytes, text that is not XML, a root tag cut off in the middle, and a valid
    // file of another format.
    for (const QByteArray& bytes : { QByteArray(), QByteArray("plain text"), QByteArray("<svg"), png })
        EXPECT_FALSE(RozaSVGDocument::read(bytes)) << bytes.left(20).toStdString();
    // A null from the SVG reader does not mean a failed load: the cache still makes a bitmap of
    // the same bytes.
    EXPECT_TRUE(ImageCache().loadImage(png, std::nullopt)->isBitmap());
}

TEST(RozaSVGDocument, LeavesOutElementsWithUnreadableValuesInsteadOfFailing)
{
    // Fail-fast is off: the broken path goes, the rectangle stays.
    const auto document
        = RozaSVGDocument::read(svg("<path d=\"M0,0 L\" fill=\"red\"/><foreign:x "
                                    "xmlns:foreign=\"urn:x\"/><rect width=\"1\" height=\"1\"/>"));
    ASSERT_TRUE(document);
    // The remaining entry is black, SVG's default fill, so it belongs to the rectangle; the broken
    // path would have shown as red.
    EXPECT_EQ(document->graphicPaints(), (std::vector<SVGGraphicPaints> { { black, 1, std::nullopt, 1 } }));
}

} // namespace
} // namespace vellumark

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// Draws at the size of the built-in view box, 256 × 256, so a pixel position in the tests is also
// a position in the picture.
QImage drawn(const VectorImage& image, const std::optional<Color>& replacement)
{
    QImage canvas(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the tests read transparency from it.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    image.draw(painter, replacement, Rect(0, 0, 256, 256));
    painter.end();
    return canvas;
}

TEST(RozaSVGDocument, DrawsTheBuiltInPicturesThroughTheRenderer)
{
    // The replacement colour takes the place of the diamond's currentColor, while the face below
    // is drawn with its own black.
    const QImage diamond = drawn(*VectorImage::diamond(), Color::sRGB(1, 0, 0, 1));
    EXPECT_EQ(diamond.pixelColor(128, 128), QColor(Qt::red));
    EXPECT_EQ(diamond.pixelColor(8, 8).alpha(), 0);

    const QImage face = drawn(*VectorImage::failureToLoad(), std::nullopt);
    EXPECT_EQ(face.pixelColor(128, 40), QColor(Qt::black));
    EXPECT_EQ(face.pixelColor(88, 78).alpha(), 0) << "the left eye is a hole";
    // This point is 124 units left of the centre, beyond the disc's radius of 119, whereas (128,
    // 40) is only 88 above it.
    EXPECT_EQ(face.pixelColor(4, 128).alpha(), 0);
}

TEST(RozaSVGDocument, InsetsComeFromTheDrawnGeometry)
{
    // The face's disc of radius 119 about the centre leaves 9 of 256 on every side.
    const FractionalInsets insets = VectorImage::failureToLoad()->fractionalInsets();
    // The tolerance of 0.001 amounts to about a quarter of a unit in 256.
    EXPECT_NEAR(insets.horizontal, 9.0 / 256, 1e-3);
    EXPECT_NEAR(insets.vertical, 9.0 / 256, 1e-3);
}

} // namespace
} // namespace vellumark
