/*
 * Checks how event bars and point icons are shaped and drawn. The bar tests build an
 * IntervalPainter with chosen ends and compare corners of its path, in a fixed order from the
 * bottom left, with numbers worked out by hand. Others paint into a transparent image and probe
 * single pixels, or compare the shape layer with the path and pattern it is made from. The last
 * tests let a PointShapePainter choose between an icon held by the document and the built-in
 * diamond, then draw the result.
 */
#include <VellumarkCore/styles/IntervalPainter.h>
#include <VellumarkCore/styles/OptionSwatches.h>
#include <VellumarkCore/styles/PointShapePainter.h>

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/render/DrawingContext.h>

#include <ReZerereImages/PlaceholderImage.h>
#include <ReZerereImages/VectorImage.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using E = SpanEventEndStyle;

// The fill is opaque red and solid, so a test can probe for pure red pixels. Tests that need
// another pattern or colour change the field on the returned painter.
IntervalPainter painterWith(
    E left, E right, SpanEventVerticalLayout layout = SpanEventVerticalLayout::fullHeight)
{
    return IntervalPainter { left, right, layout, FillPattern::solid, Color::sRGB(1, 0, 0, 1) };
}

QList<QPointF> pointsOf(const QPainterPath& path)
{
    // QPainterPath keeps a cubic curve as three elements, control points included. Indexes
    // therefore match corners one to one just where the path is made of straight lines; for
    // rounded shapes the tests use the first element alone.
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points.append(path.elementAt(i));
    return points;
}

void expectPoint(QPointF actual, double x, double y)
{
    // The tolerance is absolute. It absorbs the rounding of divisions such as 20 / 2.2, which have
    // no exact double.
    EXPECT_NEAR(actual.x(), x, 1e-9);
    EXPECT_NEAR(actual.y(), y, 1e-9);
}

TEST(IntervalPainter, PointyEndsReachBeyondTheBar)
{
    const Rect rect(0, 0, 100, 20);
    // The tip is 20 / 2.2 = 9.09 points long and is centred on the bar's edge, so half of it,
    // 4.55, lies outside the bar and half inside. The base corners are at x = 4.55 and the tip at
    // x = -4.55.
    const double half = (20 / 2.2) / 2;
    EXPECT_NEAR(IntervalPainter::endInset(E::pointy, rect), 4.545454545, 1e-8);
    const QList<QPointF> points = pointsOf(painterWith(E::pointy, E::pointy).shapePath(rect));
    // This must stop the test, as the lines below index the list. More than six elements are
    // allowed because closing a path can add a line back to the start.
    ASSERT_GE(points.size(), 6);
    expectPoint(points[0], half, 20);
    expectPoint(points[1], -half, 10);
    expectPoint(points[2], half, 0);
    // The right end mirrors the left about x = 50: base corners at 95.45, tip at 104.55, now
    // running from top to bottom.
    expectPoint(points[3], 100 - half, 0);
    expectPoint(points[4], 100 + half, 10);
    expectPoint(points[5], 100 - half, 20);
}

// The inset is how far an end reaches past the bar's edge. Both rounded styles stay within the
// rectangle and give 0, the slanted and pointed ones give half of height / 2.2, and the zigzag
// gives 0.6 of a tooth, here 0.6 * 5 = 3.
TEST(IntervalPainter, EndInsetsByStyle)
{
    const Rect rect(0, 0, 100, 20);
    const struct {
        E style;
        double inset;
    } cases[] = { { E::rectangular, 0 }, { E::roundedRect, 0 }, { E::rounded, 0 }, { E::pointy, 10 / 2.2 },
        { E::tiltedRight, 10 / 2.2 }, { E::tiltedLeft, 10 / 2.2 }, { E::inwardPointing, 10 / 2.2 },
        { E::zigzag, 3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.style).toStdString());
        EXPECT_NEAR(IntervalPainter::endInset(c.style, rect), c.inset, 1e-9);
    }
}

