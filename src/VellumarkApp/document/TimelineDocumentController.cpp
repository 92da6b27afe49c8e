/*
 * Keeps the list of open documents and carries each one from a file, template, example or draft
 * into a window and out again. Reading goes round a loop on a shared OpenAttempt: a pool thread
 * reads the file, the controller's thread takes the result, and an encrypted file asks for its
 * password, puts the derived key into the shared cache and is read again. Every attempt ends in
 * finishOpening, which balances the count of running openings and hands the outcome to the
 * completion. Closing is asynchronous as well, since it may wait for a save, and quitting puts the
 * documents through it one at a time, holding them in the list until none has refused.
 */
#include "VellumarkApp/document/TimelineDocumentController.h"

#include "VellumarkApp/document/DocumentTemplateLibrary.h"
#include "VellumarkApp/document/DraftStore.h"
#include "VellumarkApp/document/TimelineNSDocument.h"
#include "VellumarkApp/files/DocumentEncryptionCache.h"
#include "VellumarkApp/icons/IconCollectionManagementVC.h"
#include "VellumarkApp/icons/IconCollectionManagementWindowController.h"
#include "VellumarkApp/panels/ProgressTracker.h"
#include "VellumarkApp/prompts/AppPrompts.h"
#include "VellumarkApp/window/TimelineNSWindowController.h"

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/module/Identifiers.h>
#include <VellumarkCore/module/VellumarkNSErrors.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <Platform/defaults/UserDefaults.h>
#include <Platform/files/RegularFileReading.h>
#include <Platform/notifications/NotificationCenter.h>
#include <Platform/types/UniformTypeTable.h>
#include <ReZerere/logging/Log.h>

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLocale>
#include <QSet>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace vellumark {

namespace {

// A window the user sees, such as the welcome window; tool tips, menus and
// floating panels do not count.
bool anyWindowShows()
{
    // windowType() gives the whole type value. Tool tips, popups and tool windows contain the
    // Qt::Window bit but are not equal to it, so a comparison by equality leaves them out where a
    // test of the bit would count them.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog);
    });
}

// Set by the first controller constructed and cleared only by that one's destructor; a second
// controller alive at the same time never takes its place.
TimelineDocumentController* sharedController = nullptr;

// Two spellings of one file, such as a link and its target, give the same string here.
// canonicalFilePath() is empty for a file that does not exist, and without the fallback all such
// files would compare equal.
QString canonicalPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

// The state of one opening, shared by the callbacks that carry it from thread to thread and from
// one password try to the next; it lives as long as one of them holds it. What is read is always
// the path, while the subject is only what the prompt calls it, so the two differ for a draft.
struct TimelineDocumentController::OpenAttempt {
    QString path;
    bool display = false;
    PasswordAsking asking = PasswordAsking::ask;
    // Moved out by finishOpening, so it runs once per attempt.
    OpenCompletion completion;
    // What the password prompt names: the file, or a draft's document.
    std::optional<QString> subjectPath;
    std::optional<QString> subjectName;
    // An open document that takes the draft read, in place of a new one.
    std::shared_ptr<TimelineNSDocument> restoring;
    // Made at the first request for a password and kept for the following ones. That it exists is
    // how attemptFinished knows that the last password did not open the file.
    std::unique_ptr<PasswordPromptSession> prompt;
    // The key this opening put into the cache, removed again when the
    // opening ends without a document.
    std::optional<DCAEncryption> inserted;
};

TimelineDocumentController::TimelineDocumentController()
    : m_quit([] { QCoreApplication::quit(); })
{
    if (!sharedController)
        sharedController = this;
}

TimelineDocumentController::~TimelineDocumentController()
{
    if (sharedController == this)
        sharedController = nullptr;
    // Windows go before the controller they refer to.
    for (const std::shared_ptr<TimelineNSDocument>& document : m_documents)
        document->setWindow(nullptr);
}

TimelineDocumentController* TimelineDocumentController::shared()
{
    return sharedController;
}

void TimelineDocumentController::setApplicationResponder(std::shared_ptr<CommandResponder> responder)
{
    m_applicationResponder = std::move(responder);
}

// Both sides are resolved anew on each call, so a document opened through a link is also found by
// the path of the file itself. Documents without a file never match.
std::shared_ptr<TimelineNSDocument> TimelineDocumentController::documentForURL(const QString& path) const
{
    const QString wanted = canonicalPath(path);
    for (const std::shared_ptr<TimelineNSDocument>& document : m_documents) {
        if (document->fileURL() && canonicalPath(*document->fileURL()) == wanted)
            return document;
    }
    return nullptr;
}

