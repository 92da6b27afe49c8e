#pragma once

#include <VellumarkCore/elements/EmbeddedObject.h>

#include <ReZerereImages/BitmapImage.h>

#include <Platform/geometry/Point.h>
#include <Platform/geometry/Rect.h>

#include <memory>
#include <optional>

namespace vellumark {

// One placed image with the line that ties it to its event. Identified by
// the embedded object's identifier.
struct PositionedImage {
    EmbeddedObject embed;
    std::shared_ptr<const BitmapImage> image;
    Rect rect = Rect::null();
    // `rect` grown to take in the end of the anchor line.
    Rect rectIncludingAnchorLine = Rect::null();
    // Where the line from the centre of `rect` to the anchor point leaves
    // `rect`; none when the anchor point lies inside it.
    std::optional<Point> anchorLineBorderIntersection = std::nullopt;
    // The point on the event the image hangs from.
    Point anchorPoint;

    const DocumentElementID<EmbeddedObject>& id() const { return embed.id; }
};

} // namespace vellumark
