// The document and its file on disk: drafts, the version kept aside for
// Revert to Saved, the file changed elsewhere, and the readings that replace
// the document's contents with what is on disk.
#include "VellumarkApp/document/TimelineNSDocument.h"

#include "VellumarkApp/document/DiskChangeWatch.h"
#include "VellumarkApp/document/DraftStore.h"
#include "VellumarkApp/files/DocumentEncryptionCache.h"
#include "VellumarkApp/panels/ProgressTracker.h"
#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/window/TimelineNSWindowController.h"

#include <Platform/files/RegularFileReading.h>

#include <VellumarkCore/fileformat/DocumentFileWriting.h>

#include <ReZerere/logging/Log.h>

#include <QFile>
#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace vellumark {

namespace {

constexpr int savedVersionErrorCode = 512;

Error savedVersionError(const QString& what, const QString& why)
{
    return Error(Error::fileDomain(), savedVersionErrorCode, what, why);
}

// The version a revert goes back to, read: the copy kept aside, which the
// file then becomes again (written only when the copy reads well), or else
// the file itself. A failure is worded as a revert's, never as an opening's.
DocumentReadResult readVersionToRevertTo(
    const std::optional<QString>& copy, const QString& path, const QString& name)
{
    const QString what = QStringLiteral("The saved version of \u201C%1\u201D could not be read.").arg(name);
    QFile file;
    QString why;
    // A pipe or a device put in the file's place would hold the reading thread for good.
    if (!openRegularFileForReading(file, copy.value_or(path), &why))
        return { std::nullopt, savedVersionError(what, why) };
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return { std::nullopt, savedVersionError(what, file.errorString()) };
    DocumentReadResult read = readDocumentData(bytes, DocumentEncryptionCache::shared());
    if (read.error) {
        read.error = Error(read.error->domain(), read.error->code(),
            what + QLatin1Char(' ') + read.error->localizedDescription(), read.error->recoverySuggestion(),
            read.error->userInfo());
        return read;
    }
    if (!copy)
        return read;
    try {
        writeDocumentFile(path, bytes);
    } catch (const std::exception& error) {
        return { std::nullopt,
            savedVersionError(
                QStringLiteral("\u201C%1\u201D could not be put back to its saved version.").arg(name),
                localizedDescriptionOf(error)) };
    }
    return read;
}

} // namespace

void TimelineNSDocument::autosaveIntoDraft(const Error& why)
{
    logError(QStringLiteral("saving in place failed: ") + why.localizedDescription());
    if (!m_draftPath)
        m_draftPath = DraftStore::newDraftPath();
    saveToURL(*m_draftPath, SaveOperation::autosaveElsewhere, [this, why](const std::optional<Error>& error) {
        if (error)
            logError(QStringLiteral("autosave as a draft failed: ") + error->localizedDescription());
        noteAutosaveOnce((error ? QStringLiteral("Your changes could not be autosaved. ")
                                : QStringLiteral("Your changes are kept in the autosave location. "))
            + why.localizedDescription() + QLatin1Char(' ') + why.recoverySuggestion());
    });
}

void TimelineNSDocument::noteAutosaveOnce(const QString& note)
{
    logMessage(QStringLiteral("autosave: ") + note);
    if (!m_autosaveNote.isEmpty())
        return;
    m_autosaveNote = note;
    if (m_window)
        m_window->showNote(note);
}

void TimelineNSDocument::removeDraft()
{
    m_editsWaitInDraft = false;
    if (!m_draftPath)
        return;
    DraftStore::remove(*m_draftPath);
    m_draftPath.reset();
}

void TimelineNSDocument::takeEditsFromDraft(const QString& draft)
{
    m_draftPath = draft;
    m_editsWaitInDraft = m_fileURL.has_value();
    // Still unsaved: closing asks, and autosave keeps the draft current.
    updateChangeCount(ChangeKind::done);
}

