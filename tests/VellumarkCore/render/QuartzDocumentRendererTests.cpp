/*
 * Tests what a QuartzDocumentRenderer and a DrawingContext make of a timeline: background colours,
 * pixels, PDF operators, link regions and the order of events. The renderer tests fill a document
 * in the callback of drawnLayout, give the resulting layout to a renderer, and then read the
 * values it has worked out or let it draw. Where pixels are checked, the painter is shifted, and
 * sometimes scaled, so that layout coordinates land in a small QImage; the lookup has to repeat
 * that shift and scale, and the painter has to end before the image is read. Tables of named cases
 * feed the parameterised suites, and asserts first establish what the expected numbers take for
 * granted.
 */
#include "VellumarkCore/render/RenderFixture.h"
#include "support/CaseNames.h"

#include <VellumarkCore/editing/Selection.h>
#include <VellumarkCore/layout/text/ActiveRegionMap.h>
#include <VellumarkCore/render/DrawingContext.h>
#include <VellumarkCore/render/QuartzDocumentRenderer.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

using Mode = Colors::BackgroundColorMode;
using Policy = QuartzDocumentRenderer::SectionHeaderPolicy;

// Three pure primaries, so that a colour taken from the wrong source differs by whole channels,
// and a blend of two of them shows up as a middle value in both.
constexpr Color red = Color::sRGB(1, 0, 0);
constexpr Color green = Color::sRGB(0, 1, 0);
constexpr Color blue = Color::sRGB(0, 0, 1);

// Builds a renderer that shows everything and draws no section headers. The selection goes on as a
// plain pointer, so the test must keep the object alive while the renderer is in use. The first
// flag, after the map, is the request for PDF links that bodyPDF turns on; here it is off, so a
// map given to this helper collects regions without any links being asked for.
QuartzDocumentRenderer makeRenderer(std::shared_ptr<const Layout> layout,
    Mode mode = Mode::fixedBackground(red), const Selection* selection = nullptr,
    std::shared_ptr<ActiveRegionMap> map = nullptr)
{
    return QuartzDocumentRenderer(std::move(layout), std::nullopt, { ContentToDisplay::everything },
        Policy::omit, selection, std::move(map), false, mode, {}, nullptr, false);
}

// Where the document's and the index's backgrounds come from.
struct BackgroundCase {
    // Becomes part of the test's name, so it has to be unique in its table and made of letters,
    // digits and underscores only.
    const char* name;
    ColorChoice documentBackground;
    // Two different inputs mean "no colour given": nullopt is a header style that was not set,
    // while ColorChoice::automatic() is a choice that was made and is resolved by the mode.
    std::optional<ColorChoice> headerBackground;
    Mode mode;
    Color docbg;
    Color idxbg;
};

class RendererBackgrounds : public testing::TestWithParam<BackgroundCase> { };

TEST_P(RendererBackgrounds, FollowTheModeAndTheTheme)
{
    const BackgroundCase& c = GetParam();
    const auto layout = drawnLayout([&](TimelineDocument::Mutation& m) {
        m.updateTheme([&](DocumentTheme& theme) {
            theme.documentStyle.backgroundColor = c.documentBackground;
            theme.documentStyle.timelineHeader.backgroundColor = c.headerBackground;
        });
    });
    const QuartzDocumentRenderer renderer = makeRenderer(layout, c.mode);
    // A fixed background wins over both theme colours. With a replacement colour only automatic or
    // unset choices give way: a green document under an automatic header yields green for the
    // document but the replacement red for the index, not the green behind it.
    EXPECT_EQ(renderer.docbg, c.docbg);
    EXPECT_EQ(renderer.idxbg, c.idxbg);
}

INSTANTIATE_TEST_SUITE_P(Cases, RendererBackgrounds,
    testing::Values(BackgroundCase { "fixedOverridesExplicitColours", ColorChoice::color(green),
                        ColorChoice::color(blue), Mode::fixedBackground(red), red, red },
        BackgroundCase { "autoDocumentUnsetHeader", ColorChoice::automatic(), std::nullopt,
            Mode::autoUsesReplacementColor(red), red, red },
        BackgroundCase { "autoHeaderOverExplicitDocument", ColorChoice::color(green),
            ColorChoice::automatic(), Mode::autoUsesReplacementColor(red), green, red },
        BackgroundCase { "explicitHeader", ColorChoice::color(green), ColorChoice::color(blue),
            Mode::autoUsesReplacementColor(red), green, blue }),
    [](const auto& info) { return std::string(info.param.name); });