TEST(IntervalPainter, CornerRadius)
{
    // The path starts at (minX + r, maxY).
    expectPoint(
        pointsOf(painterWith(E::roundedRect, E::roundedRect).shapePath(Rect(0, 0, 100, 30)))[0], 8, 30);
    // The radius depends on the height: 8 at height 30, but 4 at height 12, which still leaves 12
    // - 2 * 4 = 4 points of straight side.
    expectPoint(
        pointsOf(painterWith(E::roundedRect, E::roundedRect).shapePath(Rect(0, 0, 100, 12)))[0], 4, 12);
    // The bounding rectangle of the curve itself must equal the bar, so rounding neither widens
    // nor shrinks it.
    const QRectF bounds
        = painterWith(E::roundedRect, E::roundedRect).shapePath(Rect(0, 0, 100, 30)).boundingRect();
    EXPECT_NEAR(bounds.left(), 0, 1e-6);
    EXPECT_NEAR(bounds.right(), 100, 1e-6);
    EXPECT_NEAR(bounds.top(), 0, 1e-6);
    EXPECT_NEAR(bounds.bottom(), 30, 1e-6);
    // The corner itself is cut off.
    EXPECT_FALSE(painterWith(E::roundedRect, E::roundedRect)
                     .shapePath(Rect(0, 0, 100, 30))
                     .contains(QPointF(0.5, 0.5)));
    // With radius 8 the corner's centre is (8, 8). The point (0.5, 0.5) is about 10.6 away from it
    // and so outside, while at x = 8 the top edge is already straight and a point 1 below it is
    // inside.
    EXPECT_TRUE(
        painterWith(E::roundedRect, E::roundedRect).shapePath(Rect(0, 0, 100, 30)).contains(QPointF(8, 1)));
}

