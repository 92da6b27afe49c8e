/*
 * Checks drawing down to the pixel: bar outlines, event titles, and the wrapping of section header
 * titles. The outline test draws one ShapeLayer twice, with its roundedRect hint and without it,
 * and counts the pixels that differ, so that both ways of drawing must give the same picture. The
 * title tests render part of a laid-out document at two pixels a point and search bands, given in
 * layout points, for the darkest or lightest colour sum. The header test paints nothing and reads
 * the line breaks from a QTextDocument.
 */
#include "VellumarkCore/render/RenderFixture.h"

#include "support/CaseNames.h"

#include <VellumarkCore/layout/text/TypesetLine.h>
#include <VellumarkCore/render/DrawingContext.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>
#include <VellumarkCore/render/SectionTitleDocument.h>
#include <VellumarkCore/styles/IntervalPainter.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

using E = SpanEventEndStyle;

// How many pixels of two images of one size differ by more than the tolerance in a colour channel.
int pixelsDiffering(const QImage& a, const QImage& b, int tolerance)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The largest of the three channel differences decides, not their sum: a pixel that is
            // off by 10 in each channel is within a tolerance of 16.
            const int largest = std::max({ std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q)) });
            count += largest > tolerance ? 1 : 0;
        }
    }
    return count;
}

// Takes the layer by value, so the caller's layer keeps its hints. Without roundedRect only the
// path is left to draw from, which forces the outline to be stroked. Sublayers are cleared too,
// because the outline may be one of them.
ShapeLayer withoutShapeHints(ShapeLayer layer)
{
    layer.roundedRect.reset();
    for (ShapeLayer& sublayer : layer.sublayers)
        sublayer = withoutShapeHints(std::move(sublayer));
    return layer;
}

QImage drawnLayer(const ShapeLayer& layer, double scale)
{
    // At two pixels a point the image holds 120 by 45 points, and a new case's bar must stay
    // inside that, as pixels beyond the edge are never compared. The backdrop is opaque and not
    // white, so a translucent bar shows how it blends.
    QImage image(240, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 240, 200));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(scale, scale);
    DrawingContext context(painter);
    context.drawShapeLayer(layer);
    return image;
}

// Bars whose shape is a rounded rectangle fill their outline as a ring (or,
// filled in the outline's colour, as one area) instead of stroking it where
// the outline's edges lie on device pixels; the picture must be the stroked
// one. Between pixels they are stroked.
struct OutlineCase {
    const char* name;
    E left;
    E right;
    Rect bar;
    Color color;
    FillPattern pattern = FillPattern::solid;
    // Pixels per point.
    double scale = 2;
};

class RoundedRectOutline : public testing::TestWithParam<OutlineCase> { };

TEST_P(RoundedRectOutline, DrawsAsTheStrokedPath)
{
    const OutlineCase& c = GetParam();
    const IntervalPainter painter { c.left, c.right, SpanEventVerticalLayout::fullHeight, c.pattern,
        c.color };
    const ShapeLayer layer = painter.makeLayer(c.bar);
    // Where a bar is made of several layers its outline is the last one; otherwise the layer is
    // the outline itself.
    const ShapeLayer& outline = layer.sublayers.empty() ? layer : layer.sublayers.back();
    // Without the hint both pictures would be stroked, and the comparison would pass without
    // testing anything.
    ASSERT_TRUE(outline.roundedRect);
    const QImage ring = drawnLayer(layer, c.scale);
    const QImage stroked = drawnLayer(withoutShapeHints(layer), c.scale);
    // Curves flattened one way or the other give edge pixels a little more or less coverage, and
    // the stroker's inner miter corners a pixel of their own.
    EXPECT_LE(pixelsDiffering(ring, stroked, 16), 2);
    EXPECT_EQ(pixelsDiffering(ring, stroked, 64), 0);
}

