#include "FuzzEnvironment.h"

#include <VellumarkCore/clipboard/CocoaPasteboard.h>
#include <VellumarkCore/clipboard/PasteboardIO.h>

#include <QMimeData>

VELLUMARK_FUZZ_START_APPLICATION

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A pasteboard payload from another program: opened as a container
    // (gzip, archive or plain XML) and read as a transfer document, and the
    // same bytes as the packed items of clipboard data.
    const QByteArray bytes = vellumark::fuzz::bytes(data, size);
    try {
        (void)vellumark::PasteboardIO::readTransferDocument(bytes, {});
    } catch (const std::exception&) {
    }
    QMimeData mime;
    mime.setData(QStringLiteral("text/plain"), "x");
    mime.setData(vellumark::CocoaPasteboard::itemsFormat, bytes);
    (void)vellumark::CocoaPasteboard::itemsFrom(mime);
    return 0;
}