void TimelineDocumentController::openDocumentCommand(QWidget* parent)
{
    if (!okToPresentOpenPanel)
        return;
    const QStringList paths = AppPrompts::current().chooseFilesToOpen(parent);
    for (const QString& path : paths) {
        // Compared without regard to case, so "DATA.CSV" is imported like "data.csv". The other
        // chosen files each start an opening of their own, and the loop does not wait for them.
        if (csvFileExtensions().contains(QFileInfo(path).suffix(), Qt::CaseInsensitive)) {
            importCSVFile(path, parent);
            continue;
        }
        openDocument(path, true,
            [parent](const std::shared_ptr<TimelineNSDocument>&, bool, const std::optional<Error>& error) {
                // Two errors stay unshown: a cancellation, and one that carries encryption
                // parameters, which is what remains after the person dismissed the password
                // prompt.
                if (error && !isUserCancelled(*error) && !VellumarkNSErrors::encryptionParameters(*error))
                    AppPrompts::current().presentError(*error, parent);
            });
    }
}

void TimelineDocumentController::importCSVFile(const QString& path, QWidget* parent)
{
    // Into the document of the window Open was chosen in, else into a new one.
    auto* window = qobject_cast<TimelineNSWindowController*>(parent ? parent->window() : nullptr);
    // Reached with no parent, or with one whose top-level window is not a document window.
    if (!window) {
        const std::shared_ptr<TimelineNSDocument> document = openUntitledDocumentAndDisplay();
        // The document is null when the default template could not be read. That error has been
        // dealt with by then, so the import just ends.
        window = document ? document->window() : nullptr;
    }
    if (window)
        window->importCSVFile(path);
}

// The completion may run before this returns, for an icon pack or a file already open, or later,
// after the read. An icon pack gives neither a document nor an error, so completions must not take
// a null document alone for a failure.
void TimelineDocumentController::openDocument(
    const QString& path, bool display, OpenCompletion completion, PasswordAsking asking)
{
    const UniformType* type = UniformTypeTable::shared().typeForFilenameExtension(QFileInfo(path).suffix());
    if (type && UniformTypeTable::shared().conforms(type->identifier, Identifiers::iconPackTypeIdentifier)) {
        // Icon packs go to the icon library, which asks before installing.
        IconCollectionManagementWindowController& library
            = IconCollectionManagementWindowController::shared(m_applicationResponder);
        library.show();
        library.contentViewController()->confirmAndInstallIconPack(path);
        if (completion)
            completion(nullptr, false, std::nullopt);
        return;
    }
    // Saves the read when the file is open already. It is not the last word: another opening of
    // the same file may be under way, so attemptFinished looks again before it adds its document.
    if (const std::shared_ptr<TimelineNSDocument> open = documentForURL(path)) {
        if (display)
            showDocument(open);
        if (completion)
            completion(open, true, std::nullopt);
        return;
    }
    auto attempt = std::make_shared<OpenAttempt>();
    attempt->path = QFileInfo(path).absoluteFilePath();
    attempt->subjectPath = attempt->path;
    attempt->display = display;
    attempt->asking = asking;
    attempt->completion = std::move(completion);
    // Counted once for the attempt, not for each password try. Whoever starts an attempt raises
    // the count before attemptOpening, as reopenDrafts and restoreDraft also do, because
    // finishOpening lowers it without a check.
    ++m_openingsInProgress;
    attemptOpening(attempt);
}

// Runs one round of the loop. It is called again with the same attempt after a password, and the
// new round differs only in what the encryption cache holds.
void TimelineDocumentController::attemptOpening(const std::shared_ptr<OpenAttempt>& attempt)
{
    auto* watcher = new QFutureWatcher<std::shared_ptr<DocumentReadResult>>(this);
    // Connected before setFuture, so that a read which ends at once is still reported. With the
    // controller as context the handler runs on its thread, and no longer once the controller is
    // gone.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, attempt] {
        const std::shared_ptr<DocumentReadResult> read = watcher->result();
        watcher->deleteLater();
        attemptFinished(attempt, *read);
    });
    // A read still running after a moment shows a row in the progress panel.
    auto progress = std::make_shared<ProgressTrackableIndeterminateTask>();
    CommonProgressTracker::shared().trackAfterDelay(
        progress, QStringLiteral("Loading ") + QFileInfo(attempt->path).fileName());
    // The task takes copies of the path and the progress pointer and touches neither the attempt
    // nor the controller, so those need no locking. The result travels in a shared pointer, which
    // lets the handler move the loaded document out without copying it.
    watcher->setFuture(QtConcurrent::run(&documentReadingPool(), [path = attempt->path, progress] {
        lowerPriorityOfReadingThread();
        auto read
            = std::make_shared<DocumentReadResult>(readDocumentFile(path, DocumentEncryptionCache::shared()));
        progress->done();
        return read;
    }));
}