void TimelineNSDocument::takeFileAsNewerThanDraft()
{
    if (!m_fileURL)
        return;
    m_diskChangeWatch->trackWithoutKnownVersion(*m_fileURL);
    // As after the question left unsettled: Save asks, with Save As among its buttons.
    m_diskChangeUnsettled = true;
    noteAutosaveOnce(
        QStringLiteral("The file \u201C%1\u201D was changed after these unsaved changes were kept. "
                       "Choose File \u25B8 Save to keep your version, go back to the file's, or "
                       "save yours as another file.")
            .arg(displayName()));
}

void TimelineNSDocument::takeFileVersionOfDraft(const std::optional<FileVersion>& version)
{
    if (!m_fileURL)
        return;
    // The watch's own rule: the same times, or else the same bytes.
    m_diskChangeWatch->trackVersion(*m_fileURL, version);
    if (m_diskChangeWatch->changedOnDisk())
        takeFileAsNewerThanDraft();
}

void TimelineNSDocument::fileChangedOnDisk()
{
    // A reading of the file under way takes what is on disk anyway.
    if (!m_fileURL || m_askingAboutDiskChange || m_fileReadWaiters || m_replacingContents)
        return;
    if (!isDocumentEdited()) {
        logMessage(QStringLiteral("reading ") + *m_fileURL + QStringLiteral(" again, changed on disk"));
        // What this window saved is gone from the file: say so, once.
        const bool ownSavesGone = m_wroteFileSinceRead && m_window;
        readFileAsItIsNow([this, ownSavesGone](const std::optional<Error>& error) {
            if (error)
                logError(QStringLiteral("reading again failed: ") + error->localizedDescription());
            else if (ownSavesGone)
                noteAutosaveOnce(QStringLiteral("This window now shows \u201C%1\u201D as it was saved from elsewhere; "
                                                "what was saved from this window is no longer in the file.")
                                     .arg(displayName()));
        });
        return;
    }
    // Nobody to ask, and no save writes over the file: the changes go to a
    // draft, never left only in memory, and the document takes the file's
    // version, which is what automation then reads and edits.
    if (!m_window) {
        logError(QStringLiteral("not saving ") + *m_fileURL + QStringLiteral(": changed on disk"));
        writeChangesToNewDraft([this](const std::optional<QString>& draft, const std::optional<Error>& error) {
            if (!draft) {
                logError(QStringLiteral("keeping the changes in a draft failed, they stay in memory: ")
                    + (error ? error->localizedDescription() : QString()));
                return;
            }
            logMessage(QStringLiteral("changes kept in the draft ") + *draft);
            readFileAsItIsNow({});
        });
        return;
    }
    resolveDiskChange(m_window.get(), false, {});
}

void TimelineNSDocument::resolveDiskChange(QWidget* parent, bool fromSave, SaveCompletion completion)
{
    m_askingAboutDiskChange = true;
    holdAutosave();
    const QPointer<TimelineNSDocument> guard(this);
    const int choice = AppPrompts::current().presentError(
        FileChangedOnDisk::error(displayName(), fromSave), parent, FileChangedOnDisk::recoveryOptions(fromSave));
    if (!guard)
        return;
    m_askingAboutDiskChange = false;
    releaseAutosave();
    const auto cancelled = [&completion] {
        if (completion)
            completion(userCancelledError());
    };
    if (!m_fileURL) {
        cancelled();
        return;
    }
    switch (choice) {
    case 0:
        // Keep My Version: the file's version is taken as known, and this
        // window's is saved over it at once, as the button promises.
        followFile();
        if (!completion) {
            // Asked by the watch, not by a command: a failure is said here,
            // and the edits go to a draft as after a failed Save.
            completion = [guard, window = QPointer<QWidget>(parent)](const std::optional<Error>& error) {
                if (!error || isUserCancelled(*error) || !guard)
                    return;
                if (guard->isDocumentEdited())
                    guard->autosaveIntoDraft(*error);
                AppPrompts::current().presentError(*error, window);
            };
        }
        saveToURL(*m_fileURL, SaveOperation::save, std::move(completion));
        return;
    case 1:
        replaceContentsFromDisk(ReadAgainPurpose::revertToFile,
            [guard, window = QPointer<QWidget>(parent), completion](const std::optional<Error>& error) {
                if (guard && error) {
                    guard->m_diskChangeUnsettled = true;
                    // The question's own answer: nobody else presents its failure.
                    if (!completion)
                        AppPrompts::current().presentError(*error, window);
                }
                if (completion)
                    completion(error);
            });
        return;
    case 2:
        if (fromSave) {
            saveDocumentAs(parent, std::move(completion));
            return;
        }
        break;
    default:
        break;
    }
    m_diskChangeUnsettled = true;
    cancelled();
}