// A date-range highlight lies over the body colour of the section it is in,
// as over the document's background.
TEST(RendererBackgrounds, AnEventsRangeHighlightLiesOverItsSectionsBodyColour)
{
    // Both events lie in S1, but only A gets a highlight style, which is why exactly one band is
    // expected below.
    const auto layout = drawnLayout([&](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledSection(QStringLiteral("S1")));
        m.addOrReplace(titledEvent(QStringLiteral("A"), 5, 10, QStringLiteral("S1")));
        m.addOrReplace(titledEvent(QStringLiteral("B"), 20, 25, QStringLiteral("S1")));
        m.updateTheme([](DocumentTheme& theme) {
            SectionStyle body;
            body.sectionBodyBackgroundColor = ColorChoice::color(green);
            theme.setSectionStyle(SectionID(QStringLiteral("S1")), body);
            EventStyle highlighted;
            highlighted.timeRangeHighlightColor = ColorChoice::color(Color::sRGB(0, 0, 1, 0.5));
            highlighted.timeRangeHighlightVerticalExtent = HighlightVerticalExtent::enclosingSection;
            theme.setEventStyle(EventID(QStringLiteral("A")), highlighted);
        });
    });
    ASSERT_EQ(layout->positionedSections.size(), 1);
    const PositionedSection& section = layout->positionedSections.first();
    const Rect content = layout->contentRect();
    const QList<PositionedTimeHighlight> bands = layout->highlights().highlights(content, layout->time());
    ASSERT_EQ(bands.size(), 1);
    const PositionedTimeHighlight& band = bands.first();

    // One pixel per point. The size is rounded up so that the last fraction of a point still has a
    // pixel, and the content's top left corner is moved to pixel (0, 0).
    QImage image(int(std::ceil(content.width())), int(std::ceil(content.height())), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-content.minX(), -content.minY());
    makeRenderer(layout).drawBody(content, painter);
    painter.end();
    const auto pixel = [&](double x, double y) {
        return QColor(image.pixel(int(x - content.minX()), int(y - content.minY())));
    };
    // Both samples are taken 2 points above the bottom of the section's body, one 20 points right
    // of the band and one in its middle, so they differ only in whether the highlight lies over
    // them.
    const double y = section.bodyBottom() - 2;
    EXPECT_EQ(pixel(band.right + 20, y), QColor(0, 255, 0)) << "the body colour beside the band";
    const QColor inBand = pixel((band.left + band.right) / 2, y);
    // Half-transparent blue over opaque green gives about 128 in both channels. Had the body
    // colour been painted after the band, blue would be 0; had the band been laid straight on the
    // red document background, green would be 0. The tolerance of 3 leaves room for rounding in
    // the blend.
    EXPECT_NEAR(inBand.blue(), 128, 3) << "the band over the body colour";
    EXPECT_NEAR(inBand.green(), 128, 3);
}

// The stroke a gridline style sets up: dashes in points, phase reduced to the pattern.
struct LineStyleCase {
    const char* name;
    GridlineStyle style;
    double phase;
    // What setLineStyle is expected to return. When it is false the test stops after checking the
    // line width, so the remaining fields of that case are not looked at.
    bool drawn;
    QList<double> dashes;
    // The phase less the nearest whole number of pattern lengths, so it can be negative. With
    // dashes of 6 and 3 the pattern is 9 long: 20 becomes 20 - 18 = 2, and 5 becomes 5 - 9 = -4.
    // With 2 and 2 it is 4 long, and 3 becomes -1.
    double dashPhase;
    // A quarter of the style's weight: 8 gives 2, 4 gives 1 and a dotted weight of 2 gives 0.5.
    // The dash lengths do not follow it, as weight 16 elsewhere in these tests is still dashed 6
    // and 3.
    double width;
};

class GridlineStroke : public testing::TestWithParam<LineStyleCase> { };

