/*
 * Checks an image that is backed either by finished pixels or by a drawing callback, mostly by
 * rendering it at a scale and reading single pixels. Sizes are in points, and the scale passed to
 * cgImage decides how many pixels they become. Drawing needs an active painter, and sources that
 * cannot be found give an empty result.
 */
#include <ReZerereImages/CocoaImage.h>

#include <QPainter>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

// An 8 x 8 picture: transparent but for an opaque 4 x 4 black square in the middle.
CocoaImage glyph()
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(2, 2, 4, 4, Qt::black);
    return CocoaImage(image);
}

TEST(CocoaImage, DrawnOnDemandOnlyIntoAPainterThatDraws)
{
    int calls = 0;
    // The callback counts its calls, which shows when drawing really happens: not for a null
    // painter, nor for one that was never begun.
    const CocoaImage image({ 10, 5 }, [&](QPainter& painter, const QRectF& rect) {
        ++calls;
        painter.fillRect(rect, Qt::blue);
    });
    EXPECT_FALSE(image.draw(nullptr, { 0, 0, 10, 5 }));
    QPainter idle;
    EXPECT_FALSE(image.draw(&idle, { 0, 0, 10, 5 }));
    EXPECT_EQ(calls, 0);

    // Each resolution draws again, in points.
    const QImage doubled = image.cgImage(2);
    EXPECT_EQ(doubled.size(), QSize(20, 10));
    EXPECT_EQ(doubled.pixelColor(19, 9), QColor(Qt::blue));
    // Together with the call at scale 2 this makes two: the first rendering is not reused for
    // another scale.
    image.cgImage(1);
    EXPECT_EQ(calls, 2);
}

TEST(CocoaImage, TintFillsOnlyWhatTheImagePainted)
{
    const QImage tinted = glyph().tinted(Qt::red).cgImage(1);
    EXPECT_EQ(tinted.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(tinted.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(tinted.pixelColor(7, 7).alpha(), 0);
}

TEST(CocoaImage, SwatchShowsTheCheckerboardThroughAndAFrame)
{
    const QImage swatch = CocoaImage::swatchForColor(QColor(0, 0, 255, 128), { 16, 16 }).cgImage(1);
    // A white and a grey square of the board, both seen through the blue.
    const QColor onWhite = swatch.pixelColor(5, 5);
    // Red comes only from the board, since the colour is pure blue. At alpha 128 white leaves
    // about 127 of it and grey less, while the result stays opaque.
    const QColor onGrey = swatch.pixelColor(9, 5);
    EXPECT_EQ(onWhite.alpha(), 255);
    EXPECT_GT(onWhite.blue(), onWhite.red());
    EXPECT_GT(onWhite.red(), onGrey.red());
    // The outermost columns show the frame's own grey, untouched by the blue.
    EXPECT_EQ(swatch.pixelColor(0, 8), QColor(204, 204, 204));
    EXPECT_EQ(swatch.pixelColor(15, 8), QColor(204, 204, 204));
}

TEST(CocoaImage, LayerCoversTheImage)
{
    const ImageLayer layer = CocoaImage(QImage(16, 16, QImage::Format_ARGB32)).makeLayer();
    EXPECT_EQ(layer.bounds, (Rect { 0, 0, 16, 16 }));
    EXPECT_EQ(layer.contents.size(), QSize(16, 16));
}

TEST(CocoaImage, MissingSourcesGiveNoImage)
{
    EXPECT_FALSE(CocoaImage::contentsOf(u"/nonexistent/picture.png"_s));
    EXPECT_FALSE(
        CocoaImage::systemSymbol(u"no.such.symbol"_s, CocoaImage::SymbolWeight::regular, 12, Qt::red));
}

TEST(CocoaImage, PasteboardDataIsPNG)
{
    const std::optional<QByteArray> png = glyph().bitmapDataForPasteboard();
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->startsWith("\x89PNG"));
    EXPECT_EQ(CocoaImage::bitmapTypeForPasteboard(), u"public.png"_s);
}

} // namespace
} // namespace vellumark
