#include "VellumarkCore/fileformat/EmbeddedObjectIO.h"

#include <VellumarkCore/document/TimelineDocument.h>

#include <stdexcept>

namespace vellumark {

void writeEmbedElement(const EmbeddedObject&, DocumentSaver&)
{
    throw std::logic_error("not yet");
}

std::unique_ptr<AttachmentReader> AttachmentReader::make(TimelineDocument&, const QString&, const QString&)
{
    throw std::logic_error("not yet");
}

AttachmentReader::AttachmentReader(TimelineDocument& document)
    : m_document(document)
{
}

std::optional<DocumentElementProblem> AttachmentReader::readAttributes(const Attributes&)
{
    return std::nullopt;
}

DocumentElementHandling AttachmentReader::handleChildElement(
    const QString&, const QString&, const Attributes&)
{
    return DocumentElementHandling::illegalStartElement();
}

bool AttachmentReader::endElement(const QString&, const QString&)
{
    return false;
}

std::optional<Point> AttachmentReader::readOffset(const QString&)
{
    return std::nullopt;
}

} // namespace vellumark