// Runs on the controller's thread and sorts the result: a draft for an open document goes to
// draftRestored, other loaded contents become a new document, and a failure either ends the
// attempt or, for an encrypted file, asks for a password and starts another round.
void TimelineDocumentController::attemptFinished(
    const std::shared_ptr<OpenAttempt>& attempt, DocumentReadResult& read)
{
    if (read.loaded && attempt->restoring) {
        draftRestored(attempt, std::move(*read.loaded));
        return;
    }
    if (read.loaded) {
        auto document = TimelineNSDocument::make();
        document->readFromLoaded(std::move(*read.loaded), TimelineNSDocument::typeNameForPath(attempt->path),
            attempt->path,
            attempt->display ? TimelineNSDocument::FirstLayout::byTheWindow : TimelineNSDocument::FirstLayout::now);
        // A template opens as a new document: numbered like every other one.
        if (!document->fileURL())
            document->setUntitledName(nextUntitledName());
        const auto open = [this, attempt, document] {
            // Another opening of the file may have ended meanwhile (a
            // person's start and an automation action): one document per
            // file, shown when this opening shows it.
            if (const auto already = document->fileURL() ? documentForURL(*document->fileURL()) : nullptr) {
                // The document just read is not added. The completion gets the listed one, marked
                // as already open, which tells exampleOpened, for instance, to leave its path and
                // name as they are.
                if (attempt->display)
                    showDocument(already);
                finishOpening(attempt, already, true, std::nullopt);
                return;
            }
            addDocument(document);
            if (attempt->display)
                showDocument(document);
            // A document opened from a template has no file and so does not enter the recent list.
            if (document->fileURL())
                noteNewRecentDocumentURL(*document->fileURL());
            finishOpening(attempt, document, false, std::nullopt);
        };
        // Taking a large document in and laying out what its window shows
        // are each a long turn: the document joins the others with its
        // window in the next one, so that the program answers in between.
        if (attempt->display)
            QTimer::singleShot(0, this, open);
        else
            open();
        return;
    }
    // A read that brings neither a document nor an error still has to end as a failure; otherwise
    // the completion would see the same result as for an icon pack.
    const Error error = read.error.value_or(Error(Error::fileDomain(), Error::fileReadCorruptFileCode,
        QStringLiteral("The document could not be opened.")));
    const std::optional<DCAEncryptedContainerParameters> parameters
        = VellumarkNSErrors::encryptionParameters(error);
    // With PasswordAsking::never the error goes back with its encryption parameters, so the caller
    // can tell a locked file from a damaged one.
    if (!parameters || attempt->asking == PasswordAsking::never) {
        finishOpening(attempt, nullptr, false, error);
        return;
    }
    // For example, a first password that does not fit: the first round has no prompt and runs it
    // with false, the key derived from the password fails to open the file, and the second round
    // finds the prompt and runs it with true.
    const bool askedBefore = attempt->prompt != nullptr;
    if (!attempt->prompt)
        attempt->prompt = AppPrompts::current().makePasswordPrompt(
            attempt->subjectPath, parameters->passwordHint, attempt->subjectName);
    const std::optional<QString> password = attempt->prompt->run(askedBefore);
    // No password means the prompt was dismissed. The original error is passed on because its
    // encryption parameters are the sign by which the openers stay silent.
    if (!password) {
        finishOpening(attempt, nullptr, false, error);
        return;
    }
    // Declared outside the try block because the timer below needs it. The constructor works with
    // parameters read from the file, so damaged ones can make it throw.
    std::optional<DCAEncryption> encryption;
    try {
        encryption.emplace(*password, *parameters);
    } catch (const std::exception& derivationError) {
        logError(
            QStringLiteral("password key derivation failed: ") + QString::fromUtf8(derivationError.what()));
        // Not the password error: that one the openers leave unshown, as the
        // prompt stood for it.
        finishOpening(attempt, nullptr, false,
            Error(Error::fileDomain(), Error::fileReadCorruptFileCode,
                QStringLiteral("The file “%1” can’t be opened: its encryption settings are damaged.")
                    .arg(QFileInfo(attempt->path).fileName()),
                QStringLiteral("Check that the file has not been damaged or partially downloaded, and that "
                               "it was produced by Vellumark.")));
        return;
    }
    // Let other main-thread work run before the next attempt.
    QTimer::singleShot(0, this, [this, attempt, encryption = *encryption] {
        // The key has to be in the cache before the next round starts, since the read is given
        // only the path and the cache, not the password.
        DocumentEncryptionCache::shared().insert(encryption);
        attempt->inserted = encryption;
        attemptOpening(attempt);
    });
}

// The common end of every attempt, successful or not. The count is lowered and the prompt closed
// before the completion runs, so an error the completion presents does not appear on top of the
// prompt, and the completion finds this opening already over.
void TimelineDocumentController::finishOpening(const std::shared_ptr<OpenAttempt>& attempt,
    std::shared_ptr<TimelineNSDocument> document, bool alreadyOpen, const std::optional<Error>& error)
{
    --m_openingsInProgress;
    if (attempt->prompt)
        attempt->prompt->close();
    if (!document && attempt->inserted)
        DocumentEncryptionCache::shared().discardUnheld(*attempt->inserted);
    // Whatever the completion holds goes with this call, not with the attempt.
    const OpenCompletion completion = std::move(attempt->completion);
    // A moved-from std::function may still hold something, so it is emptied explicitly. What the
    // completion captured is then released when this call returns, even if a callback keeps the
    // attempt alive longer.
    attempt->completion = nullptr;
    if (completion)
        completion(std::move(document), alreadyOpen, error);
}