TEST_P(GridlineStroke, SetsDashPhaseAndWidth)
{
    const LineStyleCase& c = GetParam();
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    DrawingContext context(painter);
    // A width that no case expects, so that a style which leaves the stroke alone can be told from
    // one that sets it.
    context.setLineWidth(7);
    ASSERT_EQ(context.setLineStyle(c.style, c.phase, green), c.drawn);
    if (!c.drawn) {
        EXPECT_EQ(context.lineWidth(), 7) << "none leaves the stroke alone";
        return;
    }
    EXPECT_EQ(context.lineDash(), c.dashes);
    EXPECT_DOUBLE_EQ(context.lineDashPhase(), c.dashPhase);
    EXPECT_DOUBLE_EQ(context.lineWidth(), c.width);
    EXPECT_EQ(context.strokeColor(), green);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridlineStroke,
    testing::Values(LineStyleCase { "dashedPhase20", GridlineStyle::dashed(8), 20, true, { 6, 3 }, 2, 2 },
        LineStyleCase { "dashedPhase5", GridlineStyle::dashed(8), 5, true, { 6, 3 }, -4, 2 },
        LineStyleCase { "dottedPhase3", GridlineStyle::dotted(2), 3, true, { 2, 2 }, -1, 0.5 },
        LineStyleCase { "solidWeight4", GridlineStyle::solid(4), 11, true, {}, 0, 1 },
        LineStyleCase { "none", GridlineStyle::none(), 3, false, {}, 0, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

// In Qt a pen of width 0 is cosmetic and draws a line one pixel wide at any scale. The context
// must therefore skip the stroke instead of passing the zero on to the pen.
TEST(DrawingContext, ZeroWidthStrokesNothing)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        DrawingContext context(painter);
        context.setStrokeColor(red);
        context.setLineWidth(0);
        context.strokeSegment({ 0, 10 }, { 20, 10 });
    }
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(image.pixel(x, 10), qRgb(255, 255, 255)) << x;
}

// QPen counts dash lengths in pen widths, not in points. At a width of 4, a 6 handed over
// unconverted would become a dash of 24 points, and pixel 7 would be inked.
TEST(DrawingContext, DashLengthsAreInPointsWhateverTheWidth)
{
    // A 4-point wide line dashed 6 on, 3 off: the pattern repeats every 9 pixels at one pixel per point.
    QImage image(40, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        DrawingContext context(painter);
        context.setLineStyle(GridlineStyle::dashed(16), 0, Color::sRGB(0, 0, 0));
        context.strokeSegment({ 0, 5 }, { 40, 5 });
    }
    const auto inked = [&](int x) { return qRed(image.pixel(x, 5)) < 128; };
    // The dashes cover 0 to 6, 9 to 15 and 18 to 24, the gaps 6 to 9, 15 to 18 and 24 to 27. The
    // samples keep off the boundaries, where a pixel could fall either way.
    for (int x : { 1, 4, 10, 13, 19 })
        EXPECT_TRUE(inked(x)) << x;
    for (int x : { 7, 16, 25 })
        EXPECT_FALSE(inked(x)) << x;
}

TEST(DrawingContext, ThinDottedGridlinesStayVisibleUnderAMagnification)
{
    // A 0.5-point dotted gridline at 103 % and 125 %, placed on device pixel edges as the body aligns
    // them: every line must ink a pixel column, none may fall between pixel centres.
    for (const double magnification : { 1.03, 1.25 }) {
        QImage image(120, 12, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.scale(magnification, magnification);
            DrawingContext context(painter);
            context.setLineStyle(GridlineStyle::dotted(2), 0, Color::sRGB(0, 0, 0));
            // Dividing by the magnification cancels the painter's scale, so each line is centred
            // exactly on the left edge of device pixel "column".
            for (int column = 5; column < 115; column += 7)
                context.strokeSegment({ column / magnification, 0 }, { column / magnification, 8 });
        }
        for (int column = 5; column < 115; column += 7) {
            bool inked = false;
            // The line straddles the edge between two pixel columns, and either of them may take
            // the ink. Several rows are searched because the line is dotted and a single row could
            // lie in a gap; any pixel that is not pure white counts.
            for (int x = column - 1; x <= column && !inked; ++x)
                for (int y = 0; y < 8 && !inked; ++y)
                    inked = image.pixel(x, y) != qRgb(255, 255, 255);
            EXPECT_TRUE(inked) << "column " << column << " at " << magnification;
        }
    }
}

// The inflated content streams of a PDF written by the toolkit.
QByteArray pageContent(const QByteArray& pdf)
{
    QByteArray content;
    qsizetype from = 0;
    while ((from = pdf.indexOf("stream\n", from)) >= 0) {
        from += 7;
        const qsizetype end = pdf.indexOf("endstream", from);
        if (end < 0)
            break;
        QByteArray out(1 << 20, Qt::Uninitialized);
        // Goes in as the room in the buffer, 1 MiB, and comes back from uncompress as the number
        // of bytes written, which is why only that many are appended. Data that is not a zlib
        // stream, or that inflates to more than the buffer holds, fails to return Z_OK and is left
        // out of the result without an error.
        uLongf size = uLongf(out.size());
        if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(pdf.constData() + from), uLong(end - from))
            == Z_OK)
            content += out.left(qsizetype(size));
        from = end;
    }
    return content;
}

