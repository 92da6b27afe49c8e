/*
 * Holds the one SVG reader of the process behind a mutex. Setting replaces it; the other functions
 * work on a copy taken under the lock.
 */
#include <ReZerereImages/SVGImageDocument.h>

#include <ReZerereImages/RozaSVGDocument.h>

#include <mutex>

namespace vellumark {

namespace {

struct InstalledReader {
    std::mutex mutex;
    SVGImageReader reader = readRozaSVGImageDocument;
};

InstalledReader& installed()
{
    static InstalledReader instance;
    return instance;
}

SVGImageReader currentReader()
{
    InstalledReader& slot = installed();
    const std::lock_guard lock(slot.mutex);
    return slot.reader;
}

} // namespace

void setSVGImageReader(SVGImageReader reader)
{
    InstalledReader& slot = installed();
    const std::lock_guard lock(slot.mutex);
    slot.reader = std::move(reader);
}

std::shared_ptr<const SVGImageDocument> readSVGImageDocument(const QByteArray& bytes)
{
    // Calling the copy after the lock is released lets parses run side by side, and a reader may
    // itself replace the installed one without deadlock.
    const SVGImageReader reader = currentReader();
    return reader ? reader(bytes) : nullptr;
}

SVGImageReader installedSVGImageReader()
{
    return currentReader();
}

bool hasSVGImageReader()
{
    return bool(currentReader());
}

} // namespace vellumark
