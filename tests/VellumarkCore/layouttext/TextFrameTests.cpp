/*
 * Checks what a laid-out frame gives its callers: the regions of its links, the pixels it paints
 * and the origins of its lines, before and after the frame is moved. Framesetter builds the frames
 * from text in a pinned font, so expected positions can be worked out from the metrics of that
 * same font. Painting is judged by drawing into a small grey image and gathering the columns of
 * the changed pixels. The parameterised test at the end repeats the move for rectangles that are
 * null, without area or of negative size.
 */
#include "TextTestSupport.h"

#include "VellumarkCore/layout/text/ActiveRegionMap.h"
#include "VellumarkCore/layout/text/Framesetter.h"
#include "VellumarkCore/layout/text/TextFrame.h"

#include <ReZerere/graphics/BackgroundMap.h>
#include <ReZerere/graphics/ColorUtilities.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using test::dejaVu;
using test::metricsOf;
using Options = Framesetter::Options;
using XAlignment = Framesetter::XAlignment;

const QUrl site(QStringLiteral("https://example.org/site"));

TextFrame frameOf(const RichText& text, const Framesetter::Rect& rect, double xguide, Options options = {})
{
    // EXPECT is used below because gtest's ASSERT macros can only return from void functions. If
    // no frame comes out, the test is marked as failed and goes on with an empty TextFrame.
    const Framesetter framesetter({ text }, XAlignment::min, std::nullopt, options, xguide, rect);
    EXPECT_TRUE(framesetter.textFrame().has_value());
    return framesetter.textFrame().value_or(TextFrame {});
}

TextFrame linkFrame(const AttributeValue& link)
{
    return frameOf(
        test::linkedText(QStringLiteral("see "), QStringLiteral("site"), QStringLiteral(" now"), link),
        { 20, 60, 0, 1000 }, 10);
}

const OpaqueDocumentElementID owner(DocumentElementID<Event>(QStringLiteral("E7")));

TEST(TextFrame, LinkRegionsCoverTheInkOfURLLinksInLayoutCoordinates)
{
    const TextFrame frame = linkFrame(site);
    const std::vector<ActiveRegion> regions = frame.linkRegions(owner);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].action, ActiveRegionAction::externalLink(site));
    EXPECT_EQ(regions[0].ownedBy.rawValue, QStringLiteral("Event(E7)"));

    const QFontMetricsF metrics = metricsOf(dejaVu());
    const Point origin = frame.origin(frame.lines[0]);
    const Rect region = regions[0].frame;
    // The region follows the ink, which need not fill the advance of the word. It is therefore
    // held between the advance of the text before the link and the advance up to the link's end,
    // with half a unit of slack.
    EXPECT_GE(region.minX(), origin.x + metrics.horizontalAdvance(QStringLiteral("see ")) - 0.5);
    EXPECT_LE(region.maxX(), origin.x + metrics.horizontalAdvance(QStringLiteral("see site")) + 0.5);
    // Keeps a mere sliver from passing the two bounds above.
    EXPECT_GT(region.width(), metrics.horizontalAdvance(QStringLiteral("site")) / 2);
    EXPECT_GE(region.minY(), origin.y - metrics.ascent());
    EXPECT_LE(region.maxY(), origin.y + metrics.descent());

    ActiveRegionMap map;
    map.replaceRegions(DocumentElementID<Event>(QStringLiteral("E7")), regions);
    EXPECT_EQ(map.region({ region.midX(), region.midY() })->action.url, site);
    // One unit into the line is still the plain "see ", which belongs to no region.
    EXPECT_FALSE(map.region({ origin.x + 1, region.midY() }).has_value());
}

TEST(TextFrame, LinksGivenAsTextAreNoRegions)
{
    // The attribute holds a string here, not a QUrl. That is enough to set the frame's hyperlink
    // flag, but it gives no region.
    const TextFrame frame = linkFrame(QStringLiteral("https://example.org/site"));
    EXPECT_TRUE(frame.containsAnyHyperlinks);
    EXPECT_TRUE(frame.linkRegions(owner).empty());
}

TEST(TextFrame, FrameWithoutLinksLooksForNone)
{
    TextFrame frame = linkFrame(site);
    // The lines still carry the link, so an empty result shows that linkRegions goes by this flag.
    frame.containsAnyHyperlinks = false;
    EXPECT_TRUE(frame.linkRegions(owner).empty());
}

// Every pixel the painter changed from the background, as columns.
struct Ink {
    // The first ink pixel replaces both start values through min and max. An image without ink
    // keeps INT_MAX and -1, with a count of 0.
    int minX = INT_MAX;
    int maxX = -1;
    int count = 0;
};

