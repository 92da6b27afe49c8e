#pragma once

#include <VellumarkCore/clipboard/ClippingLeftOut.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/EmbeddedObject.h>

#include <Platform/geometry/Size.h>
#include <ReZerereImages/LoadedImageWithMetadata.h>

#include <QList>

#include <optional>

namespace vellumark {

class ImageCache;
struct CocoaPasteboard;

// Copied images: embedded images with the distinct pictures they show, or
// plain pictures from another application.
struct ImageClipping {
    using EmbeddedObjectID = TimelineDocument::EmbeddedObjectID;

    QList<LoadedImageWithMetadata> images;
    QList<EmbeddedObject> attachedImages;
    // Selected images without data, which a copy leaves out.
    ClippingLeftOut leftOut;

    ImageClipping() = default;
    // One picture and no attached images.
    ImageClipping(std::shared_ptr<const LoadedImage> image, std::optional<ImageMetadata> meta);

    static ImageClipping fromSelection(const QList<EmbeddedObjectID>& ids, const TimelineDocument& document);
    // The image payload, else the bitmaps of the pasteboard's items; none
    // when neither is there.
    static std::optional<ImageClipping> fromPasteboard(
        const CocoaPasteboard& pasteboard, const ImageCache& cache);
    static bool canRead(const CocoaPasteboard& pasteboard);

    ImageClipping renewingIDs(TimelineDocument& target) const;
    // New embedded objects at the end of the event, one per picture, in the
    // working copy; none when the event is missing or a picture cannot be
    // attached.
    std::optional<QList<EmbeddedObjectID>> attach(const TimelineDocument::EventID& event,
        TimelineDocument& workingCopy, const std::optional<Size>& fittingSize) const;
};

} // namespace vellumark
