#pragma once

#include "VellumarkCore/editing/DocumentTemplate.h"

#include <VellumarkCore/fileformat/DocumentPipelines.h>

#include <functional>

namespace vellumark {

// Loads a template's document with its display state (marked as coming
// from a template); throws when the template cannot be opened or read.
using DocumentTemplateLoader = std::function<LoadedDocumentContents(const DocumentTemplate&)>;

// The application installs its template library's loader at start-up;
// headless code and tests install their own.
void installDocumentTemplateLoader(DocumentTemplateLoader loader);
// Through the installed loader; without one, throws Error.
LoadedDocumentContents loadTemplateDocument(const DocumentTemplate& documentTemplate);

} // namespace vellumark