bool TimelineNSDocument::canRevertToSaved() const
{
    return m_fileURL && (isDocumentEdited() || m_savedVersionCopy || m_savedVersionNotKept);
}

void TimelineNSDocument::askToRevertToSaved(QWidget* parent, SaveCompletion completion)
{
    // Nothing to go back to: said at once rather than after a question.
    if (const std::optional<Error> notKept = savedVersionNotKeptError()) {
        if (completion)
            completion(notKept);
        return;
    }
    // An autosave while the person decides would make the edits the saved version.
    holdAutosave();
    const QPointer<TimelineNSDocument> guard(this);
    const int choice = AppPrompts::current().runAlert(
        { AlertRequest::Style::warning,
            QStringLiteral("Revert to the saved version of \u201C%1\u201D?").arg(displayName()),
            QStringLiteral("Your current changes will be lost."),
            { QStringLiteral("Revert"), QStringLiteral("Cancel") } },
        parent);
    if (!guard)
        return;
    if (choice == 0)
        revertDocumentToSaved(completion);
    releaseAutosave();
    if (choice != 0 && completion)
        completion(userCancelledError());
}

bool TimelineNSDocument::isFileChangedOnDisk() const
{
    return m_diskChangeWatch->changedOnDisk();
}

void TimelineNSDocument::readFileIfChangedOnDisk(ReadCompletion done)
{
    if (m_fileReadWaiters) {
        if (done)
            m_fileReadWaiters->push_back(std::move(done));
        return;
    }
    // A revert that ends after an action's edit would take it away again,
    // after the action had answered that its edit is in the file.
    if (m_replacingContents) {
        m_afterReplacingContents.push_back([weak = weak_from_this(), done = std::move(done)]() mutable {
            if (const std::shared_ptr<TimelineNSDocument> self = weak.lock())
                self->readFileIfChangedOnDisk(std::move(done));
            else if (done)
                done(std::nullopt);
        });
        return;
    }
    if (!m_fileURL || isDocumentEdited() || !isFileChangedOnDisk()) {
        if (done)
            done(std::nullopt);
        return;
    }
    readFileAsItIsNow(std::move(done));
}

void TimelineNSDocument::readFileAsItIsNow(ReadCompletion done)
{
    // One reading at a time: a second one finishing after an edit made on
    // the first would take that edit away again.
    if (m_fileReadWaiters) {
        if (done)
            m_fileReadWaiters->push_back(std::move(done));
        return;
    }
    m_fileReadWaiters.emplace();
    if (done)
        m_fileReadWaiters->push_back(std::move(done));
    // The file itself, never the version kept aside: what is on disk now.
    // The completion runs only while the document exists.
    replaceContentsFromDisk(ReadAgainPurpose::takeFileAsItIs, [this](const std::optional<Error>& error) {
        const std::vector<ReadCompletion> waiting = std::move(*m_fileReadWaiters);
        m_fileReadWaiters.reset();
        for (const ReadCompletion& waiter : waiting)
            waiter(error);
    });
}

void TimelineNSDocument::writeChangesToNewDraft(DraftCompletion completion)
{
    const QString draft = DraftStore::newDraftPath();
    saveToURL(draft, SaveOperation::saveTo,
        [draft, completion = std::move(completion)](const std::optional<Error>& error) {
            if (completion)
                completion(error ? std::nullopt : std::optional<QString>(draft), error);
        });
}

void TimelineNSDocument::revertDocumentToSaved(std::function<void(const std::optional<Error>&)> completion)
{
    if (!m_fileURL) {
        if (completion)
            completion(userCancelledError());
        return;
    }
    if (const std::optional<Error> notKept = savedVersionNotKeptError()) {
        if (completion)
            completion(notKept);
        return;
    }
    replaceContentsFromDisk(ReadAgainPurpose::revertToSavedVersion, std::move(completion));
}

