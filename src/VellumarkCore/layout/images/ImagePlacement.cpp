/*
 * Computes where an image and its anchor line go, and searches the placed results. placeImage()
 * takes the anchor from the event's placed bounds, so events must be placed before images. It also
 * stores the rectangle that imagesInRect() later tests.
 */
#include "VellumarkCore/layout/images/ImagePlacement.h"

#include <VellumarkCore/theme/DocumentTheme.h>

#include <ReZerere/graphics/GeometryUtilities.h>

#include <cmath>

namespace vellumark {

namespace {

// A point event has no ends to tell apart, so it is anchored at its centre whatever the position
// says.
Point anchorPoint(const PositionedEvent& event, EmbeddedObject::PositionInEvent position)
{
    const Rect& bounds = event.timeBounds;
    if (event.positionableEvent.isPoint())
        return center(bounds);
    switch (position) {
    case EmbeddedObject::PositionInEvent::start:
        return minXmidY(bounds);
    case EmbeddedObject::PositionInEvent::midpoint:
        return center(bounds);
    case EmbeddedObject::PositionInEvent::end:
        return maxXmidY(bounds);
    }
    return center(bounds);
}

// Where the line from the frame's centre to the anchor leaves the frame.
std::optional<Point> borderIntersection(const Rect& rect, Point anchor)
{
    const Point c = center(rect);
    const double w = rect.width();
    const double h = rect.height();
    const double dx = anchor.x - c.x;
    const double dy = anchor.y - c.y;
    // A line flatter than the frame's diagonal leaves through the left or right side. For a 200 by
    // 100 frame centred on (100, 50) and an anchor at (300, 100), 50 is less than 0.5 * 200, so it
    // leaves at (200, 75). An anchor inside the frame gives none.
    if (std::abs(dy) < (h / w) * std::abs(dx)) {
        if (anchor.x < rect.minX())
            return Point { rect.minX(), c.y - (dy / dx) * w / 2 };
        if (anchor.x > rect.maxX())
            return Point { rect.maxX(), c.y + (dy / dx) * w / 2 };
        return std::nullopt;
    }
    if (anchor.y < rect.minY())
        return Point { c.x - (dx / dy) * h / 2, rect.minY() };
    if (anchor.y > rect.maxY())
        return Point { c.x + (dx / dy) * h / 2, rect.maxY() };
    return std::nullopt;
}

} // namespace

std::optional<PositionedImage> placeImage(
    const EmbeddedObject& embed, const DocumentTheme& theme, const PositionedEventMap& positionedEvents)
{
    // The cast also yields null for a null image, so both cases end here.
    auto bitmap = std::dynamic_pointer_cast<const BitmapImage>(embed.image);
    if (!bitmap)
        return std::nullopt;
    const EmbeddedImageStyle style = theme.imageStyle(embed.id);
    const PositionedEvent* event = positionedEvents.find(embed.anchor.event);
    if (!event)
        return std::nullopt;

    const Point anchor = anchorPoint(*event, embed.anchor.position);
    const Size drawn = bitmap->drawnSize();
    const Point origin = anchor + embed.offsetFromAnchor;
    // Keeps the bitmap's proportions: a width of 300 for a 600 by 400 bitmap gives a height of
    // 200. A bitmap without width gets height 0 instead of a division by zero.
    const double height = drawn.width == 0 ? 0 : embed.width * drawn.height / drawn.width;
    const Rect rect(origin.x, origin.y, embed.width, height);

    PositionedImage placed;
    placed.embed = embed;
    placed.image = std::move(bitmap);
    placed.rect = rect;
    // A visible line extends the rectangle to a two-point square around the anchor, so that a
    // search meeting only the line's area still finds the image.
    placed.rectIncludingAnchorLine = style.anchorLineStyle == GridlineStyle::none()
        ? rect
        : rect.unionWith(Rect(anchor.x - 1.0, anchor.y - 1.0, 2.0, 2.0));
    placed.anchorLineBorderIntersection = borderIntersection(rect, anchor);
    placed.anchorPoint = anchor;
    return placed;
}

std::optional<PositionedImage> positionedImage(
    const QList<PositionedImage>& images, const DocumentElementID<EmbeddedObject>& id)
{
    for (const PositionedImage& image : images) {
        if (image.embed.id == id)
            return image;
    }
    return std::nullopt;
}

QList<PositionedImage> imagesInRect(const QList<PositionedImage>& images, const Rect& rect)
{
    QList<PositionedImage> found;
    for (const PositionedImage& image : images) {
        // The anchor point is tested on its own because, without a visible line, the rectangle is
        // just the frame and may not reach it.
        if (image.rectIncludingAnchorLine.intersects(rect) || rect.contains(image.anchorPoint))
            found.append(image);
    }
    return found;
}

} // namespace vellumark
