/*
 * Builds clippings of copied pictures and attaches them to an event in a working copy. A clipping
 * keeps two linked lists: the distinct pictures, and the embedded objects that show them, matched
 * through the picture's ImageID. A document selection or the private payload fills both lists,
 * while plain pictures from elsewhere fill the first alone. Attaching walks the pictures and uses
 * the embedded objects as templates, so a picture without a template gets a computed width and
 * default placement.
 */
#include <VellumarkCore/clipboard/ImageClipping.h>

#include <VellumarkCore/clipboard/PasteboardIO.h>

#include <ReZerere/logging/Log.h>
#include <ReZerereImages/BitmapImage.h>
#include <ReZerereImages/ImageCache.h>

#include <algorithm>

namespace vellumark {

namespace {

// Compares by ImageID, so objects showing pictures A, B, A add two entries, and the entry for A
// keeps the metadata of the first object that showed it.
void addDistinctImage(QList<LoadedImageWithMetadata>& images, const EmbeddedObject& object)
{
    if (!object.image)
        return;
    const ImageID id = object.image->id();
    if (std::none_of(images.cbegin(), images.cend(),
            [&](const LoadedImageWithMetadata& image) { return image.id() == id; }))
        images.append({ object.image, object.imageMeta });
}

// Judges by type names alone and decodes nothing, which keeps the check cheap for canRead().
bool offersImageData(const PasteboardItem& item)
{
    const QStringList readable = ImageCache::readableTypeIdentifiers();
    for (const auto& [type, bytes] : item.representations)
        if (type.startsWith(QStringLiteral("image/")) || readable.contains(type))
            return true;
    return false;
}

} // namespace

ImageClipping::ImageClipping(std::shared_ptr<const LoadedImage> image, std::optional<ImageMetadata> meta)
    : images { { std::move(image), meta.value_or(ImageMetadata {}) } }
{
}

ImageClipping ImageClipping::fromSelection(
    const QList<EmbeddedObjectID>& ids, const TimelineDocument& document)
{
    ImageClipping clipping;
    for (const EmbeddedObjectID& id : ids) {
        const std::optional<EmbeddedObject> object = document.embeddedObjects().lookup(id);
        // An ID the document does not hold is skipped without being counted in leftOut; that count
        // is for objects that exist but have no picture data.
        if (!object)
            continue;
        if (!hasPictureData(object->image)) {
            ++clipping.leftOut.images;
            continue;
        }
        clipping.attachedImages.append(*object);
        addDistinctImage(clipping.images, *object);
    }
    return clipping;
}

std::optional<ImageClipping> ImageClipping::fromPasteboard(
    const CocoaPasteboard& pasteboard, const ImageCache& cache)
{
    const QList<PasteboardItem> items = pasteboard.items();
    // A readable payload wins over plain pictures, and its clipping is returned even when it holds
    // no embedded objects. Nothing is returned only when there is neither a payload nor a bitmap.
    if (const std::shared_ptr<TimelineDocument> transfer
        = PasteboardIO::readPasteboardContainer(attachmentsPasteboardTypeIdentifier, items)) {
        ImageClipping clipping;
        for (const EmbeddedObject& object : transfer->embeddedObjects()) {
            clipping.attachedImages.append(object);
            addDistinctImage(clipping.images, object);
        }
        return clipping;
    }
    ImageClipping clipping;
    // Vector pictures are left out here because attach() gives up on a picture that is not a
    // BitmapImage.
    clipping.images = PasteboardIO::readPasteboardImages(false, pasteboard, cache);
    if (clipping.images.isEmpty())
        return std::nullopt;
    return clipping;
}

// A true answer does not promise that fromPasteboard() succeeds: a file URL counts whatever the
// file contains, and image data is not decoded.
bool ImageClipping::canRead(const CocoaPasteboard& pasteboard)
{
    const QList<PasteboardItem> items = pasteboard.items();
    if (std::any_of(items.cbegin(), items.cend(), [](const PasteboardItem& item) {
            return item.data(attachmentsPasteboardTypeIdentifier).has_value();
        }))
        return true;
    if (std::any_of(items.cbegin(), items.cend(), offersImageData))
        return true;
    return std::any_of(items.cbegin(), items.cend(),
        [](const PasteboardItem& item) { return item.data(CocoaPasteboard::fileURLType).has_value(); });
}

// Changes the embedded objects' IDs in a copy and leaves this clipping as it was. Picture IDs stay
// the same, so attach() still finds its templates.
ImageClipping ImageClipping::renewingIDs(TimelineDocument& target) const
{
    ImageClipping renewed = *this;
    for (EmbeddedObject& object : renewed.attachedImages)
        object.id = target.allocateFreshEmbeddedObjectID();
    return renewed;
}

std::optional<QList<ImageClipping::EmbeddedObjectID>> ImageClipping::attach(
    const TimelineDocument::EventID& event, TimelineDocument& workingCopy,
    const std::optional<Size>& fittingSize) const
{
    if (!workingCopy.events().contains(event)) {
        logMessage(QStringLiteral("attach() called with an unknown event ID (") + event.rawValue()
            + QStringLiteral(")"));
        return std::nullopt;
    }
    // Each side of the box is at least 100: a fitting size of 60 x 300 becomes 100 x 300, and no
    // fitting size gives 100 x 100.
    const Size box = fittingSize
        ? Size { std::max(fittingSize->width, 100.0), std::max(fittingSize->height, 100.0) }
        : Size { 100, 100 };
    const TimelineDocument::Mutation mutation(workingCopy);
    QList<EmbeddedObjectID> result;
    for (const LoadedImageWithMetadata& image : images) {
        // The cast also gives null for a null picture, which is then logged with an empty name.
        const auto* bitmap = dynamic_cast<const BitmapImage*>(image.image.get());
        if (!bitmap) {
            logMessage(QStringLiteral("attach() called with an SVG image (")
                + (image.image ? image.image->id().name : QString()) + QStringLiteral(")"));
            return std::nullopt;
        }
        const ImageID id = image.id();
        EmbeddedObject object;
        // The first object showing this picture serves as template, so two copied objects that
        // share a picture yield one new object.
        const auto templateObject = std::find_if(attachedImages.cbegin(), attachedImages.cend(),
            [&](const EmbeddedObject& attached) { return attached.image && attached.image->id() == id; });
        if (templateObject != attachedImages.cend()) {
            object = *templateObject;
        } else {
            const Size size = bitmap->drawnSize();
            // Written as a negated comparison so that NaN is refused along with zero and negative
            // sizes; the height is a divisor below.
            if (!(size.width > 0) || !(size.height > 0)) {
                logMessage(QStringLiteral("attach() called with zero-size image (")
                    + QString::number(size.width) + QStringLiteral("x") + QString::number(size.height)
                    + QStringLiteral(") (") + id.name + QStringLiteral(")"));
                return std::nullopt;
            }
            // Fits the picture into the box without enlarging it, keeping its proportions. In a
            // 100 x 100 box, 400 x 200 gives min(400, 100, 200) = 100, and 200 x 400 gives
            // min(200, 100, 50) = 50, which makes the height 100.
            object.width = std::min({ size.width, box.width, size.width / size.height * box.height });
            object.offsetFromAnchor = EmbeddedObject::defaultOffset();
            object.image = image.image;
            object.imageMeta = image.meta;
        }
        // A template still carries the ID and anchor it was copied with, so both are replaced; its
        // size, offset and metadata stay.
        object.id = workingCopy.allocateFreshEmbeddedObjectID();
        object.anchor = { event, EmbeddedObject::PositionInEvent::end };
        result.append(mutation.addOrReplace(object));
    }
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace vellumark
