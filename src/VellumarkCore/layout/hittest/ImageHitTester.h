#pragma once

#include <VellumarkCore/editing/Selection.h>
#include <VellumarkCore/elements/DocumentElementCollection.h>
#include <VellumarkCore/elements/DocumentElementID.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/layout/hittest/HitTestMetrics.h>
#include <VellumarkCore/layout/images/ImageResizeHandle.h>
#include <VellumarkCore/layout/records/PositionedImage.h>

#include <Platform/geometry/Point.h>

#include <QList>

#include <optional>
#include <variant>

namespace vellumark {

// Which attached image, or which corner handle of one, lies under a point of
// the layout. Selected images, then images of selected events, win; a handle
// wins over a body. Reads the placed images and the document's embedded
// objects, which must outlive the tester.
struct ImageHitTester {
    struct BodyHit {
        DocumentElementID<EmbeddedObject> id;
        // The centre of the image's frame.
        Point centeredAt;
        bool operator==(const BodyHit&) const = default;
    };
    struct HandleHit {
        DocumentElementID<EmbeddedObject> id;
        ImageResizeHandle handle = ImageResizeHandle::nw;
        bool operator==(const HandleHit&) const = default;
    };
    using Hit = std::variant<BodyHit, HandleHit>;

    HitTestMetrics metrics;
    const QList<PositionedImage>& positionedImages;
    const DocumentElementCollection<EmbeddedObject>& embeddedObjects;

    std::optional<Hit> hit(Point at, const Selection& selection, bool isFinger) const;
    // The image of the hit, whichever kind.
    std::optional<DocumentElementID<EmbeddedObject>> hitImageID(
        Point at, const Selection& selection, bool isFinger) const;
};

} // namespace vellumark
