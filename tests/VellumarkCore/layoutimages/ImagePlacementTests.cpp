/*
 * Checks where an image attached to an event is drawn, how a list of placed images is searched,
 * and how dragging a corner resizes a frame. Placement starts from the helpers: events() supplies
 * one span and one point, imageOn() an image anchored to one of them, and placeImage() combines
 * both with a theme. The resizing and corner checks need no events and work on plain rectangles.
 * The y axis points down throughout.
 */
#include <VellumarkCore/layout/images/ImagePlacement.h>
#include <VellumarkCore/layout/images/ImageResizeHandle.h>
#include <VellumarkCore/theme/DocumentTheme.h>

#include <ReZerereImages/PlaceholderImage.h>

#include "support/GeometryPrinting.h"

#include <gtest/gtest.h>

#include <ostream>

#include <numbers>

namespace vellumark {

namespace VELLUMARK_FILE_SCOPE {

using Position = EmbeddedObject::PositionInEvent;

std::shared_ptr<const BitmapImage> bitmap100x50()
{
    QImage pixels(100, 50, QImage::Format_ARGB32);
    // A QImage built from a size has undefined pixels until it is filled.
    pixels.fill(Qt::red);
    return std::make_shared<const BitmapImage>(
        ImageID(QStringLiteral("test.png"), false), pixels, ImageOrientation::up);
}

// A span with the box (100, 0, 200, 40) and a point with the box (50, 10, 20, 20).
PositionedEventMap events()
{
    PositionedEventMap map;
    PositionedEvent span;
    span.positionableEvent = PositionableEvent(DocumentElementID<Event>(QStringLiteral("S")),
        RichText::empty(), DateValue(2020, 1, 1), DateValue(2020, 2, 1), false);
    span.timeBounds = Rect(100, 0, 200, 40);
    map.insertOrAssign(span);
    PositionedEvent point;
    // Equal dates make this a point; the span above ends a month after its start.
    point.positionableEvent = PositionableEvent(DocumentElementID<Event>(QStringLiteral("P")),
        RichText::empty(), DateValue(2020, 1, 1), DateValue(2020, 1, 1), false);
    point.timeBounds = Rect(50, 10, 20, 20);
    map.insertOrAssign(point);
    return map;
}

EmbeddedObject imageOn(const QString& event, Position position, Point offset)
{
    EmbeddedObject embed;
    // The id is fixed, so a test that needs two images has to rename one of them afterwards.
    embed.id = DocumentElementID<EmbeddedObject>(QStringLiteral("O1"));
    embed.anchor = { DocumentElementID<Event>(event), position };
    embed.offsetFromAnchor = offset;
    // Only the width is given; the height follows from the bitmap's proportions, 40 * 50 / 100 =
    // 20.
    embed.width = 40;
    embed.image = bitmap100x50();
    return embed;
}

struct PlacementCase {
    const char* name;
    const char* event;
    Position position;
    // Distance from the anchor to the frame's top left corner: anchor (60, 20) and offset (10, 30)
    // put the frame at (70, 50).
    Point offset;
    bool withAnchorLine;
    Point anchor;
    Rect rect;
    Rect rectIncludingAnchorLine;
    // Where the line from the anchor to the frame's centre crosses the frame's edge; empty if the
    // anchor lies inside the frame. It is expected whether or not the theme draws the line.
    std::optional<Point> border;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImagePlacement : public testing::TestWithParam<PlacementCase> { };

TEST_P(ImagePlacement, FrameAnchorAndLine)
{
    const PlacementCase& c = GetParam();
    DocumentTheme theme;
    // A line width of 2 adds half of it around the anchor. In the span start case the anchor is at
    // y 20 and the frame ends at y 80, so the combined rectangle runs from 19 to 80 and is 61
    // high.
    if (c.withAnchorLine)
        theme.defaultImageStyle.anchorLineStyle = GridlineStyle::solid(2);
    const std::optional<PositionedImage> placed
        = placeImage(imageOn(QString::fromUtf8(c.event), c.position, c.offset), theme, events());
    // Stops here if nothing was placed, because the checks below dereference the optional.
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->anchorPoint, c.anchor);
    EXPECT_EQ(placed->rect, c.rect);
    EXPECT_EQ(placed->rectIncludingAnchorLine, c.rectIncludingAnchorLine);
    EXPECT_EQ(placed->anchorLineBorderIntersection, c.border);
    EXPECT_EQ(placed->id().rawValue(), QStringLiteral("O1"));
}

// A 100 x 50 bitmap drawn 40 wide is 40 x 20.
INSTANTIATE_TEST_SUITE_P(Images, ImagePlacement,
    testing::Values(PlacementCase { "point_start_is_centre", "P", Position::start, { 10, 30 }, false,
                        { 60, 20 }, Rect(70, 50, 40, 20), Rect(70, 50, 40, 20), Point { 82.5, 50 } },
        PlacementCase { "point_end_is_centre_too", "P", Position::end, { 10, 30 }, false, { 60, 20 },
            Rect(70, 50, 40, 20), Rect(70, 50, 40, 20), Point { 82.5, 50 } },
        PlacementCase { "span_start_with_line_above", "S", Position::start, { -20, 40 }, true, { 100, 20 },
            Rect(80, 60, 40, 20), Rect(80, 19, 40, 61), Point { 100, 60 } },
        PlacementCase { "span_midpoint_straight_below", "S", Position::midpoint, { -20, -40 }, false,
            { 200, 20 }, Rect(180, -20, 40, 20), Rect(180, -20, 40, 20), Point { 200, 0 } },
        PlacementCase { "span_end_to_the_left", "S", Position::end, { 20, -10 }, false, { 300, 20 },
            Rect(320, 10, 40, 20), Rect(320, 10, 40, 20), Point { 320, 20 } },
        PlacementCase { "anchor_inside_frame_has_no_line", "S", Position::end, { -10, -5 }, true, { 300, 20 },
            Rect(290, 15, 40, 20), Rect(290, 15, 40, 20), std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

// Both reasons for an empty result: the anchor names an event that is not among the positioned
// ones, or the image is a placeholder and has no pixels to draw. The second image uses the
// existing span, so the placeholder alone accounts for its refusal.
TEST(Images, NotPlacedWithoutItsEventOrWithoutBitmap)
{
    const DocumentTheme theme;
    EXPECT_FALSE(placeImage(imageOn(QStringLiteral("filtered"), Position::start, {}), theme, events()));
    EmbeddedObject placeholder = imageOn(QStringLiteral("S"), Position::start, {});
    placeholder.image = std::make_shared<const PlaceholderImage>(ImageID(QStringLiteral("gone.png"), false));
    EXPECT_FALSE(placeImage(placeholder, theme, events()));
}

TEST(Images, QueriesByIdentifierAndRectangle)
{
    // The far frame is (800, 20, 40, 20) with its anchor at (300, 20); the near one is (60, 20,
    // 40, 20). The small query rectangle, x 290 to 310, therefore meets the far image through its
    // anchor and misses the near one.
    const DocumentTheme theme;
    const PositionedImage far
        = *placeImage(imageOn(QStringLiteral("S"), Position::end, { 500, 0 }), theme, events());
    PositionedImage near
        = *placeImage(imageOn(QStringLiteral("P"), Position::start, { 0, 0 }), theme, events());
    near.embed.id = DocumentElementID<EmbeddedObject>(QStringLiteral("O2"));
    const QList<PositionedImage> images { far, near };

    // The far image's frame lies outside, but its anchor point inside.
    const QList<PositionedImage> found = imagesInRect(images, Rect(290, 10, 20, 20));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().id().rawValue(), QStringLiteral("O1"));
    EXPECT_EQ(imagesInRect(images, Rect(0, 0, 1000, 100)).size(), 2);
    EXPECT_TRUE(imagesInRect(images, Rect(0, 500, 10, 10)).isEmpty());

    EXPECT_EQ(
        positionedImage(images, DocumentElementID<EmbeddedObject>(QStringLiteral("O2")))->rect, near.rect);
    EXPECT_FALSE(positionedImage(images, DocumentElementID<EmbeddedObject>(QStringLiteral("O3"))));
}

struct ResizeCase {
    const char* name;
    ImageResizeHandle handle;
    Rect rect;
    Point to;
    Rect expected;
};

void PrintTo(const ResizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImagePlacementResize : public testing::TestWithParam<ResizeCase> { };

TEST_P(ImagePlacementResize, KeepsAspectAndOppositeCorner)
{
    const ResizeCase& c = GetParam();
    EXPECT_EQ(resizedRect(c.handle, c.rect, c.to), c.expected);
}

using H = ImageResizeHandle;
// The corner opposite the handle stays fixed, and the larger of the two scales wins so that the
// frame reaches the pointer. For sw the fixed corner is (40, 0): the pointer (30, 60) asks for
// width 10, a scale of 0.25, and height 60, a scale of 3, which gives 120 x 60 starting at x -80.
// A pointer beyond the fixed corner, or a frame without height, leaves the rectangle as it was.
INSTANTIATE_TEST_SUITE_P(Images, ImagePlacementResize,
    testing::Values(
        ResizeCase { "se_grows_to_reach_point", H::se, Rect(0, 0, 40, 20), { 100, 10 }, Rect(0, 0, 100, 50) },
        ResizeCase {
            "se_past_opposite_corner_unchanged", H::se, Rect(0, 0, 40, 20), { -5, 10 }, Rect(0, 0, 40, 20) },
        ResizeCase { "nw_grows_up_and_left", H::nw, Rect(0, 0, 40, 20), { -40, -5 }, Rect(-40, -20, 80, 40) },
        ResizeCase { "ne_shrinks", H::ne, Rect(0, 0, 40, 20), { 10, 15 }, Rect(0, 15, 10, 5) },
        ResizeCase { "sw_taller_than_wide", H::sw, Rect(0, 0, 40, 20), { 30, 60 }, Rect(-80, 0, 120, 60) },
        ResizeCase {
            "zero_height_never_resizes", H::se, Rect(0, 0, 40, 0), { 100, 100 }, Rect(0, 0, 40, 0) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageResizeHandles, CornersOppositesAndArcs)
{
    const Rect r(10, 20, 40, 30);
    EXPECT_EQ(point(H::nw, r), (Point { 10, 20 }));
    EXPECT_EQ(point(H::ne, r), (Point { 50, 20 }));
    EXPECT_EQ(point(H::se, r), (Point { 50, 50 }));
    EXPECT_EQ(point(H::sw, r), (Point { 10, 50 }));
    // Taking the opposite twice has to lead back to the same corner; the two checks after the loop
    // pin the actual pairs.
    for (H handle : allImageResizeHandles)
        EXPECT_EQ(opposite(opposite(handle)), handle);
    EXPECT_EQ(opposite(H::nw), H::se);
    EXPECT_EQ(opposite(H::ne), H::sw);
    constexpr double pi = std::numbers::pi;
    // Each arc is a quarter turn, with angles growing clockwise on screen since y points down. The
    // ne arc ends at 0.0 and not at 2 * pi, so end minus start is negative there.
    EXPECT_EQ(arcAngles(H::nw), std::make_pair(pi, 3 * pi / 2));
    EXPECT_EQ(arcAngles(H::ne), std::make_pair(3 * pi / 2, 0.0));
    EXPECT_EQ(arcAngles(H::se), std::make_pair(0.0, pi / 2));
    EXPECT_EQ(arcAngles(H::sw), std::make_pair(pi / 2, pi));
}

} // namespace
} // namespace vellumark
