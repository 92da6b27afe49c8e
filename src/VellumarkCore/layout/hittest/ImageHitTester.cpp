/*
 * Finds the image or corner handle under a point by ranking. Images near the point are fetched
 * through imagesInRect(), each offers the handles and body that the point meets, and the highest
 * rank is kept.
 */
#include "VellumarkCore/layout/hittest/ImageHitTester.h"

#include <VellumarkCore/layout/images/ImagePlacement.h>

#include <ReZerere/graphics/GeometryUtilities.h>

namespace vellumark {

namespace {

struct RankedHit {
    ImageHitTester::Hit hit;
    // Selected image 2, image of a selected event 1, else 0; then handle 1, body 0.
    std::pair<int, int> rank;
};

} // namespace

std::optional<ImageHitTester::Hit> ImageHitTester::hit(
    Point at, const Selection& selection, bool isFinger) const
{
    const double r = metrics.resizeHandleRadius + (isFinger ? metrics.extraFingerRadius : 0.0);
    const double O = metrics.resizeBorderOutset;
    const double d = r + O;

    const auto selectionLevel = [&](const DocumentElementID<EmbeddedObject>& id) {
        if (!selection.hasSelectedItems())
            return 0;
        if (selection.containsEmbeddedObject(id))
            return 2;
        const std::optional<EmbeddedObject> embed = embeddedObjects.lookup(id);
        return embed && selection.containsEvent(embed->anchor.event) ? 1 : 0;
    };

    std::optional<RankedHit> best;
    const auto offer = [&](Hit hit, std::pair<int, int> rank) {
        // Pairs compare by selection level first, so the body of a selected image (2, 0) beats the
        // handle of an unselected one (0, 1). Ties keep the earlier offer.
        if (!best || rank > best->rank)
            best = RankedHit { std::move(hit), rank };
    };
    // The search also returns images met only by their anchor line or anchor point; the tests
    // below drop them unless a handle or the outset frame is hit.
    for (const PositionedImage& image :
        imagesInRect(positionedImages, Rect(at.x - d, at.y - d, 2 * d, 2 * d))) {
        const Rect outer = image.rect.insetBy(-O, -O);
        const int level = selectionLevel(image.id());
        for (ImageResizeHandle handle : allImageResizeHandles) {
            // When several corners of a small image are in reach, the first in handle order wins,
            // not the nearest.
            if (distanceTo(point(handle, outer), at) < r)
                offer(HandleHit { image.id(), handle }, { level, 1 });
        }
        if (outer.contains(at))
            offer(BodyHit { image.id(), center(image.rect) }, { level, 0 });
    }
    if (!best)
        return std::nullopt;
    return best->hit;
}

std::optional<DocumentElementID<EmbeddedObject>> ImageHitTester::hitImageID(
    Point at, const Selection& selection, bool isFinger) const
{
    const std::optional<Hit> found = hit(at, selection, isFinger);
    if (!found)
        return std::nullopt;
    return std::visit([](const auto& h) { return h.id; }, *found);
}

} // namespace vellumark