TEST(IntervalPainter, ZigzagTeeth)
{
    // In each case the height is split into an even number of equal teeth, none higher than 5: 20
    // gives 4 teeth, 40 gives 8, 6 and 13 give 4, and 25 gives 6 teeth of 4.17. The inset follows
    // the tooth, so a height of 6 gives 0.6 * 1.5 = 0.9.
    const struct {
        double height;
        double tooth;
    } cases[] = { { 20, 5 }, { 40, 5 }, { 6, 1.5 }, { 13, 13.0 / 4 }, { 25, 25.0 / 6 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_NEAR(IntervalPainter::endInset(E::zigzag, Rect(0, 0, 100, c.height)), 0.6 * c.tooth, 1e-12);
    }
    // Height 20: four teeth on the left, from the bottom up.
    const QList<QPointF> points
        = pointsOf(painterWith(E::zigzag, E::rectangular).shapePath(Rect(0, 0, 100, 20)));
    // Five points belong to the jagged left end and two to the straight right end.
    ASSERT_GE(points.size(), 7);
    expectPoint(points[0], -3, 20);
    expectPoint(points[1], 3, 15);
    expectPoint(points[2], -3, 10);
    expectPoint(points[3], 3, 5);
    // With an even number of teeth the edge ends on the same side as it began, x = -3. An odd
    // number would end at x = 3 and make the top and bottom corners differ.
    expectPoint(points[4], -3, 0);
    expectPoint(points[5], 100, 0);
    expectPoint(points[6], 100, 20);
}

TEST(IntervalPainter, ZigzagEndsForAnyHeight)
{
    // Near 1e6 neighbouring doubles are about 1e-10 apart, so adding a tooth of a 1e-12 high bar
    // leaves y unchanged. A loop that waits for y to reach the other edge would not end.
    const IntervalPainter zigzag = painterWith(E::zigzag, E::zigzag);
    // Teeth too small to move the position, and a height far beyond the tooth cap.
    EXPECT_FALSE(zigzag.shapePath(Rect(0, 1e6, 100, 1e-12)).isEmpty());
    const QPainterPath huge = zigzag.shapePath(Rect(0, 0, 100, 1e12));
    // At 5 points a tooth, this height would need 2e11 teeth. The bound allows 10000 elements for
    // each end and a few for the joins.
    EXPECT_LE(huge.elementCount(), 2 * 10000 + 10);
    // Capping the number of teeth must not cut the bar short: its path still reaches the bottom
    // edge.
    EXPECT_NEAR(huge.boundingRect().bottom(), 1e12, 1);
    const double infinity = std::numeric_limits<double>::infinity();
    // A height that is infinite or not a number can't be divided into teeth, so the answer is an
    // empty path.
    EXPECT_TRUE(zigzag.shapePath(Rect(0, 0, 100, infinity)).isEmpty());
    EXPECT_TRUE(zigzag.shapePath(Rect(0, 0, 100, std::numeric_limits<double>::quiet_NaN())).isEmpty());
    // No height, no teeth.
    EXPECT_LE(zigzag.shapePath(Rect(0, 0, 100, 0)).elementCount(), 4);
}

TEST(IntervalPainter, OutlineOfJaggedEndsHasNoTeeth)
{
    // The second argument asks for the outline variant, which joins the outermost tips of the
    // teeth by straight lines.
    const QList<QPointF> points
        = pointsOf(painterWith(E::zigzag, E::zigzag).shapePath(Rect(0, 0, 100, 20), true));
    // Six corners and the closing point back at the start. The count is exact, so a leftover tooth
    // would be noticed.
    ASSERT_EQ(points.size(), 7);
    expectPoint(points[0], -3, 20);
    expectPoint(points[1], -3, 0);
    // On the left the outer tips fall on the bar's corners, so one straight line at x = -3 is
    // enough. On the right they lie at heights 5 and 15, so the outline slants from 97 out to 103
    // and back again.
    expectPoint(points[2], 97, 0);
    expectPoint(points[3], 103, 5);
    expectPoint(points[4], 103, 15);
    expectPoint(points[5], 97, 20);
}

TEST(IntervalPainter, TiltedRightOnBothSidesIsAParallelogram)
{
    // Height 22 makes the slant 22 / 2.2 = 10 wide, 5 to each side of the edge. Both ends lean the
    // same way, so the shape is 100 wide at each height: 5 to 105 at the top, -5 to 95 at the
    // bottom.
    const QList<QPointF> points
        = pointsOf(painterWith(E::tiltedRight, E::tiltedRight).shapePath(Rect(0, 0, 100, 22)));
    ASSERT_GE(points.size(), 4);
    expectPoint(points[0], -5, 22);
    expectPoint(points[1], 5, 0);
    expectPoint(points[2], 105, 0);
    expectPoint(points[3], 95, 22);
}

TEST(IntervalPainter, ThinBarsHaveRoundedEnds)
{
    const Rect rect(0, 0, 100, 20);
    for (const auto layout : { SpanEventVerticalLayout::thinAtTop, SpanEventVerticalLayout::thinAtBottom }) {
        // A thin layout overrides the end styles: pointy and zigzag must give exactly the path
        // that rounded ends give.
        EXPECT_EQ(painterWith(E::pointy, E::zigzag, layout).shapePath(rect),
            painterWith(E::rounded, E::rounded, layout).shapePath(rect));
        EventStyle style = EventStyle::standardSpan();
        style.spanVerticalLayout = layout;
        style.leftEndStyle = E::pointy;
        style.rightEndStyle = E::zigzag;
        // endCapInset takes the layout into account, unlike endInset, which is given just a style
        // and a rectangle. Thin bars reach past neither edge, so both sides report 0.
        EXPECT_EQ(IntervalPainter::endCapInset(IntervalPainter::Side::left, style, rect), 0);
        EXPECT_EQ(IntervalPainter::endCapInset(IntervalPainter::Side::right, style, rect), 0);
    }
    // The same ends in a full-height style do count, which shows that the zeros above come from
    // the layout. The sides differ, 4.55 and 3, so a mix-up of left and right would fail.
    EventStyle style = EventStyle::standardSpan();
    style.leftEndStyle = E::pointy;
    style.rightEndStyle = E::zigzag;
    EXPECT_NEAR(IntervalPainter::endCapInset(IntervalPainter::Side::left, style, rect), 10 / 2.2, 1e-12);
    EXPECT_NEAR(IntervalPainter::endCapInset(IntervalPainter::Side::right, style, rect), 3, 1e-12);
}

TEST(IntervalPainter, FromStyle)
{
    // The right end is left at its standard value while the left one changes, so copying one end
    // into both would show.
    EventStyle style = EventStyle::standardSpan();
    style.leftEndStyle = E::tiltedLeft;
    style.spanFillPattern = FillPattern::pointingLeft;
    style.spanVerticalLayout = SpanEventVerticalLayout::thinAtBottom;
    const IntervalPainter painter = IntervalPainter::fromStyle(style);
    EXPECT_EQ(painter.leftEndStyle, E::tiltedLeft);
    EXPECT_EQ(painter.rightEndStyle, E::roundedRect);
    EXPECT_EQ(painter.verticalLayout, SpanEventVerticalLayout::thinAtBottom);
    EXPECT_EQ(painter.fillPattern, FillPattern::pointingLeft);
    EXPECT_EQ(painter.fillColor, Color::sRGB(0.1, 0.55, 1, 1));
    // An automatic colour has to become a concrete one before painting; here that is opaque white.
    style.timeboxColor = ColorChoice::automatic();
    EXPECT_EQ(IntervalPainter::fromStyle(style).fillColor, Color::sRGB(1, 1, 1, 1));
}

QImage drawn(const IntervalPainter& painter, const Rect& bar, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be filled before alpha values can tell drawn
    // from empty.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    painter.draw(p, bar);
    // Ends the painting before the image is returned, since the painter refers to this local
    // image.
    p.end();
    return image;
}

TEST(IntervalPainter, DrawsSolidAndPatternedBars)
{
    // The bar covers x from 10 to 110 and y from 10 to 30. Its pointed end reaches 4.55 further
    // left, to about x = 5.5, at mid height y = 20.
    const Rect bar(10, 10, 100, 20);
    IntervalPainter painter = painterWith(E::pointy, E::rectangular);
    QImage image = drawn(painter, bar, QSize(130, 40));
    EXPECT_EQ(image.pixelColor(60, 20), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(8, 20).red(), 255); // inside the tip, beyond minX
    EXPECT_EQ(image.pixelColor(60, 35).alpha(), 0);
    // At y = 12 the slanted edge is still near x = 12.7, so x = 6 is outside although the tip
    // reaches further left lower down.
    EXPECT_EQ(image.pixelColor(6, 12).alpha(), 0); // beside the tip

    painter.fillPattern = FillPattern::diagonalUp;
    image = drawn(painter, bar, QSize(130, 40));
    int empty = 0;
    for (int x = 20; x < 100; ++x)
        empty += image.pixelColor(x, 20).alpha() == 0 ? 1 : 0;
    // Stripes are 2 points wide and repeat every 7, so about 5 in 7 of the 80 columns lie in gaps,
    // roughly 57. The low bound leaves room for partly covered columns.
    EXPECT_GT(empty, 20); // gaps between stripes
    // The outline runs all around, also over the gaps.
    for (int x = 20; x < 100; ++x)
        EXPECT_GT(image.pixelColor(x, 10).alpha(), 0) << x;
    // Nothing outside the shape.
    EXPECT_EQ(image.pixelColor(60, 5).alpha(), 0);
}

// A patterned bar needs two sublayers under an empty parent: the pattern cut to the shape by a
// mask, and the outline, which has no mask.
TEST(IntervalPainter, LayerDescribesTheSameDrawing)
{
    IntervalPainter painter = painterWith(E::pointy, E::roundedRect);
    painter.fillPattern = FillPattern::diagonalDown;
    const Rect bar(0, 0, 80, 20);
    const ShapeLayer layer = painter.makeLayer(bar);
    EXPECT_TRUE(layer.path.isEmpty());
    // This has to stop the test, because both sublayers are taken by index next.
    ASSERT_EQ(layer.sublayers.size(), 2u);
    const ShapeLayer& pattern = layer.sublayers[0];
    const ShapeLayer& outline = layer.sublayers[1];
    // The pattern is laid out over the bounds of the shape, not of the bar. The pointed end starts
    // at about x = -4.55, and a pattern starting from the bar would be placed differently.
    EXPECT_EQ(pattern.path,
        fillPatternPath(FillPattern::diagonalDown, Rect::from(painter.shapePath(bar).boundingRect())));
    EXPECT_EQ(pattern.fillColor, painter.fillColor);
    EXPECT_EQ(pattern.strokeColor, std::nullopt);
    ASSERT_TRUE(pattern.mask);
    EXPECT_EQ(pattern.mask->path, painter.shapePath(bar));
    EXPECT_EQ(outline.path, painter.shapePath(bar));
    EXPECT_EQ(outline.fillColor, std::nullopt);
    EXPECT_EQ(outline.strokeColor, painter.fillColor);
    EXPECT_EQ(outline.lineWidth, 0.5);
    EXPECT_EQ(outline.lineCap, Qt::RoundCap);
    EXPECT_EQ(outline.lineJoin, Qt::MiterJoin);
    EXPECT_EQ(outline.miterLimit, 10);
    EXPECT_EQ(layer, painter.makeLayer(bar));
}

// A solid bar skips the mask: one layer fills the shape and strokes its
// outline, and must draw what the pattern masked by the shape draws.
struct SolidBarCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores, as GoogleTest requires.
    const char* name;
    E left;
    E right;
    SpanEventVerticalLayout layout;
    // In points; the comparison draws at twice the size, so a fraction of 0.3 becomes 0.6 of a
    // pixel.
    Rect bar;
};

