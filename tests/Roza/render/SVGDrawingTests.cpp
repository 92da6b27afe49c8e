/*
 * Draws small SVG trees into off-screen images and compares chosen pixels with colours worked out
 * by hand. Helper functions build a tree in memory, renderTree paints it through drawSVGElement
 * into a cleared image, and hasColor, isBlank or pattern reads the result. Some tests enter lower
 * down and call resolvedColor or fillAndStroke directly, while others start from SVG text or
 * fixture files that SVGReader parses. Pixel x covers the span from x to x + 1, so a gradient is
 * compared at x + 0.5, and expected colours are rarely the pure end colours.
 */
#include <Roza/reader/SVGReader.h>
#include <Roza/render/SVGDrawing.h>
#include <Roza/render/SVGPathBuilding.h>

#include "Roza/SVGSamples.h"
#include "support/CaseNames.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

// Alpha 0 is the one expected value for which hasColor can ignore red, green and blue, so this
// constant matches an empty pixel whatever colour it carries.
const QColor transparent(0, 0, 0, 0);

// ---- building trees

SVGDrawingAttributes painted(SVGPaint fill, SVGPaint stroke = SVGPaint::none())
{
    // Fill and stroke are both set, so a test does not depend on the default of either. The
    // remaining attributes, such as widths and opacities, keep their defaults until the caller
    // changes them.
    SVGDrawingAttributes attributes;
    attributes.fill = fill;
    attributes.stroke = stroke;
    return attributes;
}

SVGDrawingAttributes hidden()
{
    SVGDrawingAttributes attributes;
    attributes.display = SVGDisplay::none;
    return attributes;
}

// The element does not say where it lands: that comes from the rectangle given to renderTree, or
// from the parent when nested. Passing nullopt leaves the viewBox out, so the content is shifted
// to the rectangle's origin without being scaled.
SVGElement svg(
    std::optional<SVGRect> viewBox, QList<SVGElement> children, SVGDrawingAttributes attributes = {})
{
    return { SVGElement::Svg { std::nullopt, { viewBox }, attributes, children } };
}

SVGElement group(QList<SVGElement> children, SVGDrawingAttributes attributes = {})
{
    return { SVGElement::Group { std::nullopt, attributes, children } };
}

SVGElement shape(SVGGraphic graphic, SVGDrawingAttributes attributes)
{
    return { SVGElement::Graphic { std::nullopt, attributes, graphic } };
}

// x1 and x2 are fractions, 0.5 meaning halfway along the bounding box or the viewport rectangle,
// depending on units. Spread and transform keep their defaults; a test that needs others sets them
// afterwards through std::get on the paint's value.
SVGPaint gradient(QList<SVGGradientStop> stops, SVGGradientUnits units = SVGGradientUnits::objectBoundingBox,
    double x1 = 0, double x2 = 1)
{
    SVGPaint::LinearGradient linear;
    linear.units = units;
    linear.x1 = SVGDistanceOrPercentage::fraction(x1);
    linear.x2 = SVGDistanceOrPercentage::fraction(x2);
    linear.stops = stops;
    return { linear };
}

SVGPaint redToBlue(SVGGradientUnits units = SVGGradientUnits::objectBoundingBox)
{
    return gradient({ { 0, red, 1 }, { 1, blue, 1 } }, units);
}

// ---- rendering and looking at pixels

template <class Draw> QImage render(int width, int height, Draw draw)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this fill the checks for empty pixels
    // would read garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    // The painter has to let go of the image before it is returned, since a paint device must not
    // go away or be handed on while a painter is active on it.
    painter.end();
    return image;
}

// rect is the viewport in canvas pixels. It may be smaller than the canvas or shifted on it, which
// lets a test look at pixels outside the viewport. The size comes before overrideColor, so a test
// that sets the colour has to spell out the size too.
QImage renderTree(const SVGElement& root, QRectF rect, int width = 100, int height = 100,
    std::optional<QColor> overrideColor = std::nullopt)
{
    return render(
        width, height, [&](QPainter& painter) { drawSVGElement(painter, root, overrideColor, rect); });
}

std::string describe(const QColor& color)
{
    return "(" + std::to_string(color.red()) + ", " + std::to_string(color.green()) + ", "
        + std::to_string(color.blue()) + ", " + std::to_string(color.alpha()) + ")";
}

// The pixel's unpremultiplied colour is the expected one, each 0…255
// component within tolerance (a transparent pixel matches any transparent colour).
::testing::AssertionResult hasColor(
    const QImage& image, int x, int y, const QColor& expected, int tolerance = 2)
{
    const QColor actual = image.pixelColor(x, y);
    // Nearly empty pixels are matched by alpha alone, because dividing by a tiny alpha leaves
    // coarse colours: at alpha 2 a premultiplied component can only be 0, 1 or 2. The expected
    // alpha must be exactly 0 for this branch.
    const bool bothTransparent = actual.alpha() <= tolerance && expected.alpha() == 0;
    const bool close = std::abs(actual.alpha() - expected.alpha()) <= tolerance
        && std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance;
    if (bothTransparent || close)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "pixel (" << x << ", " << y << ") is " << describe(actual) << ", expected " << describe(expected);
}

