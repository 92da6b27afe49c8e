/*
 * Checks the paths that fill patterns are made of, the small icons that show patterns and gridline
 * styles, and the pen set up for a gridline. Path tests split a path into its closed shapes and
 * compare corners with hand-worked positions. Icon tests paint the icon into a transparent image
 * at one pixel per point and probe pixels for line, gap and frame. The pen tests read the state of
 * the painter and draw nothing.
 */
#include <VellumarkCore/styles/DrawnImage.h>
#include <VellumarkCore/styles/OptionSwatches.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <limits>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

// The closed subpaths of a path, each as its list of points (the closing
// point left out).
QList<QList<QPointF>> polygonsOf(const QPainterPath& path)
{
    QList<QList<QPointF>> result;
    // Each subpath comes back as its own polygon, so the number of stripes or chevrons is the size
    // of the list.
    for (const QPolygonF& polygon : path.toSubpathPolygons()) {
        QList<QPointF> points(polygon.begin(), polygon.end());
        // A closed polygon repeats its first point at the end, and dropping it lets a stripe count
        // four corners. The size check keeps a subpath of a single point from becoming empty.
        if (points.size() > 1 && points.first() == points.last())
            points.removeLast();
        result.append(points);
    }
    return result;
}

QImage swatchPixels(const QIcon& icon, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Needed because a new QImage has undefined contents and the tests read alpha to tell drawn
    // from empty.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(0, 0), size));
    painter.end();
    return image;
}

TEST(FillPatternPath, SolidIsTheRectangle)
{
    const QPainterPath path = fillPatternPath(FillPattern::solid, Rect(3, 4, 20, 10));
    EXPECT_EQ(path.boundingRect(), QRectF(3, 4, 20, 10));
    EXPECT_EQ(polygonsOf(path).size(), 1);
    // With the winding rule, shapes that overlap and run the same way stay filled instead of
    // cancelling out.
    EXPECT_EQ(path.fillRule(), Qt::WindingFill);
}

TEST(FillPatternPath, StripesStartEverySevenPoints)
{
    // Height 11: the bottom of a stripe is 10 points off its top.
    const auto stripes = polygonsOf(fillPatternPath(FillPattern::diagonalDown, Rect(0, 0, 14, 11)));
    ASSERT_EQ(stripes.size(), 5);
    // The first stripe starts 10 points left of the rectangle, so that its slanted bottom end, at
    // 0 to 2, still covers the lower left corner. The last one starts past the right edge at 14.
    const double starts[] = { -10, -3, 4, 11, 18 };
    for (qsizetype i = 0; i < stripes.size(); ++i) {
        SCOPED_TRACE(i);
        const QList<QPointF>& s = stripes[i];
        ASSERT_EQ(s.size(), 4);
        // Corners run top left, top right, bottom right, bottom left. For the first stripe that is
        // x = -10, -8, 2, 0.
        EXPECT_DOUBLE_EQ(s[0].x(), starts[i]);
        EXPECT_DOUBLE_EQ(s[0].y(), 0);
        EXPECT_DOUBLE_EQ(s[1].x(), starts[i] + 2);
        EXPECT_NEAR(s[2].x(), starts[i] + 12, 1e-9);
        EXPECT_DOUBLE_EQ(s[2].y(), 11);
        EXPECT_NEAR(s[3].x(), starts[i] + 10, 1e-9);
    }
    const auto up = polygonsOf(fillPatternPath(FillPattern::diagonalUp, Rect(0, 0, 14, 11)));
    ASSERT_FALSE(up.isEmpty());
    // The upward pattern leans the other way: the bottom corner lies 10 points left of the top
    // one.
    EXPECT_NEAR(up[0][3].x(), up[0][0].x() - 10, 1e-9);
}

TEST(FillPatternPath, ChevronsPointTheirWay)
{
    const auto right = polygonsOf(fillPatternPath(FillPattern::pointingRight, Rect(0, 0, 40, 11)));
    ASSERT_FALSE(right.isEmpty());
    const QList<QPointF>& c = right.first();
    ASSERT_EQ(c.size(), 6);
    // Starts at minX − d with d = 5; the tip lies 5 points right of the back corners.
    EXPECT_NEAR(c[0].x(), -5, 1e-9);
    // Points 1, 2 and 3 form the leading edge, with the tip between them at half the height, 11 /
    // 2 = 5.5.
    EXPECT_NEAR(c[2].x() - c[1].x(), 5, 1e-9);
    EXPECT_DOUBLE_EQ(c[2].y(), 5.5);
    // Chevrons repeat every 17 points, so the second one starts at -5 + 17 = 12.
    EXPECT_NEAR(right[1][0].x() - c[0].x(), 17, 1e-9);

    const auto left = polygonsOf(fillPatternPath(FillPattern::pointingLeft, Rect(0, 0, 40, 11)));
    ASSERT_FALSE(left.isEmpty());
    EXPECT_NEAR(left.first()[0].x(), -5, 1e-9);
    // The left-pointing chevron begins at the same x, but its tip lies 5 points to the left of the
    // corner before it.
    EXPECT_NEAR(left.first()[2].x() - left.first()[1].x(), -5, 1e-9);
}

TEST(FillPatternPath, PatternsCoverTheWholeWidth)
{
    const Rect rect(10, 0, 100, 20);
    for (const FillPattern pattern : UserPickable<FillPattern>::allChoices()) {
        SCOPED_TRACE(rawValue(pattern).toStdString());
        // A pattern may overhang the rectangle but must not stop short of it, or clipping to the
        // shape would leave a bare strip at an end.
        const QRectF bounds = fillPatternPath(pattern, rect).boundingRect();
        EXPECT_LE(bounds.left(), rect.minX());
        EXPECT_GE(bounds.right(), rect.maxX());
    }
}

