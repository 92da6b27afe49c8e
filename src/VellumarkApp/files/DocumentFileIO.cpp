/*
 * Carries documents between files and memory. Reading goes from path to bytes to decoded document
 * and hands failures back as values in the result, while saving composes the bytes, writes them
 * and throws its failures. Both put the file's name into the message the user sees. Background
 * reads have a thread pool of their own, which lives as long as the application object.
 */
#include "VellumarkApp/files/DocumentFileIO.h"

#include "VellumarkApp/files/DocumentEncryptionCache.h"

#include <VellumarkCore/document/TimelineDocument.h>
#include <VellumarkCore/fileformat/DocumentFileWriting.h>
#include <VellumarkCore/module/VellumarkNSErrors.h>
#include <VellumarkCore/syntax/TagIndex.h>

#include <ReZerere/concurrency/Par.h>

#include <Platform/files/AtomicFileWriter.h>
#include <Platform/files/RegularFileReading.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

namespace vellumark {

namespace {

constexpr int fileReadUnknownErrorCode = 256;
constexpr int fileReadNoSuchFileErrorCode = 260;
constexpr int fileWriteUnknownErrorCode = 512;

} // namespace

DocumentReadResult readDocumentData(const QByteArray& data, const DocumentEncryptionCache& cache)
{
    DocumentCheckProblemHandling problems = DocumentCheckProblemHandling::makeDefault();
    DocumentLoadResult<LoadedDocument> result = loadDocument(
        data, [&cache](const DCAReader::FileEncryptionIdentifier& id) { return cache.lookup(id); }, problems);
    DocumentReadResult outcome;
    switch (result.kind) {
    case DocumentLoadResult<LoadedDocument>::Kind::success:
        outcome.loaded = std::move(*result.value);
        // Indexed here, off the main thread, which takes the index as it
        // takes the document.
        outcome.loaded->tags = TagIndex::builtFrom(*outcome.loaded->document);
        break;
    case DocumentLoadResult<LoadedDocument>::Kind::needsPassword:
        outcome.error = VellumarkNSErrors::makePasswordError(result.parameters, false);
        break;
    case DocumentLoadResult<LoadedDocument>::Kind::documentError:
        outcome.error = VellumarkNSErrors::makeUnreadableDocumentError(result.reason, result.metadata);
        break;
    }
    return outcome;
}

DocumentReadResult readDocumentFile(const QString& path, const DocumentEncryptionCache& cache)
{
    if (const QString kind = kindOfNonRegularFile(path); !kind.isEmpty()) {
        return { std::nullopt,
            Error(Error::fileDomain(), fileReadUnknownErrorCode,
                QStringLiteral("The file “%1” couldn’t be opened: it is %2, not a regular file.")
                    .arg(QFileInfo(path).fileName(), kind),
                QStringLiteral("Vellumark opens timelines only from regular files.")) };
    }
    // What a killed save of this file left beside it goes with its opening.
    removeLeftoverTemporaries(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Asked only once the open has failed: a file that is gone gets the no-such-file code, one
        // that is there but cannot be opened the unknown one.
        const bool missing = !file.exists();
        return { std::nullopt,
            Error(Error::fileDomain(), missing ? fileReadNoSuchFileErrorCode : fileReadUnknownErrorCode,
                QStringLiteral("The file “%1” couldn’t be opened.").arg(QFileInfo(path).fileName()),
                file.errorString()) };
    }
    const QByteArray data = file.readAll();
    // readAll() reports no failure itself and may return only part of the data, so the file's
    // error state is what tells a broken read from a whole one.
    if (file.error() != QFileDevice::NoError)
        return { std::nullopt,
            Error(Error::fileDomain(), fileReadUnknownErrorCode,
                QStringLiteral("The file “%1” couldn’t be read.").arg(QFileInfo(path).fileName()),
                file.errorString()) };
    // An error carrying encryption parameters passes through unchanged, so the caller can still
    // ask for the password. Any other is rebuilt with the file's name in front and keeps its
    // domain, code, suggestion and user info.
    DocumentReadResult read = readDocumentData(data, cache);
    // The reason alone names no file, and several may be opening at once.
    if (read.error && !VellumarkNSErrors::encryptionParameters(*read.error))
        read.error = Error(read.error->domain(), read.error->code(),
            QStringLiteral("The document “%1” could not be opened. ").arg(QFileInfo(path).fileName())
                + read.error->localizedDescription(),
            read.error->recoverySuggestion(), read.error->userInfo());
    return read;
}

QByteArray composeSnapshot(const SaveSnapshot& snapshot)
{
    try {
        // Changes the document although the snapshot is const, since const covers the pointer and
        // not what it points to. It comes before composing so that the bytes include the stamp.
        snapshot.document->updateCreationMetadata();
        return composeDocument(*snapshot.document, snapshot.displayState, snapshot.options);
    } catch (const Error&) {
        // Already an error that can be shown, so it leaves as it came; other exceptions are
        // wrapped in the general text below.
        throw;
    } catch (const std::exception& error) {
        throw errorFromException(error, QStringLiteral("The document could not be saved."));
    }
}

void writeSnapshot(const SaveSnapshot& snapshot, const QString& path)
{
    // Composed outside the try block and before the path is touched: a failure here keeps its own
    // message and nothing is written.
    const QByteArray bytes = composeSnapshot(snapshot);
    try {
        writeDocumentFile(path, bytes);
    } catch (const Error& error) {
        // A file the writer may not replace: the way out that is always there.
        const bool refused
            = error.domain() == u"QFileDevice" && error.code() == QFileDevice::PermissionsError;
        // The message now names the document, and the writer's own description moves to the
        // recovery suggestion. Domain and code stay, so callers can still tell the cause.
        throw Error(error.domain(), error.code(),
            QStringLiteral("The document “%1” could not be saved.").arg(QFileInfo(path).fileName()),
            refused ? error.localizedDescription()
                    + QStringLiteral(
                        " To keep your changes in another file, choose File \u25B8 Save As\u2026")
                    : error.localizedDescription());
    } catch (const std::exception& error) {
        throw errorFromException(
            error, QStringLiteral("The document “%1” could not be saved.").arg(QFileInfo(path).fileName()));
    }
}

Error errorFromException(const std::exception& error, const QString& what)
{
    // An Error caught through its base type is copied whole, and `what` is then unused. Only other
    // exceptions take `what` as their message, with their own text as the suggestion.
    if (const auto* platformError = dynamic_cast<const Error*>(&error))
        return *platformError;
    return Error(Error::fileDomain(), fileWriteUnknownErrorCode, what, localizedDescriptionOf(error));
}

bool lowerPriorityOfReadingThread()
{
    constexpr int nicerThanMain = 5;
    return lowerThisThreadsPriority(nicerThanMain);
}

QThreadPool& documentReadingPool()
{
    // The application's: reads under way end before it goes, as those on
    // Qt's global pool do, never during the program's static clean-up.
    static QPointer<QThreadPool> pool;
    // The pointer turns null when the application deletes its child, so a later call makes a new
    // pool instead of using a dead one. The first call needs an existing application object, or
    // the pool has no parent to end it, and belongs on that object's thread, as a QObject and its
    // parent must share one.
    if (!pool)
        pool = new QThreadPool(QCoreApplication::instance());
    return *pool;
}

} // namespace vellumark