// Gives "Untitled", then "Untitled 2", "Untitled 3" and so on: the first name carries no number.
// noteUntitledNameInUse reads the same form back, so the two must change together.
QString TimelineDocumentController::nextUntitledName()
{
    ++m_untitledCount;
    return m_untitledCount == 1 ? QStringLiteral("Untitled")
                                : QStringLiteral("Untitled ") + QString::number(m_untitledCount);
}

// Fails in two ways. Without any template data the document comes back empty but usable; with data
// that cannot be read the result is null and the reason goes to the error, if the caller passed a
// place for it.
std::shared_ptr<TimelineNSDocument> TimelineDocumentController::makeUntitledDocument(
    std::optional<Error>* error)
{
    auto document = TimelineNSDocument::make();
    document->setUntitledName(nextUntitledName());
    DocumentTemplateLibrary& library = DocumentTemplateLibrary::shared();
    const std::optional<QByteArray> data = library.templateData(library.defaultTemplate());
    if (!data) {
        logError(QStringLiteral("no default template!"));
        return document;
    }
    DocumentReadResult read = readDocumentData(*data, DocumentEncryptionCache::shared());
    if (!read.loaded) {
        if (error)
            *error = read.error;
        logError(QStringLiteral("failed to load the default template: ")
            + (read.error ? read.error->localizedDescription() : QString()));
        return nullptr;
    }
    // Read with no path, so the template's contents become an untitled document and a save cannot
    // go back to the template.
    document->readFromLoaded(std::move(*read.loaded), Identifiers::templateTypeIdentifier, std::nullopt);
    return document;
}

std::shared_ptr<TimelineNSDocument> TimelineDocumentController::openUntitledDocumentAndDisplay()
{
    std::optional<Error> error;
    std::shared_ptr<TimelineNSDocument> document = makeUntitledDocument(&error);
    if (!document) {
        if (error)
            AppPrompts::current().presentError(*error, nullptr);
        return nullptr;
    }
    addDocument(document);
    showDocument(document);
    return document;
}

void TimelineDocumentController::openExampleDocument(int menuTag)
{
    const std::optional<ExampleDocuments::ExampleDoc> example
        = ExampleDocuments::shared().exampleWithTag(menuTag);
    if (!example) {
        logError(QStringLiteral("bad tag ") + QString::number(menuTag));
        return;
    }
    openExample(*example);
}

void TimelineDocumentController::openExample(const ExampleDocuments::ExampleDoc& example)
{
    // Opened without display, because the window should first show when exampleOpened has given
    // the document its title and taken it off the installed file.
    openDocument(example.url, false,
        [this, example](const std::shared_ptr<TimelineNSDocument>& document, bool alreadyOpen,
            const std::optional<Error>& error) { exampleOpened(example, document, alreadyOpen, error); });
}

void TimelineDocumentController::exampleOpened(const ExampleDocuments::ExampleDoc& example,
    const std::shared_ptr<TimelineNSDocument>& document, bool alreadyOpen, const std::optional<Error>& error)
{
    if (error) {
        logError(QStringLiteral("failed to load example document at ") + example.url + QStringLiteral(": ")
            + error->localizedDescription());
        AppPrompts::current().presentError(LibraryDataError::failedToLoadExampleDocument(), nullptr);
        return;
    }
    if (!document)
        return;
    // Without its path the document is no longer found under the example's file, and the autosave
    // in closeDocument has no file to write to. One that was open before has its name and path
    // already and keeps them.
    if (!alreadyOpen) {
        document->setFileURL(std::nullopt);
        document->setDisplayName(example.title);
    }
    showDocument(document);
}