class SolidBarLayer : public testing::TestWithParam<SolidBarCase> { };

TEST_P(SolidBarLayer, FillsTheShapeWithoutAMaskAndDrawsAsTheMaskedPattern)
{
    const SolidBarCase& c = GetParam();
    IntervalPainter painter = painterWith(c.left, c.right, c.layout);
    // The three channels differ from each other and from the white background, so a difference in
    // coverage shows in each of them.
    painter.fillColor = Color::sRGB(0.2, 0.5, 0.9, 1);
    const ShapeLayer layer = painter.makeLayer(c.bar);
    // The layer itself carries path, fill and stroke. A mask or a sublayer here would mean that
    // the bar took the patterned route.
    EXPECT_EQ(layer.mask, nullptr);
    EXPECT_TRUE(layer.sublayers.empty());
    EXPECT_EQ(layer.path, painter.shapePath(c.bar));
    EXPECT_EQ(layer.fillColor, painter.fillColor);
    EXPECT_EQ(layer.strokeColor, painter.fillColor);
    EXPECT_EQ(layer.lineWidth, 0.5);
    EXPECT_EQ(layer.lineCap, Qt::RoundCap);

    // The drawing as it was described before: the pattern's rectangle masked
    // by the shape, then the outline.
    ShapeLayer mask;
    mask.path = painter.shapePath(c.bar);
    // The mask works by opacity: it is black, and one that went by brightness would hide the whole
    // pattern.
    mask.fillColor = Color::sRGB(0, 0, 0, 1);
    ShapeLayer pattern;
    pattern.path = fillPatternPath(FillPattern::solid, Rect::from(mask.path.boundingRect()));
    pattern.fillColor = painter.fillColor;
    pattern.mask = std::make_shared<const ShapeLayer>(mask);
    // A copy keeps the line width, caps and joins the same as in the layer under test; without its
    // fill, just the stroke remains.
    ShapeLayer outline = layer;
    outline.fillColor = std::nullopt;
    ShapeLayer masked;
    // The pattern comes first so that the outline lies on top of it.
    masked.sublayers = { pattern, outline };

    const auto draw = [](const ShapeLayer& drawn) {
        QImage image(240, 80, QImage::Format_ARGB32_Premultiplied);
        // On an opaque background a difference in coverage turns into a difference in colour, so
        // comparing red, green and blue is enough.
        image.fill(Qt::white);
        QPainter qp(&image);
        qp.setRenderHint(QPainter::Antialiasing, true);
        // At this scale the 0.5 point outline is one pixel wide, and the 240 by 80 image holds 120
        // by 40 points, enough for each bar listed below with its tips.
        qp.scale(2, 2);
        DrawingContext context(qp);
        context.drawShapeLayer(drawn);
        return image;
    };
    const QImage fast = draw(layer);
    const QImage reference = draw(masked);
    int largest = 0;
    for (int y = 0; y < fast.height(); ++y)
        for (int x = 0; x < fast.width(); ++x) {
            const QColor a = fast.pixelColor(x, y);
            const QColor b = reference.pixelColor(x, y);
            largest = std::max({ largest, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                std::abs(a.blue() - b.blue()) });
        }
    // Edges between pixels may take a few levels more or less coverage.
    EXPECT_LE(largest, 12);
}

