/*
 * Encodes events or embedded images as pasteboard items and reads them back, and also loads plain
 * pictures that other applications offer. Writing collects the pictures while the XML is produced,
 * then puts the compressed XML first and the exported pictures behind it. Reading reverses this:
 * the later items are decoded to pictures, the first is parsed into a transfer document, and the
 * document's image references are then resolved against those pictures by ImageID. The pictures
 * are not part of the XML, so that ID is the link between the two. Plain pictures go through the
 * same single-item reader as the payload's own.
 */
#include <VellumarkCore/clipboard/PasteboardIO.h>

#include <VellumarkCore/elements/DocumentCheckProblemHandling.h>
#include <VellumarkCore/fileformat/DocumentContainer.h>
#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentLoader.h>
#include <VellumarkCore/fileformat/DocumentNamespaces.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>
#include <VellumarkCore/fileformat/DocumentSavingOptions.h>
#include <VellumarkCore/fileformat/EmbeddedObjectIO.h>
#include <VellumarkCore/fileformat/EventIO.h>
#include <VellumarkCore/fileformat/SchemaIO.h>
#include <VellumarkCore/fileformat/ThemeIO.h>
#include <VellumarkCore/icons/IconCollection.h>

#include <Platform/errors/Error.h>
#include <ReZerere/bundle/VersionNumber.h>

#include <ReZerere/compression/Gzip.h>
#include <ReZerere/files/UTTypes.h>
#include <ReZerere/html/HTMLScraping.h>
#include <ReZerere/logging/Log.h>
#include <ReZerereImages/ImageCache.h>

#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <algorithm>

namespace vellumark {

namespace {

// An ID that holds another alternative than InIconPack makes get_if return null and counts as not
// built in, so eventPayloadItems() writes its icon into the theme.
bool isBuiltInPayloadShape(const PointIconID& id)
{
    const auto* inPack = std::get_if<PointIconID::InIconPack>(&id.value);
    return inPack && inPack->pack.isEmpty();
}

// Compares IDs and not pointers, so one picture loaded twice still becomes one item. The list
// keeps the order of first mention, which is also the order of the exported items.
void addImageOnce(
    QList<std::shared_ptr<const LoadedImage>>& images, const std::shared_ptr<const LoadedImage>& image)
{
    if (!image)
        return;
    const ImageID id = image->id();
    for (const auto& present : images)
        if (present->id() == id)
            return;
    images.append(image);
}

// The first item the payload, then one item per picture.
std::optional<QList<PasteboardItem>> payloadItems(const QString& type,
    const std::function<void(DocumentSaver&, QList<std::shared_ptr<const LoadedImage>>&)>& writeContents)
{
    // The callback has two jobs: it writes the children of the root element and fills the list of
    // pictures to export after the XML.
    DocumentSaver saver(DocumentSavingOptions::pasteboard());
    QList<std::shared_ptr<const LoadedImage>> images;
    // The element writers report failure by exception; it ends here as a logged empty result, so
    // callers need no handler of their own for a std::exception raised while writing.
    try {
        saver.startDocument();
        saver.startElement(DocumentNamespaces::document, QStringLiteral("selection"));
        writeContents(saver, images);
        saver.endElement();
        saver.finishDocument();
    } catch (const std::exception& error) {
        logError(QStringLiteral("failed to encode data for pasteboard: ") + localizedDescriptionOf(error));
        return std::nullopt;
    }
    const std::optional<QByteArray> compressed = Gzip::gzip(saver.xmlData());
    if (!compressed) {
        logError(QStringLiteral("failed to encode data for pasteboard: compression failed"));
        return std::nullopt;
    }
    // The payload has to come first: readPasteboardTransfer() looks for the type in the first item
    // alone and takes the rest for pictures.
    QList<PasteboardItem> items { PasteboardItem { { { type, *compressed } } } };
    for (const auto& image : images) {
        // One picture that cannot be exported abandons the whole set, since otherwise the payload
        // could refer to a picture that does not travel with it.
        const std::optional<QByteArray> data = image->exportData();
        if (!data) {
            logError(QStringLiteral("failed to export image"));
            return std::nullopt;
        }
        items.append(PasteboardItem { { { image->utiForExport(), *data } } });
    }
    return items;
}

// Values are read as the text the payload holds them in. A document load
// gives them their definitions' types (DocumentCheck); a transfer document
// is not checked, so the payload's own definitions type them here, the same
// way, or a number would be pasted as its text. The payload defines every
// value it names; one its type cannot take is left out and logged, as a
// load leaves it out.
void typeValuesByDefinitions(QHash<TimelineDocument::EventID, Event>& events,
    const DocumentElementCollection<CustomPropertyDef>& definitions)
{
    // Without definitions there is no type to apply, and the values stay the text they were read
    // as.
    if (definitions.isEmpty())
        return;
    QHash<CustomPropertySet::ID, CustomPropertyDef> byID;
    for (const CustomPropertyDef& definition : definitions.inOrder())
        byID.insert(definition.id, definition);
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeDefault();
    // The events are changed in place in the reader's own table, which is why this has to run
    // before the table is handed to the document.
    for (Event& event : events)
        if (!event.customProperties.props.isEmpty())
            event.customProperties.checkValues(byID, event.id, problems);
}

// The root reader of transfer documents: events, embedded images and the
// theme of copied events, nothing else.
class PasteboardElementReader final : public DocumentElementReader {
public:
    static std::unique_ptr<PasteboardElementReader> make(const QString& namespaceURI, const QString& name)
    {
        // Null means that the element is not this reader's. The child readers' make functions
        // follow the same convention, which lets handleChildElement() try them one after another.
        if (namespaceURI != DocumentNamespaces::document || name != QLatin1String("selection"))
            return nullptr;
        // The constructor is private, so std::make_unique could not call it.
        return std::unique_ptr<PasteboardElementReader>(new PasteboardElementReader());
    }

