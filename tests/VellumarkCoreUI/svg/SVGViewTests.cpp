/*
 * Paints an SVGView into an off-screen image and checks single pixels: where the drawing lands
 * inside its insets, and which colour the override gives it. One helper supplies the tree and the
 * other the image, so both tests compare plain pixel colours.
 */
#include <VellumarkCoreUI/svg/SVGView.h>

#include <QImage>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

SVGElement redSquare()
{
    SVGDrawingAttributes attributes;
    attributes.fill = SVGPaint::rgba(1, 0, 0, 1);
    return { SVGElement::Svg { std::nullopt, { SVGRect { 0, 0, 10, 10 } }, {},
        { SVGElement { SVGElement::Graphic {
            std::nullopt, attributes, { SVGGraphic::Rect { { 0, 0, 10, 10 } } } } } } } };
}

// The widget's own painting, without any background behind it.
QImage paintedBy(SVGView& view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent makes alpha 0 mean that nothing painted the pixel.
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(VellumarkCoreUI_SVGView, PaintsTheTreeInsideItsInsets)
{
    SVGView view({ redSquare(), { 5, 10 }, std::nullopt });
    view.resize(60, 40);
    const QImage image = paintedBy(view);
    // Into (5, 10, 50, 20): the square at scale 2 covers (5, 10)–(25, 30).
    EXPECT_EQ(image.pixelColor(15, 20), QColor(255, 0, 0));
    // The three points lie 2 pixels outside the square's left, right and bottom edges: 3 against
    // 5, 27 against 25, 32 against 30.
    EXPECT_EQ(image.pixelColor(3, 20).alpha(), 0);
    EXPECT_EQ(image.pixelColor(27, 20).alpha(), 0);
    EXPECT_EQ(image.pixelColor(15, 32).alpha(), 0);
}

TEST(VellumarkCoreUI_SVGView, OverrideColourComesFromTheWidgetsPalette)
{
    SVGView view({ redSquare(), { 0, 0 }, SVGViewColor { QPalette::WindowText } });
    view.resize(20, 20);
    QPalette palette = view.palette();
    palette.setColor(QPalette::WindowText, QColor(0, 120, 240));
    view.setPalette(palette);
    EXPECT_EQ(paintedBy(view).pixelColor(10, 10), QColor(0, 120, 240));

    // Without an override the fill of the tree shows again.
    view.setModel({ redSquare(), { 0, 0 }, std::nullopt });
    EXPECT_EQ(paintedBy(view).pixelColor(10, 10), QColor(255, 0, 0));
}

} // namespace
} // namespace vellumark