// The cases cover edges on and between pixel borders, curved and slanted ends, and the thin
// layout, where the end styles play no part.
INSTANTIATE_TEST_SUITE_P(Bars, SolidBarLayer,
    testing::Values(SolidBarCase { "rectangular_aligned", E::rectangular, E::rectangular,
                        SpanEventVerticalLayout::fullHeight, Rect(10, 10, 90, 16) },
        SolidBarCase { "rectangular_between_pixels", E::rectangular, E::rectangular,
            SpanEventVerticalLayout::fullHeight, Rect(10.3, 10.7, 90.2, 15.4) },
        SolidBarCase { "rounded_corners_and_point", E::roundedRect, E::pointy,
            SpanEventVerticalLayout::fullHeight, Rect(12, 8, 80, 20) },
        SolidBarCase { "rounded_and_jagged", E::rounded, E::zigzag, SpanEventVerticalLayout::fullHeight,
            Rect(12, 8, 80, 20) },
        SolidBarCase { "thin", E::rectangular, E::rectangular, SpanEventVerticalLayout::thinAtTop,
            Rect(10, 10, 90, 6) }),
    [](const testing::TestParamInfo<SolidBarCase>& info) { return std::string(info.param.name); });

// The two previews are mirror images: one is opaque near x = 15 and almost gone at x = 57 of 60,
// the other opaque at x = 45 and almost gone at x = 2. Each painter lives in its own block so that
// it is finished before pixels are read.
TEST(SpanEndPreviews, FadeTowardTheFarEdge)
{
    const QSize size(60, 20);
    QImage left(size, QImage::Format_ARGB32_Premultiplied);
    left.fill(Qt::transparent);
    {
        QPainter p(&left);
        gradientPreviewPainter()(E::pointy, Size { 60, 20 }).paint(&p, QRect(QPoint(0, 0), size));
    }
    EXPECT_GT(left.pixelColor(15, 10).alpha(), 250);
    EXPECT_LT(left.pixelColor(57, 10).alpha(), 40);

    QImage right(size, QImage::Format_ARGB32_Premultiplied);
    right.fill(Qt::transparent);
    {
        QPainter p(&right);
        gradientPreviewPainter2()(E::pointy, Size { 60, 20 }).paint(&p, QRect(QPoint(0, 0), size));
    }
    EXPECT_GT(right.pixelColor(45, 10).alpha(), 250);
    EXPECT_LT(right.pixelColor(2, 10).alpha(), 40);
}