// Works in three steps: collect the drafts that may come back and settle what each belongs to, fix
// the names of the untitled ones, then start all the reads. They run independently, and the last
// to end calls finished.
void TimelineDocumentController::reopenDrafts(std::function<void(bool anyReopened)> finished)
{
    struct Reopening {
        DraftStore::Record record;
        QString draft;
    };
    QList<Reopening> reopenings;
    for (const QString& draft : DraftStore::existingDrafts()) {
        if (draftIsHeld(draft))
            continue;
        DraftStore::Record record = DraftStore::record(draft);
        if (record.file && !QFileInfo::exists(*record.file)) {
            // Its file is gone: an untitled document, never a new file behind the person's back.
            logMessage(QStringLiteral("the file of the draft ") + draft + QStringLiteral(" is gone: ")
                + *record.file);
            // An empty record drops the name and version along with the path, so the draft is
            // numbered afresh below.
            record = {};
        } else if (const QString kind = record.file ? kindOfNonRegularFile(*record.file) : QString();
                   !kind.isEmpty()) {
            // A named pipe or a device in its place is no timeline to write or
            // watch (watching reads it, and a pipe waits for a writer): the
            // edits come back as an untitled document, saved where the person says.
            logMessage(QStringLiteral("the file of the draft ") + draft + QStringLiteral(" is ") + kind
                + QStringLiteral(", not a regular file: ") + *record.file);
            record = {};
        }
        // A second document would write to the same file as the one that has it open. The skipped
        // draft stays on disk.
        if (record.file
            && (documentForURL(*record.file) || TimelineNSDocument::isFileOpenElsewhere(*record.file))) {
            logMessage(
                QStringLiteral("not reopening the draft ") + draft + QStringLiteral(": its file is open"));
            continue;
        }
        reopenings.append({ record, draft });
    }
    // Untitled drafts keep the names their windows showed, in whatever order
    // their reading ends; drafts of earlier versions are named in list order.
    const int untitledCountBefore = m_untitledCount;
    QSet<QString> namesInUse;
    for (const std::shared_ptr<TimelineNSDocument>& document : m_documents)
        namesInUse.insert(document->displayName());
    // Names are settled in two passes, the kept ones first. With drafts named "" and "Untitled",
    // this pass raises the count to 1 and the next gives the first draft "Untitled 2"; a single
    // pass would hand it "Untitled", the name the second one still needs.
    for (Reopening& reopening : reopenings) {
        QString& name = reopening.record.name;
        // The name is a reference into the record, so clearing it marks the draft for the next
        // pass. Of two drafts with the same name, the first keeps it and the second gets a new
        // number.
        if (reopening.record.file || name.isEmpty() || namesInUse.contains(name))
            name.clear();
        else
            noteUntitledNameInUse(name);
        namesInUse.insert(name);
    }
    for (Reopening& reopening : reopenings) {
        if (!reopening.record.file && reopening.record.name.isEmpty())
            reopening.record.name = nextUntitledName();
    }
    // Tells at the end whether someone else has taken a number meanwhile. If two drafts raise the
    // count from 0 to 2 and neither opens, it returns to 0; if a new document has made it 3, it
    // stays.
    const int untitledCountReserved = m_untitledCount;

    // Shared because the completions run after this function has returned. They all run on the
    // controller's thread, so plain values are enough.
    auto pending = std::make_shared<qsizetype>(reopenings.size());
    auto anyReopened = std::make_shared<bool>(false);
    const auto reopened = [this, pending, anyReopened, finished, untitledCountBefore, untitledCountReserved] {
        if (--*pending != 0)
            return;
        // None came back: the names they kept are free for a new document.
        if (!*anyReopened && m_untitledCount == untitledCountReserved)
            m_untitledCount = untitledCountBefore;
        if (finished)
            finished(*anyReopened);
    };
    // The completion never runs inside this call, as when drafts are read.
    if (reopenings.isEmpty()) {
        if (finished)
            QTimer::singleShot(0, this, [finished] { finished(false); });
        return;
    }
    for (const Reopening& reopening : reopenings) {
        auto attempt = std::make_shared<OpenAttempt>();
        attempt->path = reopening.draft;
        attempt->display = true;
        attempt->subjectPath = reopening.record.file;
        if (!reopening.record.file)
            attempt->subjectName = reopening.record.name;
        attempt->completion
            = [reopening, anyReopened, reopened](const std::shared_ptr<TimelineNSDocument>& document, bool,
                  const std::optional<Error>& error) {
                  // A declined password keeps the draft for the next start.
                  if (document) {
                      // By now the document is listed and shown under the draft's own path. It
                      // moves to its real file, or to none, within the same turn, before the
                      // offerDraft that showDocument has queued can look at it.
                      document->setFileURL(reopening.record.file);
                      if (!reopening.record.file)
                          document->setUntitledName(reopening.record.name);
                      document->takeEditsFromDraft(reopening.draft);
                      // Another version than the one the edits were made
                      // on: taken as known, a Save would replace it unasked.
                      // A record of an earlier version only has the times.
                      if (reopening.record.file && reopening.record.versionRecorded)
                          document->takeFileVersionOfDraft(reopening.record.version);
                      else if (reopening.record.file
                          && QFileInfo(*reopening.record.file).lastModified()
                              > QFileInfo(reopening.draft).lastModified())
                          document->takeFileAsNewerThanDraft();
                      *anyReopened = true;
                  } else if (error) {
                      logError(QStringLiteral("could not reopen the draft ") + reopening.draft
                          + QStringLiteral(": ") + error->localizedDescription());
                  }
                  // Called after a failure too: finished waits until every draft has been
                  // accounted for.
                  reopened();
              };
        ++m_openingsInProgress;
        attemptOpening(attempt);
    }
}

