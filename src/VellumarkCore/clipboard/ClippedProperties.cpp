/*
 * Recognises a clipping's source document by the name of its change router.
 */
#include <VellumarkCore/clipboard/ClippedProperties.h>

#include <VellumarkCore/document/ChangeRouter.h>
#include <VellumarkCore/document/TimelineDocument.h>

namespace vellumark {

QString ClippedProperties::identityOf(const TimelineDocument& document)
{
    const std::shared_ptr<ChangeRouter>& router = document.changeRouter();
    return router ? router->name() : QString();
}

bool ClippedProperties::isFrom(const TimelineDocument& document) const
{
    // Two documents without a router both have an empty identity and must not pass for the same
    // one.
    return !sourceDocument.isEmpty() && sourceDocument == identityOf(document);
}

} // namespace vellumark
