#pragma once

// The parts of reading and saving a document that run off the main thread:
// they touch only their own values and the encryption cache.

#include <VellumarkCore/document/RestorableState.h>
#include <VellumarkCore/fileformat/DocumentPipelines.h>
#include <VellumarkCore/fileformat/DocumentSavingOptions.h>

#include <Platform/errors/Error.h>

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QThreadPool;

namespace vellumark {

class DocumentEncryptionCache;
class TimelineDocument;

// A document decoded from a file, or why it could not be.
struct DocumentReadResult {
    std::optional<LoadedDocument> loaded;
    std::optional<Error> error;
};

// Decodes a file's bytes with the keys the cache holds. A file that needs a
// password the cache lacks gives the password-required error with the
// container's parameters; an unreadable one the unreadable-document error.
DocumentReadResult readDocumentData(const QByteArray& data, const DocumentEncryptionCache& cache);
// The same from a file; a file that cannot be read gives a file error, and
// an unreadable document's error begins with the file's name. A path that
// names no regular file (a named pipe, a device, a folder) is refused
// before anything is opened, so no read waits on it.
DocumentReadResult readDocumentFile(const QString& path, const DocumentEncryptionCache& cache);

// Puts the calling thread below the main thread's scheduling priority, so
// that a document read in the background leaves the window answering even
// on a machine with one processor. For threads that only read documents:
// the priority cannot be raised again. False when the system refused.
bool lowerPriorityOfReadingThread();
// The threads that read documents, for opening and for reading a file again:
// apart from Qt's global pool, which the windows' painting also waits on, so
// that slow reads never hold up drawing.
QThreadPool& documentReadingPool();

// What a save writes, taken on the main thread: a working copy of the live
// document (sharing its elements), the display state and the container.
struct SaveSnapshot {
    std::shared_ptr<TimelineDocument> document;
    RestorableState displayState;
    DocumentSavingOptions options = DocumentSavingOptions::standard();
};

// Stamps the creator metadata into the snapshot's copy and composes the
// file. Throws Error.
QByteArray composeSnapshot(const SaveSnapshot& snapshot);
// Composes and writes atomically (temporary file, then rename): a failure
// leaves the previous file whole. Throws Error.
void writeSnapshot(const SaveSnapshot& snapshot, const QString& path);

// The user cancelled (a save panel, a prompt): nothing to present.
inline constexpr int userCancelledErrorCode = 3072;
Error userCancelledError();
inline bool isUserCancelled(const Error& error)
{
    return error.domain() == Error::fileDomain() && error.code() == userCancelledErrorCode;
}

// Any failure as the error the user is shown.
Error errorFromException(const std::exception& error, const QString& what);

} // namespace vellumark