std::optional<Error> TimelineNSDocument::savedVersionNotKeptError() const
{
    // A file changed on disk since holds the saved version now.
    if (!m_savedVersionNotKept || m_diskChangeWatch->changedOnDisk())
        return std::nullopt;
    return savedVersionError(
        QStringLiteral("The version of \u201C%1\u201D that was opened could not be kept, so it cannot be "
                       "reverted.")
            .arg(displayName()),
        QStringLiteral("Autosave could not keep it aside in Vellumark's data folder before it first wrote "
                       "your changes into the file (a full disk?). The file holds your changes as last "
                       "autosaved."));
}

void TimelineNSDocument::holdAutosave()
{
    ++m_autosaveHolds;
    m_autosaveTimer.stop();
}

void TimelineNSDocument::releaseAutosave()
{
    if (--m_autosaveHolds == 0 && isDocumentEdited())
        scheduleAutosave();
}

void TimelineNSDocument::dropSavedVersionCopy()
{
    if (m_savedVersionCopy)
        QFile::remove(*m_savedVersionCopy);
    m_savedVersionCopy.reset();
    m_savedVersionNotKept = false;
}

void TimelineNSDocument::replaceContentsFromDisk(ReadAgainPurpose purpose, SaveCompletion completion)
{
    holdAutosave();
    m_replacingContents = true;
    // A save on its way may be the one that keeps the saved version aside.
    if (isSaving()) {
        m_afterSaves.push_back([this, purpose, completion = std::move(completion)]() mutable {
            releaseAutosave();
            replaceContentsFromDisk(purpose, std::move(completion));
        });
        return;
    }
    if (!m_fileURL) {
        m_replacingContents = false;
        releaseAutosave();
        if (completion)
            completion(userCancelledError());
        runAfterReplacingContents();
        return;
    }
    const QString path = *m_fileURL;
    // A file changed on disk since holds the saved version now.
    const std::optional<QString> copy
        = purpose == ReadAgainPurpose::revertToSavedVersion && !m_diskChangeWatch->changedOnDisk()
        ? m_savedVersionCopy
        : std::nullopt;
    const bool reverting = purpose != ReadAgainPurpose::takeFileAsItIs;
    const QString name = displayName();
    // As with saves: the completion may close the document.
    auto* watcher = new QFutureWatcher<std::shared_ptr<DocumentReadResult>>;
    const QPointer<TimelineNSDocument> guard(this);
    const std::weak_ptr<TimelineNSDocument> weak = weak_from_this();
    connect(watcher, &QFutureWatcherBase::finished, watcher, [guard, weak, watcher, path, completion] {
        const std::shared_ptr<DocumentReadResult> read = watcher->result();
        watcher->deleteLater();
        const std::shared_ptr<TimelineNSDocument> keepAlive = weak.lock();
        if (!guard)
            return;
        guard->m_replacingContents = false;
        guard->releaseAutosave();
        // A version that cannot be read changes nothing: the edits and their undo stay.
        if (read->loaded)
            guard->readFromLoaded(std::move(*read->loaded), guard->m_fileType, path);
        if (completion)
            completion(read->error);
        if (guard)
            guard->runAfterReplacingContents();
    });
    // As when opening: a read still running after a moment shows a row in the progress panel.
    auto progress = std::make_shared<ProgressTrackableIndeterminateTask>();
    CommonProgressTracker::shared().trackAfterDelay(
        progress, QStringLiteral("Loading ") + QFileInfo(path).fileName());
    watcher->setFuture(QtConcurrent::run(&documentReadingPool(), [path, copy, name, progress, reverting] {
        lowerPriorityOfReadingThread();
        auto read = std::make_shared<DocumentReadResult>();
        if (!reverting)
            *read = readDocumentFile(path, DocumentEncryptionCache::shared());
        else
            *read = readVersionToRevertTo(copy, path, name);
        progress->done();
        return read;
    }));
}

void TimelineNSDocument::runAfterReplacingContents()
{
    const std::vector<std::function<void()>> waiting = std::exchange(m_afterReplacingContents, {});
    for (const std::function<void()>& next : waiting)
        next();
}

} // namespace vellumark