bool TimelineDocumentController::draftIsHeld(const QString& draft) const
{
    return std::any_of(m_documents.begin(), m_documents.end(),
        [&draft](
            const std::shared_ptr<TimelineNSDocument>& document) { return document->draftPath() == draft; });
}

// Raises the count and never lowers it: "Untitled" counts as 1, and "Untitled 7" as 7, which makes
// the next new name "Untitled 8". Anything else after the space, such as "Untitled plan", converts
// to 0 and changes nothing.
void TimelineDocumentController::noteUntitledNameInUse(const QString& name)
{
    const QString untitled = QStringLiteral("Untitled");
    int number = 0;
    if (name == untitled)
        number = 1;
    else if (name.startsWith(untitled + QLatin1Char(' ')))
        number = name.mid(untitled.size() + 1).toInt();
    m_untitledCount = std::max(m_untitledCount, number);
}

void TimelineDocumentController::offerDraft(const std::shared_ptr<TimelineNSDocument>& document)
{
    // Only a file just shown as it is on disk; a document with edits or a
    // draft of its own keeps them.
    if (!m_documents.contains(document) || !document->window() || !document->fileURL()
        || document->isDocumentEdited() || document->draftPath() || document->ec().bundledExampleBasename()
        || DraftStore::isDraft(*document->fileURL()))
        return;
    const QString path = *document->fileURL();
    const std::optional<QString> draft = DraftStore::draftOfFile(path);
    // Another program's draft is that program's own, while it has the file open.
    if (!draft || draftIsHeld(*draft) || TimelineNSDocument::isFileOpenElsewhere(path))
        return;
    // The draft's modification time stands for the moment the edits were kept. It is shown to the
    // person and compared with the file's to decide on the extra warning.
    const QDateTime kept = QFileInfo(*draft).lastModified();
    QString informative = QStringLiteral(
        "Restored, they are shown in this window, and the file changes only when you save. Discarded, "
        "they are gone for good.");
    if (QFileInfo(path).lastModified() > kept)
        informative += QStringLiteral(
            " The file was changed after they were kept: saving them would replace that newer version.");
    const int choice = AppPrompts::current().runAlert(
        { AlertRequest::Style::warning,
            QStringLiteral("The document “%1” has unsaved changes from %2.")
                .arg(document->displayName(), QLocale().toString(kept, QLocale::ShortFormat)),
            informative, { restoreDraftButton, discardDraftButton } },
        document->window());
    // The choice is the position in the button list above. Any other value leaves the draft on
    // disk, to be offered again when the file is next opened.
    if (choice == 0)
        restoreDraft(document, *draft);
    else if (choice == 1)
        DraftStore::remove(*draft);
}

void TimelineDocumentController::restoreDraft(
    const std::shared_ptr<TimelineNSDocument>& document, const QString& draft)
{
    auto attempt = std::make_shared<OpenAttempt>();
    attempt->path = draft;
    attempt->subjectPath = document->fileURL();
    // Makes attemptFinished pass the contents to draftRestored instead of building a new document.
    // Display stays off because the window is showing already.
    attempt->restoring = document;
    attempt->completion = [document](const std::shared_ptr<TimelineNSDocument>& restored, bool,
                              const std::optional<Error>& error) {
        // A declined password keeps the draft, to be offered again.
        if (restored || !error || VellumarkNSErrors::encryptionParameters(*error))
            return;
        AppPrompts::current().presentError(
            Error(error->domain(), error->code(),
                QStringLiteral("The unsaved changes to “%1” could not be restored.")
                    .arg(document->displayName()),
                error->localizedDescription()),
            document->window());
    };
    ++m_openingsInProgress;
    attemptOpening(attempt);
}

void TimelineDocumentController::draftRestored(
    const std::shared_ptr<OpenAttempt>& attempt, LoadedDocument loaded)
{
    const std::shared_ptr<TimelineNSDocument> document = attempt->restoring;
    // Closed or edited meanwhile: nothing is replaced, and the draft stays.
    if (!m_documents.contains(document) || document->isDocumentEdited() || !document->fileURL()) {
        // Neither a document nor an error: the completion set by restoreDraft takes this as
        // nothing to report.
        finishOpening(attempt, nullptr, false, std::nullopt);
        return;
    }
    // Only the contents come from the draft. The document keeps its own type and path, so a save
    // goes to its file.
    document->readFromLoaded(std::move(loaded), document->fileType(), document->fileURL());
    document->takeEditsFromDraft(attempt->path);
    finishOpening(attempt, document, true, std::nullopt);
}

void TimelineDocumentController::addDocument(const std::shared_ptr<TimelineNSDocument>& document)
{
    // Also keeps the signal below from being connected twice, which would note every save twice.
    if (m_documents.contains(document))
        return;
    m_documents.append(document);
    connect(document.get(), &TimelineNSDocument::savedToURL, this,
        [this](const QString& path) { noteNewRecentDocumentURL(path); });
    recentListChanged();
    Q_EMIT documentsChanged();
}

