/*
 * Renders a small sample picture through SVGViewModel into an off-screen image and compares single
 * pixels with colours worked out from the layout. picture() builds the element tree and draw()
 * rasterises a model onto a transparent canvas, so alpha 0 marks places the model did not paint.
 * near() absorbs rounding and antialiasing. Other cases call drawingRect() or
 * SVGViewColor::resolved() directly and need no image.
 */
#include "Roza/SVGSamples.h"

#include <Roza/render/SVGViewModel.h>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// A 10 × 10 viewBox: a red square with a blue outline over its top half, and
// a red-to-blue gradient bar below.
SVGElement picture()
{
    SVGDrawingAttributes square;
    square.fill = red;
    square.stroke = blue;
    SVGPaint::LinearGradient gradient;
    gradient.stops = { { 0, red, 1 }, { 1, blue, 1 } };
    SVGDrawingAttributes bar;
    bar.fill = { gradient };
    return { SVGElement::Svg { std::nullopt, { SVGRect { 0, 0, 10, 10 } }, {},
        {
            SVGElement {
                SVGElement::Graphic { std::nullopt, square, { SVGGraphic::Rect { { 1, 1, 8, 4 } } } } },
            SVGElement {
                SVGElement::Graphic { std::nullopt, bar, { SVGGraphic::Rect { { 0, 6, 10, 4 } } } } },
        } } };
}

QImage draw(const SVGViewModel& model, QSize size, const QPalette& palette = QPalette())
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A QImage of a given size starts with uninitialised pixels, so the alpha 0 checks depend on
    // this fill.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    model.draw(painter, size, palette);
    painter.end();
    return image;
}

bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

TEST(Roza_SVGViewModel, DrawingRectangleIsTheCanvasLessTheInsets)
{
    struct Case {
        const char* name;
        Size insets;
        Rect expected;
    };
    // An inset counts on both sides: 100 - 2 × 10 leaves width 80. Width 0 is still a rectangle,
    // placed at x = 50, while 100 - 2 × 51 = -2 turns into the null one.
    const Case cases[] = {
        { "no insets", { 0, 0 }, { 0, 0, 100, 50 } },
        { "insets", { 10, 5 }, { 10, 5, 80, 40 } },
        { "exactly half the width", { 50, 0 }, { 50, 0, 0, 50 } },
        { "more than half the width", { 51, 0 }, Rect::null() },
        { "more than half the height", { 0, 26 }, Rect::null() },
        { "negative insets grow it", { -10, -5 }, { -10, -5, 120, 60 } },
    };
    for (const Case& c : cases) {
        const SVGViewModel model { picture(), c.insets, std::nullopt };
        EXPECT_EQ(model.drawingRect({ 100, 50 }), c.expected) << c.name;
    }
}

TEST(Roza_SVGViewModel, DrawsIntoTheInsetRectangleAtItsTopLeft)
{
    const QImage image = draw({ picture(), { 10, 5 }, std::nullopt }, { 100, 50 });
    // Into (10, 5, 80, 40): the 10 × 10 viewBox at scale 4 covers (10, 5)–(50, 45).
    EXPECT_TRUE(near(image.pixelColor(20, 12), QColor(255, 0, 0)));
    // The bar runs from x = 10 to 50, so x = 12 lies 2 / 40 = 5% along it: red 0.95 × 255 ≈ 242,
    // blue ≈ 13. The pixel's centre is half a pixel further, hence the wider tolerance.
    EXPECT_TRUE(near(image.pixelColor(12, 34), QColor(243, 0, 12), 4));
    EXPECT_TRUE(near(image.pixelColor(48, 34), QColor(12, 0, 243), 4));
    EXPECT_EQ(image.pixelColor(9, 20).alpha(), 0);
    // x = 52 is inside the 80 wide rectangle but right of the 40 wide picture, which shows that
    // the picture sits at the left instead of being centred.
    EXPECT_EQ(image.pixelColor(52, 20).alpha(), 0);
    EXPECT_EQ(image.pixelColor(30, 47).alpha(), 0);
}

TEST(Roza_SVGViewModel, OverrideColourTakesSolidPaintOnly)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(0, 160, 0));
    for (const SVGViewColor& color :
        { SVGViewColor { QColor(0, 160, 0) }, SVGViewColor { QPalette::WindowText } }) {
        const QImage image = draw({ picture(), { 0, 0 }, color }, { 100, 100 }, palette);
        EXPECT_TRUE(near(image.pixelColor(50, 30), QColor(0, 160, 0)));
        // The square's top edge is y = 1 in the viewBox, so at scale 10 the stroke is centred on y
        // = 10.
        EXPECT_TRUE(near(image.pixelColor(50, 10), QColor(0, 160, 0))) << "stroke";
        EXPECT_TRUE(near(image.pixelColor(2, 80), QColor(250, 0, 5), 4)) << "gradient";
    }
    const QImage own = draw({ picture(), { 0, 0 }, std::nullopt }, { 100, 100 }, palette);
    EXPECT_TRUE(near(own.pixelColor(50, 30), QColor(255, 0, 0)));
    EXPECT_TRUE(near(own.pixelColor(50, 10), QColor(0, 0, 255)));
}

TEST(Roza_SVGViewModel, PaletteRolesFollowTheColourGroup)
{
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(0, 0, 0));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    const SVGViewColor color { QPalette::WindowText };
    // The role names no group, so resolved() depends on the group that is current in the palette
    // at the time of the call.
    palette.setCurrentColorGroup(QPalette::Disabled);
    EXPECT_EQ(color.resolved(palette), QColor(128, 128, 128));
    palette.setCurrentColorGroup(QPalette::Active);
    EXPECT_EQ(color.resolved(palette), QColor(0, 0, 0));
}

TEST(Roza_SVGViewModel, InsetsBeyondTheCanvasLeaveNothingToDraw)
{
    for (const Size insets : { Size { 60, 0 }, Size { 0, 60 } }) {
        const QImage image = draw({ picture(), insets, SVGViewColor { QColor(Qt::red) } }, { 100, 100 });
        EXPECT_EQ(image, [] {
            QImage blank(100, 100, QImage::Format_ARGB32_Premultiplied);
            blank.fill(Qt::transparent);
            return blank;
        }());
    }
}

} // namespace
} // namespace vellumark