// At two pixels a point, a bar at (12.5, 8.5) has its corner on device pixel (25, 17), while one
// at (10.3, 10.7) lands on (20.6, 21.4), between pixels. The cases cover both, since the way of
// drawing depends on it.
INSTANTIATE_TEST_SUITE_P(Bars, RoundedRectOutline,
    testing::Values(OutlineCase { "square_on_pixels", E::rectangular, E::rectangular, Rect(10, 10, 90, 16),
                        Color::sRGB(0.2, 0.5, 0.9) },
        OutlineCase { "square_between_pixels", E::rectangular, E::rectangular, Rect(10.3, 10.7, 90.2, 15.4),
            Color::sRGB(0.2, 0.5, 0.9) },
        OutlineCase {
            "rounded", E::roundedRect, E::roundedRect, Rect(12, 8, 80, 20), Color::sRGB(0.1, 0.1, 0.4) },
        OutlineCase { "rounded_left_square_right", E::roundedRect, E::rectangular, Rect(12.5, 8.5, 60, 30),
            Color::sRGB(0.8, 0.1, 0.1) },
        OutlineCase { "rounded_between_pixels_at_one_pixel_a_point", E::roundedRect, E::roundedRect,
            Rect(12.4, 8.3, 80.5, 20.1), Color::sRGB(0.05, 0.1, 0.4), FillPattern::solid, 1 },
        OutlineCase { "translucent", E::roundedRect, E::roundedRect, Rect(12, 8, 80, 20),
            Color::sRGB(0.1, 0.1, 0.4, 0.5) },
        OutlineCase { "patterned", E::roundedRect, E::rectangular, Rect(12, 8, 80, 20),
            Color::sRGB(0.1, 0.4, 0.1), FillPattern::diagonalUp },
        OutlineCase { "narrower_than_the_line", E::roundedRect, E::roundedRect, Rect(20, 10, 0.5, 20),
            Color::sRGB(0.1, 0.1, 0.4) }),
    [](const testing::TestParamInfo<OutlineCase>& info) { return std::string(info.param.name); });

