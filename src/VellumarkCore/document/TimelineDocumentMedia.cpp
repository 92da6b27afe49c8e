/*
 * Brings a document's images in from its container and hands their bytes back out for saving. On
 * reading, placeholders held by embedded objects and document icons are gathered by identifier,
 * resolved through the caller's loader and swapped in wherever that identifier occurs. On the way
 * out, one shared walk over objects and then icons decides which images have bytes to store. The
 * export, the item list, the check for formats without media and the discard messages all use that
 * walk, so they agree on what counts as a stored image.
 */
#include <VellumarkCore/document/TimelineDocument.h>

#include <VellumarkCore/module/VellumarkNSErrors.h>

#include <DCA/DCAWriter.h>
#include <ReZerere/concurrency/Par.h>
#include <ReZerere/localization/StringsBundle.h>
#include <ReZerere/logging/Log.h>
#include <ReZerere/time/QvMonotonicRawClock.h>
#include <ReZerereImages/PlaceholderImage.h>

#include <QSet>

#include <limits>
#include <typeinfo>
#include <unordered_map>

namespace vellumark {

using namespace Qt::StringLiterals;

namespace {

using ImageTable = std::unordered_map<ImageID, std::shared_ptr<const LoadedImage>>;

// Exactly a placeholder: a kind derived from it would not count.
bool isPlaceholder(const std::shared_ptr<const LoadedImage>& image)
{
    // The null test has to come first, because typeid reads the dynamic type through the
    // dereferenced pointer.
    return image && typeid(*image) == typeid(PlaceholderImage);
}

} // namespace

QString DocumentMedia::mediaPath(const ImageID& id)
{
    return u"media/"_s + id.containerPath();
}

Error DocumentMedia::makeMediaNotStorableError(const QStringList& mediaPaths, bool gzip)
{
    const QString format
        = gzip ? localizedMainString(u"compressed XML"_s) : localizedMainString(u"plain XML"_s);
    // Both values go into one arg() call, which fills the markers in a single pass: a path that
    // itself contains "%1" is left as it is.
    const QString reason = localizedMainString(
        u"A timeline with images can’t be saved as %1. These images would be lost: %2."_s)
                               .arg(format, mediaPaths.join(u", "_s));
    // Names the way out: Save As writes the archive whatever format was chosen before.
    const QString suggestion = localizedMainString(
        u"Choose File ▸ Save As… to save it as a Vellumark document, which keeps its images."_s);
    // The paths travel as a list as well as in the text, so a caller can read them under
    // mediaPathsKey without parsing a localized sentence.
    return Error(VellumarkNSErrors::errorDomain, mediaNotStorableCode, reason, suggestion,
        { { mediaPathsKey, mediaPaths } });
}

void TimelineDocument::loadEmbeddedImages(
    const VersionNumber& formatVersion, const DocumentMedia::ImageLoader& loader)
{
    const QvMonotonicRawClock clock;

    // Keyed by identifier, so an image used in several places is loaded once. If an object and an
    // icon hold placeholders with the same identifier, the icon's is written last and supplies the
    // source.
    ImageTable placeholders;
    for (const EmbeddedObject& object : m_embeddedObjects) {
        if (isPlaceholder(object.image))
            placeholders[object.image->id()] = object.image;
    }
    for (const PointIcon& icon : m_theme.documentIconSet.entries) {
        if (isPlaceholder(icon.shape))
            placeholders[icon.shape->id()] = icon.shape;
    }

    const ImageTable loaded = Par::compactMap(placeholders, 4,
        [&](const ImageID& id, const std::shared_ptr<const LoadedImage>& placeholder)
            -> std::optional<std::shared_ptr<const LoadedImage>> {
            // The static cast relies on isPlaceholder() having admitted exactly this type into the
            // table.
            const auto& src = static_cast<const PlaceholderImage&>(*placeholder).src();
            std::shared_ptr<const LoadedImage> image = loader(id, src);
            // A failed load produces no entry, so the objects and icons that use this image keep
            // their placeholder and the other images still go in.
            if (!image) {
                logMessage(u"skipping unloadable image "_s + id.description());
                return std::nullopt;
            }
            return image->reoptimized(formatVersion);
        });

    logTiming(u"load & optimize"_s, clock, std::numeric_limits<qint64>::max());

    // With nothing loaded the document stays as it was, and contentsChanged() is not called.
    if (loaded.empty())
        return;
    // Every object is rewritten where it stands: an image of the same
    // identifier counts as equal, so replacing by value would keep the old.
    m_embeddedObjects.modifyEachInPlace([&](EmbeddedObject object) {
        if (object.image) {
            // Matched by identifier alone: an object that already has a real image also receives
            // the loaded one if a placeholder elsewhere shared its identifier.
            const auto found = loaded.find(object.image->id());
            if (found != loaded.end())
                object.image = found->second;
        }
        return object;
    });
    for (PointIcon& icon : m_theme.documentIconSet.entries) {
        if (!icon.shape)
            continue;
        const auto found = loaded.find(icon.shape->id());
        if (found != loaded.end())
            icon.shape = found->second;
    }
    contentsChanged();
}

namespace {

// The images in saving order, each identifier handled once; an image without
// bytes leaves its identifier open for a later image that has them.
template <class Action>
void visitStoredMedia(
    const DocumentElementCollection<EmbeddedObject>& objects, const IconSet& icons, Action&& action)
{
    QSet<ImageID> written;
    const auto visit = [&](const std::shared_ptr<const LoadedImage>& image) {
        if (!image)
            return;
        const ImageID id = image->id();
        if (written.contains(id))
            return;
        // The bytes are fetched before the identifier is marked as written. If an object has image
        // A without bytes and an icon has A with bytes, the icon's version is the one passed on.
        std::optional<QByteArray> bytes = image->exportData();
        if (!bytes)
            return;
        action(
            DocumentMediaItem { id, DocumentMedia::mediaPath(id), std::move(*bytes), image->utiForExport() });
        written.insert(id);
    };
    // Objects go before icons, so when both have bytes for one identifier, the object's are
    // stored.
    for (const EmbeddedObject& object : objects)
        visit(object.image);
    for (const PointIcon& icon : icons.entries)
        visit(icon.shape);
}

} // namespace

// Holds the bytes of all stored images in memory at once, whereas exportMedia() passes them on one
// by one.
QList<DocumentMediaItem> TimelineDocument::mediaToStore() const
{
    QList<DocumentMediaItem> items;
    visitStoredMedia(m_embeddedObjects, m_theme.documentIconSet,
        [&](DocumentMediaItem item) { items.append(std::move(item)); });
    return items;
}

// Searches in the same order as the saving walk and carries on past a matching image without
// bytes, so it returns the bytes that saving would store for this identifier. Gives nullopt if no
// match has bytes.
std::optional<QByteArray> TimelineDocument::imageData(const ImageID& id) const
{
    const auto bytesOf = [&](const std::shared_ptr<const LoadedImage>& image) -> std::optional<QByteArray> {
        if (!image || !(image->id() == id))
            return std::nullopt;
        return image->exportData();
    };
    for (const EmbeddedObject& object : m_embeddedObjects) {
        if (std::optional<QByteArray> bytes = bytesOf(object.image))
            return bytes;
    }
    for (const PointIcon& icon : m_theme.documentIconSet.entries) {
        if (std::optional<QByteArray> bytes = bytesOf(icon.shape))
            return bytes;
    }
    return std::nullopt;
}

void TimelineDocument::exportMedia(DCAWriter& writer) const
{
    visitStoredMedia(m_embeddedObjects, m_theme.documentIconSet,
        [&](const DocumentMediaItem& item) { writer.addAttachment(item.path, item.bytes, false); });
}

std::optional<Error> TimelineDocument::mediaStorageError(DocumentContainerFormat::Kind kind) const
{
    using Kind = DocumentContainerFormat::Kind;
    // Only these two kinds are checked; for any other the images are not even visited.
    if (kind != Kind::plainFile && kind != Kind::gzip)
        return std::nullopt;
    QStringList paths;
    visitStoredMedia(m_embeddedObjects, m_theme.documentIconSet,
        [&](const DocumentMediaItem& item) { paths.append(item.path); });
    // Images without exportable bytes add no path, so a document that has only such images raises
    // no error here.
    if (paths.isEmpty())
        return std::nullopt;
    return DocumentMedia::makeMediaNotStorableError(paths, kind == Kind::gzip);
}

// Removes nothing from the document: it logs one line for each image that saving would otherwise
// have stored.
void TimelineDocument::discardMediaForPlainContainer() const
{
    visitStoredMedia(m_embeddedObjects, m_theme.documentIconSet, [](const DocumentMediaItem& item) {
        logError(u"discarding media object "_s + item.path + u" for plain container"_s);
    });
}

void TimelineDocument::discardMediaForGzipContainer() const
{
    visitStoredMedia(m_embeddedObjects, m_theme.documentIconSet, [](const DocumentMediaItem& item) {
        logError(u"discarding media object "_s + item.path + u" for gzip container"_s);
    });
}

} // namespace vellumark
