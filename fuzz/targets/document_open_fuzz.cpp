#include "DocumentFuzzing.h"
#include "FuzzEnvironment.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A document file opened as the application opens one: container
    // detection (archive, encrypted archive, gzip, plain), the password
    // lookup, the loader, images from the archive, then the check with its
    // repairs. A document, a password request or an error; never a crash.
    using namespace vellumark;
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeSilent();
    (void)loadDocument(fuzz::bytes(data, size), fuzz::documentKeyLookup(), problems);
    return 0;
}
