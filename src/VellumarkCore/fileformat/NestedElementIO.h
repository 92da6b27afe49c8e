#pragma once

// The elements that the root and content writers and readers hand on to
// their own writers and readers: rich-text variants inside "title" and
// "description", images ("embed"), the custom property schema ("schema")
// and the calendar settings ("time-context").

#include <VellumarkCore/fileformat/DocumentElementReader.h>
#include <VellumarkCore/fileformat/DocumentSaver.h>

#include <ReZerere/richtext/RichText.h>

#include <QString>

#include <memory>

namespace vellumark {

class TimelineDocument;

// The variants of a rich text, inside the element the caller has started.
void writeRichTextContent(const RichText& text, DocumentSaver& saver);
// The reader of one "title" or "description" element; its result is taken
// with richTextRead once the element has ended.
std::unique_ptr<DocumentElementReader> makeRichTextContentReader();
RichText richTextRead(DocumentElementReader& reader);

// Every embedded image of the document, in collection order.
void writeEmbeddedObjectElements(const TimelineDocument& document, DocumentSaver& saver);
// The reader of an "embed" element, storing the image into the document
// when it ends; none for any other element.
std::unique_ptr<DocumentElementReader> makeEmbeddedObjectReader(
    TimelineDocument& document, const QString& namespaceURI, const QString& name);

void writeDocumentTimeContext(const TimelineDocument& document, DocumentSaver& saver);
void writeDocumentSchema(const TimelineDocument& document, DocumentSaver& saver);
// Readers of "time-context" and "schema", writing into the document; none
// for any other element.
std::unique_ptr<DocumentElementReader> makeTimeContextReader(
    TimelineDocument& document, const QString& namespaceURI, const QString& name);
std::unique_ptr<DocumentElementReader> makeSchemaReader(
    TimelineDocument& document, const QString& namespaceURI, const QString& name);

} // namespace vellumark
