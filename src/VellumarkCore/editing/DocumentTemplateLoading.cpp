/*
 * Keeps one process-wide loader function and passes template requests to it, so that callers need
 * not know where templates are stored.
 */
#include "VellumarkCore/editing/DocumentTemplateLoading.h"

#include <Platform/errors/Error.h>

namespace vellumark {

namespace {

DocumentTemplateLoader& installedLoader()
{
    static DocumentTemplateLoader loader;
    return loader;
}

} // namespace

void installDocumentTemplateLoader(DocumentTemplateLoader loader)
{
    // Replaces any earlier loader; installing an empty function makes later loads throw again.
    installedLoader() = std::move(loader);
}

LoadedDocumentContents loadTemplateDocument(const DocumentTemplate& documentTemplate)
{
    const DocumentTemplateLoader& loader = installedLoader();
    if (!loader)
        throw Error(Error::fileDomain(), Error::fileReadCorruptFileCode,
            QStringLiteral("The template \u201C") + documentTemplate.name
                + QStringLiteral("\u201D could not be opened."));
    return loader(documentTemplate);
}

} // namespace vellumark