    // Offers the element to one reader after another and pushes the first that accepts it; an
    // element that none accepts is illegal. Events are gathered in m_events until the root ends,
    // while embedded images and definitions are read with the transfer document itself. The event
    // callback captures this reader, which must therefore outlive the child.
    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override
    {
        if (auto reader = EventReader::make(namespaceURI, name, [this](Event&& event) {
                // A later event of the same identifier replaces the earlier one.
                const EventID id = event.id;
                // The ID was copied beforehand because the event is moved away in this same call.
                m_events.insert(id, std::move(event));
            }))
            return DocumentElementHandling::pushReader(std::move(reader));
        if (auto reader = AttachmentReader::make(*transferDoc, namespaceURI, name))
            return DocumentElementHandling::pushReader(std::move(reader));
        if (auto reader = SchemaReader::make(*transferDoc, namespaceURI, name)) {
            // Read into the transfer document's own definitions.
            properties = ClippedProperties { attributes.value(QStringLiteral("source")), {} };
            return DocumentElementHandling::pushReader(std::move(reader));
        }
        if (namespaceURI == DocumentNamespaces::document
            && (name == QLatin1String("theme") || name == QLatin1String("timeline-theme"))) {
            // The lookup lambda holds its own shared pointer to the collection, and with no
            // collection it reports every icon as unknown. The reader is created under the name
            // "theme" for both accepted element names.
            const std::shared_ptr<IconCollection> icons = transferDoc->iconCollection();
            if (auto reader = ThemeReader::make(
                    transferDoc->theme(),
                    [icons](const PointIconID& id) { return icons && icons->containsIcon(id); }, namespaceURI,
                    QStringLiteral("theme")))
                return DocumentElementHandling::pushReader(std::move(reader));
        }
        return DocumentElementHandling::illegalStartElement();
    }

    void childReaderFinished(DocumentElementReader& child) override
    {
        // The theme is taken when its reader finishes, while that reader is still there to give it
        // up. Other children need no step here.
        if (auto* theme = dynamic_cast<ThemeReader*>(&child))
            TimelineDocument::Mutation(*transferDoc).updateTheme([theme](DocumentTheme& documentTheme) {
                documentTheme = theme->takeTheme();
            });
    }

    bool endElement(const QString& namespaceURI, const QString& name) override
    {
        // Waits for the end of the root because the definitions follow the events in the payload:
        // a value can be typed only once its definition has been read. Typing comes before
        // setEvents() so that the document receives the typed values. Without a "schema" element
        // the events are passed on as read.
        if (namespaceURI == DocumentNamespaces::document && name == QLatin1String("selection")) {
            if (properties) {
                typeValuesByDefinitions(m_events, transferDoc->customProperties());
                properties->definitions = transferDoc->customProperties().inOrder().toList();
            }
            transferDoc->setEvents(m_events);
        }
        return true;
    }

