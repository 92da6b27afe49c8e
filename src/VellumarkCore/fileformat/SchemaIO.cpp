#include "VellumarkCore/fileformat/SchemaIO.h"

#include <VellumarkCore/document/TimelineDocument.h>

#include <stdexcept>

namespace vellumark {

void writeSchemaElement(const TimelineDocument&, DocumentSaver&)
{
    throw std::logic_error("not yet");
}

std::unique_ptr<SchemaReader> SchemaReader::make(TimelineDocument&, const QString&, const QString&)
{
    throw std::logic_error("not yet");
}

SchemaReader::SchemaReader(TimelineDocument& document)
    : m_document(document)
{
}

DocumentElementHandling SchemaReader::handleChildElement(const QString&, const QString&, const Attributes&)
{
    return DocumentElementHandling::illegalStartElement();
}

} // namespace vellumark
