#include "VellumarkCore/fileformat/TimeContextIO.h"

#include <VellumarkCore/document/TimelineDocument.h>

#include <stdexcept>

namespace vellumark {

void writeTimeContextElement(const TimeContext&, DocumentSaver&)
{
    throw std::logic_error("not yet");
}

std::unique_ptr<TimeContextReader> TimeContextReader::make(TimelineDocument&, const QString&, const QString&)
{
    throw std::logic_error("not yet");
}

TimeContextReader::TimeContextReader(TimelineDocument& document)
    : m_document(document)
{
}

std::optional<DocumentElementProblem> TimeContextReader::readAttributes(const Attributes&)
{
    return std::nullopt;
}

} // namespace vellumark