TEST(PointShapePainter, FindsTheIconOrFallsBackToTheDiamond)
{
    EventStyle style = EventStyle::standardPoint();
    style.pointShapeKey = PointIconID::notInIconPack(QStringLiteral("no-such-icon"));
    // An empty document has no icon under this key, so the painter must fall back.
    const TimelineDocument document;
    PointShapePainter painter(style, document);
    // Shared pointers compare by address, so this holds only if diamond() hands out the same
    // object each time.
    EXPECT_EQ(painter.iconImage, std::shared_ptr<const LoadedImage>(VectorImage::diamond()));
    EXPECT_EQ(painter.replacementColor, Color::sRGB(0, 0, 0.77, 1));

    style.pointShapeKeepColor = true;
    // Without a replacement colour the icon keeps its own colours.
    EXPECT_EQ(PointShapePainter(style, document).replacementColor, std::nullopt);

    style.pointShapeKeepColor = false;
    style.timeboxColor = ColorChoice::automatic();
    EXPECT_EQ(PointShapePainter(style, document).replacementColor, Color::sRGB(1, 1, 1, 1));
}

TEST(PointShapePainter, PrefersTheDocumentsOwnIcon)
{
    // The entry reuses the built-in diamond as its picture, so the drawing below has a known shape
    // that covers the centre.
    const auto owl = std::shared_ptr<const LoadedImage>(VectorImage::diamond());
    const PointIconID id = PointIconID::notInIconPack(QStringLiteral("owl"));
    // The document keeps an icon in its own set while an event uses it.
    TimelineDocument document;
    // The event's use of the icon and the icon itself go in within one update, so the entry is
    // already in use when the update ends.
    document.update(QStringLiteral("Use the owl"), [&](TimelineDocument::Mutation& m) {
        const auto event = m.addOrReplace(Event::make(
            DocumentElementID<Event>(), std::nullopt, DateValue(2020, 1, 1), DateValue(2020, 1, 1)));
        m.updateEventStyle(event, [&](EventStyle& style) { style.pointShapeKey = id; });
        m.updateTheme([&](DocumentTheme& theme) {
            theme.documentIconSet.entries.append(PointIcon { id, QStringLiteral("Owl"), owl });
        });
    });
    EventStyle style = EventStyle::standardPoint();
    style.pointShapeKey = id;
    EXPECT_EQ(PointShapePainter(style, document).iconImage, owl);
    // The result is dereferenced on the next line, so a missing entry has to stop the test here.
    ASSERT_TRUE(document.lookupPointIcon(id));
    EXPECT_EQ(document.lookupPointIcon(id)->title, u"Owl");

    // Draws through the image with the replacement colour.
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        PointShapePainter(style, document).draw(p, Rect(0, 0, 20, 20));
    }
    // rgb() leaves out transparency, so this compares the colour alone.
    EXPECT_EQ(image.pixelColor(10, 10).rgb(), QColor::fromRgbF(0, 0, 0.77).rgb());
}

