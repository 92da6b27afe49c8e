/*
 * Checks the overlays that draw the rubber band and attached images, from the layers they keep
 * down to the pixels. Views are put into a host, given a rectangle or image, laid out by hand and
 * rendered over white. The last test covers one overlay that keeps a layer for each visible
 * bitmap; it listens to layout and scroll changes, so the event loop has to run before its layers
 * are compared.
 */
#include "VellumarkCoreUI/overlays/OverlayFixture.h"

#include "support/EventLoop.h"

#include <VellumarkCoreUI/overlays/AttachedImageView.h>
#include <VellumarkCoreUI/overlays/AttachedImagesView.h>
#include <VellumarkCoreUI/overlays/RubberBandView.h>

#include <VellumarkCore/document/ChangePort.h>
#include <VellumarkCore/layout/images/ImagePlacement.h>

#include <ReZerereImages/RozaSVGDocument.h>
#include <ReZerereImages/VectorImage.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

// Only DrawChildren is passed, which leaves out the widget's own window background: pixels that
// nothing paints stay white.
QImage drawnOverWhite(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

// ---- Rubber band -------------------------------------------------------------------

TEST(RubberBandView, FollowsTheRectangleAndClearsWithNone)
{
    CocoaView host(Rect(0, 0, 200, 100));
    auto* band = new RubberBandView(Rect(0, 0, 200, 100));
    host.addSubview(band);
    // The band's layer is updated during layout, so a layout pass has to come before each look at
    // its path.
    band->layoutSubtreeIfNeeded();
    ASSERT_TRUE(band->layer());
    EXPECT_TRUE(band->layer()->path.isEmpty());

    // QColor's comparison includes the colour spec, so the palette's colour is brought to RGB
    // first.
    const QColor highlight = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight).toRgb();
    EXPECT_EQ(band->layer()->lineWidth, 2);
    EXPECT_EQ(band->layer()->strokeColor, highlight);
    ASSERT_TRUE(band->layer()->fillColor);
    // The alpha is stored in integer steps, so 0.1 comes back only approximately.
    EXPECT_NEAR(band->layer()->fillColor->alphaF(), 0.1, 0.01);

    // Each step of a drag moves the rectangle at the next layout, nothing in between.
    for (const Rect& step : { Rect(10, 10, 30, 20), Rect(10, 10, 80, 50), Rect(40, 5, 20, 70) }) {
        band->setRubberBand(step);
        band->layoutSubtreeIfNeeded();
        EXPECT_EQ(Rect::from(band->layer()->path.boundingRect()), step);
    }
    // The last step covers x 40 to 60 and y 5 to 75. The pixel at (40, 40) lies on the left edge,
    // (50, 40) in the fill and (100, 40) well outside.
    const QImage drawn = drawnOverWhite(host);
    EXPECT_NE(drawn.pixelColor(40, 40), QColor(Qt::white)) << "the line";
    EXPECT_NE(drawn.pixelColor(50, 40), QColor(Qt::white)) << "the faint fill";
    EXPECT_EQ(drawn.pixelColor(100, 40), QColor(Qt::white)) << "outside the band";

    band->setRubberBand(std::nullopt);
    band->layoutSubtreeIfNeeded();
    EXPECT_TRUE(band->layer()->path.isEmpty());
    EXPECT_EQ(drawnOverWhite(host).pixelColor(40, 40), QColor(Qt::white));
}

// ---- One view per image ------------------------------------------------------------

PositionedImage imageWithAltText(std::shared_ptr<const BitmapImage> bitmap, const QString& altText)
{
    PositionedImage image;
    image.embed.id = DocumentElementID<EmbeddedObject>(QStringLiteral("O1"));
    // The embed takes its copy of the pointer before the move below; in the other order it would
    // be left with a null image.
    image.embed.image = bitmap;
    image.embed.imageMeta.altText = altText;
    image.image = std::move(bitmap);
    image.rect = Rect(0, 0, 40, 20);
    return image;
}

TEST(AttachedImageView, FillsItsBoundsWithTheBitmapAndNamesItByItsAlternativeText)
{
    CocoaView host(Rect(0, 0, 100, 60));
    // In the host the view covers x 10 to 50 and y 10 to 30. The pixels tested below are its
    // middle, a point just inside its corner and one 5 points past its right edge.
    auto* view = new AttachedImageView(Rect(10, 10, 40, 20));
    host.addSubview(view);
    EXPECT_TRUE(view->isOpaque());
    view->setPositionedImage(imageWithAltText(solidBitmap(8, 4, Qt::red), QStringLiteral("A red bar")));
    view->layoutSubtreeIfNeeded();
    EXPECT_EQ(view->toolTip(), QStringLiteral("A red bar"));
    EXPECT_EQ(view->accessibleName(), QStringLiteral("A red bar"));
    // The bounds are in the view's own coordinates, so they start at zero and not at (10, 10). The
    // 8 by 4 bitmap is stretched to fill them.
    EXPECT_EQ(view->layer().image.bounds, Rect(0, 0, 40, 20));
    const QImage drawn = drawnOverWhite(host);
    EXPECT_EQ(drawn.pixelColor(30, 20), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(11, 11), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(55, 20), QColor(Qt::white));

    // Blank alternative text names nothing.
    view->modifyPositionedImage([](std::optional<PositionedImage>& image) {
        image->embed.imageMeta.altText = QStringLiteral(" \n\t ");
    });
    EXPECT_TRUE(view->toolTip().isEmpty());
    EXPECT_TRUE(view->accessibleName().isEmpty());

    view->setPositionedImage(std::nullopt);
    view->layoutSubtreeIfNeeded();
    EXPECT_TRUE(view->layer().image.contents.isNull());
    EXPECT_TRUE(view->toolTip().isEmpty());
}