    QString readerTypeName() const override { return QStringLiteral("PasteboardElementReader"); }

    // Shared because the result of the parse keeps the document after this reader is gone.
    std::shared_ptr<TimelineDocument> transferDoc
        = std::make_shared<TimelineDocument>(IconCollection::shared());
    // Set by a "schema" element.
    std::optional<ClippedProperties> properties;

private:
    using EventID = TimelineDocument::EventID;
    PasteboardElementReader() = default;
    QHash<EventID, Event> m_events;
};

} // namespace

namespace PasteboardIO {

// Embedded images and point shapes feed one picture list, so a picture used as both is exported
// once. Built-in shapes are kept out of the theme element, yet their pictures are still exported.
std::optional<QList<PasteboardItem>> eventPayloadItems(const QString& type, const QList<Event>& events,
    const QHash<TimelineDocument::EventID, EventStyle>& eventStyles, const QList<PointIcon>& pointShapes,
    const QList<EmbeddedObject>& attachments, const std::optional<ClippedProperties>& properties)
{
    return payloadItems(type, [&](DocumentSaver& saver, QList<std::shared_ptr<const LoadedImage>>& images) {
        for (const Event& event : events)
            writeEventElement(event, saver);
        for (const EmbeddedObject& object : attachments) {
            writeEmbedElement(object, saver);
            addImageOnce(images, object.image);
        }
        QList<PointIcon> written;
        for (const PointIcon& icon : pointShapes)
            if (!isBuiltInPayloadShape(icon.id))
                written.append(icon);
        writeClippingThemeElement(eventStyles, written, saver);
        // Built-in shapes too: the picture list covers every shape.
        for (const PointIcon& icon : pointShapes)
            addImageOnce(images, icon.shape);
        // Leaving the element out is what makes a reader return a transfer without properties, as
        // opposed to one with an empty list of definitions.
        if (properties)
            writeSchemaElement(
                properties->definitions, { { QStringLiteral("source"), properties->sourceDocument } }, saver);
    });
}

// The pictures come from the first list and not from the embedded objects, so that list has to
// cover every picture the objects show. Nothing is filtered for duplicates here; ImageClipping
// already keeps its pictures distinct. The metadata in the list is not written, so a plain picture
// travels without it, apart from what its exported data holds.
std::optional<QList<PasteboardItem>> imagePayloadItems(const QString& type,
    const QList<LoadedImageWithMetadata>& images, const QList<EmbeddedObject>& attachedImages)
{
    return payloadItems(
        type, [&](DocumentSaver& saver, QList<std::shared_ptr<const LoadedImage>>& collected) {
            for (const EmbeddedObject& object : attachedImages)
                writeEmbedElement(object, saver);
            for (const LoadedImageWithMetadata& image : images)
                if (image.image)
                    collected.append(image.image);
        });
}

bool writeEventsToPasteboard(const CocoaPasteboard& pasteboard, const QString& type,
    const QList<Event>& events, const QHash<TimelineDocument::EventID, EventStyle>& eventStyles,
    const QList<PointIcon>& pointShapes, const QList<EmbeddedObject>& attachments,
    const std::optional<ClippedProperties>& properties)
{
    const std::optional<QList<PasteboardItem>> items
        = eventPayloadItems(type, events, eventStyles, pointShapes, attachments, properties);
    return items && pasteboard.write(*items);
}

bool writeImagesToPasteboard(const CocoaPasteboard& pasteboard, const QString& type,
    const QList<LoadedImageWithMetadata>& images, const QList<EmbeddedObject>& attachedImages)
{
    const std::optional<QList<PasteboardItem>> items = imagePayloadItems(type, images, attachedImages);
    return items && pasteboard.write(*items);
}

namespace {

// Opens the container, parses the transfer document, then fills in its pictures. A failure in
// either of the first two steps gives an empty Transfer, whose null document callers must check
// for.
Transfer readTransfer(const QByteArray& payload, const QList<LoadedImageWithMetadata>& images)
{
    // Nothing to decrypt with: an encrypted payload fails to open.
    const DocumentContainer::ContainerOpenResult opened
        = DocumentContainer::openContainer(payload, [](const auto&) { return std::nullopt; });
    if (opened.kind != DocumentContainer::ContainerOpenResult::Kind::opened || !opened.container)
        return {};
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeDefault();
    DocumentLoader<Transfer, PasteboardElementReader> loader(
        opened.container->primaryDocument(), problems,
        [](const QString& namespaceURI, const QString& name) {
            return PasteboardElementReader::make(namespaceURI, name);
        },
        [](PasteboardElementReader& reader) {
            return Transfer { reader.transferDoc, reader.properties };
        });
    loader.setMetadataFromLoadAttempt(opened.container->basicMetadata());
    auto parsed = loader.parse();
    if (parsed.kind != decltype(parsed)::Kind::success || !parsed.value || !parsed.value->document)
        return {};
    Transfer transfer = std::move(*parsed.value);
    // A missing version and one that cannot be parsed are treated alike: both count as 4.2.0 when
    // the images are loaded.
    const std::optional<QString>& declared = loader.metadataFromLoadAttempt().declaredDocumentFormatVersion;
    const VersionNumber version = declared
        ? VersionNumber::parse(*declared).value_or(VersionNumber { 4, 2, 0 })
        : VersionNumber { 4, 2, 0 };
    // Parsing leaves image references that still need their pictures. Each is looked up by ID
    // among the given pictures, and one that did not come along resolves to null without failing
    // the transfer.
    transfer.document->loadEmbeddedImages(
        version, [&images](const ImageID& id, const QString&) -> std::shared_ptr<const LoadedImage> {
            for (const LoadedImageWithMetadata& image : images)
                if (image.image && image.image->id() == id)
                    return image.image;
            return nullptr;
        });
    return transfer;
}

} // namespace

std::shared_ptr<TimelineDocument> readTransferDocument(
    const QByteArray& payload, const QList<LoadedImageWithMetadata>& images)
{
    return readTransfer(payload, images).document;
}

// With a payload and two pictures there are three items: index 0 is parsed, and indexes 1 and 2
// are decoded first so that the parsed references can find them. An item that yields no picture is
// skipped and does not stop the rest.
Transfer readPasteboardTransfer(const QString& type, const QList<PasteboardItem>& items)
{
    if (items.isEmpty())
        return {};
    const std::optional<QByteArray> payload = items.first().data(type);
    if (!payload)
        return {};
    QList<LoadedImageWithMetadata> images;
    const std::shared_ptr<ImageCache> cache = ImageCache::shared();
    for (qsizetype i = 1; i < items.size(); ++i)
        if (std::optional<LoadedImageWithMetadata> image = readPasteboardItemImage(items.at(i), *cache))
            images.append(std::move(*image));
    return readTransfer(*payload, images);
}

std::shared_ptr<TimelineDocument> readPasteboardContainer(
    const QString& type, const QList<PasteboardItem>& items)
{
    return readPasteboardTransfer(type, items).document;
}

std::shared_ptr<TimelineDocument> readPasteboardContainer(
    const QString& type, const CocoaPasteboard& pasteboard)
{
    return readPasteboardContainer(type, pasteboard.items());
}

// An item that names a file is decided by that file: if it cannot be loaded, the item's own data
// is not tried. This matters because such data may be something other than the file's picture, an
// icon for instance.
std::optional<LoadedImageWithMetadata> readPasteboardItemImage(
    const PasteboardItem& item, const ImageCache& cache)
{
    if (const std::optional<QUrl> file = item.fileURL()) {
        // A URL that is not local gives no picture; the cache is not asked to load it.
        std::shared_ptr<const LoadedImage> image
            = file->isLocalFile() ? cache.loadImageFromURL(file->toLocalFile(), std::nullopt) : nullptr;
        if (!image)
            return std::nullopt;
        ImageMetadata meta;
        meta.origin = QString::fromUtf8(file->toEncoded());
        return LoadedImageWithMetadata { std::move(image), meta };
    }
    const std::optional<QByteArray> data = item.data(ImageCache::readableTypeIdentifiers());
    if (!data)
        return std::nullopt;
    std::shared_ptr<const LoadedImage> image = cache.loadImage(*data, std::nullopt);
    if (!image)
        return std::nullopt;
    ImageMetadata meta;
    std::optional<QUrl> origin;
    // The HTML is trusted to describe the picture only when it is unambiguous. Alternative text
    // and source are judged separately: one text and two sources give altText but no origin.
    if (const std::optional<QString> html = item.htmlString()) {
        const HTMLScraping scraping(*html);
        if (const QStringList alts = scraping.allImgAlts(); alts.size() == 1)
            meta.altText = alts.first();
        if (const QStringList sources = scraping.allImgSrcs(); sources.size() == 1) {
            // Strict parsing makes a malformed source invalid, and the picture is then kept
            // without an origin.
            const QUrl url(sources.first(), QUrl::StrictMode);
            if (url.isValid() && !url.isEmpty())
                origin = url;
        }
    }
    // The suffix is taken from the URL's path, so a query does not hide it: "logo.svg?v=2" still
    // ends in "svg". With bitmap data such a source is refused, while vector data from the same
    // source is accepted.
    if (origin && !image->isVector()
        && UTTypes::isFilenameExtension(QFileInfo(origin->path()).suffix(), UTTypes::idSVG())) {
        logMessage(
            QStringLiteral("tried to paste an SVG from a browser, but the browser only copied an image "
                           "preview and not the SVG data itself"));
        return std::nullopt;
    }
    if (origin)
        meta.origin = QString::fromUtf8(origin->toEncoded());
    return LoadedImageWithMetadata { std::move(image), meta };
}

QList<LoadedImageWithMetadata> readPasteboardImages(
    bool includingVectorImages, const CocoaPasteboard& pasteboard, const ImageCache& cache)
{
    QList<LoadedImageWithMetadata> images;
    // The filter runs after decoding, because whether a picture is a vector one is asked of the
    // loaded image and not of its type name. Items without a picture are passed over, so the
    // result can be shorter than the item list.
    for (const PasteboardItem& item : pasteboard.items())
        if (std::optional<LoadedImageWithMetadata> image = readPasteboardItemImage(item, cache))
            if (includingVectorImages || !image->image->isVector())
                images.append(std::move(*image));
    return images;
}

// Works from type names and file names without loading anything, so a true answer can still be
// followed by a read that finds no picture.
bool canReadImages(bool svgCounts, const CocoaPasteboard& pasteboard, bool anyFileURLCounts)
{
    QStringList wanted { UTTypes::idImage() };
    if (svgCounts)
        wanted.append(UTTypes::idSVG());
    const auto isWanted = [&wanted](const QString& type) {
        return std::any_of(wanted.cbegin(), wanted.cend(),
            [&type](const QString& base) { return UTTypes::conformsTo(type, base); });
    };
    const QList<PasteboardItem> items = pasteboard.items();
    for (const PasteboardItem& item : items)
        for (const QString& type : item.types())
            if (isWanted(type))
                return true;
    // This returns in either case, so file extensions are compared only when not every file
    // counts.
    if (anyFileURLCounts)
        return std::any_of(items.cbegin(), items.cend(),
            [](const PasteboardItem& item) { return item.fileURL().has_value(); });
    for (const QUrl& file : pasteboard.allFileURLs()) {
        // The suffix is the part after the last dot: "scan.final.png" gives "png", and a name
        // without a dot gives an empty string.
        const QString extension = QFileInfo(file.path()).suffix();
        if (std::any_of(wanted.cbegin(), wanted.cend(),
                [&extension](const QString& base) { return UTTypes::isFilenameExtension(extension, base); }))
            return true;
    }
    return false;
}

std::optional<QList<PointIcon>> readPointIcons(const CocoaPasteboard& pasteboard)
{
    // The items are fetched once so that both attempts look at the same contents.
    const QList<PasteboardItem> items = pasteboard.items();
    std::shared_ptr<TimelineDocument> transfer
        = readPasteboardContainer(eventsPasteboardTypeIdentifier, items);
    if (!transfer)
        transfer = readPasteboardContainer(attachmentsPasteboardTypeIdentifier, items);
    if (!transfer)
        return std::nullopt;
    // Once a payload has been read its list is returned even if it is empty; none is kept for a
    // pasteboard without a readable payload.
    return transfer->theme().documentIconSet.entries;
}

} // namespace PasteboardIO

} // namespace vellumark