TEST(DrawingContext, ADashedLineInAPDFIsOneStrokeWithTheSameDashes)
{
    // The line is 2,000 points long with 222 dashes; the same dashes as pixels when the PDF is drawn.
    const auto drawLine = [](QPainter& painter) {
        DrawingContext context(painter);
        context.setLineStyle(GridlineStyle::dashed(16), 0, Color::sRGB(0, 0, 0));
        context.strokeSegment({ 0, 5 }, { 2000, 5 });
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("line.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QSizeF(2000, 10), QPageSize::Point));
        writer.setPageMargins({});
        // At 72 units per inch one painter unit is one point, so the dash array in the PDF can be
        // compared with the lengths in points.
        writer.setResolution(72);
        QPainter painter(&writer);
        drawLine(painter);
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = pageContent(file.readAll());
    // In a PDF content stream "re" adds a rectangle and "S" strokes the current path. No rectangle
    // and a single stroke mean that the dashing is left to the PDF's own dash array, which is
    // looked for next.
    EXPECT_EQ(content.count(" re\n"), 0) << "dashes filled one by one";
    EXPECT_EQ(content.count("\nS\n"), 1) << content.toStdString();
    EXPECT_TRUE(content.contains("[6 3 ]")) << content.toStdString();

    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // A missing tool fails the test instead of skipping it, so the second half of the check cannot
    // drop out unnoticed.
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils, installed by scripts/setup) is missing";
    QProcess process;
    process.start(pdftoppm,
        { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
            pdf, folder.filePath(QStringLiteral("line")) });
    ASSERT_TRUE(process.waitForFinished(30000));
    const QImage drawn(folder.filePath(QStringLiteral("line.png")));
    // Rendering at 72 dots per inch gives one pixel per point, which lets the two images be
    // compared pixel by pixel. The sizes have to agree before any pixel is read.
    ASSERT_EQ(drawn.size(), QSize(2000, 10));
    QImage expected(2000, 10, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        drawLine(painter);
    }
    for (int x = 1; x < 2000; x += 9) {
        // With x starting at 1 and stepping by 9, the offsets hit points 1, 3 and 5 of the
        // pattern, inside the dash of 6, and point 8, inside the gap. Dash ends, which the two
        // rasterisers may smooth differently, are not sampled. The last step starts at 1999, so
        // its offsets are clamped to the final pixel.
        for (int inside : { 0, 2, 4, 7 }) {
            const int at = std::min(x + inside, 1999);
            EXPECT_EQ(qRed(drawn.pixel(at, 5)) < 128, qRed(expected.pixel(at, 5)) < 128) << "at " << at;
        }
    }
}

// The part of a drawn rect left to the body beside 200 points of header columns.
struct BodyRectCase {
    const char* name;
    Policy policy;
    // Relative to the content origin.
    double minX;
    double width;
    // Relative to the content origin; none for the null rect.
    std::optional<std::pair<double, double>> body;
};

class BodyRect : public testing::TestWithParam<BodyRectCase> { };

TEST_P(BodyRect, LeavesTheHeaderColumnsOut)
{
    const BodyRectCase& c = GetParam();
    const auto layout = drawnLayout([](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            theme.documentStyle.toplevelSectionHeaderStyle = ToplevelSectionHeaderStyle::headerOnLeft;
            theme.documentStyle.leftHeaderWidths = { 97, 97 };
        });
        m.addOrReplace(titledSection("Outer"));
        m.addOrReplace(titledSection("Inner", QStringLiteral("Outer")));
        m.addOrReplace(titledEvent("a", 2, 20, QStringLiteral("Inner")));
    });
    // Native header columns start at x = 0, far left of the content: rects there are measured from x = 100.
    const double origin = c.policy == Policy::drawNative ? 100.0 : layout->contentOriginX();
    const QuartzDocumentRenderer renderer(layout, std::nullopt, { ContentToDisplay::everything }, c.policy,
        nullptr, nullptr, false, Mode::fixedBackground(red), {}, nullptr, false);
    // The expected rects are worked out for columns of exactly 200 points. The two widths in the
    // theme add up to only 194, so the total is checked before anything is derived from it.
    ASSERT_DOUBLE_EQ(renderer.leftPanelColumnLayout.totalWidth(), 200);
    // The columns are taken from the rect's own left edge under drawInRect and from x = 0 to 200
    // under drawNative. In rect: -300 with width 500 loses 200 and leaves -100 with width 300, but
    // a start at 10, right of the origin, loses nothing. Native: an offset of -50 spans 50 to 550,
    // so the body begins at 200, which is 100 from the origin, and is 350 wide.
    const Rect body = renderer.bodyRect(Rect(origin + c.minX, 5, c.width, 50));
    if (!c.body) {
        // When the columns take up the whole rect the result is a null rect, not an empty strip at
        // the edge.
        EXPECT_TRUE(body.isNull());
        return;
    }
    EXPECT_DOUBLE_EQ(body.minX(), origin + c.body->first);
    EXPECT_DOUBLE_EQ(body.width(), c.body->second);
    EXPECT_EQ(body.minY(), 5);
    EXPECT_EQ(body.height(), 50);
}