// A quarter turn swaps the sides, so the layer needs bounds of 40 by 80 to fill a view of 80 by
// 40. With unswapped bounds turned about the centre, the picture would cover only x 20 to 60, and
// the points near the corners would stay white.
TEST(AttachedImageView, TurnsAQuarterTurnedBitmapUpright)
{
    // Stored 4 wide and 8 high, red on top, shown turned: red on one side.
    QImage pixels(4, 8, QImage::Format_ARGB32);
    pixels.fill(Qt::blue);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.setPixelColor(x, y, Qt::red);
    auto bitmap = std::make_shared<const BitmapImage>(
        ImageID(QStringLiteral("turned"), false), pixels, ImageOrientation::right);
    CocoaView host(Rect(0, 0, 80, 40));
    auto* view = new AttachedImageView(Rect(0, 0, 80, 40));
    host.addSubview(view);
    view->setPositionedImage(imageWithAltText(bitmap, {}));
    view->layoutSubtreeIfNeeded();
    // The layer's own bounds are the stored sides; the turn fills the view.
    EXPECT_EQ(view->layer().image.bounds, Rect(0, 0, 40, 80));
    EXPECT_EQ(view->layer().frame, Rect(0, 0, 80, 40));
    const QImage drawn = drawnOverWhite(host);
    // Red and blue have to lie left and right after the turn; without it they would lie above each
    // other and these two pixels would match.
    EXPECT_NE(drawn.pixelColor(10, 20), drawn.pixelColor(70, 20));
    for (const QPoint p : { QPoint(2, 2), QPoint(77, 37), QPoint(40, 20) })
        EXPECT_NE(drawn.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
}

// ---- One overlay for all images ----------------------------------------------------

std::shared_ptr<const LoadedImage> vectorImage()
{
    // A plain square is enough, as the overlay test only needs an image that is not a bitmap.
    const QByteArray svg
        = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='10' height='10'/></svg>";
    return std::make_shared<const VectorImage>(std::nullopt, svg, RozaSVGDocument::read(svg));
}

// Follows one bitmap through its layer's life: created when visible, kept when the image moves,
// removed when scrolled out of view and created again on return.
TEST(AttachedImagesView, KeepsALayerPerVisibleBitmapAcrossLayoutChanges)
{
    OverlayCanvas canvas([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledEvent("A", day2020(1, 10), day2020(1, 20)));
        m.addOrReplace(titledEvent("B", day2020(4, 1), day2020(4, 10)));
        m.addOrReplace(imageOn(QStringLiteral("A"), QStringLiteral("O1"), solidBitmap(40, 20, Qt::red)));
        m.addOrReplace(imageOn(QStringLiteral("B"), QStringLiteral("O2"), vectorImage()));
    });
    auto* images = new AttachedImagesView(canvas.ec);
    canvas.host.addSubview(images);
    // With the body's frame and bounds, the overlay shares its coordinates, so layer positions can
    // be compared directly with rectangles from the layout.
    images->setFrame(canvas.body->frame());
    images->setBounds(canvas.body->bounds());
    images->layoutSubtreeIfNeeded();
    const DocumentElementID<EmbeddedObject> bitmapID(QStringLiteral("O1"));
    ASSERT_EQ(images->imageLayers().size(), 1) << "the vector image gets no layer";
    BitmapContentsLayer* layer = images->imageLayers().value(bitmapID);
    ASSERT_TRUE(layer);
    // A copy, because the layout's own entry is changed further down and the original place is
    // still needed.
    const PositionedImage placed = *positionedImage(canvas.layout->positionedImages, bitmapID);
    // A layer's position is the centre of the image, not its corner.
    EXPECT_EQ(layer->position(), Point(placed.rect.midX(), placed.rect.midY()));
    EXPECT_EQ(images->layer()->sublayers.size(), 1u);

    // A moved image keeps its layer, which follows at the layout's next change.
    ChangePort port(QStringLiteral("test"), canvas.router);
    // Writing to the layout tells no one; the overlay learns of it from the change posted next,
    // which has to go through the same router as the document's changes.
    canvas.layout->positionedImages.first().rect = placed.rect.offsetBy(30, 0);
    port.post(Layout::Change {});
    // The overlay catches up while events are processed, so the test waits for the condition
    // instead of checking at once.
    EXPECT_TRUE(processEventsUntil(
        [&] { return layer->position() == Point(placed.rect.midX() + 30, placed.rect.midY()); }));
    EXPECT_EQ(images->imageLayers().value(bitmapID), layer);

    // Scrolled away from the image: its layer goes.
    images->setBoundsOrigin({ placed.rect.maxX() + 500, images->bounds().minY() });
    EXPECT_TRUE(processEventsUntil([&] { return images->imageLayers().isEmpty(); }));
    EXPECT_TRUE(images->layer()->sublayers.empty());

    // Back in view: a layer again.
    images->setBounds(canvas.body->bounds());
    EXPECT_TRUE(processEventsUntil([&] { return images->imageLayers().contains(bitmapID); }));
    EXPECT_EQ(images->layer()->sublayers.size(), 1u);
}

} // namespace
} // namespace vellumark::test
