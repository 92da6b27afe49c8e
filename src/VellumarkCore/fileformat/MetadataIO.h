#pragma once

// The "metadata" element: the document's Dublin Core keys, the keys naming
// the software that wrote it, and the user's own properties.

#include <VellumarkCore/elements/DocumentMetadataKey.h>
#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>

#include <QString>

#include <memory>
#include <optional>

namespace vellumark {

class TimelineDocument;

// Built-in keys first, by element name; then the user's, by name.
void writeMetadataElement(const TimelineDocument& document, DocumentSaver& saver);
void writeMetadataEntry(const DocumentMetadataKey& key, const QString& value, DocumentSaver& saver);

class MetadataReader final : public DocumentElementReader {
public:
    // Only "metadata" of the document namespace.
    static std::unique_ptr<MetadataReader> make(
        TimelineDocument& document, const QString& namespaceURI, const QString& name);

    // Key elements hold text only; the reader reads them itself.
    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override;
    bool foundCharacters(const QString& text) override;
    // A key's value is stored trimmed; a later value of a key replaces an earlier one.
    bool endElement(const QString& namespaceURI, const QString& name) override;
    // The creator keys read replace what the container declared.
    void contributeBasicMetadata(BasicFileMetadata& metadata) override;
    QString readerTypeName() const override { return QStringLiteral("MetadataReader"); }

private:
    explicit MetadataReader(TimelineDocument& document)
        : m_document(document)
    {
    }

    TimelineDocument& m_document;
    std::optional<DocumentMetadataKey> m_currentKey;
    QString m_currentValue;
    std::optional<QString> m_declaredCreatorSoftwareName;
    std::optional<QString> m_declaredCreatorSoftwareVersion;
};

} // namespace vellumark
