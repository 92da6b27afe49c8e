#include "VellumarkCore/fileformat/RichTextIO.h"

#include <stdexcept>

namespace vellumark {

void writeRichTextVariants(const RichText&, DocumentSaver&)
{
    throw std::logic_error("not yet");
}

DocumentElementHandling RichTextReader::handleChildElement(const QString&, const QString&, const Attributes&)
{
    return DocumentElementHandling::illegalStartElement();
}

bool RichTextReader::endElement(const QString&, const QString&)
{
    return true;
}

void RichTextReader::childReaderFinished(DocumentElementReader&)
{
}

bool RTFRichTextReader::foundCharacters(const QString&)
{
    return false;
}

bool RTFRichTextReader::endElement(const QString&, const QString&)
{
    return false;
}

DocumentElementHandling XMLRichTextReader::handleChildElement(
    const QString&, const QString&, const Attributes&)
{
    return DocumentElementHandling::illegalStartElement();
}

bool XMLRichTextReader::foundCharacters(const QString&)
{
    return false;
}

bool XMLRichTextReader::endElement(const QString&, const QString&)
{
    return false;
}

void XMLRichTextReader::blockBreak()
{
}

} // namespace vellumark