bool isBlank(const QImage& image)
{
    // There is no tolerance here, unlike in hasColor: one pixel with alpha 1 is enough to make the
    // image not blank, so stray antialiasing counts as paint.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

// ---- viewports

TEST(Roza_SVGViewport, ViewBoxFitsIntoTheRectangleWithoutCentring)
{
    // Filled with a gradient in user space: it spans the viewBox only when the
    // children receive the viewBox as their rectangle.
    const SVGElement root = svg(SVGRect { 0, 0, 100, 50 },
        { shape(rect(0, 0, 100, 50), painted(redToBlue(SVGGradientUnits::userSpaceOnUse))) });
    // The scale is the smaller of 200 / 100 and 200 / 50. The centre of pixel 110 lies 100.5 into
    // the 200 wide picture, 50.25% along the gradient, which gives about (127, 0, 128) and stays
    // within the tolerance of 3.
    const QImage image = renderTree(root, { 10, 20, 200, 200 }, 240, 240);
    // Scale 2: (0, 0)–(100, 50) lands on (10, 20)–(210, 120), the space below stays empty.
    EXPECT_TRUE(hasColor(image, 11, 21, QColor(254, 0, 1), 3));
    EXPECT_TRUE(hasColor(image, 208, 118, QColor(2, 0, 253), 3));
    EXPECT_TRUE(hasColor(image, 110, 70, QColor(128, 0, 127), 3));
    // The first four probes sit just outside the left, right, top and bottom edges. A centred
    // picture would cover y 70 to 170 and paint (110, 121), so that probe also rules out centring.
    for (const auto& [x, y] : { std::pair { 9, 70 }, { 211, 70 }, { 110, 19 }, { 110, 121 }, { 110, 200 } })
        EXPECT_TRUE(hasColor(image, x, y, transparent)) << x << ", " << y;
}

TEST(Roza_SVGViewport, WithoutViewBoxOnlyTheOriginMoves)
{
    // The children's rectangle is the same (10, 20, 50, 50): user-space
    // fractions resolve to x 10…60 in the children's coordinates, 20…70 on the canvas.
    const SVGElement root = svg(std::nullopt,
        {
            shape(rect(0, 0, 80, 10), painted(redToBlue(SVGGradientUnits::userSpaceOnUse))),
            shape(rect(0, 30, 20, 20), painted(red)),
        });
    const QImage image = renderTree(root, { 10, 20, 50, 50 });
    // On the canvas the gradient runs from x 20 to 70 while the shape covers 10 to 90. Pixels 15
    // and 80 therefore lie beyond its ends and take the end colours; pixel 45 is 25.5 / 50 = 51%
    // along.
    EXPECT_TRUE(hasColor(image, 15, 25, QColor(255, 0, 0)));
    EXPECT_TRUE(hasColor(image, 45, 25, QColor(128, 0, 127), 3));
    EXPECT_TRUE(hasColor(image, 80, 25, QColor(0, 0, 255)));
    // The second shape covers x 10 to 30 and y 50 to 70 at its original size, so these probes sit
    // just inside two corners and the next two just outside its sides.
    EXPECT_TRUE(hasColor(image, 11, 51, QColor(255, 0, 0)));
    EXPECT_TRUE(hasColor(image, 29, 69, QColor(255, 0, 0)));
    EXPECT_TRUE(hasColor(image, 31, 60, transparent));
    EXPECT_TRUE(hasColor(image, 9, 60, transparent));
}

TEST(Roza_SVGViewport, NestedViewBoxFitsIntoTheParentsViewBox)
{
    const SVGElement root = svg(SVGRect { 0, 0, 100, 100 },
        { svg(SVGRect { 0, 0, 10, 20 }, { shape(rect(0, 0, 10, 20), painted(red)) }) });
    const QImage image = renderTree(root, { 0, 0, 200, 200 }, 200, 200);
    // Scale 5 inside the parent's scale 2: (0, 0)–(100, 200) on the canvas.
    EXPECT_TRUE(hasColor(image, 98, 198, QColor(255, 0, 0)));
    // This pixel tells fitting from the alternatives: centred, the inner picture would cover x 50
    // to 150, and stretched to the parent's width it would cover 0 to 200. Both would paint here.
    EXPECT_TRUE(hasColor(image, 102, 100, transparent));
}

TEST(Roza_SVGViewport, ElementTransformActsAfterTheViewportPlacement)
{
    SVGDrawingAttributes doubled;
    doubled.transform = { SVGTransform::scale(2, 2) };
    const SVGElement root
        = svg(SVGRect { 0, 0, 10, 10 }, { shape(rect(0, 0, 10, 10), painted(red)) }, doubled);
    const QImage image = renderTree(root, { 10, 10, 10, 10 });
    // (0, 0) goes to (10, 10) by the viewport, then to (20, 20) by the scale.
    EXPECT_TRUE(hasColor(image, 21, 21, QColor(255, 0, 0)));
    EXPECT_TRUE(hasColor(image, 38, 38, QColor(255, 0, 0)));
    // With the two steps swapped the square would cover 10 to 30 instead of 20 to 40: this pixel
    // would be painted and (38, 38) would be empty.
    EXPECT_TRUE(hasColor(image, 15, 15, transparent));
    EXPECT_TRUE(hasColor(image, 41, 30, transparent));
}

TEST(Roza_SVGViewport, DegenerateViewportsDrawNothing)
{
    const SVGElement inside = shape(rect(0, 0, 10, 10), painted(red));
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        SVGElement root;
        QRectF rect;
    };
    // A viewBox without size would make the scale a division by zero, and a rectangle without size
    // leaves no room to draw in. The infinite origins check that infinity or NaN in the placement
    // does not end up as paint, once through the shift alone and once together with a viewBox.
    const Case cases[] = {
        { "viewBox without area", svg(SVGRect { 0, 0, 0, 0 }, { inside }), { 0, 0, 100, 100 } },
        { "rectangle without area", svg(SVGRect { 0, 0, 10, 10 }, { inside }), { 0, 0, 0, 0 } },
        { "null rectangle", svg(std::nullopt, { inside }), { infinity, infinity, 0, 0 } },
        { "null rectangle with viewBox", svg(SVGRect { 0, 0, 10, 10 }, { inside }),
            { infinity, infinity, 0, 0 } },
    };
    for (const Case& c : cases)
        EXPECT_TRUE(isBlank(renderTree(c.root, c.rect))) << c.name;
}

