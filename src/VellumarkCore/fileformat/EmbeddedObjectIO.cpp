/*
 * Writes an attached image as an "embed" element and reads one back into the document. Writing
 * puts the identifier and width on "embed" and nests two self-closing children, one for the
 * picture and its texts, one for the event it hangs on. Reading gathers the same parts piece by
 * piece: the start tag gives identifier and width, the children fill in source, texts, anchor and
 * offset, and nothing reaches the document until the closing tag finds the required parts present.
 * The pixels are not read here; a placeholder made from the source path takes their place.
 */
#include "VellumarkCore/fileformat/EmbeddedObjectIO.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentContainer.h>
#include <VellumarkCore/fileformat/DocumentNamespaces.h>
#include <VellumarkCore/fileformat/StoredNumbers.h>

#include <ReZerere/logging/Log.h>
#include <ReZerereImages/PlaceholderImage.h>

#include <QMap>

#include <utility>

namespace vellumark {

using namespace Qt::StringLiterals;

namespace {

const QString embedName = u"embed"_s;
const QString imgName = u"img"_s;
const QString eventAnchorName = u"event-anchor"_s;

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// An absent attribute gives an empty string, so a missing "alt", "origin" or "rights" is no error.
// This matches the writer, which leaves blank ones out.
QString attributeOr(const DocumentElementReader::Attributes& attributes, const QString& key)
{
    return attributes.value(key);
}

} // namespace

void writeEmbedElement(const EmbeddedObject& object, DocumentSaver& saver)
{
    const QString& ns = DocumentNamespaces::document;
    // Checked before the first tag goes out, so an object without an image throws with nothing of
    // it in the buffer.
    if (!object.image)
        throw DocumentWritingError::bug(u"embedded object "_s + object.id.rawValue() + u" has no image"_s);
    saver.startElement(
        ns, embedName, { { u"id"_s, object.id.rawValue() }, { u"width"_s, storedNumberText(object.width) } });

    QMap<QString, QString> img { { u"src"_s, u"media/"_s + object.image->id().containerPath() } };
    const ImageMetadata& meta = object.imageMeta;
    for (const auto& [key, value] : { std::pair { u"alt"_s, &meta.altText },
             std::pair { u"origin"_s, &meta.origin }, std::pair { u"rights"_s, &meta.rights } }) {
        // A text of spaces alone counts as blank and is dropped, so it reads back as empty.
        if (!isBlank(*value))
            img.insert(key, *value);
    }
    saver.startElement(ns, imgName, img, std::nullopt, true);

    saver.startElement(ns, eventAnchorName,
        { { u"event-id"_s, object.anchor.event.rawValue() },
            { u"event-point"_s, rawValue(object.anchor.position) },
            { u"offset"_s, formatNumberList({ object.offsetFromAnchor.x, object.offsetFromAnchor.y }) } },
        std::nullopt, true);
    // Closes "embed" itself. Both children were written self-closing and pushed nothing, so one
    // call balances the one open element.
    saver.endElement();
}

std::unique_ptr<AttachmentReader> AttachmentReader::make(
    TimelineDocument& document, const QString& namespaceURI, const QString& name)
{
    if (namespaceURI != DocumentNamespaces::document || name != embedName)
        return nullptr;
    return std::unique_ptr<AttachmentReader>(new AttachmentReader(document));
}

AttachmentReader::AttachmentReader(TimelineDocument& document)
    : m_document(document)
{
}

std::optional<DocumentElementProblem> AttachmentReader::readAttributes(const Attributes& attributes)
{
    const auto id = attributes.constFind(u"id"_s);
    if (id == attributes.cend())
        return DocumentElementProblem::missingRequiredAttribute(u"id"_s);
    m_id = DocumentElementID<EmbeddedObject>(*id);
    // The object joins the document only at its end tag, where addOrReplace would let a second
    // "embed" with the same identifier take the place of the first. Refusing it here keeps the
    // first.
    if (m_document.embeddedObjects().contains(*m_id))
        return DocumentElementProblem::semanticAttributeProblem(u"id"_s, *id, u"duplicate embed ID"_s);
    // A missing width passes here and makes endElement fail instead; a width that is present but
    // unreadable is reported at once.
    if (const auto width = attributes.constFind(u"width"_s); width != attributes.cend()) {
        m_width = parseStoredNumber(*width);
        if (!m_width)
            return DocumentElementProblem::illegalAttributeValue(u"width"_s, *width);
    }
    return std::nullopt;
}

// One number is too few and gives nothing; of three numbers the third is ignored.
std::optional<Point> AttachmentReader::readOffset(const QString& text)
{
    const std::optional<QList<double>> numbers = parseNumberList(text);
    if (!numbers || numbers->size() < 2)
        return std::nullopt;
    return Point { numbers->at(0), numbers->at(1) };
}

DocumentElementHandling AttachmentReader::handleChildElement(
    const QString& namespaceURI, const QString& name, const Attributes& attributes)
{
    using Handling = DocumentElementHandling;
    // Tells endElement that the next end tag belongs to this child. One flag is enough, because
    // children don't overlap and anything nested deeper goes to the child's own reader.
    m_childOpen = true;
    if (namespaceURI != DocumentNamespaces::document) {
        logMessage(u"unexpected foreign element {"_s + namespaceURI + u"}"_s + name + u" in attachment"_s);
        return Handling::pushReader(std::make_unique<DocumentElementSkipper>());
    }
    if (name == eventAnchorName) {
        const auto eventID = attributes.constFind(u"event-id"_s);
        if (eventID == attributes.cend())
            return Handling::invalidStartElement(
                DocumentElementProblem::missingRequiredAttribute(u"event-id"_s));
        // An anchor without "event-point" attaches to the end of the event, while an unknown name
        // there is an error.
        EmbeddedObject::PositionInEvent position = EmbeddedObject::PositionInEvent::end;
        if (const auto point = attributes.constFind(u"event-point"_s); point != attributes.cend()) {
            const std::optional<EmbeddedObject::PositionInEvent> named
                = fromRawValue<EmbeddedObject::PositionInEvent>(*point);
            if (!named)
                return Handling::invalidStartElement(
                    DocumentElementProblem::illegalAttributeValue(u"event-point"_s, *point));
            position = *named;
        }
        // The event is kept by identifier alone; whether the document holds such an event is not
        // checked here.
        m_anchor = EmbeddedObject::Anchor { DocumentElementID<Event>(*eventID), position };
        if (const auto offset = attributes.constFind(u"offset"_s); offset != attributes.cend()) {
            const std::optional<Point> read = readOffset(*offset);
            if (!read)
                return Handling::invalidStartElement(
                    DocumentElementProblem::illegalAttributeValue(u"offset"_s, *offset));
            m_offsetFromAnchor = *read;
        }
        // The attributes said everything needed, so the skipper takes whatever the element
        // contains.
        return Handling::pushReader(std::make_unique<DocumentElementSkipper>());
    }
    if (name == imgName) {
        const auto src = attributes.constFind(u"src"_s);
        if (src == attributes.cend())
            return Handling::invalidStartElement(DocumentElementProblem::missingRequiredAttribute(u"src"_s));
        m_imageSrc = *src;
        m_meta = ImageMetadata { attributeOr(attributes, u"alt"_s), attributeOr(attributes, u"origin"_s),
            attributeOr(attributes, u"rights"_s) };
        return Handling::pushReader(std::make_unique<DocumentElementSkipper>());
    }
    logMessage(u"unknown element "_s + name + u" in attachment"_s);
    return Handling::pushReader(std::make_unique<DocumentElementSkipper>());
}

bool AttachmentReader::endElement(const QString&, const QString&)
{
    // Every child has a reader of its own, so this is either a child's end
    // or the end of "embed" itself, whatever the child's name.
    if (std::exchange(m_childOpen, false))
        return true;
    // The children may come in either order, so completeness can be judged only now. The offset is
    // not asked for: without one it stays at 0, 0.
    if (!m_id || !m_imageSrc || !m_meta || !m_width || !m_anchor)
        return false;
    EmbeddedObject object;
    object.id = *m_id;
    object.width = *m_width;
    object.anchor = *m_anchor;
    object.offsetFromAnchor = m_offsetFromAnchor;
    object.image = std::make_shared<PlaceholderImage>(imageIDFromSource(*m_imageSrc), *m_imageSrc);
    object.imageMeta = *m_meta;
    TimelineDocument::Mutation(m_document).addOrReplace(std::move(object));
    return true;
}

} // namespace vellumark