void TimelineDocumentController::removeDocument(const std::shared_ptr<TimelineNSDocument>& document)
{
    // While quitting, a document that agreed to close is only noted here. It leaves the list once
    // all the others have agreed, so a later refusal keeps it open.
    if (m_heldForQuit.contains(document.get())) {
        if (!m_closedForQuit.contains(document))
            m_closedForQuit.append(document);
        return;
    }
    if (!m_documents.removeOne(document))
        return;
    document->letGoOfFile();
    // Hidden before the check below, which would otherwise count this window as one that still
    // shows and keep the program running.
    if (TimelineNSWindowController* window = document->window())
        window->hide();
    Q_EMIT documentsChanged();
    if (m_documents.isEmpty() && m_quitsWhenLastDocumentCloses && !anyWindowShows() && m_quit)
        m_quit();
}

void TimelineDocumentController::showDocument(const std::shared_ptr<TimelineNSDocument>& document)
{
    // The window is made at the first showing; later calls only bring it to the front and offer no
    // draft.
    const bool newWindow = !document->window();
    if (newWindow) {
        document->setDocumentController(this);
        document->setWindow(std::make_unique<TimelineNSWindowController>(*document, m_applicationResponder));
    }
    document->window()->show();
    document->window()->raise();
    document->window()->activateWindow();
    // A file whose newer edits a draft holds: asked once its window shows,
    // after whatever shows it has ended (an automation call answers first).
    if (newWindow) {
        // A weak pointer, so the pending offer does not keep a document alive that closes before
        // the next turn.
        const std::weak_ptr<TimelineNSDocument> weak = document;
        QTimer::singleShot(0, this, [this, weak] {
            if (const std::shared_ptr<TimelineNSDocument> shown = weak.lock())
                offerDraft(shown);
        });
    }
}

QWidget* TimelineDocumentController::windowOf(const std::shared_ptr<TimelineNSDocument>& document) const
{
    return document->window();
}

// The completion learns whether the document may count as closed; false means it stays open, after
// a cancellation or a failed save. It can run before this returns or after a save of any length,
// so callers must not rely on the state right after the call.
void TimelineDocumentController::closeDocument(
    const std::shared_ptr<TimelineNSDocument>& document, std::function<void(bool closed)> completion)
{
    const auto done = [completion](bool closed) {
        if (completion)
            completion(closed);
    };
    if (document->isSaving()) {
        // Close once the running save has ended, with its outcome known.
        QTimer::singleShot(10, this, [this, document, completion] { closeDocument(document, completion); });
        return;
    }
    if (!document->isDocumentEdited()) {
        // A draft of a document without changes holds nothing to keep.
        document->removeDraft();
        removeDocument(document);
        done(true);
        return;
    }
    QWidget* window = windowOf(document);
    const bool isExample = document->ec().bundledExampleBasename().has_value();
    // The document closes once it is saved. A failed save says why and keeps
    // it open, unless the user chooses to close it without saving: a save
    // that fails every time (a folder that cannot be written, a format that
    // cannot hold the document) must not keep the window open for good.
    auto closeWhenSaved = [this, document, window, done](const std::optional<Error>& error) {
        if (error) {
            // A cancelled save, such as a dismissed file dialog, keeps the document open without
            // showing an error.
            const bool close = !isUserCancelled(*error) && closeAfterFailedSave(*error, window);
            if (close) {
                document->removeDraft();
                removeDocument(document);
            }
            done(close);
            return;
        }
        removeDocument(document);
        done(true);
    };
    // Edits restored from a draft reach the file only when the person saves.
    if (Preferences::instance().autosave() && document->fileURL() && !isExample
        && !document->editsWaitInDraft()) {
        // With autosave on, a document that has a file is written in place without a question.
        // Untitled documents, examples and edits waiting in a draft go on to the question below.
        document->saveToURL(
            *document->fileURL(), TimelineNSDocument::SaveOperation::autosaveInPlace, closeWhenSaved);
        return;
    }
    switch (AppPrompts::current().askToSaveChanges(document->displayName(), window)) {
    case SaveChangesAnswer::save:
        document->saveDocument(window, closeWhenSaved);
        return;
    case SaveChangesAnswer::dontSave:
        // Without this the edits just refused would come back from the draft at the next start.
        document->removeDraft();
        removeDocument(document);
        done(true);
        return;
    case SaveChangesAnswer::cancel:
        done(false);
        return;
    }
}

bool TimelineDocumentController::closeAfterFailedSave(const Error& error, QWidget* window)
{
    // The answer is the button's position: 0 is Cancel and 1 closes without saving. Anything but 1
    // keeps the document open.
    return AppPrompts::current().presentError(
               error, window, { QStringLiteral("Cancel"), closeWithoutSavingButton })
        == 1;
}

