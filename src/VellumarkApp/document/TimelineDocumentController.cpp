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
#include <Platform/notifications/NotificationCenter.h>
#include <Platform/types/UniformTypeTable.h>
#include <ReZerere/logging/Log.h>

#include <QApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace vellumark {

namespace {

// A window the user sees, such as the welcome window; tool tips, menus and
// floating panels do not count.
bool anyWindowShows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog);
    });
}

TimelineDocumentController* sharedController = nullptr;

QString canonicalPath(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

struct TimelineDocumentController::OpenAttempt {
    QString path;
    bool display = false;
    PasswordAsking asking = PasswordAsking::ask;
    OpenCompletion completion;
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
        if (csvFileExtensions().contains(QFileInfo(path).suffix(), Qt::CaseInsensitive)) {
            importCSVFile(path, parent);
            continue;
        }
        openDocument(path, true,
            [parent](const std::shared_ptr<TimelineNSDocument>&, bool, const std::optional<Error>& error) {
                if (error && !isUserCancelled(*error) && !VellumarkNSErrors::encryptionParameters(*error))
                    AppPrompts::current().presentError(*error, parent);
            });
    }
}

void TimelineDocumentController::importCSVFile(const QString& path, QWidget* parent)
{
    // Into the document of the window Open was chosen in, else into a new one.
    auto* window = qobject_cast<TimelineNSWindowController*>(parent ? parent->window() : nullptr);
    if (!window) {
        const std::shared_ptr<TimelineNSDocument> document = openUntitledDocumentAndDisplay();
        window = document ? document->window() : nullptr;
    }
    if (window)
        window->importCSVFile(path);
}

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
    if (const std::shared_ptr<TimelineNSDocument> open = documentForURL(path)) {
        if (display)
            showDocument(open);
        if (completion)
            completion(open, true, std::nullopt);
        return;
    }
    auto attempt = std::make_shared<OpenAttempt>();
    attempt->path = QFileInfo(path).absoluteFilePath();
    attempt->display = display;
    attempt->asking = asking;
    attempt->completion = std::move(completion);
    ++m_openingsInProgress;
    attemptOpening(attempt);
}

void TimelineDocumentController::attemptOpening(const std::shared_ptr<OpenAttempt>& attempt)
{
    auto* watcher = new QFutureWatcher<std::shared_ptr<DocumentReadResult>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, attempt] {
        const std::shared_ptr<DocumentReadResult> read = watcher->result();
        watcher->deleteLater();
        attemptFinished(attempt, *read);
    });
    // A read still running after a moment shows a row in the progress panel.
    auto progress = std::make_shared<ProgressTrackableIndeterminateTask>();
    CommonProgressTracker::shared().trackAfterDelay(
        progress, QStringLiteral("Loading ") + QFileInfo(attempt->path).fileName());
    if (!m_readingPool)
        m_readingPool = new QThreadPool(this);
    watcher->setFuture(QtConcurrent::run(m_readingPool, [path = attempt->path, progress] {
        lowerPriorityOfReadingThread();
        auto read
            = std::make_shared<DocumentReadResult>(readDocumentFile(path, DocumentEncryptionCache::shared()));
        progress->done();
        return read;
    }));
}

void TimelineDocumentController::attemptFinished(
    const std::shared_ptr<OpenAttempt>& attempt, DocumentReadResult& read)
{
    if (read.loaded) {
        auto document = TimelineNSDocument::make();
        document->readFromLoaded(std::move(*read.loaded), TimelineNSDocument::typeNameForPath(attempt->path),
            attempt->path,
            attempt->display ? TimelineNSDocument::FirstLayout::byTheWindow : TimelineNSDocument::FirstLayout::now);
        // A template opens as a new document: numbered like every other one.
        if (!document->fileURL())
            document->setUntitledName(nextUntitledName());
        const auto open = [this, attempt, document] {
            addDocument(document);
            if (attempt->display)
                showDocument(document);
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
    const Error error = read.error.value_or(Error(Error::fileDomain(), Error::fileReadCorruptFileCode,
        QStringLiteral("The document could not be opened.")));
    const std::optional<DCAEncryptedContainerParameters> parameters
        = VellumarkNSErrors::encryptionParameters(error);
    if (!parameters || attempt->asking == PasswordAsking::never) {
        finishOpening(attempt, nullptr, false, error);
        return;
    }
    const bool askedBefore = attempt->prompt != nullptr;
    if (!attempt->prompt)
        attempt->prompt = AppPrompts::current().makePasswordPrompt(attempt->path, parameters->passwordHint);
    const std::optional<QString> password = attempt->prompt->run(askedBefore);
    if (!password) {
        finishOpening(attempt, nullptr, false, error);
        return;
    }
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
        DocumentEncryptionCache::shared().insert(encryption);
        attempt->inserted = encryption;
        attemptOpening(attempt);
    });
}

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
    attempt->completion = nullptr;
    if (completion)
        completion(std::move(document), alreadyOpen, error);
}