TEST(Roza_SVGViewport, DrawingLeavesThePainterAsItWas)
{
    // The same attributes go on the group and on the shape, so transforms nest and both levels
    // have a state to put back.
    SVGDrawingAttributes moved = painted(red, blue);
    moved.transform = { SVGTransform::translate(3, 4) };
    moved.strokeWidth = 5;
    const SVGElement root
        = svg(SVGRect { 0, 0, 10, 10 }, { group({ shape(rect(0, 0, 5, 5), moved) }, moved) });
    // The returned image is dropped. The checks run inside the callback because the painter's
    // state can be compared only while it is active. Transform, pen and brush start with unusual
    // values, so a reset to defaults fails as surely as a leftover from the drawing.
    render(50, 50, [&](QPainter& painter) {
        painter.translate(1, 2);
        painter.setPen(QPen(Qt::green, 3));
        painter.setBrush(Qt::yellow);
        const QTransform transform = painter.worldTransform();
        const QPen pen = painter.pen();
        const QBrush brush = painter.brush();
        const auto hints = painter.renderHints();
        drawSVGElement(painter, root, std::nullopt, { 0, 0, 50, 50 });
        EXPECT_EQ(painter.worldTransform(), transform);
        EXPECT_EQ(painter.pen(), pen);
        EXPECT_EQ(painter.brush(), brush);
        EXPECT_EQ(painter.renderHints(), hints);
        EXPECT_FALSE(painter.hasClipping());
    });
}

TEST(Roza_SVGViewport, HiddenContainersHideTheirDescendants)
{
    const SVGElement visible = shape(rect(0, 0, 10, 10), painted(red));
    // The shape and the inner group are not hidden themselves, so the hiding has to reach the
    // shape from two levels up.
    EXPECT_TRUE(isBlank(
        renderTree(svg(std::nullopt, { group({ group({ visible }) }, hidden()) }), { 0, 0, 100, 100 })));
    EXPECT_TRUE(isBlank(renderTree(svg(std::nullopt, { visible }, hidden()), { 0, 0, 100, 100 })));
    // The counterpart with nothing hidden does paint, which shows that the blank images above are
    // due to display and not to the tree.
    EXPECT_FALSE(isBlank(renderTree(svg(std::nullopt, { group({ visible }) }), { 0, 0, 100, 100 })));
}

// ---- colours