TEST(RoundedRectOutline, OnlySquareAndRoundedRectangleEndsOfFullBarsHaveTheShape)
{
    const Rect bar(0, 0, 90, 30);
    const struct {
        const char* name;
        E left;
        E right;
        SpanEventVerticalLayout layout;
        // The shape expected for the bar, with the left corner radius before the right one. No
        // value means that the bar has to be drawn from its path.
        std::optional<ShapeLayer::RoundedRect> shape;
    } cases[] = {
        { "square", E::rectangular, E::rectangular, SpanEventVerticalLayout::fullHeight,
            ShapeLayer::RoundedRect { bar, 0, 0 } },
        { "rounded", E::roundedRect, E::roundedRect, SpanEventVerticalLayout::fullHeight,
            ShapeLayer::RoundedRect { bar, 8, 8 } },
        { "mixed", E::rectangular, E::roundedRect, SpanEventVerticalLayout::fullHeight,
            ShapeLayer::RoundedRect { bar, 0, 8 } },
        { "pointed", E::roundedRect, E::pointy, SpanEventVerticalLayout::fullHeight, std::nullopt },
        { "rounded ends", E::rounded, E::rounded, SpanEventVerticalLayout::fullHeight, std::nullopt },
        { "thin", E::rectangular, E::rectangular, SpanEventVerticalLayout::thinAtTop, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const IntervalPainter painter { c.left, c.right, c.layout, FillPattern::solid, Color::sRGB(1, 0, 0) };
        EXPECT_EQ(painter.roundedRectOf(bar), c.shape);
    }
    // A bar without width has no such shape, even with square ends. The small bar below shows how
    // the radius is limited: a third of 12 is 4, while a third of 30 would be 10 and the bars
    // above get 8.
    const IntervalPainter square { E::rectangular, E::rectangular, SpanEventVerticalLayout::fullHeight,
        FillPattern::solid, Color::sRGB(1, 0, 0) };
    EXPECT_EQ(square.roundedRectOf(Rect(0, 0, 0, 30)), std::nullopt);
    // A small bar's corners are a third of its height.
    const IntervalPainter rounded { E::roundedRect, E::roundedRect };
    EXPECT_EQ(
        rounded.roundedRectOf(Rect(0, 0, 90, 12)), (ShapeLayer::RoundedRect { Rect(0, 0, 90, 12), 4, 4 }));
}

// Titles are drawn unclipped where their ink lies inside the line's box and
// the background region, so a renderer must still cut what reaches out.
QImage drawnBody(const std::shared_ptr<const Layout>& layout, const Rect& area)
{
    // Two pixels stand for one point. The shift by the area's corner comes after the scaling and
    // so counts in points: with the area starting at x = 30, a layout x of 35 lands on pixel 10.
    // The white comes from the renderer's fixed background colour and not from a fill here.
    QImage image(int(area.width() * 2), int(area.height() * 2), QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(2, 2);
    painter.translate(-area.minX(), -area.minY());
    const QuartzDocumentRenderer renderer(layout, std::nullopt, { ContentToDisplay::everything },
        QuartzDocumentRenderer::SectionHeaderPolicy::omit, nullptr, nullptr, false,
        Colors::BackgroundColorMode::fixedBackground(Color::sRGB(1, 1, 1)), {}, nullptr, false);
    renderer.drawBody(area, painter);
    return image;
}

// The darkest channel sum in a band of the image, in points of the drawn area.
int darkestIn(const QImage& image, const Rect& area, const Rect& band)
{
    // Starts at 765, the sum for pure white, which is also the answer for a band that lies wholly
    // outside the image. The area must be the one the image was drawn with, since it turns the
    // band's points into pixels.
    int darkest = 3 * 255;
    for (int y = int((band.minY() - area.minY()) * 2); y < int((band.maxY() - area.minY()) * 2); ++y) {
        for (int x = int((band.minX() - area.minX()) * 2); x < int((band.maxX() - area.minX()) * 2); ++x) {
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
                continue;
            const QRgb p = image.pixel(x, y);
            darkest = std::min(darkest, qRed(p) + qGreen(p) + qBlue(p));
        }
    }
    return darkest;
}

TEST(TitleLines, ALineNarrowerThanItsTextIsCutAtItsBox)
{
    const auto layout = drawnLayout([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledEvent("A point with a long title", 5, 5));
    });
    // A copy of the event, so changes made to it reach the drawing only once it is put back into
    // the layout.
    PositionedEvent event = *layout->positionedEvent(EventID("A point with a long title"));
    ASSERT_TRUE(event.textFrame && !event.textFrame->lines.empty());
    const Rect area = event.textFrame->frame.insetBy(-20, -10);
    TextFrame::PlacedLine& placed = event.textFrame->lines.front();
    const Point origin = event.textFrame->origin(placed);
    const Rect whole = placed.line.bounds.offsetBy(origin.x, origin.y);
    // Drawn first without any cut, to show that the middle half of the line does have dark ink.
    // Otherwise the white found later might just be a gap in the text.
    EXPECT_LT(darkestIn(drawnBody(layout, area), area, whole.insetBy(whole.width() / 4, 0)), 200);

    // The line cut to its left half, as layout does where the frame is too narrow.
    placed.line.bounds.size.width /= 2;
    // whole was taken before the width was halved, so cut is the middle of the full line. The
    // glyphs themselves are unchanged and still reach past it.
    const double cut = whole.minX() + placed.line.bounds.width();
    layout->positionedEvents.insertOrAssign(event);
    const QImage image = drawnBody(layout, area);
    EXPECT_LT(
        darkestIn(image, area, Rect(whole.minX(), whole.minY(), cut - whole.minX(), whole.height())), 200);
    // The band starts half a point past the cut, one pixel at this scale, which leaves room for a
    // softened edge. Beyond that not one pixel may be tinted.
    EXPECT_EQ(
        darkestIn(image, area, Rect(cut + 0.5, whole.minY(), whole.maxX() - cut, whole.height())), 3 * 255);
}

TEST(TitleLines, ATitleOverTheEndOfItsBarTakesEachBackgroundsColour)
{
    const auto layout = drawnLayout([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledEvent("A title running past its bar", 5, 7));
        m.updateEventStyle(EventID("A title running past its bar"),
            [](EventStyle& style) { style.timeboxColor = ColorChoice::color(Color::sRGB(0.05, 0.1, 0.4)); });
    });
    const PositionedEvent event = *layout->positionedEvent(EventID("A title running past its bar"));
    ASSERT_TRUE(event.textFrame && !event.textFrame->lines.empty());
    const Rect bar = event.timeBounds;
    const Rect frame = event.textFrame->frame;
    // The test means something only if the title really crosses the bar's end, with at least 10
    // points of its frame on the bar and 20 past it.
    ASSERT_LT(frame.minX(), bar.maxX() - 10);
    ASSERT_GT(frame.maxX(), bar.maxX() + 20);
    const Rect area = frame.unionWith(bar).insetBy(-10, -10);
    const QImage image = drawnBody(layout, area);
    // Limits the bands to the height that title and bar share, one point inside the bar so that
    // its outline is not read as text.
    const double top = std::max(frame.minY(), bar.minY() + 1);
    const double bottom = std::min(frame.maxY(), bar.maxY() - 1);
    // Inside the bar the text is light on the dark bar; past it, dark on white.
    const Rect inside(bar.minX() + 1, top, bar.maxX() - 1 - (bar.minX() + 1), bottom - top);
    int lightest = 0;
    // The counterpart of darkestIn: it starts from 0 and looks for the lightest sum, from the left
    // edge of the title's frame to the end of the bar. The bar's colour adds up to about 140 of
    // 765, so a sum above 600 has to come from light text.
    for (int y = int((inside.minY() - area.minY()) * 2); y < int((inside.maxY() - area.minY()) * 2); ++y) {
        for (int x = int((std::max(inside.minX(), frame.minX()) - area.minX()) * 2);
             x < int((inside.maxX() - area.minX()) * 2); ++x) {
            const QRgb p = image.pixel(x, y);
            lightest = std::max(lightest, qRed(p) + qGreen(p) + qBlue(p));
        }
    }
    EXPECT_GT(lightest, 600);
    EXPECT_LT(
        darkestIn(image, area, Rect(bar.maxX() + 1, top, frame.maxX() - bar.maxX() - 1, bottom - top)), 200);
}