void TimelineDocumentController::closeAllForQuit(std::function<void(bool mayQuit)> completion)
{
    // The list is passed by value, so documents added or removed while the questions run do not
    // disturb the walk through it.
    closeNextForQuit(m_documents, [this, completion = std::move(completion)](bool mayQuit) {
        // Must come before the removals below: removeDocument would find the documents still held
        // and only note them again. If the third of three documents refuses, the first two are
        // released here and stay in the list.
        m_heldForQuit.clear();
        const QList<std::shared_ptr<TimelineNSDocument>> closed = std::exchange(m_closedForQuit, {});
        // Cancelled: the documents answered for before stay open, saved or
        // with their drafts written, as autosave would have left them.
        if (mayQuit) {
            for (const std::shared_ptr<TimelineNSDocument>& document : closed)
                removeDocument(document);
        }
        if (completion)
            completion(mayQuit);
    });
}

// Takes the first document, closes it, and calls itself with the rest once that has succeeded, so
// only one question is open at a time. The first refusal ends the chain, and the documents after
// it are not asked.
void TimelineDocumentController::closeNextForQuit(
    QList<std::shared_ptr<TimelineNSDocument>> remaining, std::function<void(bool)> completion)
{
    if (remaining.isEmpty()) {
        if (completion)
            completion(true);
        return;
    }
    const std::shared_ptr<TimelineNSDocument> document = remaining.takeFirst();
    // Held before closing starts, since closeDocument may reach removeDocument before it returns.
    m_heldForQuit.insert(document.get());
    const auto next = [this, remaining, completion](bool closed) {
        if (!closed) {
            if (completion)
                completion(false);
            return;
        }
        closeNextForQuit(remaining, completion);
    };
    // Edits that have no file they may be written to unasked. With autosave on, those of a
    // document with a file are saved in place by closeDocument; a changed example is asked about
    // there.
    const bool keepAsDraft = Preferences::instance().autosave() && document->isDocumentEdited()
        && (!document->fileURL() || document->editsWaitInDraft()) && !document->ec().bundledExampleBasename();
    if (!keepAsDraft) {
        closeDocument(document, next);
        return;
    }
    // An untitled document's changes, and those restored from a draft, wait
    // in the draft for the next start.
    if (!document->draftPath())
        document->setDraftPath(DraftStore::newDraftPath());
    document->saveToURL(*document->draftPath(), TimelineNSDocument::SaveOperation::autosaveElsewhere,
        [this, document, next](const std::optional<Error>& error) {
            if (error && !closeAfterFailedSave(*error, windowOf(document))) {
                next(false);
                return;
            }
            // The person chose to close without saving, so an earlier state of these edits must
            // not return from the draft at the next start.
            if (error)
                document->removeDraft();
            removeDocument(document);
            next(true);
        });
}

QStringList TimelineDocumentController::recentDocumentURLs() const
{
    QStringList paths;
    // A missing value or one of another type gives an empty list. Entries that are not strings are
    // skipped before the cut to the maximum, so they take no places.
    const QVariantList stored = UserDefaults::standard().objectForKey(recentDocumentsKey).toList();
    for (const QVariant& value : stored) {
        if (value.typeId() == QMetaType::QString)
            paths.append(value.toString());
    }
    return paths.mid(0, maximumRecentDocumentCount);
}

void TimelineDocumentController::noteNewRecentDocumentURL(const QString& path)
{
    // Examples and reopened drafts get here under their own paths, before their completions change
    // them, and are turned away by this test.
    if (!m_keepsRecentDocuments || ExampleDocuments::shared().isExample(path) || DraftStore::isDraft(path))
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = recentDocumentURLs();
    // Removed and put in front, an entry moves instead of appearing twice: with A, B, C stored,
    // noting C gives C, A, B.
    paths.removeAll(absolute);
    paths.prepend(absolute);
    QVariantList stored;
    for (const QString& entry : paths.mid(0, maximumRecentDocumentCount))
        stored.append(entry);
    UserDefaults::standard().setObject(stored, recentDocumentsKey);
    recentListChanged();
}

void TimelineDocumentController::clearRecentDocuments()
{
    UserDefaults::standard().removeObject(recentDocumentsKey);
    recentListChanged();
}

void TimelineDocumentController::openRecentDocument(int index)
{
    const QStringList paths = recentDocumentURLs();
    // The list is read anew, and may have become shorter since the index was chosen.
    if (index < 0 || index >= paths.size())
        return;
    openDocument(paths[index], true,
        [this](const std::shared_ptr<TimelineNSDocument>& document, bool, const std::optional<Error>& error) {
            if (!document && error && !VellumarkNSErrors::encryptionParameters(*error))
                AppPrompts::current().presentError(*error, nullptr);
        });
}

void TimelineDocumentController::recentListChanged()
{
    // Dropped before the notification, so that an observer asking for the list does not get the
    // old one.
    recentDocumentURLsCache.reset();
    NotificationCenter::defaultCenter().post(recentDocumentListUpdatedNotification, this);
}

} // namespace vellumark
