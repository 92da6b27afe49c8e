/*
 * Checks how dragging an image changes its anchor, offset and width, first as pure calculations
 * and then on a live document. The first half calls ImageDragging::moved and
 * ImageDragging::resized on a small fixed scene. The second half builds an ImageDragging around
 * that scene with callbacks that look up events, place images and count posts. There a live step
 * replaces the positioned image and leaves the document alone, whereas a committed step edits the
 * document once and leaves the scene's image as it was.
 */
#include "VellumarkCore/document/DocumentTestSupport.h"

#include "support/LogProbe.h"

#include <VellumarkCore/layout/dragging/ImageDragging.h>
#include <VellumarkCore/layout/images/ImagePlacement.h>

#include <gtest/gtest.h>

#include <string>

namespace vellumark {
namespace VELLUMARK_FILE_SCOPE {

using namespace test;

using Position = EmbeddedObject::PositionInEvent;

// Fills in just the event and its time box; the identifier doubles as the title.
PositionedEvent placedEvent(const QString& id, DateValue start, DateValue end, const Rect& box)
{
    PositionedEvent event;
    event.positionableEvent = PositionableEvent(EventID(id), RichText::fromString(id), start, end, false);
    event.timeBounds = box;
    return event;
}

// Span S1 with its box from x 100 to 300, point P1; image O1 hangs from S1.
struct ImageScene {
    PositionedEventMap events;
    QList<PositionedImage> images;

    // The order of the images matters: O0 sits at index 0 and O1 at index 1, and the tests below
    // reach O1 as images[1].
    ImageScene()
    {
        events.insertOrAssign(
            placedEvent("S1", DateValue(2020, 1, 1), DateValue(2020, 2, 1), Rect(100, 50, 200, 20)));
        events.insertOrAssign(
            placedEvent("P1", DateValue(2020, 3, 1), DateValue(2020, 3, 1), Rect(400, 50, 10, 10)));
        images.append(image("O0", "P1", Rect(450, 50, 20, 20)));
        images.append(image("O1", "S1", Rect(140, 60, 100, 50)));
    }