INSTANTIATE_TEST_SUITE_P(Cases, BodyRect,
    testing::Values(BodyRectCase { "omitKeepsTheRect", Policy::omit, -300, 500, std::pair { -300.0, 500.0 } },
        BodyRectCase {
            "inRectColumnsAtTheLeftEdge", Policy::drawInRect, -300, 500, std::pair { -100.0, 300.0 } },
        BodyRectCase { "inRectTooNarrowForABody", Policy::drawInRect, -300, 150, std::nullopt },
        BodyRectCase {
            "inRectRightOfTheOriginHasNoColumns", Policy::drawInRect, 10, 100, std::pair { 10.0, 100.0 } },
        BodyRectCase { "nativeWhollyInTheColumns", Policy::drawNative, -100, 150, std::nullopt },
        BodyRectCase { "nativeColumnsFromZero", Policy::drawNative, -50, 500, std::pair { 100.0, 350.0 } }),
    [](const auto& info) { return std::string(info.param.name); });

QList<QString> idsOf(const QList<PositionedEvent>& events)
{
    QList<QString> ids;
    for (const PositionedEvent& event : events)
        ids.append(event.positionableEvent.id.rawValue());
    return ids;
}

TEST(EventDrawingOrder, SpansFirstThenUnselectedThenLeftToRight)
{
    // The events are added in an order that matches neither expected list, so an order that merely
    // followed insertion would not pass.
    const auto layout = drawnLayout([](TimelineDocument::Mutation& m) {
        m.addOrReplace(titledEvent("point", 3, 3));
        m.addOrReplace(titledEvent("spanLate", 5, 12));
        m.addOrReplace(titledEvent("spanEarly", 2, 9));
        m.addOrReplace(titledEvent("selectedSpan", 1, 4));
    });
    Selection selection;
    selection.select(Selection::SelectedItem::event(EventID("selectedSpan")));
    const Rect all = layout->contentRect().insetBy(-50, -50);
    // Being a span ranks above being unselected, and that ranks above position. The selected span
    // starts first of all yet moves behind the other spans, while the point still comes after it.
    // Without a selection the same spans run by their start: 1, 2, 5.
    EXPECT_EQ(
        idsOf(makeRenderer(layout, Mode::fixedBackground(red), &selection).visibleEventsInDrawingOrder(all)),
        (QList<QString> { "spanEarly", "spanLate", "selectedSpan", "point" }));
    EXPECT_EQ(idsOf(makeRenderer(layout).visibleEventsInDrawingOrder(all)),
        (QList<QString> { "selectedSpan", "spanEarly", "spanLate", "point" }));
}

TEST(EventDrawingOrder, AnEventCountsWhenOnlyItsTitleReachesTheRect)
{
    const auto layout = drawnLayout([](TimelineDocument::Mutation& m) {
        Event event = titledEvent("wide", 2, 3);
        event.title = pinnedTitle("A title much wider than its one-day span");
        m.addOrReplace(event);
    });
    const PositionedEvent placed = *layout->positionedEvent(EventID("wide"));
    // Makes sure that the title really sticks out, by more than 60 points past the one-day span.
    // Otherwise the next rect would not lie over the title and the check would prove nothing.
    ASSERT_GT(placed.intersectionBounds().maxX(), placed.timeBounds.maxX() + 60);
    // Both test rects stand off by an extra half span height, so that bounds widened by that much
    // around the graphic would not bring it into reach. The first rect can then be met only by the
    // title, and the second, a point further than the title's end, by nothing.
    const double half = layout->document().theme().documentStyle.eventSpanHeight / 2;
    const Rect beyondGraphic(placed.timeBounds.maxX() + half + 30, placed.timeBounds.minY(), 10, 10);
    EXPECT_EQ(makeRenderer(layout).visibleEventsInDrawingOrder(beyondGraphic).size(), 1);
    const Rect beyondTitle(placed.intersectionBounds().maxX() + half + 1, placed.timeBounds.minY(), 10, 10);
    EXPECT_TRUE(makeRenderer(layout).visibleEventsInDrawingOrder(beyondTitle).isEmpty());
}

std::shared_ptr<Layout> linkedLayout()
{
    return drawnLayout([](TimelineDocument::Mutation& m) {
        Event event = titledEvent("linked", 2, 9);
        event.title.setLink(QUrl("https://example.com/a"));
        m.addOrReplace(event);
    });
}