// MARK: Section header titles

struct HeaderWrapCase {
    const char* name;
    QString title;
    // The column's room for the title, from the width of a word of it.
    QString measured;
    // Points added to the width of measured to get the column. 2 leaves a little room to spare,
    // and -20 makes the column narrower than the word itself.
    double widthOverMeasured;
    // Empty: the title is one word, broken over lines.
    QStringList lines;
};

void PrintTo(const HeaderWrapCase& c, std::ostream* os)
{
    *os << c.name;
}

class SectionHeaderTitleWrap : public ::testing::TestWithParam<HeaderWrapCase> { };

// A header in a narrow column wraps between words; only a word wider than
// the whole column is broken, so that nothing runs past the column.
TEST_P(SectionHeaderTitleWrap, BreaksBetweenWordsWhereTheyFit)
{
    const HeaderWrapCase& c = GetParam();
    const Font bold = Font::withFamily(QStringLiteral("DejaVu Sans"), 14, boldTrait);
    // Measures with the title's own font and on the device the typesetter uses, so that the width
    // agrees with the one the wrapping works with. QFontMetricsF asks for a non-const device,
    // hence the cast.
    const QFontMetricsF metrics(bold.toQFont(), const_cast<QPaintDevice*>(TypesetLine::measuringDevice()));
    const double width = metrics.horizontalAdvance(c.measured) + c.widthOverMeasured;
    QTextDocument document;
    fillSectionTitleDocument(
        document, RichText::fromString(c.title, bold), Color::sRGB(0, 0, 0), false, width);
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        // Line starts are positions within their own block, so the text is cut from block.text().
        // Trimming drops the space left at the end of a wrapped line.
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append(block.text().mid(line.textStart(), line.textLength()).trimmed());
            EXPECT_LE(line.naturalTextWidth(), width + 0.01) << lines.last().toStdString();
        }
    }
    // Where a broken word splits depends on its glyph widths, so no fixed lines are expected. It
    // has to take more than one line, and the pieces joined together must give the title again,
    // with nothing lost and no hyphen added.
    if (c.lines.isEmpty()) {
        EXPECT_GT(lines.size(), 1);
        EXPECT_EQ(lines.join(QString()), c.title);
    } else {
        EXPECT_EQ(lines, c.lines);
    }
}

// In the first case a column 2 points wider than "Satellites" has no room for "and probes" on one
// line, which makes three lines out of three words. In the second the column is measured from two
// words, so both lines can hold more than one.
INSTANTIATE_TEST_SUITE_P(Cases, SectionHeaderTitleWrap,
    ::testing::Values(HeaderWrapCase { "a word that fits keeps whole",
                          QStringLiteral("Satellites and probes"), QStringLiteral("Satellites"), 2,
                          { QStringLiteral("Satellites"), QStringLiteral("and"), QStringLiteral("probes") } },
        HeaderWrapCase { "words share a line while they fit", QStringLiteral("Crewed flights to the Moon"),
            QStringLiteral("Crewed flights"), 2,
            { QStringLiteral("Crewed flights"), QStringLiteral("to the Moon") } },
        HeaderWrapCase { "a word wider than the column is broken", QStringLiteral("Programmes"),
            QStringLiteral("Programmes"), -20, {} }),
    PrintedName {});

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark::test
