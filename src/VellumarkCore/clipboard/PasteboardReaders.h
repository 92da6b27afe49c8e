#pragma once

#include <VellumarkCore/clipboard/CocoaPasteboard.h>
#include <VellumarkCore/document/TimelineDocument.h>

#include <ReZerereImages/ImageCache.h>
#include <ReZerereImages/LoadedImageWithMetadata.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace vellumark {

// The pasteboard types of copied events and copied attachments.
inline const QString eventsPasteboardType = QStringLiteral("com.marrowby.vellumark.pasteboard.events");
inline const QString attachmentsPasteboardType
    = QStringLiteral("com.marrowby.vellumark.pasteboard.attachments");

// Turns the payload of a copied selection into its transfer document; null
// when the bytes cannot be read.
using PasteboardContainerDecoder = std::function<std::shared_ptr<const TimelineDocument>(const QByteArray&)>;

// Installs the decoder of transfer documents; none is installed until the
// document format provides one, and no payload reads without it.
void setPasteboardContainerDecoder(PasteboardContainerDecoder decoder);

// The transfer document in the pasteboard's payload of that type; null when
// there is no such payload or it cannot be read.
std::shared_ptr<const TimelineDocument> readPasteboardContainer(
    const QString& typeIdentifier, const CocoaPasteboard& pasteboard);

// The picture an item holds (a file address, image data of a readable type,
// or SVG text) loaded through the cache, with where it came from; none when
// the item holds no readable picture.
std::optional<LoadedImageWithMetadata> readPasteboardImages(
    const PasteboardItem& item, const ImageCache& cache);

} // namespace vellumark