// The pixels are of no interest here; the image merely gives the painter a device. What matters is
// that the whole content rect is asked for, so the linked event is visited even though it need not
// fit in 64 by 64 pixels.
void drawBodyOnce(const QuartzDocumentRenderer& renderer, const Layout& layout)
{
    QImage image(64, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    renderer.drawBody(layout.contentRect(), painter);
}

TEST(EventLinks, DrawingTwiceKeepsOneSetOfRegions)
{
    const auto layout = linkedLayout();
    const auto map = std::make_shared<ActiveRegionMap>();
    const QuartzDocumentRenderer renderer = makeRenderer(layout, Mode::fixedBackground(red), nullptr, map);
    drawBodyOnce(renderer, *layout);
    ASSERT_EQ(map->regions.size(), 1u);
    drawBodyOnce(renderer, *layout);
    // The second drawing used the same renderer and the same map, so a renderer that only appended
    // its regions would leave two. The count is asserted before the first region is read.
    ASSERT_EQ(map->regions.size(), 1u);
    EXPECT_EQ(map->regions[0].action.url, QUrl("https://example.com/a"));
    EXPECT_EQ(map->regions[0].ownedBy, OpaqueDocumentElementID(EventID("linked")));
    const PositionedEvent placed = *layout->positionedEvent(EventID("linked"));
    // The link covers the title's text, not the whole event; the one point on each side allows for
    // rounding.
    EXPECT_TRUE(placed.textFrame->frame.insetBy(-1, -1).contains(map->regions[0].frame));
}

// The PDF of the layout's body drawn by a renderer that asks for PDF links.
QByteArray bodyPDF(const std::shared_ptr<Layout>& layout, std::shared_ptr<ActiveRegionMap> map)
{
    QByteArray data;
    QBuffer buffer(&data);
    // The inner block ends the painter and then the writer, in reverse order of declaration,
    // before the data is returned. The PDF is complete only once both are done.
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.translate(-layout->contentOriginX(), 0);
        const QuartzDocumentRenderer renderer(layout, std::nullopt, { ContentToDisplay::everything },
            Policy::omit, nullptr, std::move(map), true, Mode::fixedBackground(red), {}, nullptr, false);
        renderer.drawBody(layout->contentRect(), painter);
    }
    return data;
}

TEST(EventLinks, PDFLinksNeedARegionMap)
{
    const auto layout = linkedLayout();
    // The renderer is told to write PDF links both times, so the map alone makes the difference:
    // with none the flag has no effect, and with an empty one the title's link is written once.
    // Annotations are not part of the compressed page content, so the raw bytes can be searched.
    EXPECT_EQ(bodyPDF(layout, nullptr).count("/Subtype /Link"), 0);
    EXPECT_EQ(bodyPDF(layout, std::make_shared<ActiveRegionMap>()).count("/Subtype /Link"), 1);
}

} // namespace
} // namespace vellumark::test

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

TEST(UpperLeftCorner, BordersOfStyleNoneAreHalfPointSolidLinesAndTheMiddleOneIsLeftOut)
{
    const auto layout = drawnLayout([](TimelineDocument::Mutation& m) {
        m.updateTheme([](DocumentTheme& theme) {
            DocumentStyle::TimelineHeaderStyle& header = theme.documentStyle.timelineHeader;
            header.horizontalBorders = { TimeIndexHorizontalLineStyle::top,
                TimeIndexHorizontalLineStyle::middle, TimeIndexHorizontalLineStyle::bottom };
            header.horizontalBorderStyle = GridlineStyle::none();
        });
        m.addOrReplace(titledEvent("a", 2, 20));
    });
    const TimeLayout& time = layout->time();
    ASSERT_EQ(time.horizontalBorders().size(), 3);
    const double fit = time.fitHeight();
    constexpr int scale = 4;
    QImage image(40 * scale, int(std::ceil(fit + 2)) * scale, QImage::Format_RGB32);
    // Black, so that a spot the corner's white background fails to cover would read as ink and
    // break the check for 255 below.
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        // The index lies above y = 0, from -fit up to 0. Moving it down by fit + 1 leaves a margin
        // of one point above the top border and one below the bottom border.
        painter.translate(0, fit + 1);
        makeRenderer(layout, Mode::fixedBackground(Color::sRGB(1, 1, 1)))
            .drawUpperLeftCorner(Rect(0, -fit - 1, 40, fit + 2), painter);
    }
    // Repeats the painter's shift and scale: a border at y = 0 lands on row (fit + 1) * 4, or just
    // above that when the product is not whole.
    const auto rowAt = [&](double y) { return int(std::floor((y + fit + 1) * scale)); };
    for (const TimeLayout::HorizontalBorder& border : time.horizontalBorders()) {
        const int row = rowAt(border.y);
        const bool drawn = border.which != TimeIndexHorizontalLineStyle::middle;
        // A half-point line covers two rows at four pixels per point, the one above its centre and the one
        // below.
        EXPECT_EQ(qRed(image.pixel(20, row)) < 200, drawn) << int(border.which);
        EXPECT_EQ(qRed(image.pixel(20, row - 1)) < 200, drawn) << int(border.which);
        // One row past the lower half of the line must be pure background, so a border thicker
        // than half a point fails here while a missing one fails above.
        EXPECT_EQ(qRed(image.pixel(20, row + 2)), 255) << int(border.which);
    }
}

} // namespace
} // namespace vellumark::test

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

