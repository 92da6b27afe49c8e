#include "VellumarkCore/editing/EditingContext.h"

#include "VellumarkCore/document/TimelineDocument.h"

namespace vellumark {

EditingContext::EditingContext(std::shared_ptr<TimelineDocument> document, bool isEditing)
    : m_isEditing(isEditing)
    , m_document(document ? std::move(document) : std::make_shared<TimelineDocument>())
{
}

} // namespace vellumark
