#pragma once

// The "embed" element of an image attached to an event, with its "img" and
// "event-anchor" children. The picture itself travels as a container
// attachment; reading leaves a placeholder in its place.

#include <VellumarkCore/elements/EmbeddedObject.h>
#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>

#include <ReZerereImages/ImageMetadata.h>

#include <Platform/geometry/Point.h>

#include <QString>

#include <memory>
#include <optional>

namespace vellumark {

class TimelineDocument;

// Throws the saver's DocumentWritingError.
void writeEmbedElement(const EmbeddedObject& object, DocumentSaver& saver);

// Reads one "embed" and, at its end, stores the object in the document's
// embedded objects. The document must outlive the reader.
class AttachmentReader final : public DocumentElementReader {
public:
    // Only for "embed" of the document namespace.
    static std::unique_ptr<AttachmentReader> make(
        TimelineDocument& document, const QString& namespaceURI, const QString& name);

    std::optional<DocumentElementProblem> readAttributes(const Attributes& attributes) override;
    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override;
    bool endElement(const QString& namespaceURI, const QString& name) override;
    QString readerTypeName() const override { return QStringLiteral("AttachmentReader"); }

    // "offset": at least two numbers, the first two taken.
    static std::optional<Point> readOffset(const QString& text);

private:
    explicit AttachmentReader(TimelineDocument& document);

    std::optional<DocumentElementID<EmbeddedObject>> m_id;
    std::optional<QString> m_imageSrc;
    std::optional<ImageMetadata> m_meta;
    std::optional<double> m_width;
    std::optional<EmbeddedObject::Anchor> m_anchor;
    Point m_offsetFromAnchor { 0, 0 };
    bool m_childOpen = false;
    TimelineDocument& m_document;
};

} // namespace vellumark
