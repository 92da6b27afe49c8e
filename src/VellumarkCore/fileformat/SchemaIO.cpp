/*
 * Writes a document's custom property definitions as a "schema" element and reads them back. Both
 * writers go through one template, which takes a document's collection as well as a plain list. On
 * reading, each accepted "prop-def" goes into the document as soon as its start tag is seen, so
 * definitions read before a later failure are already there.
 */
#include "VellumarkCore/fileformat/SchemaIO.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentNamespaces.h>

#include <ReZerere/logging/Log.h>

#include <exception>

namespace vellumark {

using namespace Qt::StringLiterals;

namespace {

void writeSchema(const auto& definitions, const QMap<QString, QString>& attributes, DocumentSaver& saver)
{
    const QString& ns = DocumentNamespaces::document;
    saver.startElement(ns, u"schema"_s, attributes);
    for (const CustomPropertyDef& definition : definitions) {
        saver.startElement(ns, u"prop-def"_s,
            { { u"id"_s, definition.id.rawValue() }, { u"name"_s, definition.name },
                { u"type"_s, definition.type.textForm() } },
            std::nullopt, true);
    }
    saver.endElement();
}

} // namespace

void writeSchemaElement(const TimelineDocument& document, DocumentSaver& saver)
{
    const DocumentElementCollection<CustomPropertyDef>& definitions = document.customProperties();
    if (!definitions.isEmpty())
        writeSchema(definitions, {}, saver);
}

void writeSchemaElement(const QList<CustomPropertyDef>& definitions, const QMap<QString, QString>& attributes,
    DocumentSaver& saver)
{
    writeSchema(definitions, attributes, saver);
}

std::unique_ptr<SchemaReader> SchemaReader::make(
    TimelineDocument& document, const QString& namespaceURI, const QString& name)
{
    if (namespaceURI != DocumentNamespaces::document || name != u"schema"_s)
        return nullptr;
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<SchemaReader>(new SchemaReader(document));
}

SchemaReader::SchemaReader(TimelineDocument& document)
    : m_document(document)
{
}

DocumentElementHandling SchemaReader::handleChildElement(
    const QString& namespaceURI, const QString& name, const Attributes& attributes)
{
    using Handling = DocumentElementHandling;
    if (namespaceURI != DocumentNamespaces::document || name != u"prop-def"_s)
        return Handling::illegalStartElement();
    const auto id = attributes.constFind(u"id"_s);
    const auto propName = attributes.constFind(u"name"_s);
    // Missing either attribute is enough to drop the entry. The empty reader still consumes the
    // element, so reading goes on with the next "prop-def".
    if (id == attributes.cend() || propName == attributes.cend()) {
        logError(u"file error: prop without id and name"_s);
        return Handling::pushReader(std::make_unique<EmptyElementReader>());
    }
    CustomPropertyType type;
    // Without a "type" attribute the definition keeps the default-constructed type; only a type
    // that is present but unreadable drops it.
    if (const auto typeText = attributes.constFind(u"type"_s); typeText != attributes.cend()) {
        try {
            type = CustomPropertyType::fromTextForm(*typeText);
        } catch (const std::exception&) {
            logError(u"file error: prop "_s + *id + u" with unknown type"_s);
            return Handling::pushReader(std::make_unique<EmptyElementReader>());
        }
    }
    TimelineDocument::Mutation(m_document)
        .addOrReplace(
            CustomPropertyDef { DocumentElementID<CustomPropertyDef>(*id), m_propDefSeq, *propName, type });
    // Dropped entries return before this point and use up no number: of three entries whose second
    // lacks a name, the first gets 0 and the third gets 1.
    ++m_propDefSeq;
    return Handling::pushReader(std::make_unique<EmptyElementReader>());
}

} // namespace vellumark
