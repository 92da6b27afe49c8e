#pragma once

// The "schema" element: the document's custom property definitions.

#include <VellumarkCore/customprops/CustomPropertyDef.h>
#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>

namespace vellumark {

class TimelineDocument;

// One "prop-def" per definition, in collection order; nothing at all for a
// document without definitions. Throws the saver's DocumentWritingError.
void writeSchemaElement(const TimelineDocument& document, DocumentSaver& saver);
// The same for a list of definitions, written also when it is empty, with
// the attributes given for "schema".
void writeSchemaElement(const QList<CustomPropertyDef>& definitions, const QMap<QString, QString>& attributes,
    DocumentSaver& saver);

// Reads "schema" into the document's definitions, numbering them in file
// order. Definitions without an identifier and a name, or with a type it
// cannot read, are logged and left out. The document must outlive the reader.
class SchemaReader final : public DocumentElementReader {
public:
    // Only for "schema" of the document namespace.
    static std::unique_ptr<SchemaReader> make(
        TimelineDocument& document, const QString& namespaceURI, const QString& name);

    DocumentElementHandling handleChildElement(
        const QString& namespaceURI, const QString& name, const Attributes& attributes) override;
    QString readerTypeName() const override { return QStringLiteral("SchemaReader"); }

private:
    explicit SchemaReader(TimelineDocument& document);

    std::int64_t m_propDefSeq = 0;
    TimelineDocument& m_document;
};

} // namespace vellumark