TEST(PointShapePainter, APictureThatDidNotLoadDrawsTheBuiltInShape)
{
    const PointIconID id = PointIconID::notInIconPack(QStringLiteral("lost"));
    // The document does have an entry for this key, but its image is a placeholder, so finding the
    // entry is not enough for the painter to use it.
    const auto missing = std::make_shared<const PlaceholderImage>(ImageID(QStringLiteral("lost.png"), false));
    TimelineDocument document;
    document.update(QStringLiteral("Use the lost icon"), [&](TimelineDocument::Mutation& m) {
        const auto event = m.addOrReplace(Event::make(
            DocumentElementID<Event>(), std::nullopt, DateValue(2020, 1, 1), DateValue(2020, 1, 1)));
        m.updateEventStyle(event, [&](EventStyle& style) { style.pointShapeKey = id; });
        m.updateTheme([&](DocumentTheme& theme) {
            theme.documentIconSet.entries.append(PointIcon { id, QStringLiteral("Lost"), missing });
        });
    });
    EventStyle style = EventStyle::standardPoint();
    style.pointShapeKey = id;
    // The painter itself swaps the placeholder for the diamond; the document's entry stays as it
    // was added.
    EXPECT_EQ(PointShapePainter(style, document).iconImage, std::shared_ptr<const LoadedImage>(VectorImage::diamond()));

    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        PointShapePainter(style, document).draw(p, Rect(0, 0, 20, 20));
    }
    EXPECT_EQ(image.pixelColor(10, 10).rgb(), QColor::fromRgbF(0, 0, 0.77).rgb()) << "the event shows";
}

} // namespace
} // namespace vellumark