TEST(FillPatternPath, InfiniteRectanglesGiveNoShapes)
{
    // Repeating a stripe across an infinite width would not end, so such a rectangle gives an
    // empty path, for the solid pattern as well.
    const double infinity = std::numeric_limits<double>::infinity();
    for (const FillPattern pattern : UserPickable<FillPattern>::allChoices()) {
        SCOPED_TRACE(rawValue(pattern).toStdString());
        EXPECT_TRUE(fillPatternPath(pattern, Rect(0, 0, infinity, 10)).isEmpty());
        EXPECT_TRUE(fillPatternPath(pattern, Rect(0, 0, 10, infinity)).isEmpty());
    }
}

TEST(FillPatternSwatch, DrawsPatternAndEdgeRulesInTheTextColour)
{
    const QImage image
        = swatchPixels(fillPatternSwatchImage(FillPattern::solid, Size { 40, 20 }), QSize(40, 20));
    const QColor text = labelTextColor().toQColor();
    // rgb() ignores transparency, so the opacity is checked separately on the next line.
    EXPECT_EQ(image.pixelColor(20, 10).rgb(), text.rgb());
    EXPECT_GT(image.pixelColor(20, 10).alpha(), 250);
}

TEST(GridlineSwatch, NoneShowsAFrameAndACross)
{
    // Odd sizes give the swatch a true middle pixel, (20, 10), where the arms of the cross meet.
    const QImage image
        = swatchPixels(gridlineSwatchImage(GridlineStyle::none(), Size { 41, 21 }, false), QSize(41, 21));
    // The cross's centre is drawn, half transparent; the sample line is not.
    EXPECT_GT(image.pixelColor(20, 10).alpha(), 0);
    EXPECT_LT(image.pixelColor(20, 10).alpha(), 200);
    // These two pixels are on the middle row but away from the cross, so just a sample line could
    // have coloured them.
    EXPECT_EQ(image.pixelColor(8, 10).alpha(), 0);
    EXPECT_EQ(image.pixelColor(32, 10).alpha(), 0);
    // The frame.
    EXPECT_GT(image.pixelColor(20, 0).alpha(), 0);
}

TEST(GridlineSwatch, DottedLineHasGapsInsideASolidFrame)
{
    // A 1-point line with 2-point dashes: along the sample row some pixels are
    // drawn and some are not.
    const QImage image
        = swatchPixels(gridlineSwatchImage(GridlineStyle::dotted(4), Size { 40, 21 }, false), QSize(40, 21));
    // The scan skips two columns at each side to stay clear of the frame. Of the 36 left, dashes
    // and gaps of 2 points each take about 18, so more than 10 of both is a loose bound.
    int drawn = 0;
    int empty = 0;
    for (int x = 2; x < 38; ++x)
        (image.pixelColor(x, 10).alpha() > 128 ? drawn : empty) += 1;
    EXPECT_GT(drawn, 10);
    EXPECT_GT(empty, 10);
    for (int x = 2; x < 38; ++x)
        EXPECT_GT(image.pixelColor(x, 0).alpha(), 0) << x;
}

TEST(GridlineSwatch, VerticalSampleLine)
{
    const QImage image = swatchPixels(
        verticalGridlineSwatchRenderer()(GridlineStyle::solid(8), Size { 20, 40 }), QSize(20, 40));
    EXPECT_GT(image.pixelColor(10, 20).alpha(), 250);
    EXPECT_EQ(image.pixelColor(5, 20).alpha(), 0);
}

TEST(GridlineSwatchStroke, ConfiguresDashesInPoints)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // For no line the function returns false and leaves the pen alone, so a caller must check the
    // result before it strokes.
    EXPECT_FALSE(GridlineStyle::none().configureStroke(painter, Color::sRGB(1, 0, 0, 1), 0));
    EXPECT_EQ(painter.pen().color(), QColor(Qt::black));

    ASSERT_TRUE(GridlineStyle::dashed(4).configureStroke(painter, Color::sRGB(1, 0, 0, 1), 10));
    const QPen pen = painter.pen();
    EXPECT_EQ(pen.color(), QColor(255, 0, 0));
    EXPECT_EQ(pen.widthF(), 1.0);
    // 6 on, 3 off in points, which at width 1 are pen widths too; the phase
    // 10 is reduced to 10 − 9 = 1.
    EXPECT_EQ(pen.dashPattern(), (QList<qreal> { 6, 3 }));
    EXPECT_EQ(pen.dashOffset(), 1.0);

    ASSERT_TRUE(GridlineStyle::dotted(8).configureStroke(painter, Color::sRGB(0, 0, 0, 1), 3));
    // Width 2: lengths of 2 points are one pen width; 3 mod 4 is −1.
    EXPECT_EQ(painter.pen().dashPattern(), (QList<qreal> { 1, 1 }));
    // The phase is the remainder from the nearest multiple of the dash length, which may be
    // negative: 3 - 4 = -1 point. Qt counts dash offsets in pen widths, so at width 2 that is
    // -0.5.
    EXPECT_EQ(painter.pen().dashOffset(), -0.5);

    // The same painter still has the dotted pen, so this also shows that a solid style clears the
    // dashes. Its width is 2 / 4 = 0.5.
    ASSERT_TRUE(GridlineStyle::solid(2).configureStroke(painter, Color::sRGB(0, 0, 0, 1), 3));
    EXPECT_EQ(painter.pen().style(), Qt::SolidLine);
    EXPECT_EQ(painter.pen().widthF(), 0.5);
}

} // namespace
} // namespace vellumark