TEST(CollapsedIndexRow, APartialRedrawFromInsideTheStripFillsOnlyDownToItsBottom)
{
    // At a few points per month the rows below the years lose their labels and collapse into a strip.
    const auto layout = drawnLayout(
        [](TimelineDocument::Mutation& m) {
            m.updateTheme([](DocumentTheme& theme) {
                // Only the top border is kept, so that no gridline can be mistaken for the strip's
                // fill at the places sampled below.
                theme.documentStyle.timelineHeader.horizontalBorders = { TimeIndexHorizontalLineStyle::top };
            });
            m.addOrReplace(titledEvent("a", 2, 20));
        },
        2);
    const TimeLayout& time = layout->time();
    ASSERT_FALSE(time.collapsedHeadingRows().isEmpty());
    const CollapsedTimeIndexRow strip = time.collapsedHeadingRows().first();
    const double fit = time.fitHeight();
    constexpr int scale = 4;
    constexpr double width = 40;
    const double x0 = time.absoluteXRange().lowerBound;
    QImage image(int(width) * scale, int(std::ceil(fit + 4)) * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.translate(-x0, fit + 1);
        // The redraw starts a point below the strip's top.
        const double dirtyTop = strip.topY() + 1;
        makeRenderer(layout, Mode::fixedBackground(Color::sRGB(1, 1, 1)))
            .drawTimeIndex(Rect(x0, dirtyTop, width, -dirtyTop), painter);
    }
    // Looks halfway across the image, with the painter's shift and scale applied to y. The
    // background and the image are both white, so any other colour there has been drawn by the
    // index.
    const auto pixelAt
        = [&](double y) { return image.pixel(int(width) * scale / 2, int((y + fit + 1) * scale)); };
    EXPECT_NE(qRed(pixelAt(strip.bottomY - 0.4)), 255) << "the strip itself is filled";
    // What lies below the strip is not the strip's: the fill must not reach it.
    EXPECT_EQ(pixelAt(strip.bottomY + 0.4), qRgb(255, 255, 255));
}

} // namespace
} // namespace vellumark::test

namespace vellumark::test {
namespace VELLUMARK_FILE_SCOPE {

// Where a label lies against the left edge that cuts the index.
enum class AtTheEdge { movedRightOfIt, leftOut, asItWas };

struct LeadingEdgeCase {
    // Free text with spaces, printed by PrintTo when a case fails; the suite's name generator is
    // PrintedName instead of the plain name.
    const char* name;
    double pointsPerMonth;
    // Picks a label by its cell (lo, hi) and width, and the edge for it.
    std::function<bool(double lo, double hi, double w)> picks;
    std::function<double(double lo, double hi, double w)> edge;
    AtTheEdge expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LeadingEdgeCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const LeadingEdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

struct Ink {
    double from = 0;
    double to = 0;
};

// The drawn label's extent in the band of its row, in layout x; none when
// nothing dark is drawn there.
std::optional<Ink> inkOfLabel(const std::shared_ptr<Layout>& layout, const TimeLayout::PositionedLabel& label,
    double from, double to, std::optional<double> edge)
{
    constexpr int scale = 4;
    const Rect& bounds = label.textLine.bounds;
    const double top = label.y + bounds.minY();
    const double height = bounds.height();
    // Only the band of the label's row between from and to is drawn, at four pixels per point, so
    // positions are exact to a quarter of a point. The rect must not be empty: from has to lie
    // left of to.
    QImage image(int(std::ceil(to - from)) * scale, int(std::ceil(height)) * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(scale, scale);
        painter.translate(-from, -top);
        QuartzDocumentRenderer renderer(layout, std::nullopt, { ContentToDisplay::allDateLabels },
            Policy::omit, nullptr, nullptr, false, Mode::fixedBackground(Color::sRGB(1, 1, 1)), {}, nullptr,
            false);
        // Set after construction and before drawing. With nullopt nothing cuts the index, which
        // gives the label's natural place.
        renderer.timeIndexLeadingEdge = edge;
        renderer.drawTimeIndex(Rect(from, top, to - from, height), painter);
    }
    std::optional<Ink> ink;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                const double at = from + double(x) / scale;
                // Columns are scanned from left to right, so the first dark one fixes the start
                // and each later one moves the end. One dark pixel settles a column; gaps between
                // letters are spanned, not treated as ends.
                ink = ink ? Ink { ink->from, at } : Ink { at, at };
                break;
            }
        }
    }
    return ink;
}