Ink inkOf(const QImage& image, const std::function<bool(const QColor&)>& isInk)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (isInk(image.pixelColor(x, y))) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ++ink.count;
            }
    return ink;
}

// Mid grey has a lightness of 128, so white and black text both stand out from it, and the
// lightness limits of 200 and 55 used further down both leave it out.
const QColor paper(128, 128, 128);

QImage drawn(
    const TextFrame& frame, const std::optional<Color>& color, const BackgroundMap& map,
    const TextFrame::Positioning& position = [](const Rect& box) { return box.origin; })
{
    QImage image(300, 80, QImage::Format_ARGB32);
    image.fill(paper);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    frame.draw(painter, color, map, position);
    // Painting has to be finished before the image is handed back; the painter's destructor would
    // run only after the return value is made.
    painter.end();
    return image;
}

bool isNotPaper(const QColor& c)
{
    return c != paper;
}

const QString frameLongTitle = QStringLiteral("A rather long event title");

TEST(TextFrame, ClippedLineDrawsOnlyItsBoxInBothBranches)
{
    const TextFrame frame
        = frameOf(RichText::fromMultilineString(frameLongTitle, dejaVu(16)), { 0, 60, 10, 40 }, 10);
    // The box is cut to the span from 10 to 40 given to the layout, far less than the title needs,
    // so there is something to clip.
    ASSERT_DOUBLE_EQ(frame.lines[0].line.bounds.width(), 30);
    const BackgroundMap white(SharedColors::white, Rect(0, 0, 300, 80));

    // The first pass draws in a given colour, the second leaves the colour to the background map.
    // Both have to clip.
    for (const std::optional<Color>& color :
        { std::optional<Color>(SharedColors::black), std::optional<Color>() }) {
        const Ink ink = inkOf(drawn(frame, color, white), isNotPaper);
        // With no ink at all, minX would stay INT_MAX and maxX -1, and the two bounds below would
        // hold for a blank image.
        EXPECT_GT(ink.count, 20);
        EXPECT_GE(ink.minX, 10);
        EXPECT_LT(ink.maxX, 40);
    }
}

TEST(TextFrame, PositionFunctionPlacesEachBox)
{
    const TextFrame frame
        = frameOf(RichText::fromMultilineString(QStringLiteral("Moved"), dejaVu(16)), { 0, 60, 0, 1000 }, 10);
    const Ink ink = inkOf(drawn(frame, SharedColors::black, BackgroundMap(),
                              [](const Rect& box) {
                                  // The box starts at the guide, x = 10, so its ink has to begin
                                  // at 110 or later.
                                  return Point { box.minX() + 100, box.minY() };
                              }),
        isNotPaper);
    EXPECT_GE(ink.minX, 110);
    EXPECT_LT(ink.maxX, 110 + frame.frame.width() + 1);
}

TEST(TextFrame, WithoutColourNothingIsDrawnWhereTheMapHasNoRegion)
{
    const TextFrame frame = frameOf(
        RichText::fromMultilineString(QStringLiteral("Hidden"), dejaVu(16)), { 0, 60, 0, 1000 }, 10);
    // The only region spans x from 200 to 250, while the word starts at 10 and ends well before
    // it.
    const BackgroundMap elsewhere(SharedColors::white, Rect(200, 0, 50, 80));
    EXPECT_EQ(inkOf(drawn(frame, std::nullopt, elsewhere), isNotPaper).count, 0);
}

TEST(TextFrame, WithoutColourEachBackgroundRegionGetsItsOwnLegibleColour)
{
    const TextFrame frame = frameOf(
        RichText::fromMultilineString(QStringLiteral("MMMMMMMMMMMM"), dejaVu(20)), { 0, 60, 0, 1000 }, 10);
    const double border = frame.frame.midX();
    BackgroundMap map(SharedColors::white, Rect(0, 0, 300, 80));
    // Black is laid over the left half of the text only, so the right half keeps the white
    // background and one line needs two colours.
    map.addRect(Rect(0, 0, border, 80), SharedColors::black);
    const QImage image = drawn(frame, std::nullopt, map);

    const Ink white = inkOf(image, [](const QColor& c) { return c.lightness() > 200; });
    const Ink black = inkOf(image, [](const QColor& c) { return c.lightness() < 55; });
    EXPECT_GT(white.count, 20);
    EXPECT_GT(black.count, 20);
    // Each colour has to reach at least 20 pixels into its own half, and may cross the border by
    // one pixel at most, as the border need not fall on a whole column.
    EXPECT_LT(white.minX, border - 20);
    EXPECT_LE(white.maxX, border + 1);
    EXPECT_GE(black.minX, border - 1);
    EXPECT_GT(black.maxX, border + 20);
}

