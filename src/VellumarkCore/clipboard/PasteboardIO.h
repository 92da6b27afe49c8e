#pragma once

#include <VellumarkCore/clipboard/ClippedProperties.h>
#include <VellumarkCore/clipboard/CocoaPasteboard.h>
#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/icons/PointIcon.h>
#include <VellumarkCore/styles/EventStyle.h>

#include <ReZerereImages/LoadedImageWithMetadata.h>

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vellumark {

class ImageCache;

inline const QString eventsPasteboardTypeIdentifier
    = QStringLiteral("com.marrowby.vellumark.pasteboard.events");
inline const QString attachmentsPasteboardTypeIdentifier
    = QStringLiteral("com.marrowby.vellumark.pasteboard.attachments");

// The two private payloads: a gzip-compressed transfer document whose root
// is "selection" as the first item, each picture it refers to as an item of
// its own after it.
namespace PasteboardIO {

// Both replace the pasteboard's contents; false (logged, nothing written)
// when the payload or a picture cannot be encoded. The event payload ends
// with the custom property definitions when there are properties: a
// "schema" element (with the source document's identity as "source") of
// "prop-def" elements as a document stores them.
bool writeEventsToPasteboard(const CocoaPasteboard& pasteboard, const QString& type,
    const QList<Event>& events, const QHash<TimelineDocument::EventID, EventStyle>& eventStyles,
    const QList<PointIcon>& pointShapes, const QList<EmbeddedObject>& attachments,
    const std::optional<ClippedProperties>& properties = std::nullopt);
bool writeImagesToPasteboard(const CocoaPasteboard& pasteboard, const QString& type,
    const QList<LoadedImageWithMetadata>& images, const QList<EmbeddedObject>& attachedImages);

// The items the writers put on a pasteboard; none when encoding fails.
std::optional<QList<PasteboardItem>> eventPayloadItems(const QString& type, const QList<Event>& events,
    const QHash<TimelineDocument::EventID, EventStyle>& eventStyles, const QList<PointIcon>& pointShapes,
    const QList<EmbeddedObject>& attachments, const std::optional<ClippedProperties>& properties = std::nullopt);
std::optional<QList<PasteboardItem>> imagePayloadItems(const QString& type,
    const QList<LoadedImageWithMetadata>& images, const QList<EmbeddedObject>& attachedImages);

// A payload read: the transfer document, and the custom property
// definitions when the payload carries them (none from a payload written
// without them).
struct Transfer {
    std::shared_ptr<TimelineDocument> document;
    std::optional<ClippedProperties> properties;
};

// The transfer document of the first item's payload of that type, with its
// pictures taken from the items; none when there is no such payload or it
// cannot be read.
Transfer readPasteboardTransfer(const QString& type, const QList<PasteboardItem>& items);
std::shared_ptr<TimelineDocument> readPasteboardContainer(
    const QString& type, const QList<PasteboardItem>& items);
// The payload bytes alone, through the container opening and its limits;
// the pictures are looked up among the given ones. For outside bytes.
std::shared_ptr<TimelineDocument> readTransferDocument(
    const QByteArray& payload, const QList<LoadedImageWithMetadata>& images);
std::shared_ptr<TimelineDocument> readPasteboardContainer(
    const QString& type, const CocoaPasteboard& pasteboard);

// The picture of one item: a file it names, else the data of its first type
// the cache reads, with the alternative text and origin its HTML gives. A
// browser's bitmap preview of an SVG (HTML naming an .svg source) is refused.
std::optional<LoadedImageWithMetadata> readPasteboardItemImage(
    const PasteboardItem& item, const ImageCache& cache);
// The pictures of every item in order; vector ones only when asked for.
QList<LoadedImageWithMetadata> readPasteboardImages(
    bool includingVectorImages, const CocoaPasteboard& pasteboard, const ImageCache& cache);
// Whether a paste or drop offers pictures: data of an image type (SVG only
// when it counts), else any file when any file counts, else a file whose
// name says it is such a picture.
bool canReadImages(bool svgCounts, const CocoaPasteboard& pasteboard, bool anyFileURLCounts);
// The document icons of an event payload, else of an image payload; none
// when the pasteboard holds neither.
std::optional<QList<PointIcon>> readPointIcons(const CocoaPasteboard& pasteboard);

} // namespace PasteboardIO

} // namespace vellumark
