/*
 * Decodes pasteboard payloads through a function installed at run time, and loads a picture from a
 * single item. The installed function is shared by the whole process behind a mutex, and until one
 * is set every payload reads as null. Picture loading does not depend on it: it goes from a named
 * file to image data to SVG text.
 */
#include <VellumarkCore/clipboard/PasteboardReaders.h>

#include <ReZerereImages/ImageTypes.h>

#include <QMimeData>
#include <QUrl>

#include <mutex>

namespace vellumark {

namespace {

struct InstalledDecoder {
    std::mutex mutex;
    PasteboardContainerDecoder decoder;
};

InstalledDecoder& installedDecoder()
{
    // Created on first use, so a decoder can be installed even during static initialization.
    static InstalledDecoder instance;
    return instance;
}

bool isImageType(const QString& type)
{
    return ImageCache::readableTypeIdentifiers().contains(type) || type.startsWith(QStringLiteral("image/"));
}

} // namespace

void setPasteboardContainerDecoder(PasteboardContainerDecoder decoder)
{
    InstalledDecoder& slot = installedDecoder();
    const std::lock_guard lock(slot.mutex);
    slot.decoder = std::move(decoder);
}

std::shared_ptr<const TimelineDocument> readPasteboardContainer(
    const QString& typeIdentifier, const CocoaPasteboard& pasteboard)
{
    const std::optional<QByteArray> payload = pasteboard.firstItemData(typeIdentifier);
    if (!payload)
        return nullptr;
    // The decoder is copied under the lock and called after it is released. A long decode then
    // blocks nobody, and a decoder that installs another one does not deadlock.
    PasteboardContainerDecoder decoder;
    {
        InstalledDecoder& slot = installedDecoder();
        const std::lock_guard lock(slot.mutex);
        decoder = slot.decoder;
    }
    return decoder ? decoder(*payload) : nullptr;
}

std::optional<LoadedImageWithMetadata> readPasteboardImages(
    const PasteboardItem& item, const ImageCache& cache)
{
    // A file URL settles the matter: if the file does not load, the item's other data is not
    // tried.
    if (const std::optional<QByteArray> address = item.data(CocoaPasteboard::fileURLType)) {
        const QUrl url = QUrl::fromEncoded(*address);
        if (std::shared_ptr<const LoadedImage> image
            = cache.loadImageFromURL(url.toLocalFile(), std::nullopt)) {
            ImageMetadata meta;
            meta.origin = url.toString();
            return LoadedImageWithMetadata { std::move(image), meta };
        }
        return std::nullopt;
    }
    // Data that fails to decode does not end the search; the next representation of an image type
    // gets its turn.
    for (const auto& [type, bytes] : item.representations) {
        if (!isImageType(type))
            continue;
        if (std::shared_ptr<const LoadedImage> image = cache.loadImage(bytes, std::nullopt))
            return LoadedImageWithMetadata { std::move(image), {} };
    }
    // SVG copied as text.
    for (const QString& type : { QStringLiteral("public.utf8-plain-text"), QStringLiteral("text/plain") }) {
        if (const std::optional<QByteArray> text = item.data(type)) {
            std::shared_ptr<const LoadedImage> image = cache.loadImage(*text, std::nullopt);
            // Text counts only when it loads as a vector picture.
            if (image && image->isVector())
                return LoadedImageWithMetadata { std::move(image), {} };
        }
    }
    return std::nullopt;
}

} // namespace vellumark