struct ColorCase {
    const char* name;
    SVGPaint paint;
    SVGPaint currentColor;
    double opacity;
    // Empty when the paint comes to no single colour, as with none or a gradient.
    std::optional<QColor> expected;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// parameter type. Otherwise failures would show the case as raw bytes.
void PrintTo(const ColorCase& c, std::ostream* out)
{
    *out << c.name;
}

class Roza_SVGResolvedColor : public ::testing::TestWithParam<ColorCase> { };

TEST_P(Roza_SVGResolvedColor, Resolves)
{
    const ColorCase& c = GetParam();
    SVGDrawingAttributes attributes;
    attributes.currentColor = c.currentColor;
    const std::optional<QColor> color = resolvedColor(attributes, c.paint, c.opacity);
    // ASSERT rather than EXPECT: a mismatch ends the test here, so the expected colour below is
    // dereferenced only when it holds a value.
    ASSERT_EQ(color.has_value(), c.expected.has_value()) << c.name;
    // QColor stores 16 bits per component, a step of about 0.000015. A tolerance of 0.000001
    // therefore asks for the same stored value, not just a similar one.
    if (color) {
        EXPECT_NEAR(color->redF(), c.expected->redF(), 1e-6) << c.name;
        EXPECT_NEAR(color->greenF(), c.expected->greenF(), 1e-6) << c.name;
        EXPECT_NEAR(color->blueF(), c.expected->blueF(), 1e-6) << c.name;
        EXPECT_NEAR(color->alphaF(), c.expected->alphaF(), 1e-6) << c.name;
    }
}

// Alpha and opacity multiply, 0.5 × 0.5 = 0.25, and the product is held at 1 when the opacity is
// 3. A currentColor paint takes the element's currentColor field; if that field is again
// currentColor the result is black, and if it is a gradient or none there is no colour.
INSTANTIATE_TEST_SUITE_P(Paints, Roza_SVGResolvedColor,
    ::testing::Values(ColorCase { "rgba times opacity", SVGPaint::rgba(1, 0, 0, 0.5), red, 0.5,
                          QColor::fromRgbF(1, 0, 0, 0.25) },
        ColorCase {
            "currentColor field", SVGPaint::currentColor(), blue, 0.5, QColor::fromRgbF(0, 0, 1, 0.5) },
        ColorCase { "currentColor of currentColor is black", SVGPaint::currentColor(),
            SVGPaint::currentColor(), 0.5, QColor::fromRgbF(0, 0, 0, 0.5) },
        ColorCase {
            "currentColor that is a gradient", SVGPaint::currentColor(), redToBlue(), 1, std::nullopt },
        ColorCase {
            "currentColor that is none", SVGPaint::currentColor(), SVGPaint::none(), 1, std::nullopt },
        ColorCase { "gradient", redToBlue(), red, 1, std::nullopt },
        ColorCase { "none", SVGPaint::none(), red, 1, std::nullopt },
        ColorCase {
            "alpha beyond 1 is clamped", SVGPaint::rgba(0, 1, 0, 1), red, 3, QColor::fromRgbF(0, 1, 0, 1) }),
    test::PrintedName());

TEST(Roza_SVGFill, OpacitiesMultiplyAndTheOverrideColourReplacesThem)
{
    SVGDrawingAttributes attributes = painted(SVGPaint::rgba(1, 0, 0, 0.5));
    attributes.fillOpacity = 0.5;
    const SVGElement root = svg(std::nullopt, { shape(rect(0, 0, 10, 10), attributes) });
    // 0.5 × 0.5 leaves a quarter of the alpha, and 255 / 4 rounds to 64.
    EXPECT_TRUE(hasColor(renderTree(root, { 0, 0, 100, 100 }), 5, 5, QColor(255, 0, 0, 64)));
    const QColor override(0, 200, 0, 200);
    // The alpha stays at 200. Had the paint's alpha and the fill opacity still applied, it would
    // be 50.
    EXPECT_TRUE(hasColor(renderTree(root, { 0, 0, 100, 100 }, 100, 100, override), 5, 5, override));
}

TEST(Roza_SVGFill, CurrentColorFillsWithTheElementsColour)
{
    SVGDrawingAttributes attributes = painted(SVGPaint::currentColor());
    attributes.fillOpacity = 0.5;
    attributes.currentColor = blue;
    EXPECT_TRUE(hasColor(
        renderTree(shape(rect(0, 0, 10, 10), attributes), { 0, 0, 100, 100 }), 5, 5, QColor(0, 0, 255, 128)));
    // A field that refers to itself ends in black instead of being looked up again. The fill
    // opacity still applies, so the alpha is 128.
    attributes.currentColor = SVGPaint::currentColor();
    EXPECT_TRUE(hasColor(
        renderTree(shape(rect(0, 0, 10, 10), attributes), { 0, 0, 100, 100 }), 5, 5, QColor(0, 0, 0, 128)));
    // A gradient as currentColor fills nothing.
    attributes.currentColor = redToBlue();
    EXPECT_TRUE(isBlank(renderTree(shape(rect(0, 0, 10, 10), attributes), { 0, 0, 100, 100 })));
}

TEST(Roza_SVGFill, OverrideColourLeavesGradientsAndTakesStrokes)
{
    SVGDrawingAttributes attributes = painted(redToBlue(), blue);
    attributes.strokeWidth = 4;
    attributes.strokeOpacity = 0.5;
    const SVGElement root = shape(rect(10, 10, 80, 80), attributes);
    const QImage image = renderTree(root, { 0, 0, 100, 100 }, 100, 100, QColor(0, 255, 0));
    // The stroke covers 2 on both sides of the outline, x 8 to 12, so x 14 shows bare gradient.
    // Its centre is 4.5 / 80 = 5.6% along, which gives 14 of blue and 241 of red.
    EXPECT_TRUE(hasColor(image, 14, 50, QColor(241, 0, 14), 3));
    EXPECT_TRUE(hasColor(image, 86, 50, QColor(11, 0, 244), 3));
    // The stroke, drawn over the gradient on the outline, in the override colour.
    EXPECT_TRUE(hasColor(image, 50, 9, QColor(0, 255, 0)));
    // This pixel lies over the gradient, so it would show a mixture if the stroke opacity of 0.5
    // still applied. Pure green means that the override replaced colour and opacity together.
    EXPECT_TRUE(hasColor(image, 50, 11, QColor(0, 255, 0)));
    EXPECT_TRUE(hasColor(image, 9, 50, QColor(0, 255, 0)));
}

struct FillRuleCase {
    const char* name;
    SVGFillRule rule;
    // Fills with a gradient whose stops are both red, so gradient and solid fills can be held to
    // the same pixels.
    bool gradient;
    bool holeFilled;
};

void PrintTo(const FillRuleCase& c, std::ostream* out)
{
    *out << c.name;
}

class Roza_SVGFillRule : public ::testing::TestWithParam<FillRuleCase> { };

TEST_P(Roza_SVGFillRule, DecidesWhatIsInside)
{
    const FillRuleCase& c = GetParam();
    // Two squares traced the same way: the inner one is a hole only for even-odd.
    const SVGGraphic ring { SVGGraphic::Path { {
        SVGPathInstruction::moveTo({ 10, 10 }),
        SVGPathInstruction::lineTo({ 90, 10 }),
        SVGPathInstruction::lineTo({ 90, 90 }),
        SVGPathInstruction::lineTo({ 10, 90 }),
        SVGPathInstruction::closePath(),
        SVGPathInstruction::moveTo({ 30, 30 }),
        SVGPathInstruction::lineTo({ 70, 30 }),
        SVGPathInstruction::lineTo({ 70, 70 }),
        SVGPathInstruction::lineTo({ 30, 70 }),
        SVGPathInstruction::closePath(),
    } } };
    SVGDrawingAttributes attributes = painted(c.gradient ? gradient({ { 0, red, 1 }, { 1, red, 1 } }) : red);
    attributes.fillRule = c.rule;
    const QImage image = renderTree(shape(ring, attributes), { 0, 0, 100, 100 });
    EXPECT_TRUE(hasColor(image, 20, 50, QColor(255, 0, 0))) << c.name;
    // The outline winds twice around the centre, once for each square. Two is not zero, so nonzero
    // fills it; two is even, so evenodd leaves it empty.
    EXPECT_TRUE(hasColor(image, 50, 50, c.holeFilled ? QColor(255, 0, 0) : transparent)) << c.name;
    EXPECT_TRUE(hasColor(image, 95, 50, transparent)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Rules, Roza_SVGFillRule,
    ::testing::Values(FillRuleCase { "solid nonzero", SVGFillRule::nonzero, false, true },
        FillRuleCase { "solid evenodd", SVGFillRule::evenodd, false, false },
        FillRuleCase { "gradient nonzero", SVGFillRule::nonzero, true, true },
        FillRuleCase { "gradient evenodd", SVGFillRule::evenodd, true, false }),
    test::PrintedName());

TEST(Roza_SVGFill, NoFillAndNoStrokeLeaveEverythingAlone)
{
    QPainterPath path;
    path.addRect(0, 0, 10, 10);
    // The painter brings its own pen and brush, which a plain drawPath would use. A blank image
    // shows that neither leaks into the drawing, and that neither the stroke width nor the
    // override colour turns a paint of none into something visible.
    const QImage image = render(20, 20, [&](QPainter& painter) {
        painter.setPen(QPen(Qt::green, 2));
        painter.setBrush(Qt::yellow);
        SVGDrawingAttributes attributes = painted(SVGPaint::none());
        attributes.strokeWidth = 7;
        fillAndStroke(painter, path, attributes, QColor(Qt::red));
        EXPECT_EQ(painter.pen(), QPen(Qt::green, 2));
        EXPECT_EQ(painter.brush(), QBrush(Qt::yellow));
    });
    EXPECT_TRUE(isBlank(image));
}

// ---- gradients

TEST(Roza_SVGGradient, StopsKeepTheirOrder)
{
    struct Case {
        const char* name;
        QList<SVGGradientStop> stops;
        QList<std::pair<int, QColor>> expected; // x on a 100-wide fill, colour
    };
    const QColor r(255, 0, 0);
    const QColor b(0, 0, 255);
    // In the first case the stop at 0.2 is moved up to 0.8, so the edge falls at x 80, between the
    // probes 78 and 82. In the clamped case x 1 is the telling probe: without clamping, offset
    // 0.015 would lie a third of the way from -1 to 2, while x 50 would be halfway either way.
    const Case cases[] = {
        { "a later stop before an earlier one starts where the earlier ends",
            { { 0.8, red, 1 }, { 0.2, blue, 1 } }, { { 10, r }, { 78, r }, { 82, b }, { 95, b } } },
        { "two stops at one place make a sharp edge",
            { { 0, red, 1 }, { 0.5, red, 1 }, { 0.5, blue, 1 }, { 1, blue, 1 } }, { { 48, r }, { 52, b } } },
        { "offsets beyond 0…1 are clamped", { { -1, red, 1 }, { 2, blue, 1 } },
            { { 1, QColor(253, 0, 2) }, { 50, QColor(128, 0, 127) } } },
        { "one stop paints its colour", { { 0.5, blue, 1 } }, { { 5, b }, { 95, b } } },
        { "a stop without colour is black with its opacity", { { 0, SVGPaint::none(), 0.5 } },
            { { 50, QColor(0, 0, 0, 128) } } },
    };
    for (const Case& c : cases) {
        const QImage image
            = renderTree(shape(rect(0, 0, 100, 10), painted(gradient(c.stops))), { 0, 0, 100, 100 });
        for (const auto& [x, color] : c.expected)
            EXPECT_TRUE(hasColor(image, x, 5, color, 4)) << c.name;
    }
}

TEST(Roza_SVGGradient, WithoutStopsNothingIsPainted)
{
    // An empty stop list differs from a list with one stop, which paints that stop's colour
    // everywhere.
    EXPECT_TRUE(isBlank(renderTree(shape(rect(0, 0, 100, 10), painted(gradient({}))), { 0, 0, 100, 100 })));
}

TEST(Roza_SVGGradient, ObjectBoundingBoxSpansTheVisiblePartOnly)
{
    const QPainterPath path = [] {
        QPainterPath p;
        p.addRect(0, 0, 100, 10);
        return p;
    }();
    // Clipped by the painter, and running off the canvas.
    const QImage clipped = render(100, 10, [&](QPainter& painter) {
        // Only half of the 100 wide path is visible, here through the clip and in the next image
        // through a canvas 50 wide with no clip set.
        painter.setClipRect(0, 0, 50, 10);
        fillAndStroke(painter, path, painted(redToBlue()), std::nullopt, QRectF(0, 0, 100, 10));
    });
    const QImage offCanvas = render(50, 10, [&](QPainter& painter) {
        fillAndStroke(painter, path, painted(redToBlue()), std::nullopt, QRectF(0, 0, 100, 10));
    });
    for (const QImage& image : { clipped, offCanvas }) {
        EXPECT_TRUE(hasColor(image, 0, 5, QColor(255, 0, 0), 6));
        // Blue at x 49 is the point of the test: a gradient over the whole path would be only
        // halfway there.
        EXPECT_TRUE(hasColor(image, 49, 5, QColor(0, 0, 255), 6));
        EXPECT_TRUE(hasColor(image, 25, 5, QColor(128, 0, 127), 4));
    }
    // The path reaches this far, so an empty pixel shows that the caller's clip still holds during
    // the fill.
    EXPECT_TRUE(hasColor(clipped, 75, 5, transparent));
}

TEST(Roza_SVGGradient, UserSpaceFractionsResolveAgainstTheClipWithoutARectangle)
{
    QPainterPath path;
    path.addRect(0, 0, 100, 10);
    const QImage image = render(100, 10, [&](QPainter& painter) {
        painter.setClipRect(20, 0, 60, 10);
        fillAndStroke(painter, path, painted(redToBlue(SVGGradientUnits::userSpaceOnUse)), std::nullopt);
    });
    // Without the rectangle argument the fractions span the clip, x 20 to 80, although the path
    // starts at 0. Pixel 50 is then 30.5 / 60, about 51% along.
    EXPECT_TRUE(hasColor(image, 20, 5, QColor(255, 0, 0), 6));
    EXPECT_TRUE(hasColor(image, 50, 5, QColor(128, 0, 127), 4));
    EXPECT_TRUE(hasColor(image, 79, 5, QColor(0, 0, 255), 6));
}

TEST(Roza_SVGGradient, TransformSpreadAndStroke)
{
    // Rotated a quarter turn about the box's centre: red at the top, blue at the bottom.
    SVGPaint turned = redToBlue();
    // The gradient starts at the left edge, (10, 50). A quarter turn about (50, 50) takes that
    // point to (50, 10), with y pointing down, so red ends up at the top.
    std::get<SVGPaint::LinearGradient>(turned.value).transform = { SVGTransform::rotate(90, { 50, 50 }) };
    SVGDrawingAttributes attributes = painted(turned, SVGPaint::rgba(0, 0, 0, 1));
    attributes.strokeWidth = 4;
    const QImage image = renderTree(shape(rect(10, 10, 80, 80), attributes), { 0, 0, 100, 100 });
    // The tolerance is wide because y 14 is the first stretch clear of the stroke, which ends at
    // 12. It is already 5.6% along, 14 steps away from pure red.
    EXPECT_TRUE(hasColor(image, 50, 14, QColor(255, 0, 0), 16));
    EXPECT_TRUE(hasColor(image, 50, 86, QColor(0, 0, 255), 16));
    EXPECT_TRUE(hasColor(image, 50, 10, QColor(0, 0, 0)));
    EXPECT_TRUE(hasColor(image, 90, 50, QColor(0, 0, 0)));

    // Every spread method pads.
    const auto halfway = [](SVGGradientSpreadMethod spread) {
        // The vector ends at half the width, so the right half shows what the spread does. At x 90
        // a mirrored gradient would be back near red and a repeated one about 81% along, yet both
        // must equal the padded image.
        SVGPaint paint
            = gradient({ { 0, red, 1 }, { 1, blue, 1 } }, SVGGradientUnits::objectBoundingBox, 0, 0.5);
        std::get<SVGPaint::LinearGradient>(paint.value).spread = spread;
        return renderTree(shape(rect(0, 0, 100, 10), painted(paint)), { 0, 0, 100, 100 });
    };
    const QImage padded = halfway(SVGGradientSpreadMethod::pad);
    EXPECT_TRUE(hasColor(padded, 90, 5, QColor(0, 0, 255)));
    EXPECT_EQ(halfway(SVGGradientSpreadMethod::reflect), padded);
    EXPECT_EQ(halfway(SVGGradientSpreadMethod::repeat), padded);
}

TEST(Roza_SVGGradient, DegenerateGradientsPaintWithoutFailing)
{
    // Scaling x by 0 gives a matrix that cannot be inverted, so no point of the shape can be
    // traced back to a place on the gradient. The result is no paint rather than an end colour.
    SVGPaint flattened = redToBlue();
    std::get<SVGPaint::LinearGradient>(flattened.value).transform = { SVGTransform::scale(0, 1) };
    EXPECT_TRUE(isBlank(renderTree(shape(rect(0, 0, 100, 10), painted(flattened)), { 0, 0, 100, 100 })));

    // A vector without length paints the last colour.
    const QImage point = renderTree(
        shape(rect(0, 0, 100, 10), painted(gradient({ { 0, red, 1 }, { 1, blue, 1 } }, {}, 0.5, 0.5))),
        { 0, 0, 100, 100 });
    // x 10 lies left of the point where both ends meet, and it still gets the last stop's colour,
    // not the first.
    EXPECT_TRUE(hasColor(point, 10, 5, QColor(0, 0, 255)));
}

// ---- strokes

// A horizontal line from x 0 to 100 at y 10.
const SVGGraphic horizontalLine { SVGGraphic::Line { { 0, 10 }, { 100, 10 } } };

SVGDrawingAttributes stroked(double width)
{
    // With no fill, what shows up in the image comes from the stroke alone.
    SVGDrawingAttributes attributes = painted(SVGPaint::none(), SVGPaint::rgba(0, 0, 0, 1));
    attributes.strokeWidth = width;
    return attributes;
}

// '#' for a painted pixel, '.' for an empty one, along y = 10 from x = 0.
// A line half a unit wide covers a fourth of the pixel.
std::string pattern(const QImage& image, int length = 40)
{
    // Row 10 spans y 10 to 11, so it meets only the lower half of a stroke centred on y 10. At
    // width 0.5 that is a quarter of the pixel, alpha 64, which the threshold of 48 lets through.
    std::string result;
    for (int x = 0; x < length; ++x)
        result += qAlpha(image.pixel(x, 10)) > 48 ? '#' : '.';
    return result;
}

// Width, dashes and offset are in the line's own units, before scale is applied. expected is in
// canvas pixels, one character for each.
struct DashCase {
    const char* name;
    double width;
    double scale;
    QList<double> dashes;
    double offset;
    SVGLineCap cap;
    std::string expected;
};

void PrintTo(const DashCase& c, std::ostream* out)
{
    *out << c.name;
}

class Roza_SVGDashes : public ::testing::TestWithParam<DashCase> { };

TEST_P(Roza_SVGDashes, LengthsAreInUserUnits)
{
    const DashCase& c = GetParam();
    // QPen counts a dash pattern in pen widths, so { 10, 10 } handed over unchanged would give
    // dashes of 20 at width 2 and 60 at width 6. The table expects 10 for both.
    SVGDrawingAttributes attributes = stroked(c.width);
    attributes.strokeDashArray = c.dashes;
    attributes.strokeDashOffset = c.offset;
    attributes.strokeLineCap = c.cap;
    SVGDrawingAttributes scaled;
    // The scale sits on the surrounding group. Dividing the line's y by it keeps the stroke on the
    // row that pattern reads, and at scale 4 dashes of 2.5 come out as 10 pixels.
    scaled.transform = { SVGTransform::scale(c.scale, c.scale) };
    const SVGGraphic line { SVGGraphic::Line { { 0, 10 / c.scale }, { 100, 10 / c.scale } } };
    const QImage image = renderTree(group({ shape(line, attributes) }, scaled), { 0, 0, 100, 100 });
    EXPECT_EQ(pattern(image), c.expected) << c.name;
}

// As long as pattern's default length, so the two strings can be compared whole.
const std::string solid(40, '#');

// Offset 5 starts in the middle of the first dash, leaving 5 painted pixels; offset -5 starts 5
// before it, inside a gap. The odd list { 10, 5, 5 } is run through twice, giving 10 on, 5 off, 5
// on, 10 off, 5 on, 5 off. Round caps at width 4 turn lengths of zero into dots reaching 2 either
// way, so the one at 10 covers pixels 8 to 11. Square caps at width 2 add 1 at both ends.
INSTANTIATE_TEST_SUITE_P(Dashes, Roza_SVGDashes,
    ::testing::Values(DashCase { "width 2", 2, 1, { 10, 10 }, 0, SVGLineCap::butt,
                          "##########..........##########.........." },
        DashCase {
            "width 6", 6, 1, { 10, 10 }, 0, SVGLineCap::butt, "##########..........##########.........." },
        DashCase { "thinner than a pixel", 0.5, 1, { 10, 10 }, 0, SVGLineCap::butt,
            "##########..........##########.........." },
        DashCase { "thin and scaled", 0.5, 4, { 2.5, 2.5 }, 0, SVGLineCap::butt,
            "##########..........##########.........." },
        DashCase {
            "offset", 2, 1, { 10, 10 }, 5, SVGLineCap::butt, "#####..........##########..........#####" },
        DashCase { "negative offset", 2, 1, { 10, 10 }, -5, SVGLineCap::butt,
            ".....##########..........##########....." },
        DashCase { "odd list repeats", 2, 1, { 10, 5, 5 }, 0, SVGLineCap::butt,
            "##########.....#####..........#####....." },
        DashCase { "zero lengths with round caps are dots", 4, 1, { 0, 10 }, 0, SVGLineCap::round,
            "##......####......####......####......##" },
        DashCase { "a negative length gives a solid line", 2, 1, { 10, -1 }, 0, SVGLineCap::butt, solid },
        DashCase {
            "lengths adding up to nothing give a solid line", 2, 1, { 0, 0 }, 0, SVGLineCap::butt, solid },
        DashCase { "square caps lengthen each dash", 2, 1, { 10, 10 }, 0, SVGLineCap::square,
            "###########........############........#" }),
    test::PrintedName());

TEST(Roza_SVGStroke, WidthsThatAreNotPositiveDrawNothing)
{
    // NaN is listed because it compares false with every number: a test for width <= 0 would let
    // it pass as a valid width.
    for (double width : { 0.0, -2.0, std::nan("") })
        EXPECT_TRUE(isBlank(renderTree(shape(horizontalLine, stroked(width)), { 0, 0, 100, 100 }))) << width;
    EXPECT_EQ(pattern(renderTree(shape(horizontalLine, stroked(0.2)), { 0, 0, 100, 100 })).size(), 40u);
}

// A join whose miter is 2.6 line widths long: a V pointing up with its tip at (50, 20).
QImage vJoin(SVGLineJoin join, double miterLimit)
{
    // A miter is 1 / sin(half) line widths long, where half is half the angle between the arms. An
    // inverse sine of 1 / 2.6 therefore gives the ratio 2.6, which the callers bracket with limits
    // of 2.5 and 2.7.
    const double half = std::asin(1 / 2.6);
    const SVGGraphic v { SVGGraphic::Polyline { {
        { 50 - 60 * std::sin(half), 20 + 60 * std::cos(half) },
        { 50, 20 },
        { 50 + 60 * std::sin(half), 20 + 60 * std::cos(half) },
    } } };
    SVGDrawingAttributes attributes = stroked(10);
    attributes.strokeLineJoin = join;
    attributes.strokeMiterLimit = miterLimit;
    return renderTree(shape(v, attributes), { 0, 0, 100, 100 });
}

TEST(Roza_SVGStroke, MiterJoinsBevelBeyondTheLimit)
{
    // The miter's tip lies 13 above the corner, a bevel about 2 above it.
    const QImage mitered = vJoin(SVGLineJoin::miter, 2.7);
    // Half the width divided by sin(half) is 5 × 2.6 = 13, so the tip reaches y 7 and y 10 is
    // covered. A bevel stops near y 18, which leaves y 12 empty and y 19 painted.
    EXPECT_TRUE(hasColor(mitered, 50, 10, QColor(0, 0, 0)));
    const QImage bevelled = vJoin(SVGLineJoin::miter, 2.5);
    EXPECT_TRUE(hasColor(bevelled, 50, 12, transparent));
    EXPECT_TRUE(hasColor(bevelled, 50, 19, QColor(0, 0, 0)));
    EXPECT_EQ(vJoin(SVGLineJoin::bevel, 2.7), bevelled);
    // A round join reaches half the width above the corner, up to y 15, so it stays below this
    // pixel although the limit would allow a miter.
    EXPECT_TRUE(hasColor(vJoin(SVGLineJoin::round, 2.7), 50, 12, transparent));
    // The joins the renderer does not know draw as miters.
    EXPECT_EQ(vJoin(SVGLineJoin::miterClip, 2.7), mitered);
    EXPECT_EQ(vJoin(SVGLineJoin::arcs, 2.7), mitered);
    EXPECT_EQ(vJoin(SVGLineJoin::miterClip, 2.5), bevelled);
}

TEST(Roza_SVGStroke, CapsExtendOpenEnds)
{
    // Returns the first painted x. The line starts at 20 and is 10 wide, so caps that extend it by
    // half the width begin at 15.
    const auto reach = [](SVGLineCap cap) {
        SVGDrawingAttributes attributes = stroked(10);
        attributes.strokeLineCap = cap;
        const QImage image = renderTree(
            shape({ SVGGraphic::Line { { 20, 10 }, { 80, 10 } } }, attributes), { 0, 0, 100, 100 });
        return pattern(image, 100).find('#');
    };
    EXPECT_EQ(reach(SVGLineCap::butt), 20u);
    EXPECT_EQ(reach(SVGLineCap::square), 15u);
    EXPECT_EQ(reach(SVGLineCap::round), 15u);
}

struct OpenEndCase {
    // Becomes the test's name as it stands, so it must be unique in the table and hold only
    // letters, digits and underscores, unlike the names with spaces in the other tables.
    const char* name;
    const char* element;
    // The canvas pixel to look at, which is expected to be black when painted is true and empty
    // otherwise.
    QPoint probe;
    bool painted;
    friend void PrintTo(const OpenEndCase& c, std::ostream* os) { *os << c.name; }
};

class Roza_SVGOpenEnds : public ::testing::TestWithParam<OpenEndCase> { };

// Only closePath closes a subpath: an open one ending at its start has two
// caps there, and one of no length is a dot under round and square caps.
TEST_P(Roza_SVGOpenEnds, AreCappedNotJoined)
{
    const OpenEndCase& c = GetParam();
    // The root has no viewBox and is drawn into a rectangle at the origin, so the coordinates in
    // the markup are canvas pixels.
    const QByteArray text = QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>")
        + c.element + "</svg>";
    const QImage image = renderTree(SVGReader {}.read(text, true), { 0, 0, 100, 100 });
    EXPECT_TRUE(hasColor(image, c.probe.x(), c.probe.y(), c.painted ? QColor(0, 0, 0) : transparent))
        << c.element;
}

// The probes follow from half the stroke width. At width 10 a dot at (50, 50) has radius 5: (47,
// 50) is inside, while the centre of pixel (54, 54) is 6.4 away, outside the dot but within the
// square from 45 to 55. Dashes of '0 10' starting at 10 put dots at 20, 30, 40 and, when the line
// ends at 50, on the end itself. Ending at 45, the last dot is at 40 and reaches 42, so 46 is
// empty.
INSTANTIATE_TEST_SUITE_P(Paths, Roza_SVGOpenEnds,
    ::testing::Values(
        // The corner outside (20, 20) is filled by a miter join only.
        OpenEndCase { "openSquareHasButtEnds",
            "<path d='M20 20 H80 V80 H20 V20' stroke='black' fill='none' stroke-width='10'/>", { 17, 17 },
            false },
        OpenEndCase { "closedSquareIsJoined",
            "<path d='M20 20 H80 V80 H20 Z' stroke='black' fill='none' stroke-width='10'/>", { 17, 17 },
            true },
        OpenEndCase { "openPolylineHasButtEnds",
            "<polyline points='20 20 80 20 80 80 20 80 20 20' stroke='black' fill='none' stroke-width='10'/>",
            { 17, 17 }, false },
        OpenEndCase { "polygonIsJoined",
            "<polygon points='20 20 80 20 80 80 20 80' stroke='black' fill='none' stroke-width='10'/>",
            { 17, 17 }, true },
        OpenEndCase { "zeroLengthRoundIsADot",
            "<path d='M50 50 L50 50' stroke='black' stroke-width='10' stroke-linecap='round'/>", { 50, 50 },
            true },
        OpenEndCase { "zeroLengthClosedRoundIsADot",
            "<path d='M50 50 Z' stroke='black' stroke-width='10' stroke-linecap='round'/>", { 47, 50 },
            true },
        OpenEndCase { "zeroLengthSquareIsAnUprightSquare",
            "<path d='M50 50 L50 50' stroke='black' stroke-width='10' stroke-linecap='square'/>", { 54, 54 },
            true },
        OpenEndCase { "zeroLengthRoundHasNoCorners",
            "<path d='M50 50 L50 50' stroke='black' stroke-width='10' stroke-linecap='round'/>", { 54, 54 },
            false },
        OpenEndCase { "zeroLengthButtIsNothing", "<path d='M50 50 L50 50' stroke='black' stroke-width='10'/>",
            { 50, 50 }, false },
        OpenEndCase { "dotBeforeAnotherSubpathStays",
            "<path d='M50 50 L50 50 M10 90 H20' stroke='black' stroke-width='10' stroke-linecap='round'/>",
            { 50, 50 }, true },
        OpenEndCase { "zeroLengthLineIsADot",
            "<line x1='50' y1='50' x2='50' y2='50' stroke='black' stroke-width='10' stroke-linecap='round'/>",
            { 50, 50 }, true },
        OpenEndCase { "zeroLengthDashAtTheEndIsADot",
            "<path d='M10 50 H50' stroke='black' stroke-width='4' stroke-linecap='round' "
            "stroke-dasharray='0 10'/>",
            { 50, 50 }, true },
        OpenEndCase { "gapAtTheEndStaysEmpty",
            "<path d='M10 50 H45' stroke='black' stroke-width='4' stroke-linecap='round' "
            "stroke-dasharray='0 10'/>",
            { 46, 50 }, false }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- pictures

SVGElement readFixture(const char* name)
{
    QFile file(test::testDataPath(QStringLiteral("svg/") + QString::fromUtf8(name)));
    // ASSERT macros need a function returning void, so a missing fixture is recorded as a failure
    // and reading goes on with empty data.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return SVGReader {}.read(file.readAll(), false);
}

TEST(Roza_SVGPictures, DiamondFillsWithCurrentColour)
{
    const SVGElement diamond = readFixture("diamond.svg");
    const QImage image = renderTree(diamond, { 0, 0, 256, 256 }, 256, 256);
    EXPECT_TRUE(hasColor(image, 128, 128, QColor(0, 0, 0)));
    EXPECT_TRUE(hasColor(image, 3, 128, QColor(0, 0, 0)));
    EXPECT_TRUE(hasColor(image, 128, 252, QColor(0, 0, 0)));
    EXPECT_TRUE(hasColor(image, 30, 30, transparent));
    EXPECT_TRUE(hasColor(image, 225, 225, transparent));
    // The override takes the place of the black that currentColor gave above. The smaller
    // rectangle also checks that the picture scales with it, so the centre moves to (32, 32).
    const QImage tinted = renderTree(diamond, { 0, 0, 64, 64 }, 64, 64, QColor(255, 0, 0));
    EXPECT_TRUE(hasColor(tinted, 32, 32, QColor(255, 0, 0)));
    EXPECT_TRUE(hasColor(tinted, 63, 63, transparent));
}

TEST(Roza_SVGPictures, FailureToLoadFaceHasHolesForEyesAndMouth)
{
    const QImage image = renderTree(readFixture("failureToLoad.svg"), { 0, 0, 256, 256 }, 256, 256);
    EXPECT_TRUE(hasColor(image, 128, 110, QColor(0, 0, 0)));
    EXPECT_TRUE(hasColor(image, 128, 230, QColor(0, 0, 0)));
    // These three probes must be empty, not white: the eyes and the mouth are openings through
    // which the background shows. The painted probes above lie between and below them.
    EXPECT_TRUE(hasColor(image, 88, 78, transparent));
    EXPECT_TRUE(hasColor(image, 171, 78, transparent));
    EXPECT_TRUE(hasColor(image, 128, 152, transparent));
    EXPECT_TRUE(hasColor(image, 5, 5, transparent));
}

} // namespace
} // namespace vellumark