    // The embed's width is set from the rect so that the two agree; the offset stays at
    // makeObject's default and is not derived from the rect.
    static PositionedImage image(const QString& id, const QString& event, const Rect& rect)
    {
        PositionedImage image;
        image.embed = makeObject(id, event);
        image.embed.width = rect.width();
        image.rect = rect;
        return image;
    }
};

// One move and its outcome. The offset is the image's new top-left corner minus the anchor point,
// which lies at half the height of the event's box. For S1 the anchor y is 60 and the anchor x is
// 100, 200 or 300 for start, midpoint and end. With the centre at (260, 100) the corner is (210,
// 75), the last quarter gives end, and the offset is (-90, 15).
struct MoveCase {
    const char* name;
    const char* image;
    // Where the centre of the dragged image ends up, not its corner.
    Point centre;
    Position position;
    Point offset;
};

class ImageMove : public ::testing::TestWithParam<MoveCase> { };

// A move may change the position within the event and the offset, but must keep the event itself
// and the width. A point event gets the midpoint however far the image goes: P1's box is centred
// at (405, 55), so O0 centred at (0, 55) has its corner at (-10, 45) and an offset of (-415, -10).
TEST_P(ImageMove, AnchorsOnTheNearestPartOfTheEventBox)
{
    const MoveCase& c = GetParam();
    const ImageScene scene;
    const PositionedImage image = *positionedImage(scene.images, EmbeddedObjectID(c.image));
    const EmbeddedObject moved
        = ImageDragging::moved(image, *scene.events.find(image.embed.anchor.event), c.centre);
    EXPECT_EQ(moved.anchor.position, c.position);
    EXPECT_EQ(moved.anchor.event, image.embed.anchor.event);
    EXPECT_EQ(moved.offsetFromAnchor, c.offset);
    EXPECT_EQ(moved.width, image.embed.width);
}

// O1 is 100 x 50: its top-left corner lies (50, 25) before the centre. S1's
// box is 200 wide, so its first and last quarters end at 150 and 250.
INSTANTIATE_TEST_SUITE_P(Cases, ImageMove,
    ::testing::Values(MoveCase { "span_first_quarter_goes_to_start", "O1", { 120, 100 }, Position::start,
                          { 120 - 50 - 100, 100 - 25 - 60 } },
        MoveCase { "span_quarter_boundary_is_midpoint", "O1", { 150, 100 }, Position::midpoint,
            { 150 - 50 - 200, 100 - 25 - 60 } },
        MoveCase { "span_middle_is_midpoint", "O1", { 200, 0 }, Position::midpoint, { -50, -85 } },
        MoveCase { "span_last_quarter_goes_to_end", "O1", { 260, 100 }, Position::end,
            { 260 - 50 - 300, 100 - 25 - 60 } },
        MoveCase { "point_far_left_is_midpoint", "O0", { 0, 55 }, Position::midpoint, { 0 - 10 - 405, -10 } },
        MoveCase {
            "point_far_right_is_midpoint", "O0", { 900, 55 }, Position::midpoint, { 900 - 10 - 405, -10 } }),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// One corner drag and its outcome. Pulling se to (340, 160) makes the rect 200 wide and leaves the
// top-left corner alone, so the offset stays (40, 0). Pulling nw to (40, 10) moves that corner by
// (-100, -50), which turns the offset into (-60, -50). Pulling nw to (300, 200) passes the
// opposite corner at (240, 110), and the width and offset stay as they were.
struct ImageResizeCase {
    const char* name;
    ImageResizeHandle handle;
    Point to;
    double width;
    Point offset;
};

class ImageResize : public ::testing::TestWithParam<ImageResizeCase> { };

TEST_P(ImageResize, WidthAndOffsetFollowTheRect)
{
    const ImageResizeCase& c = GetParam();
    const ImageScene scene;
    const EmbeddedObject resized = ImageDragging::resized(scene.images[1], c.handle, c.to);
    EXPECT_EQ(resized.width, c.width);
    EXPECT_EQ(resized.offsetFromAnchor, c.offset);
}

// O1's rect runs from (140, 60) to (240, 110); its offset is the default (40, 0).
INSTANTIATE_TEST_SUITE_P(Cases, ImageResize,
    ::testing::Values(
        ImageResizeCase { "se_doubles_in_place", ImageResizeHandle::se, { 340, 160 }, 200, { 40, 0 } },
        ImageResizeCase {
            "nw_doubles_moving_the_corner", ImageResizeHandle::nw, { 40, 10 }, 200, { -60, -50 } },
        ImageResizeCase { "inside_out_keeps_the_rect", ImageResizeHandle::nw, { 300, 200 }, 100, { 40, 0 } }),
    [](const ::testing::TestParamInfo<ImageResizeCase>& info) { return std::string(info.param.name); });

// A live document holding S1, P1 and the two images, and the layout state
// of the scene above around it.
class ImageDragOnLayout : public ::testing::Test {
protected:
    // The setup edit is forgotten and the state recorded after it, so the tests count just the
    // drag's changes and an undo is compared with the finished setup.
    ImageDragOnLayout()
    {
        live.doc.update(QStringLiteral("setup"), [](TimelineDocument::Mutation& m) {
            m.addOrReplace(fixedEvent("S1", DateValue(2020, 1, 1), DateValue(2020, 2, 1)));
            m.addOrReplace(pointEvent("P1", DateValue(2020, 3, 1)));
            m.addOrReplace(makeObject("O0", "P1"));
            m.addOrReplace(makeObject("O1", "S1"));
        });
        live.forget();
        before = DocumentState::of(live.doc);
    }

    // Builds a new ImageDragging on each call, wired to the fixture's own members; the callbacks
    // capture this, so the result must not outlive the fixture.
    ImageDragging dragging()
    {
        return ImageDragging(
            scene.images,
            [this](const EventID& id) {
                // An event missing from the scene is reported as nullopt, which is how a test
                // imitates an event that has not been placed.
                const PositionedEvent* event = scene.events.find(id);
                return event ? std::optional(*event) : std::nullopt;
            },
            live.doc,
            [this](const EmbeddedObject& embed) {
                // Recorded before the failure check, so a refused placement is listed too.
                placed.append(embed);
                if (failPlacement)
                    return std::optional<PositionedImage>();
                return std::optional(ImageScene::image(embed.id.rawValue(), embed.anchor.event.rawValue(),
                    Rect(embed.offsetFromAnchor.x, embed.offsetFromAnchor.y, embed.width, embed.width / 2)));
            },
            [this] { ++posted; });
    }

    // Call after a commit. A failed assertion here leaves this helper but not the calling test.
    void expectUndoRestores()
    {
        ASSERT_EQ(live.changes.size(), 1);
        live.undoManager.undo();
        EXPECT_EQ(DocumentState::of(live.doc), before);
    }

    LiveDocument live;
    DocumentState before;
    ImageScene scene;
    QList<EmbeddedObject> placed;
    bool failPlacement = false;
    int posted = 0;
};

// With the centre at (120, 100) the corner is (70, 75), in S1's first quarter, so the offset from
// the start at (100, 60) is (-30, 15). The new image must take O1's place in the list and leave O0
// at index 0.
TEST_F(ImageDragOnLayout, LiveStepReplacesThePositionedImageOnly)
{
    dragging().moveImage(EmbeddedObjectID("O1"), false, { 120, 100 });
    ASSERT_EQ(placed.size(), 1);
    EXPECT_EQ(placed[0].anchor.position, Position::start);
    EXPECT_EQ(scene.images[1].rect, Rect(-30, 15, 100, 50));
    EXPECT_EQ(scene.images[0].id(), EmbeddedObjectID("O0"));
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(live.changes.isEmpty());
    EXPECT_EQ(DocumentState::of(live.doc), before);
}

TEST_F(ImageDragOnLayout, FailedLivePlacementKeepsTheImage)
{
    failPlacement = true;
    // The count is read beforehand because the log may already hold matching lines; the step must
    // add exactly one.
    const int logged = timesLogged(QStringLiteral("|ERR] ??"));
    const PositionedImage old = scene.images[1];
    dragging().resizeImage(EmbeddedObjectID("O1"), ImageResizeHandle::se, false, { 340, 160 });
    EXPECT_EQ(timesLogged(QStringLiteral("|ERR] ??")), logged + 1);
    EXPECT_EQ(scene.images[1].rect, old.rect);
    EXPECT_EQ(posted, 0);
}

// Covers a committed move and a live resize, so the lookup has to fail in the same way on both
// paths, one log line each.
TEST_F(ImageDragOnLayout, UnknownImageIsLoggedAndChangesNothing)
{
    const QString message = QStringLiteral("|ERR] drag of unknown eo O7");
    const int logged = timesLogged(message);
    dragging().moveImage(EmbeddedObjectID("O7"), true, { 0, 0 });
    dragging().resizeImage(EmbeddedObjectID("O7"), ImageResizeHandle::ne, false, { 0, 0 });
    EXPECT_EQ(timesLogged(message), logged + 2);
    EXPECT_TRUE(placed.isEmpty());
    EXPECT_TRUE(live.changes.isEmpty());
}

TEST_F(ImageDragOnLayout, ImageOfAnUnplacedEventDoesNotMove)
{
    // The image stays in the list while its event loses its place, so there is no box to anchor
    // to, and even a committing call must do nothing.
    scene.events.clear();
    dragging().moveImage(EmbeddedObjectID("O1"), true, { 120, 100 });
    EXPECT_TRUE(placed.isEmpty());
    EXPECT_TRUE(live.changes.isEmpty());
}

TEST_F(ImageDragOnLayout, CommittedMoveIsOneUndoableEdit)
{
    const PositionedImage shown = scene.images[1];
    dragging().moveImage(EmbeddedObjectID("O1"), true, { 260, 100 });
    ASSERT_EQ(live.changes.size(), 1);
    EXPECT_EQ(live.undoManager.undoActionName(), QStringLiteral("Move Image"));
    const EmbeddedObject stored = *live.doc.embeddedObjects().lookup(EmbeddedObjectID("O1"));
    EXPECT_EQ(stored.anchor.position, Position::end);
    EXPECT_EQ(stored.offsetFromAnchor, Point(-90, 15));
    // The layout's image waits for the relayout of the commit.
    EXPECT_EQ(scene.images[1].rect, shown.rect);
    // A commit writes the new anchor straight to the document and does not ask for a placement.
    EXPECT_TRUE(placed.isEmpty());
    expectUndoRestores();
}

// The nw corner moves from (140, 60) to (40, 10), so the stored width becomes 200 and the offset
// goes from (40, 0) to (-60, -50).
TEST_F(ImageDragOnLayout, CommittedResizeIsOneUndoableEdit)
{
    dragging().resizeImage(EmbeddedObjectID("O1"), ImageResizeHandle::nw, true, { 40, 10 });
    EXPECT_EQ(live.undoManager.undoActionName(), QStringLiteral("Resize Image"));
    const EmbeddedObject stored = *live.doc.embeddedObjects().lookup(EmbeddedObjectID("O1"));
    EXPECT_EQ(stored.width, 200);
    EXPECT_EQ(stored.offsetFromAnchor, Point(-60, -50));
    expectUndoRestores();
}

TEST_F(ImageDragOnLayout, CommittedPlaceholderImageGetsAFreshIdentifier)
{
    // Just the scene's image is renamed; the document still holds O0 and O1, so the commit has to
    // add an object rather than replace one.
    scene.images[1].embed.id = EmbeddedObjectID("*new");
    dragging().moveImage(EmbeddedObjectID("*new"), true, { 200, 100 });
    ASSERT_EQ(live.changes.size(), 1);
    bool found = false;
    for (const EmbeddedObject& object : live.doc.embeddedObjects().inOrder()) {
        EXPECT_FALSE(object.id.isPlaceholder());
        // Neither of the setup's identifiers, so this is the object the commit added.
        if (object.id != EmbeddedObjectID("O0") && object.id != EmbeddedObjectID("O1")) {
            found = true;
            EXPECT_TRUE(object.id.rawValue().startsWith(QLatin1Char('O')));
            // The centre at x 200 lies between the quarter marks 150 and 250 of S1's box.
            EXPECT_EQ(object.anchor.position, Position::midpoint);
        }
    }
    EXPECT_TRUE(found);
    expectUndoRestores();
}

} // namespace
} // namespace vellumark
