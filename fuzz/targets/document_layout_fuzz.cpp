#include "DocumentFuzzing.h"
#include "FuzzEnvironment.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // What a window does with a file from anywhere: the document loaded as
    // the application loads one, reloaded into an editing context, and laid
    // out by the layout pass (track map, rows, labels, images). Whatever the
    // loader accepts lays out; never a crash.
    using namespace vellumark;
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    DocumentLoadResult<LoadedDocument> loaded
        = loadDocument(fuzz::bytes(data, size), fuzz::documentKeyLookup(), problems);
    if (loaded.kind != DocumentLoadResult<LoadedDocument>::Kind::success || !loaded.value)
        return 0;
    const std::shared_ptr<EditingContext> context = EditingContext::create(true);
    context->reload(*loaded.value->document, EditingContext::ReloadType::regularDocument());
    context->layout().performLayout();
    return 0;
}