TEST(TextFrame, MovedFrameDrawsAndLinksItsLinesWhereItWent)
{
    const TextFrame frame = linkFrame(site);
    TextFrame moved = frame;
    moved.moveBy(30, -12);

    EXPECT_EQ(moved.frame, frame.frame.offsetBy(30, -12));
    ASSERT_EQ(moved.lines.size(), frame.lines.size());
    for (std::size_t i = 0; i < frame.lines.size(); ++i) {
        const Point before = frame.origin(frame.lines[i]);
        EXPECT_EQ(moved.origin(moved.lines[i]), Point(before.x + 30, before.y - 12)) << "line " << i;
    }
    const std::vector<ActiveRegion> regions = frame.linkRegions(owner);
    const std::vector<ActiveRegion> movedRegions = moved.linkRegions(owner);
    ASSERT_EQ(regions.size(), 1u);
    ASSERT_EQ(movedRegions.size(), 1u);
    EXPECT_EQ(movedRegions[0].frame, regions[0].frame.offsetBy(30, -12));

    const QImage image = drawn(frame, SharedColors::black, BackgroundMap());
    const QImage movedImage = drawn(moved, SharedColors::black, BackgroundMap());
    // Two blank images would also compare equal below.
    EXPECT_GT(inkOf(image, isNotPaper).count, 20);
    // A pixel at (x, y) must turn up at (x + 30, y - 12). The two cut-outs line up such pixels and
    // leave out the margins that have no partner: 300 - 30 = 270 columns and 80 - 12 = 68 rows.
    EXPECT_EQ(movedImage.copy(30, 0, 270, 68), image.copy(0, 12, 270, 68));
}

// Frames without a rectangle, or without area, keep their lines where they
// were and move them with the frame.
struct RectangleCase {
    const char* name;
    Rect frame;
};

class TextFrameRectangle : public testing::TestWithParam<RectangleCase> { };

TEST_P(TextFrameRectangle, LinesMoveWithTheFrame)
{
    const TextFrame set = linkFrame(site);
    ASSERT_FALSE(set.lines.empty());
    std::vector<Point> origins;
    for (const TextFrame::PlacedLine& placed : set.lines)
        origins.push_back(set.origin(placed));

    // The same lines at the same places in a frame with the case's rectangle.
    TextFrame frame = set;
    // Changing the rectangle alone may change where the stored offsets lead, so the loop below
    // works them out again.
    frame.frame = GetParam().frame;
    for (std::size_t i = 0; i < frame.lines.size(); ++i) {
        // A line with offset (0, 0) shows the point that offsets are counted from. If that were
        // (5, 7) and the line stood at (10, 40), its offset would become (5, 33).
        const Point base = frame.origin({ Point(0, 0), TextLine() });
        frame.lines[i].offset = Point(origins[i].x - base.x, origins[i].y - base.y);
    }
    // The offsets come from a subtraction that origin has to undo, so tiny rounding differences
    // are allowed.
    const auto expectAt = [](const Point& got, const Point& want, std::size_t line) {
        EXPECT_NEAR(got.x, want.x, 1e-9) << "line " << line;
        EXPECT_NEAR(got.y, want.y, 1e-9) << "line " << line;
    };
    for (std::size_t i = 0; i < frame.lines.size(); ++i)
        expectAt(frame.origin(frame.lines[i]), origins[i], i);

    TextFrame moved = frame;
    moved.moveBy(30, -12);
    EXPECT_EQ(moved.frame, frame.frame.offsetBy(30, -12));
    for (std::size_t i = 0; i < moved.lines.size(); ++i)
        expectAt(moved.origin(moved.lines[i]), Point(origins[i].x + 30, origins[i].y - 12), i);
    const std::vector<ActiveRegion> regions = set.linkRegions(owner);
    const std::vector<ActiveRegion> movedRegions = moved.linkRegions(owner);
    ASSERT_EQ(regions.size(), 1u);
    ASSERT_EQ(movedRegions.size(), 1u);
    // The expected region comes from the untouched frame: the rectangle must have no say in where
    // the links lie, only the lines and the move.
    const Rect region = regions[0].frame.offsetBy(30, -12);
    expectAt(movedRegions[0].frame.origin, region.origin, 0);
    EXPECT_EQ(movedRegions[0].frame.size, region.size);
}

// The case names become part of the test names, where gtest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, TextFrameRectangle,
    testing::Values(RectangleCase { "null", Rect::null() }, RectangleCase { "without_area", Rect(5, 7, 0, 0) },
        RectangleCase { "negative_size", Rect(90, 60, -40, -25) }),
    [](const testing::TestParamInfo<RectangleCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vellumark