class TimeIndexLeadingEdge : public ::testing::TestWithParam<LeadingEdgeCase> { };

TEST_P(TimeIndexLeadingEdge, LabelsAreDrawnWholeOrNotAtAll)
{
    const LeadingEdgeCase& c = GetParam();
    const auto layout = drawnLayout(
        [](TimelineDocument::Mutation& m) { m.addOrReplace(titledEvent("a", 2, 20)); }, c.pointsPerMonth);
    const TimeLayout& time = layout->time();
    // Labels keep their cells as fractions of the time scale; multiplied by its length in points
    // they become the layout x that the renderer draws in.
    const double s = time.timeScalePoints();
    const auto found = std::find_if(time.labels().cbegin(), time.labels().cend(), [&](const auto& label) {
        return !label.text.isEmpty()
            && c.picks(s * label.normalizedXRange.lowerBound, s * label.normalizedXRange.upperBound,
                label.textLine.bounds.width());
    });
    ASSERT_NE(found, time.labels().cend()) << "no label of that kind at this scale";
    const double lo = s * found->normalizedXRange.lowerBound;
    const double hi = s * found->normalizedXRange.upperBound;
    const double edge = c.edge(lo, hi, found->textLine.bounds.width());

    const std::optional<Ink> natural = inkOfLabel(layout, *found, lo, hi, std::nullopt);
    // Shows that the label can be drawn at all. Without this, a label that never leaves ink would
    // pass the case that expects none.
    ASSERT_TRUE(natural);
    const std::optional<Ink> drawn = inkOfLabel(layout, *found, edge, hi, edge);
    switch (c.expected) {
    case AtTheEdge::movedRightOfIt:
        ASSERT_TRUE(drawn);
        // The moved label keeps the same distance from the edge as it had from the start of its
        // cell, and its width is unchanged, so it was shifted as a whole and not clipped.
        EXPECT_NEAR(drawn->from - edge, natural->from - lo, 0.5);
        EXPECT_NEAR(drawn->to - drawn->from, natural->to - natural->from, 0.5);
        break;
    case AtTheEdge::leftOut:
        EXPECT_FALSE(drawn) << "ink from " << drawn->from << " to " << drawn->to;
        break;
    case AtTheEdge::asItWas:
        ASSERT_TRUE(drawn);
        EXPECT_NEAR(drawn->from, natural->from, 0.3);
        EXPECT_NEAR(drawn->to, natural->to, 0.3);
        break;
    }
}

// For a label 20 wide the first two cases need a cell over 80. An edge at lo + 9 leaves more than
// 71, so the label moves; one 13 short of hi leaves too little, so it goes. In the narrow case the
// cell is under 1.8 * w + 8 and the edge at lo + 3 + 0.8 * w, leaving less than w + 5, which is
// still not enough with the margins a label needs. An edge at lo + 1 lies before the text begins,
// so nothing changes.
INSTANTIATE_TEST_SUITE_P(Cases, TimeIndexLeadingEdge,
    ::testing::Values(
        LeadingEdgeCase { "a label cut near its start moves right of the edge", 600,
            [](double lo, double hi, double w) { return hi - lo > 3 * w + 20; },
            [](double lo, double, double w) { return lo + 3 + w * 0.3; }, AtTheEdge::movedRightOfIt },
        LeadingEdgeCase { "a label whose cell has no room right of the edge is left out", 600,
            [](double lo, double hi, double w) { return hi - lo > 3 * w + 20; },
            [](double, double hi, double w) { return hi - 3 - w * 0.5; }, AtTheEdge::leftOut },
        LeadingEdgeCase { "a narrow cell cut in its label leaves it out", 40,
            [](double lo, double hi, double w) { return w > 4 && hi - lo >= w + 6 && hi - lo < 1.8 * w + 8; },
            [](double lo, double, double w) { return lo + 3 + w * 0.8; }, AtTheEdge::leftOut },
        LeadingEdgeCase { "a label right of the edge stays where it is", 600,
            [](double lo, double hi, double w) { return hi - lo > 3 * w + 20; },
            [](double lo, double, double) { return lo + 1; }, AtTheEdge::asItWas }),
    PrintedName {});

} // namespace VELLUMARK_FILE_SCOPE
} // namespace vellumark::test