QString TimelineDocumentController::nextUntitledName()
{
    ++m_untitledCount;
    return m_untitledCount == 1 ? QStringLiteral("Untitled")
                                : QStringLiteral("Untitled ") + QString::number(m_untitledCount);
}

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
    if (!alreadyOpen) {
        document->setFileURL(std::nullopt);
        document->setDisplayName(example.title);
    }
    showDocument(document);
}

void TimelineDocumentController::reopenDrafts()
{
    for (const QString& draft : DraftStore::existingDrafts()) {
        openDocument(draft, true,
            [this, draft](const std::shared_ptr<TimelineNSDocument>& document, bool,
                const std::optional<Error>& error) {
                if (!document) {
                    if (error)
                        logError(QStringLiteral("could not reopen the draft ") + draft + QStringLiteral(": ")
                            + error->localizedDescription());
                    return;
                }
                document->setFileURL(std::nullopt);
                document->setUntitledName(nextUntitledName());
                document->setDraftPath(draft);
                // Still unsaved: closing asks, and autosave keeps the draft current.
                document->updateChangeCount(TimelineNSDocument::ChangeKind::done);
            });
    }
}

void TimelineDocumentController::addDocument(const std::shared_ptr<TimelineNSDocument>& document)
{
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
    if (!m_documents.removeOne(document))
        return;
    document->letGoOfFile();
    if (TimelineNSWindowController* window = document->window())
        window->hide();
    Q_EMIT documentsChanged();
    if (m_documents.isEmpty() && m_quitsWhenLastDocumentCloses && !anyWindowShows() && m_quit)
        m_quit();
}

void TimelineDocumentController::showDocument(const std::shared_ptr<TimelineNSDocument>& document)
{
    if (!document->window()) {
        document->setDocumentController(this);
        document->setWindow(std::make_unique<TimelineNSWindowController>(*document, m_applicationResponder));
    }
    document->window()->show();
    document->window()->raise();
    document->window()->activateWindow();
}

QWidget* TimelineDocumentController::windowOf(const std::shared_ptr<TimelineNSDocument>& document) const
{
    return document->window();
}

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
    if (Preferences::instance().autosave() && document->fileURL() && !isExample) {
        document->saveToURL(
            *document->fileURL(), TimelineNSDocument::SaveOperation::autosaveInPlace, closeWhenSaved);
        return;
    }
    switch (AppPrompts::current().askToSaveChanges(document->displayName(), window)) {
    case SaveChangesAnswer::save:
        document->saveDocument(window, closeWhenSaved);
        return;
    case SaveChangesAnswer::dontSave:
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
    return AppPrompts::current().presentError(
               error, window, { QStringLiteral("Cancel"), closeWithoutSavingButton })
        == 1;
}

void TimelineDocumentController::closeAllForQuit(std::function<void(bool mayQuit)> completion)
{
    closeNextForQuit(m_documents, std::move(completion));
}

void TimelineDocumentController::closeNextForQuit(
    QList<std::shared_ptr<TimelineNSDocument>> remaining, std::function<void(bool)> completion)
{
    if (remaining.isEmpty()) {
        if (completion)
            completion(true);
        return;
    }
    const std::shared_ptr<TimelineNSDocument> document = remaining.takeFirst();
    const auto next = [this, remaining, completion](bool closed) {
        if (!closed) {
            if (completion)
                completion(false);
            return;
        }
        closeNextForQuit(remaining, completion);
    };
    const bool keepAsDraft = Preferences::instance().autosave() && document->isDocumentEdited()
        && !document->fileURL() && !document->ec().bundledExampleBasename();
    if (!keepAsDraft) {
        closeDocument(document, next);
        return;
    }
    // An untitled document's changes wait in its draft for the next start.
    if (!document->draftPath())
        document->setDraftPath(DraftStore::newDraftPath());
    document->saveToURL(*document->draftPath(), TimelineNSDocument::SaveOperation::autosaveElsewhere,
        [this, document, next](const std::optional<Error>& error) {
            if (error && !closeAfterFailedSave(*error, windowOf(document))) {
                next(false);
                return;
            }
            if (error)
                document->removeDraft();
            removeDocument(document);
            next(true);
        });
}

QStringList TimelineDocumentController::recentDocumentURLs() const
{
    QStringList paths;
    const QVariantList stored = UserDefaults::standard().objectForKey(recentDocumentsKey).toList();
    for (const QVariant& value : stored) {
        if (value.typeId() == QMetaType::QString)
            paths.append(value.toString());
    }
    return paths.mid(0, maximumRecentDocumentCount);
}

void TimelineDocumentController::noteNewRecentDocumentURL(const QString& path)
{
    if (!m_keepsRecentDocuments || ExampleDocuments::shared().isExample(path) || DraftStore::isDraft(path))
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList paths = recentDocumentURLs();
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
    recentDocumentURLsCache.reset();
    NotificationCenter::defaultCenter().post(recentDocumentListUpdatedNotification, this);
}

} // namespace vellumark
